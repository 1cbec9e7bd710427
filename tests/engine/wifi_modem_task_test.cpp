/*
 * Tests TWifiModemTask against a scripted peer in virtual time. The WifiRadio fixture scripts
 * replies as the echoed command, any lines, then the "<4.41>" prompt, and it tracks whether "$$$"
 * has put the simulated radio in command mode. Helpers time an operation and locate commands in
 * the received stream with the wake bytes and bare CRs left out. The cases cover entering command
 * mode and its timing per engine variant, finding the radio, taking and releasing the line,
 * connection waits, baud resets, maintenance sequences, confirmation of kept replies, sleep and
 * reads, and external antenna setup. The last namespace checks that a TCmdRespTask gives the line
 * back to this radio when the board stays silent.
 */
#include "engine/wifi_modem_task.h"

#include <algorithm>

#include "core/text_utils.h"
#include "engine/cmd_resp_task.h"
#include "engine_fixture.h"

namespace {

// The radio's version text is read from this prompt ("4.41"), and a prompt from other firmware
// makes kept replies fail.
const char* const kPrompt = "\r\n<4.41> ";

class WifiRadio : public EngineTest {
  protected:
    // A radio that is in command mode once "$$$" was heard (or from the start).
    void CommandModeRadio(bool alreadyInCommandMode) {
        inCommandMode_ = alreadyInCommandMode;
        peer_.OnMatch(
            [this](const std::string& r) {
                if (r == "$$$") {
                    inCommandMode_ = true;
                }
                return r == "$$$";
            },
            "CMD\r\n", 50);
        peer_.OnMatch([this](const std::string& r) { return r == "\r" && inCommandMode_; }, kPrompt,
                      5);
    }
    // Answers a command with its echo, the given lines and the prompt.
    void Radio(const std::string& command, const std::string& lines, int delayMs = 5) {
        // The echo comes as the command, CR, then CR LF, followed by the lines and the prompt.
        peer_.On(command + "\r", command + "\r\r\n" + lines + kPrompt, delayMs);
    }
    std::string Timed(const std::function<std::string()>& op) {
        const int64_t start = Now();
        const std::string error = op();
        elapsed_ = Now() - start;
        return error;
    }

    // The commands received from index `from` on, with the command-mode bytes left out.
    std::vector<std::string> CommandsFrom(size_t from) const {
        std::vector<std::string> commands;
        for (size_t i = from; i < peer_.Received().size(); ++i) {
            const std::string& r = peer_.Received()[i];
            if (r != "\r" && r != std::string(1, '\0') && r != "\x01") {
                commands.push_back(r);
            }
        }
        return commands;
    }
    // Arrival of the first command equal to text from index `from` on; -1 when none came.
    int64_t ArrivalOf(const std::string& text, size_t from) const {
        for (size_t i = from; i < peer_.Received().size(); ++i) {
            if (peer_.Received()[i] == text) {
                return peer_.ReceivedAt()[i];
            }
        }
        return -1;
    }

    TWifiModemTask radio_{media_};
    bool inCommandMode_ = false;
    int64_t elapsed_ = 0;
};

// One exchange of a maintenance sequence: the command, its time-out and its tries.
struct TSequenceStep {
    std::string command;
    int timeoutMs;
    int tries;
};

// Milliseconds a command takes to cross the line (10 bit times a byte).
double TransitMs(const std::string& bytes, int baud) {
    return static_cast<double>(bytes.size()) * 10000.0 / baud;
}

// The probe CR finds the radio already in command mode, so no escape is needed. The prompt's
// version gives VersionNumber 14.
TEST_F(WifiRadio, CommandModeAlreadyActiveSendsNoEscape) {
    CommandModeRadio(true);
    EXPECT_EQ(radio_.EnterCommandMode(2).Text(), "");
    EXPECT_EQ(peer_.CountOf("$$$"), 0);
    EXPECT_EQ(radio_.VersionNumber(), 14);
    EXPECT_TRUE(radio_.NewerFirmware());
    // The wake bytes go first.
    ASSERT_GE(peer_.Received().size(), 3u);
    EXPECT_EQ(peer_.Received()[0], std::string(1, '\0'));
    EXPECT_EQ(peer_.Received()[1], "\x01");
    EXPECT_NE(Log().find("Entered Modem Command mode"), std::string::npos);
}

TEST_F(WifiRadio, CommandModeEnteredWithEscape) {
    CommandModeRadio(false);
    // Without wake bytes the stream starts with the probe. Both the probe and the offer of the
    // line go unanswered, then the escape is heard and a final CR gets the prompt.
    radio_.wakeBeforeCommandMode = false;
    EXPECT_EQ(radio_.EnterCommandMode(2).Text(), "");
    // A radio in data mode does not answer the offer of its line.
    EXPECT_EQ(peer_.Received(), (std::vector<std::string>{"\r", "set uart tx 1\r", "$$$", "\r"}));
    EXPECT_EQ(radio_.VersionText(), "4.41");
}

TEST_F(WifiRadio, CommandModeFailures) {
    struct Case {
        const char* name;
        bool answersEscape;
        int tries;
        const char* error;
        int escapes;
    };
    // A silent radio gets one escape per try. Once "CMD" is heard no further escape is sent, so a
    // missing prompt still costs one escape and ends in Timeout.
    const Case cases[] = {
        {"silent radio", false, 2, "Timeout", 2},
        {"silent radio, four tries", false, 4, "Timeout", 4},
        {"escape heard, prompt missing", true, 2, "Timeout", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.Clear();
        if (c.answersEscape) {
            peer_.On("$$$", "CMD\r\n", 50);
        }
        const int before = peer_.CountOf("$$$");
        EXPECT_EQ(Timed([&] { return radio_.EnterCommandMode(c.tries).Text(); }), c.error);
        EXPECT_EQ(peer_.CountOf("$$$") - before, c.escapes);
    }
    // Pulled cable: the probe's error ends the attempts at once.
    PullCable();
    EXPECT_EQ(radio_.EnterCommandMode(4).Text(), "USB Programmer Error");
}

// The MAC is upper-cased. The listing gives boot image 7 and the ccx image at 3, so the booted
// image is not the ccx one.
TEST_F(WifiRadio, FindRadioReadsVersionMacAndDirectory) {
    CommandModeRadio(true);
    Radio("ver", "wifly-EZX Ver: 4.41 Build: r1057, Jan 17 2014 ... 131");
    Radio("get mac", "Mac Addr=00:1e:c0:aa:bb:cc");
    // Each file-number column is padded to 14 characters, as in the radio's directory listing.
    const std::string listing = "FL# SIZ FLAGS NAME\r\n" + PadRight("  3", 14, ' ') +
                                "ccx_app_2\r\n" + PadRight("  7", 14, ' ') + "wifly-EZX-441\r\n" +
                                "\r\nBoot=7, Backup=3\r\n";
    Radio("ls", listing);
    radio_.readVersionOnFind = true;
    EXPECT_EQ(radio_.FindRadio(2).Text(), "");
    EXPECT_EQ(radio_.MacAddress(), "00:1E:C0:AA:BB:CC");
    EXPECT_EQ(radio_.RadioKind(), 1);
    EXPECT_EQ(radio_.Images().bootImageNumber, 7);
    EXPECT_EQ(radio_.Images().ccxImageNumber, 3);
    EXPECT_FALSE(radio_.IsCcxBooted());
}

TEST_F(WifiRadio, DirectoryAfterATimeOut) {
    struct Case {
        size_t padding;
        std::string end;
        const char* error;
        int bootNumber;
        int listings;
    };
    // "ls" answers without its prompt: a long enough listing that reached its last line is
    // still read (once two readings agree); a short one or one cut before its end may lack the
    // images, so it is no listing: FindRadio fails rather than report none.
    const std::string lastLine = "\r\nBoot=7, Backup=3\r\n";
    // Without a prompt, a 120-space listing that reaches its last line is accepted after two
    // matching readings. A short listing, or one cut before its end, fails after three. Each
    // listing waits at least 45000 ms.
    const Case cases[] = {{120, lastLine, "", 7, 2},
                          {10, lastLine, "Timeout", -1, 3},
                          {120, "\r\nBoot=7, Back", "Timeout", -1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.padding);
        peer_.Clear();
        CommandModeRadio(true);
        Radio("ver", "wifly-EZX Ver: 4.41 131");
        Radio("get mac", "Mac Addr=00:1e:c0:aa:bb:cc");
        peer_.On("ls\r", "ls\r\r\n" + std::string(c.padding, ' ') + c.end, 5);
        radio_.Reset();
        radio_.readVersionOnFind = true;
        const int before = peer_.CountOf("ls\r");
        EXPECT_EQ(Timed([&] { return radio_.FindRadio(1).Text(); }), c.error);
        EXPECT_GE(elapsed_, c.listings * 45000);
        EXPECT_EQ(peer_.CountOf("ls\r") - before, c.listings);
        EXPECT_EQ(radio_.Images().bootImageNumber, c.bootNumber);
    }
}

// ParseRadioVersion takes the firmware from the prompt. 2.05 answers in the "MAC=" form and its
// "Mac Addr=" form is rejected, while 2.21 uses "Mac Addr=". Hex digits are upper-cased either
// way.
TEST_F(WifiRadio, MacAddressForms) {
    struct Case {
        const char* prompt;
        const char* line;
        const char* error;
        const char* mac;
    };
    const Case cases[] = {
        {"<2.21> ", "Mac Addr=00:06:66:11:22:33", "", "00:06:66:11:22:33"},
        {"<2.05> ", "MAC=00:06:66:aa:22:33", "", "00:06:66:AA:22:33"},
        {"<2.05> ", "Mac Addr=00:06:66:aa:22:33", "get mac - bad response", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        peer_.Clear();
        radio_.ParseRadioVersion(c.prompt);
        peer_.On("get mac\r", std::string("get mac\r\r\n") + c.line + "\r\n" + c.prompt, 5);
        EXPECT_EQ(radio_.GetMac().Text(), c.error);
        if (*c.error == '\0') {
            EXPECT_EQ(radio_.MacAddress(), c.mac);
        }
    }
}

// "set uart tx 0" is resent until the radio stays quiet. An echo once costs 2 sends, and a radio
// that keeps answering costs 4 sends and an error. Success waits at least 1000 ms.
TEST_F(WifiRadio, ReleaseLineNeedsSilence) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> answers;
        const char* error;
        int sends;
    };
    const Case cases[] = {
        {"silent at once", {}, "", 1},
        {"echo, then silent", {{"set uart tx 0\r", "set uart tx 0\r\r\n"}}, "", 2},
        {"keeps answering",
         {{"set uart tx 0\r", "set uart tx 0\r\r\nAOK\r\n<4.41> "}},
         "Sensor mode failed",
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.Clear();
        for (const auto& [command, answer] : c.answers) {
            // Only the echo case uses a one-shot answer, so its second send meets silence.
            peer_.On(command, answer, 5, c.sends == 2 ? 1 : -1);
        }
        const int before = peer_.CountOf("set uart tx 0\r");
        EXPECT_EQ(Timed([&] { return radio_.ReleaseLine(); }), c.error);
        EXPECT_EQ(peer_.CountOf("set uart tx 0\r") - before, c.sends);
        if (*c.error == '\0') {
            EXPECT_GE(elapsed_, 1000);  // the radio is given time to go quiet
        }
    }
}

TEST_F(WifiRadio, TakeLineForms) {
    // An answered TakeLine(true) takes at least 300 ms.
    peer_.On("set uart tx 1\r", "set uart tx 1\r\r\nAOK\r\n<4.41> ", 5);
    EXPECT_EQ(Timed([&] { return radio_.TakeLine(true); }), "");
    EXPECT_GE(elapsed_, 300);
    // With the scripts cleared, TakeLine(true) sends the offer 10 times and TakeLine(false) 3
    // times before timing out.
    peer_.Clear();
    int before = peer_.CountOf("set uart tx 1\r");
    EXPECT_EQ(radio_.TakeLine(true), "Timeout");
    EXPECT_EQ(peer_.CountOf("set uart tx 1\r") - before, 10);
    before = peer_.CountOf("set uart tx 1\r");
    EXPECT_EQ(radio_.TakeLine(false), "Timeout");
    EXPECT_EQ(peer_.CountOf("set uart tx 1\r") - before, 3);
}

// "show net" and "get ip" reports of the radio.
std::string ShowNet(const std::string& assoc, const std::string& auth, const std::string& dhcp,
                    const std::string& chan = "6") {
    // Builds a "show net" report. Assoc, Auth, DHCP and the channel decide the connection outcome.
    return "show net\r\r\nSSid=lab\r\nChan=" + chan + "\r\nAssoc=" + assoc +
           "\r\nRate=12\r\nAuth=" + auth + "\r\nMode=WPA2\r\nDHCP=" + dhcp +
           "\r\nLinks=1\r\n<4.41> ";
}
std::string GetIp(const std::string& ip) {
    // Builds a "get ip" report whose IP line carries the address and port.
    return "get ip\r\r\nIF=UP\r\nDHCP=ON\r\nIP=" + ip +
           "\r\nNM=255.255.255.0\r\nGW=192.168.1.1\r\nBACKUP=0.0.0.0\r\n<4.41> ";
}

TEST_F(WifiRadio, WaitForConnectionOutcomes) {
    struct Case {
        const char* name;
        std::string showNet;  // "" : silent radio
        std::string getIp;
        bool reportFailure;
        const char* error;
        bool connected;
    };
    const Case cases[] = {
        {"connected", ShowNet("OK", "OK", "OK"), GetIp("192.168.1.20:2000"), true, "", true},
        {"not associated", ShowNet("FAIL", "FAIL", "FAIL"), "", true, "Did not connect", false},
        {"not associated, tolerated", ShowNet("FAIL", "FAIL", "FAIL"), "", false, "", false},
        {"no channel", ShowNet("OK", "OK", "OK", "0"), "", true, "Did not connect", false},
        {"DHCP failed", ShowNet("OK", "OK", "FAIL"), "", true,
         "Did connect (Assoc/Authen) but DHCP failed", false},
        {"no address", ShowNet("OK", "OK", "OK"), GetIp("0.0.0.0:2000"), true,
         "Connected (Assoc/Authen) but DHCP failed", false},
        {"address unreadable", ShowNet("OK", "OK", "OK"), "get ip\r\r\nBACKUP=0.0.0.0\r\n", true,
         "Did connect (Assoc/Authen) but failure", false},
        {"silent radio", "", "", false, "Timeout", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.Clear();
        if (!c.showNet.empty()) {
            peer_.On("show net\r", c.showNet, 5);
        }
        if (!c.getIp.empty()) {
            peer_.On("get ip\r", c.getIp, 5);
        }
        radio_.Reset();
        std::vector<std::string> progress;
        // connected starts as the opposite of the expected value, so the check proves that
        // WaitForConnection wrote it.
        bool connected = !c.connected;
        EXPECT_EQ(Timed([&] {
                      return radio_
                          .WaitForConnection(
                              {.waitMs = 3000, .reportFailure = c.reportFailure}, connected,
                              [&](const std::string& text) { progress.push_back(text); })
                          .Text();
                  }),
                  c.error);
        EXPECT_EQ(connected, c.connected);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), "connect");
        if (c.connected) {
            EXPECT_GE(radio_.ConnectTime(), 0);
            // A connection returns at once. Every other outcome uses the whole 3000 ms wait and
            // ends before 4000.
            EXPECT_LT(elapsed_, 1000);
        } else {
            EXPECT_GE(elapsed_, 3000);
            EXPECT_LT(elapsed_, 4000);
            if (!c.showNet.empty()) {
                EXPECT_GE(progress.size(), 5u);  // an empty progress text every 250 ms or so
            }
        }
    }
}

TEST_F(WifiRadio, AnyBaudEndsAtTheNormalRate) {
    // Nothing answers at either rate.
    EXPECT_EQ(radio_.FindRadioAnyBaud(), "Timeout");
    EXPECT_EQ(media_.BaudRate(), 19200);
    EXPECT_EQ(peer_.Bauds().back(), 19200u);
    EXPECT_NE(std::find(peer_.Bauds().begin(), peer_.Bauds().end(), 9600u), peer_.Bauds().end());
}

TEST_F(WifiRadio, AnyBaudResetsARadioFoundAt9600) {
    // The radio only understands 9600 bit/s until it is told otherwise.
    auto at9600 = [this](const std::string& command) {
        return [this, command](const std::string& r) {
            return r == command && !peer_.Bauds().empty() && peer_.Bauds().back() == 9600u;
        };
    };
    peer_.OnMatch(at9600("\r"), kPrompt, 5);
    peer_.OnMatch(at9600("get mac\r"),
                  std::string("get mac\r\r\nMac Addr=00:06:66:11:22:33\r\n") + kPrompt, 5);
    for (const char* command :
         {"set u b 19200\r", "set sys printlvl 0x4000\r", "set sys trigger 1\r",
          "set sys iofunc 0x10\r", "set sys sleep 6\r", "save\r"}) {
        peer_.OnMatch(at9600(command), std::string(command) + "\r\nAOK" + kPrompt, 5);
    }
    peer_.OnMatch(at9600("reboot\r"), "reboot\r\r\n*Reboot*", 5);
    // The baud reset sequence and the reboot each run once, and the line ends at 19200.
    EXPECT_EQ(radio_.FindRadioAnyBaud(), "");
    EXPECT_EQ(peer_.CountOf("set u b 19200\r"), 1);
    EXPECT_EQ(peer_.CountOf("reboot\r"), 1);
    EXPECT_EQ(media_.BaudRate(), 19200);
}

TEST_F(WifiRadio, ResetBaudWhenTheRateIsAlreadyRight) {
    CommandModeRadio(true);
    // Only 19200 is understood: command mode fails at 9600, works at 19200.
    peer_.Clear();
    peer_.OnMatch(
        [this](const std::string& r) { return r == "\r" && peer_.Bauds().back() == 19200u; },
        kPrompt, 5);
    const TError error = radio_.ResetRadioBaud();
    EXPECT_EQ(error.Text(), "Baud rate is correct");
    EXPECT_TRUE(error.Is(TErrorKind::NotNeeded));
    EXPECT_EQ(media_.BaudRate(), 19200);
}

TEST_F(WifiRadio, CommandModeTiming) {
    struct Case {
        const char* name;
        TEngineVariant variant;
        int probeMs;          // "\r" that finds a radio already in command mode
        int pauseMs;          // quiet line before "$$$"
        int escapeMs;         // wait for "CMD"
        int retryPauseMs[2];  // after the first and the second failed "$$$"
    };
    // Per engine variant: the probe's time-out, the quiet before "$$$", the wait for "CMD", and
    // the extra pause after the first and second failed escapes.
    const Case cases[] = {
        {"Quorvane", QuorvaneVariant(), 300, 300, 1000, {250, 550}},
        {"Carbelin", CarbelinVariant(), 250, 200, 3000, {150, 150}},
    };
    const std::string wake0(1, '\0');
    const std::string wake1 = "\x01";
    int escapes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.Clear();
        // "$$$" is heard the third time only.
        escapes = 0;
        // escapes is reset per case. Only the third "$$$" is heard, so three full rounds run
        // before the final CR.
        peer_.OnMatch([&escapes](const std::string& r) { return r == "$$$" && ++escapes == 3; },
                      "CMD\r\n", 50);
        peer_.OnMatch([&escapes](const std::string& r) { return r == "\r" && escapes >= 3; },
                      kPrompt, 5);
        TWifiModemTask radio(media_, c.variant);
        const size_t from = peer_.Received().size();
        ASSERT_EQ(radio.EnterCommandMode(3).Text(), "");
        // Each round offers the radio its line back before the escape.
        const std::vector<std::string> round = {wake0, wake1, "\r", "set uart tx 1\r", "$$$"};
        std::vector<std::string> expected;
        std::vector<size_t> roundStarts;
        for (int k = 0; k < 3; ++k) {
            roundStarts.push_back(expected.size());
            expected.insert(expected.end(), round.begin(), round.end());
        }
        expected.push_back("\r");
        const std::vector<std::string> received(peer_.Received().begin() + from,
                                                peer_.Received().end());
        ASSERT_EQ(received, expected);
        const auto at = [&](size_t i) { return static_cast<double>(peer_.ReceivedAt()[from + i]); };
        // Transit times turn arrival times back into send times. A single-byte transit lies within
        // the tolerance and is ignored.
        const double escapeTransit = TransitMs("$$$", 19200);
        const double offerTransit = TransitMs("set uart tx 1\r", 19200);
        for (size_t k = 0; k < 3; ++k) {
            const size_t r = roundStarts[k];
            SCOPED_TRACE(k);
            // The wake bytes: 0x00, 10 ms, 0x01, 20 ms, then the probe.
            EXPECT_NEAR(at(r + 1) - at(r), 10, 1);
            EXPECT_NEAR(at(r + 2) - at(r + 1), 20, 1);
            // The probe times out (plus the pause of a timed-out attempt), then the offer of
            // the line, whose unanswered wait and pause are the quiet line before "$$$".
            EXPECT_NEAR(at(r + 3) - at(r + 2) - offerTransit, c.probeMs + kRetryPauseMs, 3);
            // At least the radio's guard time after the offer's bytes, also for Carbelin.
            EXPECT_NEAR(at(r + 4) - at(r + 3) + offerTransit - escapeTransit,
                        std::max(c.pauseMs, 300), 3);
            if (k < 2) {
                // For example, one variant waits 1000+kRetryPauseMs+250 ms from the first escape
                // to the next round's first byte, and 550 in place of 250 after the second escape.
                EXPECT_NEAR(at(roundStarts[k + 1]) - at(r + 4) + escapeTransit,
                            c.escapeMs + kRetryPauseMs + c.retryPauseMs[k], 3);
            }
        }
    }
}

TEST_F(WifiRadio, AutoJoinSwitchedOffForFirmware11) {
    struct Case {
        const char* name;
        const char* prompt;
        int mode;
        bool switchedOff;
    };
    // Mode 1 always switches auto-join off and mode 0 never does. Mode 2 switches it off only for
    // the 2.30 firmware.
    const Case cases[] = {
        {"firmware 11, mode 2", "<2.30> ", 2, true},
        {"firmware 14, mode 2", "<4.41> ", 2, false},
        {"firmware 14, mode 1", "<4.41> ", 1, true},
        {"firmware 11, mode 0", "<2.30> ", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.Clear();
        const std::string prompt = std::string("\r\n") + c.prompt;
        peer_.On("\r", prompt, 5);
        Radio("get mac", "Mac Addr=00:06:66:11:22:33");
        Radio("set wlan join 0", "AOK");
        Radio("save", "Storing in config");
        peer_.On("reboot\r", "reboot\r\r\n*Reboot*", 5);
        radio_.Reset();
        radio_.autoJoinMode = c.mode;
        const size_t from = peer_.Received().size();
        EXPECT_EQ(radio_.FindRadio(2).Text(), "");
        // The address counts once two readings agree.
        std::vector<std::string> expected = {"get mac\r", "get mac\r"};
        if (c.switchedOff) {
            expected.insert(expected.end(), {"set wlan join 0\r", "save\r", "reboot\r"});
        }
        EXPECT_EQ(CommandsFrom(from), expected);
        if (c.switchedOff) {
            // 200 ms after "*Reboot*", command mode is entered again, wake bytes first.
            const int64_t reboot = ArrivalOf("reboot\r", from);
            // Starting four entries in skips the wake byte of the first entry to command mode, so
            // this finds the wake byte sent after the reboot.
            const int64_t wake = ArrivalOf(std::string(1, '\0'), from + 4);
            EXPECT_GE(wake - reboot, 200);
            EXPECT_LT(wake - reboot, 230);
        }
    }
    // Each step has its time-out and tries: "save" 500 ms, 2 tries.
    peer_.Clear();
    CommandModeRadio(true);
    Radio("get mac", "Mac Addr=00:06:66:11:22:33");
    Radio("set wlan join 0", "AOK");
    radio_.autoJoinMode = 1;
    const size_t from = peer_.Received().size();
    EXPECT_EQ(radio_.FindRadio(2).Text(), "Timeout");
    EXPECT_EQ(CommandsFrom(from),
              (std::vector<std::string>{"get mac\r", "get mac\r", "set wlan join 0\r", "save\r",
                                        "save\r"}));
    // The wait runs from the first save's send to the end, 2*(500+kRetryPauseMs) within 5 ms.
    EXPECT_NEAR(static_cast<double>(Now() - ArrivalOf("save\r", from)) + TransitMs("save\r", 19200),
                2 * (500 + kRetryPauseMs), 5);
}

// Runs a maintenance sequence with each step in turn left unanswered (and once with all of
// them answered): the steps come in order, each with its own time-out and tries, and the
// first one that fails ends the sequence with its error.
class MaintenanceSequence : public WifiRadio {
  protected:
    // For silent from 0 to the step count, the steps before silent are answered once each and step
    // silent gets no answer. Each case must show the answered commands, then tries copies of the
    // silent one, a wait of tries*(time-out+pause) from its first send, and the line back at
    // 19200.
    void Check(const std::vector<TSequenceStep>& steps, int baud,
               const std::function<std::string()>& operation) {
        for (size_t silent = 0; silent <= steps.size(); ++silent) {
            SCOPED_TRACE(silent < steps.size() ? steps[silent].command : "all answered");
            peer_.Clear();
            CommandModeRadio(true);
            for (size_t i = 0; i < silent; ++i) {
                const std::string& command = steps[i].command;
                const std::string answer =
                    command == "reboot\r" ? "reboot\r\r\n*Reboot*" : command + "\r\nAOK" + kPrompt;
                // One-shot answers matter when a command occurs twice. "set sys sleep 6" answered
                // once leaves its second occurrence silent.
                peer_.On(command, answer, 5, 1);
            }
            const size_t from = peer_.Received().size();
            const std::string error = operation();
            std::vector<std::string> expected;
            for (size_t i = 0; i < silent; ++i) {
                expected.push_back(steps[i].command);
            }
            if (silent == steps.size()) {
                EXPECT_EQ(error, "");
            } else {
                const TSequenceStep& step = steps[silent];
                EXPECT_EQ(error, "Timeout");
                expected.insert(expected.end(), static_cast<size_t>(step.tries), step.command);
                // From the arrival of the silenced command's first send to the end.
                const size_t first = from + IndexAfter(from, silent);
                // The arrival of the first silent send, minus its transit time, marks the start of
                // the wait.
                const double waited = static_cast<double>(Now() - peer_.ReceivedAt()[first]) +
                                      TransitMs(step.command, baud);
                EXPECT_NEAR(waited, step.tries * (step.timeoutMs + kRetryPauseMs),
                            2 + 2 * step.tries);
            }
            EXPECT_EQ(CommandsFrom(from), expected);
            EXPECT_EQ(media_.BaudRate(), 19200);
        }
    }
    // Position (counted from `from`) of the n-th sequence command received.
    size_t IndexAfter(size_t from, size_t n) const {
        size_t seen = 0;
        for (size_t i = from; i < peer_.Received().size(); ++i) {
            const std::string& r = peer_.Received()[i];
            if (r == "\r" || r == std::string(1, '\0') || r == "\x01") {
                continue;
            }
            if (seen++ == n) {
                return i - from;
            }
        }
        return peer_.Received().size() - from;
    }
};

TEST_F(MaintenanceSequence, FactoryReset) {
    // The sleep setting is sent twice, and "reboot" alone gets 3 tries of 2000 ms.
    Check({{"factory RESET\r", 2000, 1},
           {"set sys sleep 6\r", 1500, 1},
           {"set u b 19200\r", 1500, 1},
           {"set sys printlvl 0x4000\r", 1500, 1},
           {"set sys trigger 1\r", 1000, 1},
           {"set sys iofunc 0x10\r", 1000, 1},
           {"set sys sleep 6\r", 1000, 1},
           {"save\r", 1500, 1},
           {"reboot\r", 2000, 3}},
          19200, [this] { return radio_.FactoryReset(); });
}

TEST_F(MaintenanceSequence, BaudRateReset) {
    // The sequence runs at 9600 bit/s and opens with "set u b 19200" at only 250 ms.
    Check({{"set u b 19200\r", 250, 1},
           {"set sys printlvl 0x4000\r", 1500, 1},
           {"set sys trigger 1\r", 1000, 1},
           {"set sys iofunc 0x10\r", 1000, 1},
           {"set sys sleep 6\r", 1000, 1},
           {"save\r", 1000, 1},
           {"reboot\r", 2000, 3}},
          9600, [this] {
              const std::string error = radio_.ResetRadioBaud().Text();
              // The whole sequence ran at 9600 bit/s.
              EXPECT_EQ(peer_.Bauds().end()[-2], 9600u);
              return error;
          });
    // After "*Reboot*" the radio is given 500 ms before the line is used again.
    const auto& received = peer_.Received();
    // A reverse search finds the last reboot; rend minus the iterator minus 1 is its forward
    // index.
    const auto lastReboot = std::find(received.rbegin(), received.rend(), "reboot\r");
    ASSERT_NE(lastReboot, received.rend());
    EXPECT_GE(Now() - peer_.ReceivedAt()[static_cast<size_t>(received.rend() - lastReboot - 1)],
              500);
}

TEST_F(WifiRadio, ScriptCommands) {
    struct Case {
        const char* name;
        TCmdInfo item;
        std::string answer;
        const char* error;
        std::vector<std::string> responses;
    };
    // Aggregate order: command, collect flag, kind, two numbers, end text, time-out.
    TCmdInfo collected{"get wlan", true, TCmdKind::Radio, 0, 0, "", 500};
    TCmdInfo silentSet{"set wlan ssid lab", false, TCmdKind::Radio, 0, 0, "", 500};
    TCmdInfo scan{"scan", true, TCmdKind::Radio, 2, 0, "", 3000};
    TCmdInfo expect{"show stats", true, TCmdKind::Radio, 3, 0, "END", 500};
    // Collected lines exclude the echo and prompt. An "ERR:" line becomes the error. A command
    // that gets no prompt keeps its raw text up to the time-out, garbled echo included. An item's
    // own end text ("END") ends its collection.
    const Case cases[] = {
        {"lines collected",
         collected,
         "get wlan\r\r\nSSID=lab\r\nChan=6\r\n<4.41> ",
         "",
         {"SSID=lab", "Chan=6"}},
        {"not collected", silentSet, "set wlan ssid lab\r\r\nAOK\r\n<4.41> ", "", {}},
        {"radio error",
         silentSet,
         "set wlan ssid lab\r\r\nERR: Bad Args\r\n<4.41> ",
         "ERR: Bad Args",
         {}},
        {"collect until the time-out",
         scan,
         "scan\r\r\nSCAN:Found 1\r\n",
         "",
         {"scan\r\r\nSCAN:Found 1\r\n"}},
        {"garbled echo while collecting",
         scan,
         "sXan\r\r\nSCAN:Found 1\r\n",
         "",
         {"sXan\r\r\nSCAN:Found 1\r\n"}},
        {"own end text", expect, "show stats\r\r\nA=1\r\nEND\r\n", "", {"A=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.Clear();
        peer_.On(c.item.Cmd + "\r", c.answer, 5);
        std::vector<std::string> responses;
        EXPECT_EQ(radio_.ExecuteRadioCmd(c.item, responses), c.error);
        EXPECT_EQ(responses, c.responses);
    }
}

// A kept reply with a stray byte in it is asked again rather than decoded: one whose echo or
// lines are garbled, and (settings and "ver", which read the same every time) one that a
// second reading does not confirm.
TEST_F(WifiRadio, KeptRepliesCountOnceWholeAndConfirmed) {
    struct Case {
        const char* name;
        std::string command;
        // What follows the echo ("get dns" CR), reading after reading; the last one stays.
        std::vector<std::string> answers;
        const char* error;
        std::vector<std::string> responses;
        int exchanges;
    };
    const std::string dns = "DNS=10.0.0.2\r\nName=gw\r\n";
    const std::string ver = "wifly-EZX Ver 4.41 Build r1057";
    const std::string prompt = "<4.41> ";
    const auto lines = [&prompt](const std::string& text) { return "\r\n" + text + prompt; };
    const std::vector<std::string> dnsLines = {"DNS=10.0.0.2", "Name=gw"};
    // A clean setting is read twice to confirm it. A garbled first reading costs a third exchange.
    // Status lines check only the echo, so they need no confirming read. Six readings that never
    // agree give Bad Response.
    const Case cases[] = {
        {"clean settings, read twice", "get dns", {lines(dns)}, "", dnsLines, 2},
        {"stray byte after the echo", "get dns", {"X" + lines(dns), lines(dns)}, "", dnsLines, 3},
        {"stray byte inside a value",
         "get dns",
         {lines("DNS=10.0.0.27\r\nName=gw\r\n"), lines(dns)},
         "",
         dnsLines,
         3},
        {"stray byte in a name",
         "get dns",
         {lines("DXNS=10.0.0.2\r\nName=gw\r\n"), lines(dns)},
         "",
         dnsLines,
         3},
        {"stray byte just before a line end",
         "get dns",
         {lines("DNS=10.0.0.2\r\nName=gw7\r\n"), lines(dns)},
         "",
         dnsLines,
         3},
        {"version text", "ver", {lines(ver + "5\r\n"), lines(ver + "\r\n")}, "", {ver}, 3},
        {"status lines: only the echo is checked",
         "show net",
         {"Q" + lines("Chan=6\r\n"), lines("Chan=6\r\n")},
         "",
         {"Chan=6"},
         2},
        {"settings that never read alike",
         "get dns",
         {lines("DNS=1\r\n"), lines("DNS=2\r\n"), lines("DNS=3\r\n"), lines("DNS=4\r\n"),
          lines("DNS=5\r\n"), lines("DNS=6\r\n")},
         "Bad Response",
         {},
         6},
        // The script was built for the firmware found on entering command mode.
        {"prompt of other firmware", "get dns", {"\r\n" + dns + "<2.45> "}, "Bad Response", {}, 2},
    };
    // Command mode is entered first, so the 4.41 prompt is known when the replies are checked.
    CommandModeRadio(true);
    ASSERT_EQ(radio_.EnterCommandMode(1).Text(), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.Clear();
        for (size_t i = 0; i < c.answers.size(); ++i) {
            // Every answer but the last is one-shot; the last one answers every later reading.
            peer_.On(c.command + "\r", c.command + "\r" + c.answers[i], 5,
                     i + 1 < c.answers.size() ? 1 : -1);
        }
        const int before = peer_.CountOf(c.command + "\r");
        std::vector<std::string> responses;
        const TCmdInfo item{c.command, true, TCmdKind::Radio, 0, 0, "", 500};
        EXPECT_EQ(radio_.ExecuteRadioCmd(item, responses), c.error);
        EXPECT_EQ(responses, c.responses);
        EXPECT_EQ(peer_.CountOf(c.command + "\r") - before, c.exchanges);
    }
}

TEST_F(WifiRadio, ExitSleepAndAvailableBytes) {
    // "exit" needs its echo: a bare "EXIT" without the echo times out.
    peer_.On("exit\r", "exit\r\r\nEXIT\r\n", 5);
    EXPECT_EQ(radio_.ExitCommandMode(), "");
    peer_.Clear();
    peer_.On("exit\r", "EXIT\r\n", 5);
    EXPECT_EQ(radio_.ExitCommandMode(), "Timeout");

    // Sleep is done with one break on the line and is logged as a reply.
    EXPECT_EQ(radio_.SleepRadio(), "");
    EXPECT_EQ(peer_.Breaks(), 1);
    EXPECT_NE(Log().find("Resp> Put Radio To Sleep"), std::string::npos);

    std::string data;
    EXPECT_EQ(radio_.ReadAvailable(data), "");
    EXPECT_EQ(data, "");
    // Data sent and given 20 ms arrives in one read. An injected read error empties data, and a
    // pulled cable gives the USB error.
    peer_.SendAt("*HELLO*", Now());
    clock_.Advance(20);
    EXPECT_EQ(radio_.ReadAvailable(data), "");
    EXPECT_EQ(data, "*HELLO*");
    peer_.SendAt("*HELLO*", Now());
    clock_.Advance(20);
    driver_.FailNext(TFtOperation::Read, ft::kIoError);
    EXPECT_EQ(radio_.ReadAvailable(data), "Failed to Read");
    EXPECT_EQ(data, "");
    PullCable();
    EXPECT_EQ(radio_.ReadAvailable(data), "USB Programmer Error");
}

TEST_F(WifiRadio, ExternalAntennaChecks) {
    struct Case {
        const char* name;
        const char* prompt;
        const char* ver;
        bool hasFile;
        const char* result;
    };
    // Only the 2.45 firmware on the GSX module without an "extant" file gets the setting, so "save
    // extant" is sent once there and never otherwise.
    const Case cases[] = {
        {"set", "<2.45> ", "wifly-GSX Ver 2.45 131", false, ""},
        {"already set", "<2.45> ", "wifly-GSX Ver 2.45 131", true, "External antenna already set!"},
        {"other module", "<4.41> ", "wifly-EZX Ver 4.41 171", false,
         "Cannot set external antenna on this radio!"},
        {"old firmware", "<1.25> ", "wifly Ver 1.25", false,
         "Cannot set external antenna on this version!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.Clear();
        const std::string prompt = std::string("\r\n") + c.prompt;
        peer_.On("\r", prompt, 5);
        peer_.On("ver\r", std::string("ver\r\r\n") + c.ver + prompt, 5);
        peer_.On("ls\r",
                 std::string("ls\r\r\nFL# SIZ FLAGS\r\n") +
                     (c.hasFile ? "  1        extant\r\n" : "") + prompt,
                 5);
        for (const char* command : {"save extant\r", "set wlan ext_antenna 1\r", "save\r"}) {
            peer_.On(command, std::string(command) + "\r\nAOK" + prompt, 5);
        }
        peer_.On("reboot\r", "reboot\r\r\n*Reboot*", 5);
        radio_.Reset();
        const int before = peer_.CountOf("save extant\r");
        EXPECT_EQ(radio_.SetExternalAntenna(), c.result);
        EXPECT_EQ(peer_.CountOf("save extant\r") - before, *c.result == '\0' ? 1 : 0);
    }
    peer_.Clear();
    // With the scripts cleared the radio cannot be reached at all.
    EXPECT_EQ(radio_.SetExternalAntenna(), "Cannot find sensor!");
}

TEST_F(WifiRadio, FactoryResetStopsAtTheFirstFailure) {
    // Nothing answers yet, so the reset fails before any step is sent.
    EXPECT_EQ(radio_.FactoryReset(), "Cannot find sensor");
    CommandModeRadio(true);
    peer_.On("factory RESET\r", "factory RESET\r\r\nSet Factory Defaults\r\n<4.41> ", 5);
    // The sequence stops at the silent sleep step, so the baud setting is never sent.
    EXPECT_EQ(radio_.FactoryReset(), "Timeout");  // "set sys sleep 6" is not answered
    EXPECT_EQ(peer_.CountOf("set u b 19200\r"), 0);
}

}  // namespace

namespace {

TEST_F(WifiRadio, SilentBoardGivesTheLineBackToTheRadio) {
    // A TCmdRespTask that uses this Wi-Fi radio to reach the board.
    TCmdRespTask task(media_);
    task.SetRadioTask(&radio_);
    task.Reset(true);
    // The radio goes quiet at once; the board never answers.
    EXPECT_EQ(task.EnterSensorMode().Text(), "Sensor mode failed: Timeout");
    EXPECT_EQ(peer_.CountOf("set uart tx 0\r"), 1);
    // The radio goes quiet after one release. After the board's time-out the line is offered back
    // three times, without an answer.
    EXPECT_EQ(peer_.CountOf("set uart tx 1\r"), 3);  // the quick form, unanswered
    EXPECT_EQ(task.SensorVersion(), "");

    // A radio that keeps talking cannot be silenced.
    peer_.On("set uart tx 0\r", "set uart tx 0\r\r\nAOK\r\n<4.41> ", 5);
    EXPECT_EQ(task.EnterSensorMode().Text(), "Sensor mode failed: Sensor mode failed");
}

}  // namespace
