/*
 * Tests the command task's exchanges with the board. Only the scripted peer answers, because a
 * TNoneModemTask takes the radio's place. Answer scripts a framed reply for a framed command. Send
 * runs SendSensorCmd and records its error text, the stored reply and the elapsed virtual time.
 * The cases cover how replies are keyed, how time-outs, short replies and CRC errors are retried
 * or tolerated, and how far a custom check may repeat a command. They also cover how the
 * identification commands D0, F4, F6 and A2 are cached across runs and resets, and how login
 * outcomes, their error kinds and log masking behave. peer_.Clear drops the scripts but keeps the
 * received history, so counts are compared against a value taken after the Clear.
 */
#include <optional>

#include "engine/cmd_resp_task.h"
#include "engine/digi_modem_task.h"
#include "engine/line_exchange.h"
#include "engine/sensor_frame.h"
#include "engine_fixture.h"

namespace {

// A command task whose radio stays out of the way (no radio): only the board talks.
class SensorSession : public EngineTest {
  protected:
    // The no-radio task is attached before the reset, so sensor commands go straight to the board.
    // Cases that repeat call Reset(false) between runs, which forgets the version but keeps the
    // scaling reply.
    void SetUp() override {
        EngineTest::SetUp();
        task_.SetRadioTask(&radio_);
        task_.Reset(true);
    }
    // A count of -1 answers every time. A positive count answers only that many times before later
    // scripts take over, which is how a series of different replies is handed out.
    void Answer(const std::string& command, const std::string& data, int delayMs = 5,
                int count = -1) {
        peer_.On(SensorFrame(command), SensorReply(data), delayMs, count);
    }
    // Returns "" on success. reply_ receives what the task stored, and elapsed_ is measured in the
    // fixture's virtual milliseconds.
    std::string Send(const std::string& command, bool tolerant = false) {
        const int64_t start = Now();
        error_ = task_.SendSensorCmd(command, reply_, {.tolerant = tolerant}).Text();
        elapsed_ = Now() - start;
        return error_;
    }

    // SendSensorCmd needs no radio to hand over the line, because this task has no radio to talk
    // to.
    TNoneModemTask radio_{media_};
    TCmdRespTask task_{media_};
    std::string reply_;
    std::string error_;
    int64_t elapsed_ = 0;
};

// A reply is stored as the command, "=", then the data, with the CRC and CR removed. With empty
// data the stored reply is still "%%B0=".
TEST_F(SensorSession, ReplyIsStoredUnderItsKey) {
    struct Case {
        const char* command;
        const char* data;
        const char* stored;
    };
    const Case cases[] = {
        {"%%D0", "F1020304", "%%D0=F1020304"},
        {"%%EF000B", "1E41424300", "%%EF000B=1E41424300"},
        {"%%B0", "", "%%B0="},
    };
    for (const Case& c : cases) {
        peer_.Clear();
        Answer(c.command, c.data);
        EXPECT_EQ(Send(c.command), "");
        EXPECT_EQ(reply_, c.stored);
    }
    // The first frame sent is D0 with its four CRC digits and a CR, the same framing the CRC
    // vectors check.
    EXPECT_EQ(peer_.Received().front(), "%%D0FE63\r");
}

TEST_F(SensorSession, TrailingBytesAfterTheCarriageReturnAreCut) {
    // At a high rate the whole answer, trailing noise included, arrives in one chunk.
    media_.SetBaud(921600);
    // The trailing "XY\r\n" follows the reply's CR inside the same chunk. It has to be cut before
    // the CRC check, or the reply would fail.
    peer_.On(SensorFrame("%%D0"), SensorReply("F1020304") + "XY\r\n", 5);
    EXPECT_EQ(Send("%%D0"), "");
    EXPECT_EQ(reply_, "%%D0=F1020304");
}

// Four sends per failing command. A tolerant call forgives a time-out or a short reply, but never
// a CRC mismatch. On failure reply_ holds the raw answer, CR included.
TEST_F(SensorSession, FailuresAndTheirAttempts) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;  // nullopt: no answer at all
        bool tolerant;
        const char* error;
        int sends;
        const char* reply;
    };
    // The last four digits are not the CRC of the rest, so every attempt fails the check.
    const std::string badCrc = "%%F1020304ABCD\r";
    const Case cases[] = {
        {"time-out", std::nullopt, false, "Timeout", 4, ""},
        // Tolerated only once every attempt has timed out.
        {"tolerated time-out", std::nullopt, true, "", 4, ""},
        {"short reply", "%%12\r", false, "Bad Response", 4, "%%12\r"},
        {"tolerated short reply", "%%12\r", true, "", 1, "%%12\r"},
        {"bad CRC", badCrc, false, "Bad Error Check (CRC)", 4, badCrc.c_str()},
        {"bad CRC even when tolerant", badCrc, true, "Bad Error Check (CRC)", 4, badCrc.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.Clear();
        // History survives Clear, so the sends of this case are the difference from this count.
        const int before = peer_.CountOf(SensorFrame("%%D0"));
        if (c.answer) {
            peer_.On(SensorFrame("%%D0"), *c.answer, 5);
        }
        EXPECT_EQ(Send("%%D0", c.tolerant), c.error);
        EXPECT_EQ(peer_.CountOf(SensorFrame("%%D0")) - before, c.sends);
        EXPECT_EQ(reply_, c.reply);
        if (!c.answer) {
            // Every attempt waits the whole time-out and the pause after it.
            EXPECT_GE(elapsed_, c.sends * (250 + kRetryPauseMs));
            EXPECT_LE(elapsed_, c.sends * (250 + kRetryPauseMs + 5));
        }
    }
}

TEST_F(SensorSession, GarbledAnswerIsRetried) {
    // The two garbled answers are used up first, then the unlimited script answers the third send.
    peer_.On(SensorFrame("%%D0"), "%%F1020304ABCD\r", 5, 2);
    Answer("%%D0", "F1020304");
    EXPECT_EQ(Send("%%D0"), "");
    EXPECT_EQ(reply_, "%%D0=F1020304");
    EXPECT_EQ(peer_.CountOf(SensorFrame("%%D0")), 3);
}

TEST_F(SensorSession, CustomCheckRetriesAtMostFourTimes) {
    int calls = 0;
    // The task resets retry to false before each call. This check always asks for another try, so
    // only the task's own limit ends the loop.
    task_.OnCustomCheck = [&](TCmdRespTask&, const std::string& command, bool& retry,
                              const std::string& reply) {
        EXPECT_EQ(command, "%%D0");
        EXPECT_FALSE(retry);
        EXPECT_EQ(reply, "%%D0=0" + std::to_string(calls));
        ++calls;
        retry = true;
    };
    // Five one-shot answers 00 to 04, used in order, so the reply data tells which attempt
    // produced it. Reply 03 after four calls shows a fifth send never happened.
    for (int i = 0; i < 5; ++i) {
        Answer("%%D0", "0" + std::to_string(i), 5, 1);
    }
    // The retry limit is not an error: the last reply stands.
    EXPECT_EQ(Send("%%D0"), "");
    EXPECT_EQ(reply_, "%%D0=03");
    EXPECT_EQ(calls, 4);
}

// The version F1020304 starts with F, so EnterSensorMode also asks F4, F6 and A2. The second call
// sends no new D0, because the version is kept.
TEST_F(SensorSession, IdentificationReadsTheBoardOncePerRun) {
    Answer("%%D0", "F1020304");
    Answer("%%F4", "0A0B");
    Answer("%%F6", "0C0D");
    Answer("%%A2", "0300");
    EXPECT_EQ(task_.EnterSensorMode().Text(), "");
    EXPECT_EQ(task_.SensorVersion(), "F1020304");
    EXPECT_EQ(task_.ExtSetupReply(), "0A0B");
    EXPECT_EQ(task_.ExtScalingReply(), "0C0D");
    EXPECT_TRUE(task_.A2Flag());
    EXPECT_EQ(task_.EnterSensorMode().Text(), "");
    EXPECT_EQ(peer_.CountOf(SensorFrame("%%D0")), 1);

    // A reset forgets the version and the extended setup, but not the scaling.
    task_.Reset(false);
    peer_.Clear();
    Answer("%%D0", "E1020304");
    EXPECT_EQ(task_.EnterSensorMode().Text(), "");
    EXPECT_EQ(task_.SensorVersion(), "E1020304");
    EXPECT_EQ(task_.ExtSetupReply(), "");
    EXPECT_EQ(task_.ExtScalingReply(), "0C0D");
    // The count includes the first run's F4, since Clear keeps history, so 1 means the E board was
    // never asked.
    EXPECT_EQ(peer_.CountOf(SensorFrame("%%F4")), 1);  // not asked again: not an "F" board
}

// A2 data "03" has value 3, so bit 0 is set. "02" has bit 0 clear.
TEST_F(SensorSession, A2FlagIsBitZeroOfTheFirstPair) {
    struct Case {
        const char* data;
        bool flag;
    };
    // A pair that is not two hexadecimal digits carries no flag ("$1" is no number).
    const Case cases[] = {{"0300", true}, {"0200", false}, {"$1", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        task_.Reset(false);
        peer_.Clear();
        Answer("%%D0", "F1020304");
        Answer("%%F4", "0A0B");
        Answer("%%F6", "0C0D");
        Answer("%%A2", c.data);
        EXPECT_EQ(task_.EnterSensorMode().Text(), "");
        EXPECT_EQ(task_.A2Flag(), c.flag);
    }
}

// A silent D0, F4 or F6 fails identification with the "Sensor mode failed: " prefix. A silent A2
// returns its time-out bare.
TEST_F(SensorSession, IdentificationFailures) {
    struct Case {
        const char* silentCommand;
        const char* error;
    };
    const Case cases[] = {
        {"%%D0", "Sensor mode failed: Timeout"},
        {"%%F4", "Sensor mode failed: Timeout"},
        {"%%F6", "Sensor mode failed: Timeout"},
        {"%%A2", "Timeout"},  // without the prefix
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.silentCommand);
        task_.Reset(false);
        peer_.Clear();
        for (const char* command : {"%%D0", "%%F4", "%%F6", "%%A2"}) {
            if (std::string(command) != c.silentCommand) {
                // D0 answers "F1", so the board counts as an F board and F4 and F6 are asked too.
                Answer(command, std::string(command) == "%%D0" ? "F1" : "00");
            }
        }
        EXPECT_EQ(task_.EnterSensorMode().Text(), c.error);
    }
}

// Forty characters of B0 data are sent and only the first 28 are kept.
TEST_F(SensorSession, ReadSensorIdKeepsTwentyEightCharacters) {
    const std::string id = "0012345607" + std::string(30, 'A');
    Answer("%%D0", "E1");
    Answer("%%B0", id);
    EXPECT_EQ(task_.ReadSensorId(false).Text(), "");
    EXPECT_EQ(task_.SensorId(), id.substr(0, 28));
}

TEST_F(SensorSession, LoginOutcomes) {
    const std::string pw(32, 'P');
    const std::string newPw(32, 'N');
    const std::string zeros(32, '0');
    struct Case {
        const char* name;
        std::string password;
        bool change;
        std::string newPassword;
        std::optional<std::string> code;        // first "%%FA" answer data; nullopt: silent
        std::optional<std::string> secondCode;  // "%%FA" + new password
        std::optional<std::string> fbEcho;      // "%%FB" answer data
        const char* error;
        int loginResult;
    };
    // FA code 01 is accepted (result 1) and 00 is refused (result 2). Code 02 gives 3 when a
    // password was sent and 1 when none was. An unknown code 07 is neither error nor success
    // (result 0). A change sends FB with the new password, and that password must come back as the
    // echo; a first refusal followed by a change tries FA with the new password.
    const Case cases[] = {
        {"no password on a protected sensor",
         "",
         false,
         "",
         "00",
         {},
         {},
         "Login failed: Password has been previously set!",
         2},
        {"wrong password", pw, false, "", "00", {}, {}, "Login failed: Invalid password!", 2},
        {"password accepted", pw, false, "", "01", {}, {}, "", 1},
        {"password given, sensor has none", pw, false, "", "02", {}, {}, "", 3},
        {"no password, sensor has none", "", false, "", "02", {}, {}, "", 1},
        {"password changed", pw, true, newPw, "01", {}, newPw, "", 0},
        {"password cleared", pw, true, "", "01", {}, std::string(32, 'F'), "", 0},
        {"change not echoed",
         pw,
         true,
         newPw,
         "01",
         {},
         "1234",
         "Login failed: Failed setting new password!",
         2},
        {"change not answered", pw, true, newPw, "01", {}, {}, "Sensor mode failed: Timeout", 2},
        {"refused, new password accepted", pw, true, newPw, "00", "01", {}, "", 0},
        {"refused, new password refused",
         pw,
         true,
         newPw,
         "00",
         "00",
         {},
         "Login failed: Invalid password!",
         2},
        {"no answer", pw, false, "", {}, {}, {}, "Sensor mode failed: Timeout", 2},
        {"unknown code", pw, false, "", "07", {}, {}, "", 0},
        {"garbled code", pw, false, "", "X1", {}, {}, "Login failed: Invalid password!", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        task_.Reset(false);
        peer_.Clear();
        task_.SetLogin({.login = true,
                        .changePassword = c.change,
                        .password = c.password,
                        .newPassword = c.newPassword});
        if (c.code) {
            // With no password the login sends 32 zeros.
            Answer("%%FA" + (c.password.empty() ? zeros : c.password), *c.code);
        }
        if (c.secondCode) {
            Answer("%%FA" + c.newPassword, *c.secondCode);
        }
        if (c.fbEcho) {
            // Clearing the password sends 32 'F' characters as the new one.
            Answer("%%FB" + (c.newPassword.empty() ? std::string(32, 'F') : c.newPassword),
                   *c.fbEcho);
        }
        const TError error = task_.SensorLogin();
        EXPECT_EQ(error.Text(), c.error);
        // The owner decides by the kind: a refused login is no failed exchange.
        EXPECT_EQ(error.Is(TErrorKind::LoginFailed),
                  std::string(c.error).rfind("Login failed: ", 0) == 0);
        EXPECT_EQ(task_.LoginResult(), c.loginResult);
    }
}

TEST_F(SensorSession, PasswordsStayOutOfTheLog) {
    const std::string pw = "73657276696365000000000000000000";
    const std::string newPw = "6E65772D70617373776F726400000000";
    Answer("%%FA" + pw, "01");
    Answer("%%FB" + newPw, newPw);
    task_.SetLogin({.login = true, .changePassword = true, .password = pw, .newPassword = newPw});
    EXPECT_EQ(task_.SensorLogin().Text(), "");
    // A refused change is answered with the old password.
    peer_.Clear();
    Answer("%%FA" + pw, "01");
    // The board answers FB with the old password instead of the new one, which the task treats as
    // a refused change.
    peer_.On(SensorFrame("%%FB" + newPw), SensorReply(pw), 5);
    EXPECT_EQ(task_.SensorLogin().Text(), "Login failed: Failed setting new password!");
    const std::string log = Log();
    EXPECT_EQ(log.find(pw), std::string::npos);
    EXPECT_EQ(log.find(newPw), std::string::npos);
    // 36 asterisks cover the 32 password characters plus the 4 CRC digits. The reply is masked the
    // same way after its "%%".
    EXPECT_NE(log.find("Cmd1> %%FA" + std::string(36, '*') + "\r"), std::string::npos);
    EXPECT_NE(log.find("Resp> %%" + std::string(36, '*') + "\r"), std::string::npos);
    // Other sensor commands are logged as they are.
    Answer("%%D0", "F1");
    EXPECT_EQ(Send("%%D0"), "");
    EXPECT_NE(Log().find("Cmd1> %%D0FE63\r"), std::string::npos);
}

// Login runs as the last step of EnterSensorMode, and its error comes back without the "Sensor
// mode failed" prefix. The A2 answer "00" has already cleared the flag.
TEST_F(SensorSession, LoginRunsAfterIdentification) {
    Answer("%%D0", "F1");
    Answer("%%F4", "00");
    Answer("%%F6", "00");
    Answer("%%A2", "00");
    Answer("%%FA" + std::string(32, '0'), "00");
    task_.SetLogin({.login = true});
    EXPECT_EQ(task_.EnterSensorMode().Text(), "Login failed: Password has been previously set!");
    EXPECT_FALSE(task_.A2Flag());
}

}  // namespace
