/*
 * Tests TDigiModemTask, a modem task run against a fake peer and a manual clock. It is checked for
 * entering command mode with and without an escape and for running script commands in several
 * collect modes. A register value is accepted only after two answers agree, and operations the
 * modem does not have fail or do nothing. The last test checks SelectRadioTask, which keeps or
 * rebuilds the shared radio task by type code and points each given TCmdRespTask at the result.
 */
#include "engine/digi_modem_task.h"

#include "engine/cmd_resp_task.h"
#include "engine/radio_select.h"
#include "engine/wifi_modem_task.h"
#include "engine_fixture.h"

namespace {

class DigiRadio : public EngineTest {
  protected:
    TDigiModemTask radio_{media_};
};

// A first "AT" that is answered shows command mode is already active, so the escape sequence is
// never sent.
TEST_F(DigiRadio, CommandModeAlreadyActiveSendsNoEscape) {
    peer_.On("AT\r", "OK\r", 5);
    EXPECT_EQ(radio_.EnterCommandMode(4).Text(), "");
    EXPECT_EQ(peer_.CountOf("+++"), 0);
}

TEST_F(DigiRadio, CommandModeAfterTheGuardTime) {
    peer_.On("+++", "OK\r", 50);
    const int64_t start = Now();
    EXPECT_EQ(radio_.EnterCommandMode(4).Text(), "");
    // The first "AT" goes unanswered (250 + 150 ms), then the guard time passes before "+++". Its
    // answer ends entry without a second "AT".
    EXPECT_GE(Now() - start, 250 + 150 + TDigiModemTask::kGuardTimeMs);
    EXPECT_EQ(peer_.CountOf("AT\r"), 1);
}

TEST_F(DigiRadio, NoModemTakesEveryTryInFull) {
    const int64_t start = Now();
    EXPECT_EQ(radio_.EnterCommandMode(4).Text(), "Timeout");
    // Each try: "AT" with its pause, the guard time, "+++" with its pause.
    const int64_t expected = 4 * (250 + 150 + 1000 + 1100 + 150);
    EXPECT_GE(Now() - start, expected);
    EXPECT_LE(Now() - start, expected + 20);
    EXPECT_EQ(peer_.CountOf("+++"), 4);
    // Zero tries fails at once with "Error" instead of "Timeout".
    EXPECT_EQ(radio_.EnterCommandMode(0).Text(), "Error");
}

TEST_F(DigiRadio, ScriptCommands) {
    struct Case {
        const char* name;
        TCmdInfo item;
        std::string sent;
        std::string answer;
        const char* error;
        std::vector<std::string> responses;
    };
    // The fourth value in each item picks the collect mode: 0 stores "command=value" without the
    // carriage return, 2 keeps everything received until the time-out, and 3 ends at the given
    // text and sends no carriage return. With nothing registered, "no answer" times out.
    const Case cases[] = {
        {"collected value",
         {"ATVR", true, TCmdKind::Radio, 0, 0, "", 500},
         "ATVR\r",
         "1234\r",
         "",
         {"ATVR=1234"}},
        {"not collected",
         {"ATID7FFF", false, TCmdKind::Radio, 0, 0, "", 500},
         "ATID7FFF\r",
         "OK\r",
         "",
         {}},
        {"no answer", {"ATVR", true, TCmdKind::Radio, 0, 0, "", 200}, "", "", "Timeout", {}},
        {"collect until the time-out",
         {"ATND", true, TCmdKind::Radio, 2, 0, "", 800},
         "ATND\r",
         "0001\r0002\r",
         "",
         {"0001\r0002\r"}},
        {"own end text, no carriage return",
         {"+++", true, TCmdKind::Radio, 3, 0, "OK", 500},
         "+++",
         "OK\r",
         "",
         {"+++=OK"}},
        {"radio errors are not searched",
         {"ATXX1", true, TCmdKind::Radio, 0, 0, "", 500},
         "ATXX1\r",
         "ERR: x\r",
         "",
         {"ATXX1=ERR: x"}},
        {"an action's confirmation is an answer",
         {"ATWR", true, TCmdKind::Radio, 0, 0, "", 500},
         "ATWR\r",
         "OK\r",
         "",
         {"ATWR=OK"}},
        {"a refused register read is an answer",
         {"ATPL", true, TCmdKind::Radio, 0, 0, "", 500},
         "ATPL\r",
         "ERROR\r",
         "",
         {"ATPL=ERROR"}},
        // Asked again each time, the noise never clears: the read fails instead of
        // handing a wrong value to the decoders.
        {"a garbled register value",
         {"ATVR", true, TCmdKind::Radio, 0, 0, "", 500},
         "ATVR\r",
         "4GN1064\r",
         "Bad Response",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.Clear();
        if (!c.sent.empty()) {
            // An empty sent text registers no reply, so the command gets no answer.
            peer_.On(c.sent, c.answer, 5);
        }
        std::vector<std::string> responses;
        EXPECT_EQ(radio_.ExecuteRadioCmd(c.item, responses), c.error);
        EXPECT_EQ(responses, c.responses);
    }
}

// Noise in front of a register value can itself be hexadecimal digits: a value counts only
// once two answers agree, so a noisy answer is neither decoded nor taken for the value.
TEST_F(DigiRadio, RegisterValueCountsOnceTwoAnswersAgree) {
    // Every answer except the last is given once, and the last is repeated. Agreement must come
    // from consecutive answers: in the third case "1064" arrives second and fourth but is only
    // accepted at the fifth ask, so 5 asks.
    struct Case {
        const char* name;
        std::vector<std::string> answers;  // one each, then the last one for good
        int asked;
    };
    const Case cases[] = {
        {"a clean line", {"1064\r"}, 2},
        {"digits of noise before the first answer", {"3A71064\r", "1064\r"}, 3},
        {"noise twice, then the value", {"121064\r", "1064\r", "3F1064\r", "1064\r"}, 5},
        {"an action is taken at once", {"OK\r"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_.Clear();
        for (size_t i = 0; i + 1 < c.answers.size(); ++i) {
            peer_.On("ATVR\r", c.answers[i], 5, 1);
        }
        peer_.On("ATVR\r", c.answers.back(), 5);
        const int before = peer_.CountOf("ATVR\r");
        std::vector<std::string> responses;
        EXPECT_EQ(radio_.ExecuteRadioCmd({"ATVR", true, TCmdKind::Radio, 0, 0, "", 500}, responses),
                  "");
        // The expected value is the last answer without its trailing carriage return.
        const std::string value = c.answers.back().substr(0, c.answers.back().size() - 1);
        EXPECT_EQ(responses, std::vector<std::string>({"ATVR=" + value}));
        EXPECT_EQ(peer_.CountOf("ATVR\r") - before, c.asked);
    }
}

TEST_F(DigiRadio, OperationsOfTheWifiRadioOnly) {
    bool connected = true;
    // Waiting for a connection is refused with "Error" and reports not connected.
    EXPECT_EQ(radio_.WaitForConnection({.waitMs = 9000}, connected, nullptr).Text(), "Error");
    EXPECT_FALSE(connected);
    for (auto op : {&TModemTask::FindRadioAnyBaud, &TModemTask::FactoryReset,
                    &TModemTask::SetExternalAntenna, &TModemTask::SleepRadio}) {
        EXPECT_EQ((radio_.*op)(), "Error");
    }
    EXPECT_EQ(radio_.ResetRadioBaud().Text(), "Error");
    std::string data;
    EXPECT_EQ(radio_.ReadAvailable(data), "Error");
    EXPECT_EQ(radio_.GetVersion(), "");
    EXPECT_EQ(radio_.GetMac().Text(), "");
    EXPECT_EQ(radio_.RadioKind(), 0);
    // The modem does not share the line: nothing is sent.
    EXPECT_EQ(radio_.ReleaseLine(), "");
    EXPECT_EQ(radio_.TakeLine(true), "");
    EXPECT_EQ(radio_.ExitCommandMode(), "");
    // Only ExitCommandMode sends anything, namely "ATCN\r", so it is the peer's single received
    // message.
    EXPECT_EQ(peer_.CountOf("ATCN\r"), 1);
    EXPECT_EQ(peer_.Received().size(), 1u);
}

TEST_F(DigiRadio, ScriptDirectivesOfTheWifiRadioFail) {
    TCmdRespTask task(media_);
    task.SetRadioTask(&radio_);
    peer_.On("AT\r", "OK\r", 5);
    // Run through TCmdRespTask, each refused operation fails the task. "2MODEMCMDBAUD" uses the
    // radio-initialisation wording and the others the per-command wording.
    for (const char* directive : {"SLEEP", "MODEMWAITCNT", "2MODEMCMDBAUD"}) {
        SCOPED_TRACE(directive);
        task.Reset(true);
        std::string error;
        task.OnTaskError = [&](TCmdRespTask&, const std::string& e) { error = e; };
        TCmdScript script;
        script.push_back(NewCmdInfo(directive, false, TCmdKind::Directive, 0, 0));
        task.SetScript(std::move(script));
        bool done = false;
        for (int i = 0; i < 10 && task.State() != TCmdRespTask::TState::Ended; ++i) {
            task.Step(done);
        }
        const std::string prefix = std::string(directive) == "2MODEMCMDBAUD"
                                       ? "Cannot Initialize Radio: "
                                       : "Command - " + std::string(directive) + ": ";
        EXPECT_EQ(error, prefix + "Error");
    }
}

TEST_F(EngineTest, SelectRadioTaskSwitching) {
    struct Case {
        int from;
        int to;
        bool replaced;
        int code;
    };
    // Replacement depends on the kind of object, not on the reported code alone: 2 → 0 and 2 → 3
    // build a new task although the result still reports code 2.
    const Case cases[] = {
        {0, 2, false, 2},  // none behaves like Digi: kept
        {3, 2, false, 2},  // other behaves like Digi: kept
        {2, 0, true, 2},  {2, 1, true, 1},
        {1, 1, false, 1}, {1, 4, true, 2},  // ZigBee and every other type: Digi
        {2, 3, true, 2},
    };
    TCmdRespTask a(media_), b(media_), c(media_);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.from) + " -> " + std::to_string(k.to));
        std::unique_ptr<TModemTask> current = NewRadioTask(k.from, media_);
        TModemTask* before = current.get();
        for (TCmdRespTask* t : {&a, &b, &c}) {
            t->SetRadioTask(before);
        }
        // The return value says whether a new object was built.
        EXPECT_EQ(SelectRadioTask(current, k.to, media_, {&a, &b, &c}), k.replaced);
        EXPECT_EQ(current.get() == before, !k.replaced);
        EXPECT_EQ(current->RadioTypeCode(), k.code);
        // Each command task must now hold the current radio task, whether it was kept or replaced.
        for (TCmdRespTask* t : {&a, &b, &c}) {
            EXPECT_EQ(t->RadioTask(), current.get());
        }
    }
    // Codes 0 and 3 get their own task types even though, as above, they report code 2.
    EXPECT_NE(dynamic_cast<TNoneModemTask*>(NewRadioTask(0, media_).get()), nullptr);
    EXPECT_NE(dynamic_cast<TOtherModemTask*>(NewRadioTask(3, media_).get()), nullptr);
    // Carbelin's build has the Wi-Fi radio task alone.
    EXPECT_NE(dynamic_cast<TWifiModemTask*>(NewRadioTask(2, media_, CarbelinVariant()).get()),
              nullptr);
}

}  // namespace
