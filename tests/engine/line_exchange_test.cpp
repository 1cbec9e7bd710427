/*
 * Tests SendCmd, a single command-and-reply exchange on the virtual cable. The tests cover when a
 * reply counts as complete, how attempts, time-outs and the retry pause add up, and how progress
 * bytes extend the deadline for the default variant but not for CarbelinVariant. They also cover
 * echo checks, the reply buffer limit, receive notification, failed reads and a pulled cable, and
 * they check that secrets never reach the log as text or hex. Each test scripts the peer, calls
 * Send, and then checks reply_, error_, result_, elapsed_ or the log file. The clock is virtual,
 * so elapsed times are exact apart from a little slack per attempt.
 */
#include "engine/line_exchange.h"

#include <algorithm>
#include <filesystem>

#include "core/hex_text.h"
#include "core/text_utils.h"
#include "engine_fixture.h"

namespace {

class LineExchange : public EngineTest {
  protected:
    // Runs one exchange with notify_ as the receive callback, keeps both the TError and its text,
    // and measures the virtual time it took.
    std::string Send(const std::string& command, const TReplyWait& wait,
                     const TEngineVariant& variant = {}) {
        const int64_t start = Now();
        result_ = SendCmd({.media = media_, .variant = variant, .onReceiving = notify_}, command,
                          reply_, wait);
        error_ = result_.Text();
        elapsed_ = Now() - start;
        return error_;
    }
    int LogCount(const std::string& text) const {
        const std::string log = Log();
        int n = 0;
        // The search resumes one byte after each hit, so overlapping hits count: "aa" is found
        // twice in "aaa".
        for (auto pos = log.find(text); pos != std::string::npos; pos = log.find(text, pos + 1)) {
            ++n;
        }
        return n;
    }

    std::string reply_;
    TError result_;
    std::string error_;
    int64_t elapsed_ = 0;
    ReceiveNotify notify_;
};

TEST_F(LineExchange, CompletesOnTerminatorOrMinimumLength) {
    struct Case {
        const char* name;
        std::string answer;
        std::string terminator;
        int minLen;
        std::string reply;
    };
    // The first two cases complete on the terminator and the third once 4 bytes have come; the
    // second case shows that the terminator may sit before the end of what arrives.
    const Case cases[] = {
        {"terminator at the end", "ver 4.41\r\n> ", "> ", 0, "ver 4.41\r\n> "},
        {"terminator anywhere", "CMD\rtrailing", "CMD\r", 0, "CMD\r"},
        {"minimum length", "0123456789", "", 4, "0123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.Clear();
        peer_.On("cmd\r", c.answer, 20);
        EXPECT_EQ(
            Send("cmd\r",
                 {.terminator = c.terminator, .attempts = 3, .minLen = c.minLen, .timeoutMs = 500}),
            "");
        // The reply is taken as soon as it is complete: what it holds depends on the chunks.
        EXPECT_TRUE(StartsWith(reply_, c.reply)) << reply_;
        // The peer answers after 20 ms, so finishing under 100 ms shows the exchange ended on
        // completion and did not wait out its 500 ms.
        EXPECT_LT(elapsed_, 100);
        clock_.Advance(100);  // the rest of the answer arrives before the next case
    }
    // Commands are logged with their attempt number and replies with "Resp> ".
    EXPECT_NE(Log().find("Cmd1> cmd\r"), std::string::npos);
    EXPECT_NE(Log().find("Resp> ver 4.41"), std::string::npos);
}

TEST_F(LineExchange, TimeOutWaitsEveryAttemptPlusPause) {
    struct Case {
        int attempts;
        int timeoutMs;
    };
    const Case cases[] = {{1, 250}, {2, 500}, {4, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempts);
        EXPECT_EQ(
            Send("x\r", {.terminator = "\r", .attempts = c.attempts, .timeoutMs = c.timeoutMs}),
            "Timeout");
        EXPECT_TRUE(result_.Is(TErrorKind::Timeout));
        // Each attempt waits its whole time-out and then the retry pause. For {2, 500} that is 2 *
        // (500 + kRetryPauseMs), with 3 ms slack allowed per attempt.
        const int64_t expected = c.attempts * (c.timeoutMs + kRetryPauseMs);
        EXPECT_GE(elapsed_, expected);
        EXPECT_LE(elapsed_, expected + 3 * c.attempts);
    }
    // Every attempt resends the command, so the three cases send it 1 + 2 + 4 times.
    EXPECT_EQ(peer_.CountOf("x\r"), 1 + 2 + 4);
    EXPECT_GE(LogCount("Error> Timeout"), 7);
    // Only the 4-attempt case reaches a fourth attempt.
    EXPECT_EQ(LogCount("Cmd4> x\r"), 1);  // every attempt is logged with its number
}

TEST_F(LineExchange, NoAttemptsIsATimeOutWithoutSending) {
    // With zero attempts nothing is written, yet the result is still a time-out.
    EXPECT_EQ(Send("x\r", {.terminator = "\r", .attempts = 0, .timeoutMs = 250}), "Timeout");
    EXPECT_TRUE(peer_.Received().empty());
}

TEST_F(LineExchange, ZeroTimeOutOnlyWrites) {
    peer_.On("x", "late\r", 5);
    // A zero time-out writes once and returns at once with an empty reply and no error, even
    // though the peer answers 5 ms later.
    EXPECT_EQ(Send("x", {.terminator = "\r", .attempts = 3, .timeoutMs = 0}), "");
    EXPECT_EQ(reply_, "");
    EXPECT_EQ(elapsed_, 0);
    EXPECT_EQ(peer_.CountOf("x"), 1);
}

TEST_F(LineExchange, ProgressChunksExtendTheDeadline) {
    struct Case {
        const char* name;
        std::string first;
        int answerAtMs;
        TEngineVariant variant;
        const char* error;
    };
    // The default variant extends the deadline on progress bytes; the carbelin variant does not.
    const TEngineVariant quorvane;
    const TEngineVariant carbelin = CarbelinVariant();
    const Case cases[] = {
        {"dots", ".", 280, quorvane, ""},
        {"dots without extension", ".", 280, carbelin, "Timeout"},
        {"busy byte", "\xFF", 9000, quorvane, ""},
        {"busy byte without extension", "\xFF", 9000, carbelin, "Timeout"},
        {"answer after the extension", "\xFF", 10200, quorvane, "Timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A dot every 80 ms keeps a 100 ms exchange going; 0xFF buys 10 s at once.
        const int64_t t0 = Now();
        // Dots at 50, 130 and 210 ms are each less than 100 ms after the one before, which carries
        // the exchange to the answer at 280 ms. The busy byte at 50 ms covers 9000 ms but not
        // 10200 ms.
        peer_.SendAt(c.first, t0 + 50);
        if (c.first == ".") {
            peer_.SendAt(".", t0 + 130);
            peer_.SendAt(".", t0 + 210);
        }
        peer_.SendAt("OK\r", t0 + c.answerAtMs);
        // The purge of the command must not drop the scheduled bytes: they arrive later.
        EXPECT_EQ(Send("go", {.terminator = "OK\r", .timeoutMs = 100}, c.variant), c.error);
        clock_.Advance(11000);  // let the rest of the bytes arrive before the next case purges
    }
}

TEST_F(LineExchange, BadEchoIsRetriedLikeATimeOut) {
    // The first rule answers once with a garbled echo; after its count runs out, the second rule
    // answers the retry correctly.
    peer_.On("get mac\r", "gXt mac\r\n> ", 10, 1)
        .On("get mac\r", "get mac\r\nMac Addr=1\r\n> ", 10);
    EXPECT_EQ(
        Send("get mac\r", {.echoCheck = true, .terminator = "> ", .attempts = 2, .timeoutMs = 250}),
        "");
    EXPECT_EQ(peer_.CountOf("get mac\r"), 2);
    // The garbled attempt ends at once, with the pause of a timed-out attempt.
    EXPECT_GE(elapsed_, kRetryPauseMs);
    // Staying under 250 ms shows that neither attempt waited out its time-out.
    EXPECT_LT(elapsed_, 250);
    EXPECT_EQ(LogCount("Error> Bad Echo"), 1);

    peer_.Clear();
    // Every attempt now gets a bad echo, so all 3 fail and the result is a time-out; the one bad
    // echo logged earlier makes the total 1 + 3.
    peer_.On("get mac\r", "garbled\r\n> ", 10);
    EXPECT_EQ(
        Send("get mac\r", {.echoCheck = true, .terminator = "> ", .attempts = 3, .timeoutMs = 250}),
        "Timeout");
    EXPECT_EQ(LogCount("Error> Bad Echo"), 1 + 3);
}

TEST_F(LineExchange, SecretsStayOutOfEveryLogLine) {
    const std::string phrase = "my$secret";
    const std::string password = "73657276696365000000000000000000";
    struct Case {
        const char* name;
        std::string command;
        std::string answer;
        bool echo;
        std::string terminator;
        bool hexMode;
        std::string secret;     // as much of it as the answer carries
        const char* replyLine;  // how the reply reaches the log
    };
    // The reply is cut right after the pass phrase, with no prompt, so the exchange times out
    // while holding the secret.
    const std::string getWlanCut = "get wlan\r\r\nSSID=lab\r\nPassphrase=" + phrase;
    const Case cases[] = {
        {"timed-out set wlan phrase", "set wlan phrase " + phrase + "\r", "set wlan phrase my$sec",
         true, "> ", false, "my$sec", "ErrResp> "},
        {"garbled set wlan phrase echo", "set wlan phrase " + phrase + "\r",
         "Set wlan phrase " + phrase + "\r\r\nAOK\r\n<4.41> ", true, "> ", false, phrase,
         "ErrResp> "},
        {"echo that lost a byte of the command word", "set wlan phrase " + phrase + "\r",
         "set wlan phrse " + phrase + "\r\r\nAOK\r\n<4.41> ", true, "> ", false, phrase,
         "ErrResp> "},
        {"get wlan without its prompt", "get wlan\r", getWlanCut, true, "> ", false, phrase,
         "ErrResp> "},
        {"get wlan collected, cut off", "get wlan\r", getWlanCut, true, "", false, phrase,
         "Resp> "},
        {"timed-out enterprise password", "set wlan password corp$pass\r",
         "set wlan password corp$pa", true, "> ", false, "corp$pa", "ErrResp> "},
        {"garbled WEP key echo", "set wlan key 1 AB CD EF\r", "Set wlan key 1 AB CD EF\r\r\nAOK",
         true, "> ", false, "AB CD EF", "ErrResp> "},
        {"hex mode, set wlan phrase answered", "set wlan phrase " + phrase + "\r",
         "set wlan phrase " + phrase + "\r\r\nAOK\r\n<4.41> ", true, "> ", true, phrase, "Resp> "},
        {"hex mode, get wlan without its prompt", "get wlan\r", getWlanCut, true, "> ", true,
         phrase, "ErrResp> "},
        {"sensor password change cut off", SensorFrame("%%FB" + password),
         SensorReply(password).substr(0, 20), false, "\r", false, password.substr(0, 18),
         "ErrResp> "},
        {"hex mode, sensor login", SensorFrame("%%FA" + password), SensorReply("01"), false, "\r",
         true, password, "Resp> "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is removed before each case so that only that case's lines are checked.
        std::filesystem::remove(folder_.File("OutputLog.txt"));
        peer_.Clear();
        peer_.On(c.command, c.answer, 5);
        // Hex logging is turned on just around the exchange.
        SetLogHexMode(c.hexMode);
        Send(c.command, {.echoCheck = c.echo, .terminator = c.terminator, .timeoutMs = 250});
        SetLogHexMode(false);
        clock_.Advance(100);
        const std::string log = Log();
        EXPECT_NE(log.find(c.replyLine), std::string::npos) << log;
        EXPECT_EQ(log.find(c.secret), std::string::npos) << log;
        // The secret must be absent both as text and in the hex form that hex logging would write.
        EXPECT_EQ(log.find(BytesToHex(c.secret)), std::string::npos) << log;
    }
}

// Noise can put a byte anywhere in a secret's name or in the echo of a command that carries
// one; wherever it lands and whatever byte it is, the secret stays out of the log, whether the
// reply is taken or times out.
TEST_F(LineExchange, StrayByteAnywhereInASecretsMarkerHidesItToo) {
    const std::string secret = "correct horse battery";
    const std::string password = "73657276696365000000000000000000";
    struct Case {
        const char* name;
        std::string command;
        std::string before;  // the reply up to the garbled part
        std::string marker;  // where the stray byte goes: the name, or the echoed command
        std::string after;   // the rest of the reply
        std::string secret;
        std::string terminator;
    };
    const std::string getWlan = "get wlan\r\r\nSSID=lab\r\nAuth=WPA2\r\n";
    const std::string prompt = "\r\n<4.41> ";
    const Case cases[] = {
        {"pass phrase", "get wlan\r", getWlan, "Passphrase=", secret + "\r\nKeynum=1" + prompt,
         secret, "> "},
        {"WEP key", "get wlan\r", getWlan + "Passphrase=\r\nKeynum=1\r\n",
         "Key=", "ab cd ef 01 02" + prompt, "ab cd ef 01 02", "> "},
        {"older radio's WEP key", "get keys\r", "get keys\r\r\nACTIVEKEY=2\r\n",
         "KEY2=", "0A 1B 2C 3D 4E" + prompt, "0A 1B 2C 3D 4E", "> "},
        {"radio's own password", "get opt\r", "get opt\r\r\nJoinTmr=1000\r\n",
         "Password=", "s3cr3t-pw" + prompt, "s3cr3t-pw", "> "},
        {"set wlan phrase echo", "set wlan phrase correct$horse$battery\r", "",
         "set wlan phrase correct$horse$battery", "\r\r\nAOK" + prompt, "correct$horse", "> "},
        {"set wlan key echo", "set wlan key 1 AB CD EF\r", "", "set wlan key 1 AB CD EF",
         "\r\r\nAOK" + prompt, "AB CD EF", "> "},
        {"set wlan password echo", "set wlan password corp$pass$word\r", "",
         "set wlan password corp$pass$word", "\r\r\nAOK" + prompt, "corp$pass", "> "},
        {"sensor password echo", SensorFrame("%%FB" + password), "", SensorReply(password), "",
         password.substr(4, 12), "\r"},
    };
    // The stray bytes include the name-value separator, a prompt character, CR, LF and a space.
    const char strays[] = {'X', '=', '5', '>', '\r', '\n', ' '};
    for (const Case& c : cases) {
        // at runs up to marker.size(), so the stray byte also lands after the marker's last
        // character.
        for (size_t at = 0; at <= c.marker.size(); ++at) {
            for (const char stray : strays) {
                const std::string garbled =
                    c.marker.substr(0, at) + std::string(1, stray) + c.marker.substr(at);
                for (const bool cut : {false, true}) {
                    SCOPED_TRACE(std::string(c.name) + ", byte " + std::to_string(int(stray)) +
                                 " at " + std::to_string(at) + (cut ? ", cut off" : ""));
                    std::string answer = c.before + garbled + c.after;
                    if (cut) {
                        // Without its end the exchange times out and logs what came.
                        answer = answer.substr(0, answer.find(c.secret) + c.secret.size() - 2);
                    }
                    std::filesystem::remove(folder_.File("OutputLog.txt"));
                    peer_.Clear();
                    peer_.On(c.command, answer, 5);
                    Send(c.command, {.terminator = c.terminator, .timeoutMs = 250});
                    clock_.Advance(100);
                    const std::string log = Log();
                    // "ErrResp> " contains "Resp> ", so this holds whether the reply was taken or
                    // timed out.
                    ASSERT_NE(log.find("Resp> "), std::string::npos) << log;
                    // Only the part of the secret that a cut answer can carry is searched for.
                    EXPECT_EQ(log.find(c.secret.substr(0, c.secret.size() - 2)), std::string::npos)
                        << log;
                }
            }
        }
    }
}

TEST_F(LineExchange, CollectModeTakesEverythingInOneAttempt) {
    peer_.OnParts("scan\r", {{"scan\r\nline 1\r\n", 10}, {"line 2\r\n", 400}});
    // With no terminator and no minimum length, the exchange collects until its 600 ms time-out
    // and counts as done.
    EXPECT_EQ(Send("scan\r", {.echoCheck = true, .attempts = 3, .timeoutMs = 600}), "");
    EXPECT_EQ(reply_, "scan\r\nline 1\r\nline 2\r\n");
    EXPECT_GE(elapsed_, 600);
    // Ending before 600 ms plus a retry pause shows there was no second attempt.
    EXPECT_LT(elapsed_, 600 + kRetryPauseMs);
    EXPECT_EQ(peer_.CountOf("scan\r"), 1);

    peer_.Clear();
    peer_.On("exit\r", "EXIT\r\n", 10);
    // With the echo check on, "EXIT" does not match the command "exit", so the collected reply is
    // refused.
    EXPECT_EQ(Send("exit\r", {.echoCheck = true, .timeoutMs = 250}),
              "Timeout");  // echo does not match
}

TEST_F(LineExchange, ReplyBufferCutsLongReplies) {
    const std::string longReply(1500, 'a');
    for (const TEngineVariant& variant : {TEngineVariant{}, CarbelinVariant()}) {
        peer_.Clear();
        peer_.On("ls\r", longReply, 5);
        EXPECT_EQ(Send("ls\r", {.timeoutMs = 2000}, variant), "");
        // Without a terminator the whole 1500 bytes arrive within 2000 ms, and each variant keeps
        // at most its replyBufferSize of them.
        EXPECT_EQ(reply_.size(), std::min<size_t>(longReply.size(), variant.replyBufferSize));
    }
}

TEST_F(LineExchange, ReceiveNotificationSeesIncompleteReplies) {
    std::vector<std::string> seen;
    // The callback gets the command and the reply as it stands so far, complete or not.
    notify_ = [&](const std::string& command, const std::string& reply) {
        EXPECT_EQ(command, "show\r");
        seen.push_back(reply);
    };
    peer_.OnParts("show\r", {{"part", 5}, {"> ", 100}});
    EXPECT_EQ(Send("show\r", {.terminator = "> ", .timeoutMs = 500}), "");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "p");  // bytes come in one by one at the line rate
    EXPECT_NE(std::find(seen.begin(), seen.end(), "part"), seen.end());

    seen.clear();
    EXPECT_EQ(Send("show\r", {.terminator = "> ", .timeoutMs = 500}, CarbelinVariant()), "");
    // With CarbelinVariant the callback is not called at all.
    EXPECT_TRUE(seen.empty());
}

TEST_F(LineExchange, FailedReadEndsTheExchange) {
    peer_.On("ver\r", "ver 4.41\r\n> ", 5);
    // The driver fails the next read with an I/O error.
    driver_.FailNext(TFtOperation::Read, ft::kIoError);
    EXPECT_EQ(Send("ver\r", {.terminator = "> ", .attempts = 3, .timeoutMs = 500}),
              "Failed to Read");
    EXPECT_TRUE(result_.Is(TErrorKind::FailedToRead));
    EXPECT_EQ(peer_.CountOf("ver\r"), 1);  // not retried like a time-out
    // The failure ends the exchange at once instead of waiting out the 500 ms time-out.
    EXPECT_LT(elapsed_, 100);
}

TEST_F(LineExchange, PulledCableIsAProgrammerError) {
    std::vector<std::string> raised;
    // Device errors that the media raises are gathered here.
    media_.SetOnError([&](const TD2XXUSB*, const std::string& text) { raised.push_back(text); });
    // Pulled while the reply comes in.
    notify_ = [&](const std::string&, const std::string&) { PullCable(); };
    // The answer has no "> ", so the exchange is still reading when the callback pulls the cable.
    peer_.On("ver\r", "ver 4.4", 5);
    EXPECT_EQ(Send("ver\r", {.terminator = "> ", .attempts = 3, .timeoutMs = 500}),
              "USB Programmer Error");
    EXPECT_TRUE(result_.Is(TErrorKind::UsbProgrammer));
    EXPECT_FALSE(raised.empty());
    EXPECT_LT(elapsed_, 100);

    // Pulled before the exchange.
    raised.clear();
    // The cable is already out, so the exchange fails before any reply.
    EXPECT_EQ(Send("ver\r", {.terminator = "> ", .attempts = 3, .timeoutMs = 500}),
              "USB Programmer Error");
    EXPECT_FALSE(raised.empty());
}

}  // namespace
