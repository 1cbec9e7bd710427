/*
 * Drives TCmdRespTask, a script runner that advances one step per Step call, against a fake radio,
 * a scripted peer that replies to frames, and a clock that only moves when the test advances it.
 * The ScriptRunner fixture resets the task, wires every callback into event and step logs, loads a
 * script of TCmdInfo items, and then steps the task until it reaches Ended. The tests cover
 * reaching the radio and the board, each directive and its failure text, delays, raw data with and
 * without a connection, sensor and radio replies, reboot, masking of secrets, resets, a pulled
 * cable and running from the task pump. A separate fixture checks the variant settings passed to
 * the constructor.
 */
#include "engine/cmd_resp_task.h"

#include <QCoreApplication>

#include "core/task_pump.h"
#include "engine_fixture.h"
#include "fake_radio.h"

namespace {

// radio_ and task_ are both built on media_ from EngineTest, so the task and the fake radio share
// the same line and clock.
class ScriptRunner : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        task_.SetRadioTask(&radio_);
        Start();
    }
    // Starts an operation the way the window does.
    void Start() {
        // Reset(true) drops OnStep (see CustomCommandsMessagesAndLogMode), so every callback must
        // be assigned again after it; Reset(false) keeps them.
        task_.Reset(true);
        events_.clear();
        steps_.clear();
        task_.OnTaskStart = [this](TCmdRespTask&) { events_.push_back("start"); };
        task_.OnTaskError = [this](TCmdRespTask&, const std::string& e) {
            events_.push_back("error: " + e);
        };
        task_.OnTaskFinished = [this](TCmdRespTask&) { events_.push_back("finished"); };
        task_.OnReboot = [this](TCmdRespTask&) { events_.push_back("reboot"); };
        task_.OnRebootDone = [this](TCmdRespTask&) { events_.push_back("reboot done"); };
        // The sender is recorded as well, so ShowMessageCarriesTheStepsSender can check which
        // object each announcement names.
        task_.OnStep = [this](const TCmdRespTask* sender, const std::string& text) {
            steps_.push_back(text);
            senders_.push_back(sender);
        };
    }
    // Each item is copied into its own unique_ptr, so one Item value can appear several times in a
    // script.
    void Script(std::initializer_list<TCmdInfo> items) {
        TCmdScript script;
        for (const TCmdInfo& item : items) {
            script.push_back(std::make_unique<TCmdInfo>(item));
        }
        task_.SetScript(std::move(script));
    }
    // Steps like the pump until the task ended; waiting states let 1 ms pass per step.
    void Run() {
        // The 100000-step cap makes a task that never ends fail the ASSERT below instead of
        // hanging. done starts true, so a Step that does not write false is caught.
        for (int i = 0; i < 100000 && task_.State() != TCmdRespTask::TState::Ended; ++i) {
            bool done = true;
            task_.Step(done);
            EXPECT_FALSE(done);
            // Only the reboot wait and !DELAY read the fixture clock between steps. Moving it 1 ms
            // per step lets an 800 ms wait end after about 800 steps.
            if (task_.State() == TCmdRespTask::TState::AfterReboot ||
                task_.State() == TCmdRespTask::TState::Delay) {
                clock_.Advance(1);
            }
        }
        ASSERT_EQ(task_.State(), TCmdRespTask::TState::Ended);
    }
    void Answer(const std::string& command, const std::string& data) {
        // The reply is framed like the board's own answer and is queued for any later send of that
        // framed command.
        peer_.On(SensorFrame(command), SensorReply(data), 5);
    }
    // The defaults make a plain directive with a 250 ms timeout that is not collected and has
    // sub-kind 0.
    static TCmdInfo Item(const std::string& text, TCmdKind kind = TCmdKind::Directive,
                         int timeout = 250, bool collect = false, int subKind = 0) {
        TCmdInfo item;
        item.Cmd = text;
        item.Kind = kind;
        item.Timeout = timeout;
        item.Collect = collect;
        item.SubKind = subKind;
        return item;
    }
    // Returns "" for an empty log, so tests can compare even when no event fired.
    std::string LastEvent() const { return events_.empty() ? "" : events_.back(); }

    TFakeRadio radio_{media_};
    TCmdRespTask task_{media_};
    std::vector<std::string> events_;
    std::vector<std::string> steps_;
    std::vector<const TCmdRespTask*> senders_;
};

// With no script the task still reaches the radio and ends. FindRadio gets the default of 2 tries
// (compare "FindRadio 4" when radioTries is 4).
TEST_F(ScriptRunner, EmptyScripts) {
    Run();
    EXPECT_EQ(events_, (std::vector<std::string>{"start", "finished"}));
    EXPECT_EQ(radio_.CountOf("FindRadio 2"), 1);

    // A builder that leaves the script empty ends the task silently.
    Start();
    // The builder runs after "start" and leaves the script empty, so neither "finished" nor an
    // error follows.
    task_.OnBuildScript = [](TCmdRespTask&) {};
    Run();
    EXPECT_EQ(events_, (std::vector<std::string>{"start"}));

    // A builder may fail the task with its own message.
    Start();
    // Fail reports its text through OnTaskError after "start" and ends the task.
    task_.OnBuildScript = [](TCmdRespTask& t) { t.Fail("This device is not supported!"); };
    Run();
    EXPECT_EQ(events_, (std::vector<std::string>{"start", "error: This device is not supported!"}));
}

// The first run leaves "get wlan" in the script. The second run must not send it again, collect
// nothing, and ignore a Step once the task has ended.
TEST_F(ScriptRunner, FailingBuilderRunsNothingOfTheLastScript) {
    Script({Item("get wlan", TCmdKind::Radio, 250, true)});
    Run();
    ASSERT_EQ(LastEvent(), "finished");
    ASSERT_EQ(radio_.CountOf("Execute get wlan"), 1);

    // The reset keeps the script; a builder that fails must not let it run again.
    Start();
    task_.OnBuildScript = [](TCmdRespTask& t) { t.Fail("This device is not supported!"); };
    Run();
    EXPECT_EQ(events_, (std::vector<std::string>{"start", "error: This device is not supported!"}));
    EXPECT_EQ(radio_.CountOf("Execute get wlan"), 1);
    EXPECT_TRUE(task_.Responses().empty());
    bool done = true;
    task_.Step(done);  // an ended task stays ended
    EXPECT_EQ(events_.size(), 2u);
    EXPECT_EQ(radio_.CountOf("Execute get wlan"), 1);
}

// Each case sets the search errors, the skip flag and the version read before running. failedStep
// names the stage that failed, and TFailedStep::Other stands for success.
TEST_F(ScriptRunner, ReachingRadioAndBoard) {
    struct Case {
        const char* name;
        bool skipSearch;
        bool readVersion;
        std::string findError;
        bool boardAnswers;
        std::string lastEvent;
        TFailedStep failedStep = TFailedStep::Other;
    };
    const Case cases[] = {
        {"radio found", false, false, "", true, "finished"},
        {"radio missing", false, false, "Timeout", true, "error: Cannot Find Sensor: Timeout",
         TFailedStep::FindSensor},
        {"search skipped", true, false, "Timeout", true, "finished"},
        {"board identified", false, true, "", true, "finished"},
        {"board silent", false, true, "", false, "error: Find Sensor Version Error: Timeout",
         TFailedStep::SensorVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The replies are cleared per case, so a silent board really gets no answer to "%%D0" and
        // "%%B0".
        peer_.Clear();
        if (c.boardAnswers) {
            Answer("%%D0", "E1");
            Answer("%%B0", "0012345607");
        }
        Start();
        // The error and call log are set after Start, because the count below must see only this
        // case's FindRadio call.
        radio_.errors["FindRadio"] = c.findError;
        radio_.calls.clear();
        task_.skipRadioSearch = c.skipSearch;
        task_.readSensorVersionFirst = c.readVersion;
        task_.radioTries = 4;
        Run();
        EXPECT_EQ(LastEvent(), c.lastEvent);
        EXPECT_EQ(task_.Error().Step(), c.failedStep);
        // radioTries = 4 shows up in the call text, and a skipped search makes no FindRadio call
        // at all, even with an error armed.
        EXPECT_EQ(radio_.CountOf("FindRadio 4"), c.skipSearch ? 0 : 1);
        if (c.readVersion && c.boardAnswers) {
            // The sensor id is the reply to "%%B0"; "%%D0" gives the version.
            EXPECT_EQ(task_.SensorId(), "0012345607");
        }
    }
}

// Each directive maps to one fake-radio operation. Arming that operation's error must turn into
// the given failure text, and the wording depends on the directive. "2MODEMCMDBAUD" uses
// FindRadioAnyBaud yet is announced as "2MODEMCMD".
TEST_F(ScriptRunner, DirectivesAndTheirFailures) {
    struct Case {
        std::string item;
        const char* op;  // fake radio operation that fails ("" for none)
        const char* failure;
        std::vector<std::string> steps;  // OnStep texts on success, after the find
        const char* radioCall;
    };
    const Case cases[] = {
        {"!2SENSOR",
         "ReleaseLine",
         "Command - !2SENSOR: Sensor mode failed: Timeout",
         {"!2SENSOR"},
         "ReleaseLine"},
        {"!2MODEM", "TakeLine", "Command - !2MODEM: Timeout", {"!2MODEM"}, "TakeLine patient"},
        {"2MODEMCMD",
         "EnterCommandMode",
         "Cannot Initialize Radio: Timeout",
         {"2MODEMCMD"},
         "EnterCommandMode 2"},
        {"2MODEMCMDBAUD",
         "FindRadioAnyBaud",
         "Cannot Initialize Radio: Timeout",
         {"2MODEMCMD"},
         "FindRadioAnyBaud"},
        {"2MODEMDATA",
         "ExitCommandMode",
         "Command - 2MODEMDATA: Timeout",
         {"2MODEMDATA"},
         "ExitCommandMode"},
        {"SLEEP", "SleepRadio", "Command - SLEEP: Timeout", {"SLEEP"}, "SleepRadio"},
        {"MODEMWAITCNT",
         "WaitForConnection",
         "Command - MODEMWAITCNT: Timeout",
         {"connect", "MODEMWAITCNT"},
         "WaitForConnection 9000"},
    };
    for (const Case& c : cases) {
        for (bool failing : {false, true}) {
            SCOPED_TRACE(c.item + (failing ? " failing" : ""));
            Start();
            radio_.calls.clear();
            radio_.errors.clear();
            if (failing) {
                // Only the named operation fails, so the leading MODEMWAITCNT still succeeds
                // unless it is the item under test.
                radio_.errors[c.op] = "Timeout";
            }
            peer_.Clear();
            Answer("%%D0", "E1");
            // A connection first, so that "2MODEMDATA" has something to leave.
            Script({Item("MODEMWAITCNT"), Item(c.item), Item("!SHOWMSG end")});
            Run();
            // A successful MODEMWAITCNT case calls WaitForConnection 9000 twice, once for the
            // leading item and once for the case. When failing, the leading item already stops the
            // script, so the count is 1.
            EXPECT_EQ(radio_.CountOf(c.radioCall), c.item == "MODEMWAITCNT" && !failing ? 2 : 1);
            if (failing) {
                EXPECT_EQ(LastEvent(), std::string("error: ") + c.failure);
                // After an error the step log is not checked; nothing after the failing item runs.
                continue;
            }
            EXPECT_EQ(LastEvent(), "finished");
            // "" is the announcement made while reaching the radio, and "connect" comes before the
            // leading MODEMWAITCNT's own name.
            std::vector<std::string> expected = {"", "connect", "MODEMWAITCNT"};
            expected.insert(expected.end(), c.steps.begin(), c.steps.end());
            expected.push_back("!SHOWMSG end");
            EXPECT_EQ(steps_, expected);
        }
    }
}

// The custom handler gets the item text and its timeout, and fails the task by setting error.
// DEBUGLOGHEX and CMDCUSTOM items are not announced through OnStep, and "!SHOWMSG never" must not
// run after the failure.
TEST_F(ScriptRunner, CustomCommandsMessagesAndLogMode) {
    std::vector<std::string> custom;
    task_.OnCustomCommand = [&](const TCmdRespTask*, const std::string& text, std::string& error,
                                int timeoutMs) {
        custom.push_back(text + " " + std::to_string(timeoutMs));
        if (text == "CMDCUSTOM FAIL") {
            error = "Custom failure";
        }
    };
    Script({Item("DEBUGLOGHEX"), Item("CMDCUSTOM PASSTHRUSTARTED", TCmdKind::Directive, 100),
            Item("!SHOWMSG Reading"), Item("CMDCUSTOM FAIL"), Item("!SHOWMSG never")});
    bool done = false;
    // One Step each: start, reaching the radio, then the first script item, so hex logging is on
    // before Run.
    task_.Step(done);  // start
    task_.Step(done);  // reach
    task_.Step(done);  // DEBUGLOGHEX
    EXPECT_TRUE(LogHexMode());
    Run();
    EXPECT_EQ(custom,
              (std::vector<std::string>{"CMDCUSTOM PASSTHRUSTARTED 100", "CMDCUSTOM FAIL 250"}));
    EXPECT_EQ(LastEvent(), "error: Custom failure");
    EXPECT_EQ(steps_, (std::vector<std::string>{"", "!SHOWMSG Reading"}));
    // The reset that starts the next operation keeps OnCustomCommand and ends hex logging.
    task_.Reset(true);
    EXPECT_FALSE(LogHexMode());
    EXPECT_TRUE(static_cast<bool>(task_.OnCustomCommand));
    EXPECT_FALSE(static_cast<bool>(task_.OnStep));

    // Without a handler the item is skipped.
    Start();
    task_.OnCustomCommand = nullptr;
    // Without a handler CMDCUSTOM does nothing and the task goes on. DEBUGLOGTXT after DEBUGLOGHEX
    // leaves hex logging off at the end.
    Script({Item("CMDCUSTOM X"), Item("DEBUGLOGHEX"), Item("DEBUGLOGTXT")});
    Run();
    EXPECT_EQ(LastEvent(), "finished");
    EXPECT_FALSE(LogHexMode());
}

// Four steps cover start, reach, the message and the end, which makes two announcements. The reach
// announcement names the task itself, while !SHOWMSG names the sender passed to Step.
TEST_F(ScriptRunner, ShowMessageCarriesTheStepsSender) {
    Script({Item("!SHOWMSG hello")});
    const TCmdRespTask owner(media_);
    bool done = false;
    for (int i = 0; i < 4; ++i) {
        task_.Step(&owner, done);
    }
    ASSERT_EQ(steps_.size(), 2u);
    EXPECT_EQ(senders_[0], &task_);
    EXPECT_EQ(senders_[1], &owner);
}

// A missing, non-numeric or overflowing argument, or a longer word such as "!DELAYED", falls back
// to 500 ms. "0" is kept, and an extra space before the number is accepted.
TEST_F(ScriptRunner, DelayBounds) {
    struct Case {
        const char* item;
        int waitMs;
    };
    const Case cases[] = {
        {"!DELAY", 500},      {"!DELAY 4000", 4000}, {"!DELAY x", 500},          {"!DELAY 0", 0},
        {"!DELAY  250", 250}, {"!DELAYED", 500},     {"!DELAY 99999999999", 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Start();
        Script({Item(c.item), Item("!SHOWMSG after")});
        bool done = false;
        // Three steps: start, reach, then the delay item enters Delay.
        task_.Step(done);
        task_.Step(done);
        task_.Step(done);  // the delay begins
        ASSERT_EQ(task_.State(), TCmdRespTask::TState::Delay);
        const int64_t begin = Now();
        while (task_.State() == TCmdRespTask::TState::Delay) {
            clock_.Advance(1);
            task_.Step(done);
        }
        // The wait ends at the first step later than the deadline.
        EXPECT_EQ(Now() - begin, c.waitMs + 1);
        Run();
        EXPECT_EQ(LastEvent(), "finished");
    }
}

// With "MODEMWAITCNT 1" a radio that does not connect is tolerated. Later raw data is then not
// sent, 2MODEMDATA does not leave command mode, and both are still announced.
TEST_F(ScriptRunner, NoConnectionSkipsRawDataButAnnouncesIt) {
    radio_.connects = false;
    Script({Item("MODEMWAITCNT 1"), Item("raw", TCmdKind::RawData), Item("2MODEMDATA"),
            Item("!SHOWMSG end")});
    Run();
    EXPECT_EQ(LastEvent(), "finished");
    EXPECT_FALSE(task_.RadioConnected());
    EXPECT_TRUE(peer_.Received().empty());
    EXPECT_EQ(radio_.CountOf("ExitCommandMode"), 0);
    EXPECT_TRUE(task_.Responses().empty());
    EXPECT_EQ(steps_, (std::vector<std::string>{"", "connect", "MODEMWAITCNT", "raw", "2MODEMDATA",
                                                "!SHOWMSG end"}));

    // Without the "1" the same radio fails the task with its own text.
    Start();
    Script({Item("MODEMWAITCNT"), Item("raw", TCmdKind::RawData)});
    Run();
    EXPECT_EQ(LastEvent(), "error: Command - MODEMWAITCNT: Did not connect");
    // The context goes in front of the radio's text; its kind stays for the owner to decide by.
    EXPECT_TRUE(task_.Error().Is(TErrorKind::DidNotConnect));
    EXPECT_EQ(task_.Error().Reason(), "Did not connect");
    EXPECT_EQ(task_.Error().Step(), TFailedStep::ModemWaitConnect);
    EXPECT_EQ(task_.Error().StepDetail(), "Did not connect");
    Start();
    // Reset through Start clears the error left by the failed run.
    EXPECT_FALSE(task_.Error().Failed());
}

TEST_F(ScriptRunner, RawDataAfterAConnection) {
    peer_.On("PING\r", "PONG\r", 5);
    // Sub-kind 1 with MinLen 3: the reply "abcdef" gives at least three characters, and only those
    // are checked.
    TCmdInfo sized = Item("\x01\x02", TCmdKind::RawData, 250, false, 1);
    sized.MinLen = 3;
    peer_.On("\x01\x02", "abcdef", 5);
    Script({Item("MODEMWAITCNT"), Item("PING\r", TCmdKind::RawData), sized});
    Run();
    EXPECT_EQ(LastEvent(), "finished");
    ASSERT_EQ(task_.Responses().size(), 2u);
    EXPECT_EQ(task_.Responses()[0], "PONG\r");
    EXPECT_EQ(task_.Responses()[1].substr(0, 3), "abc");

    Start();
    Script({Item("MODEMWAITCNT"), Item("LOST\r", TCmdKind::RawData)});
    const int64_t begin = Now();
    Run();
    EXPECT_EQ(LastEvent(), "error: Command - LOST\r: Timeout");
    // An unanswered raw item is sent twice. Each try waits the 250 ms timeout plus 150 ms, so at
    // least 2 × 400 = 800 ms pass.
    EXPECT_EQ(peer_.CountOf("LOST\r"), 2);
    EXPECT_GE(Now() - begin, 2 * (250 + 150));
}

// "2MODEMCMD" as the last item neither announces itself nor calls the radio's command mode before
// "finished".
TEST_F(ScriptRunner, ModemCmdAsLastItemFinishesAtOnce) {
    Script({Item("!SHOWMSG first"), Item("2MODEMCMD")});
    Run();
    EXPECT_EQ(LastEvent(), "finished");
    EXPECT_EQ(steps_, (std::vector<std::string>{"", "!SHOWMSG first"}));
}

// Collected replies are stored as "command=reply". A tolerant sensor command that gets no answer
// stores "" without failing and is sent 4 times. A collected radio command stores the fake radio's
// line, while uncollected ones and unknown directives store nothing.
TEST_F(ScriptRunner, SensorCommandsAndTheirReplies) {
    Answer("%%D0", "F1020304");
    Answer("%%EF000B", "1E00");
    Script({Item("%%D0", TCmdKind::Sensor), Item("%%C4", TCmdKind::SensorTolerant),
            Item("get ip", TCmdKind::Radio, 500, true), Item("%%EF000B", TCmdKind::Sensor, 600),
            Item("set x", TCmdKind::Radio, 500, false), Item("nothing", TCmdKind::Directive)});
    Run();
    EXPECT_EQ(LastEvent(), "finished");
    EXPECT_EQ(task_.Responses(),
              (std::vector<std::string>{"%%D0=F1020304", "", "get ip line", "%%EF000B=1E00"}));
    // A collected radio command is announced twice.
    EXPECT_EQ(steps_, (std::vector<std::string>{"", "%%D0", "%%C4", "get ip", "get ip", "%%EF000B",
                                                "set x", "nothing"}));
    EXPECT_EQ(peer_.CountOf(SensorFrame("%%C4")), 4);
}

TEST_F(ScriptRunner, FailedSensorCommandGivesTheLineBack) {
    Script({Item("%%D0", TCmdKind::Sensor), Item("%%B0", TCmdKind::Sensor)});
    Run();
    EXPECT_EQ(LastEvent(), "error: Command - %%D0: Timeout");
    // After a sensor command fails, the line goes back to the radio with a quick TakeLine, and
    // "%%B0" is never sent.
    EXPECT_EQ(radio_.calls.back(), "TakeLine quick");
    EXPECT_EQ(peer_.CountOf(SensorFrame("%%B0")), 0);  // nothing runs after the first error

    Start();
    // The radio's own error text follows the command's context unchanged.
    radio_.errors["Execute"] = "ERR: Bad Args";
    Script({Item("set bad", TCmdKind::Radio)});
    Run();
    EXPECT_EQ(LastEvent(), "error: Command - set bad: ERR: Bad Args");
}

// With readSensorVersionFirst the version is asked once per run, even though the script switches
// to the sensor twice.
TEST_F(ScriptRunner, BoardIdentifiedOncePerRun) {
    Answer("%%D0", "E1");
    Answer("%%B0", "00112233");
    task_.readSensorVersionFirst = true;
    Script({Item("!2SENSOR"), Item("%%B0", TCmdKind::Sensor), Item("!2MODEM"), Item("!2SENSOR")});
    Run();
    EXPECT_EQ(LastEvent(), "finished");
    EXPECT_EQ(peer_.CountOf(SensorFrame("%%D0")), 1);
    EXPECT_EQ(task_.SensorVersion(), "E1");
}

// The reply the reboot waits for depends on the radio's version number: version 4 expects the
// echoed text, version 13 the "*Reboot*" form. Version 4 given the other form times out after
// three sends. A good reboot fires OnReboot and OnRebootDone, announces "", and waits longer than
// rebootWaitMs.
TEST_F(ScriptRunner, RebootWaitsAndAnnounces) {
    struct Case {
        int version;
        std::string answer;
        const char* lastEvent;
    };
    const Case cases[] = {
        {4, "reboot\r\r\nRebooting...\r\n", "finished"},
        {13, "\r\n*Reboot*", "finished"},
        {4, "\r\n*Reboot*", "error: Command - reboot: Timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        peer_.Clear();
        peer_.On("reboot\r", c.answer, 5);
        // Counted as a difference, so only this case's sends of "reboot\r" are counted.
        const int sentBefore = peer_.CountOf("reboot\r");
        Start();
        radio_.SetVersionNumber(c.version);
        task_.rebootWaitMs = 800;
        Script({Item("!REBOOT"), Item("!SHOWMSG up")});
        const int64_t begin = Now();
        Run();
        EXPECT_EQ(LastEvent(), c.lastEvent);
        if (std::string(c.lastEvent) == "finished") {
            EXPECT_EQ(events_,
                      (std::vector<std::string>{"start", "reboot", "reboot done", "finished"}));
            EXPECT_EQ(steps_, (std::vector<std::string>{"", "", "!SHOWMSG up"}));
            EXPECT_GT(Now() - begin, 800);
        } else {
            EXPECT_EQ(peer_.CountOf("reboot\r") - sentBefore, 3);  // the echo is missing
        }
    }
}

// A failed secret command is named with the secret masked. The radio passphrase becomes 16 '*'
// whatever its length, while the 32-character sensor password becomes 32 '*'. The log must never
// contain the secret.
TEST_F(ScriptRunner, FailedSecretCommandsAreNamedMasked) {
    const std::string password(32, 'P');
    struct Case {
        TCmdInfo item;
        const char* failure;
        std::string secret;
    };
    const Case cases[] = {
        {Item("set wlan phrase my$secret", TCmdKind::Radio),
         "error: Command - set wlan phrase ****************: Timeout", "my$secret"},
        {Item("%%FB" + password, TCmdKind::Sensor),
         "error: Command - %%FB********************************: Timeout", password},
    };
    radio_.errors["Execute"] = "Timeout";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.Cmd);
        Start();
        Script({c.item});
        Run();
        EXPECT_EQ(LastEvent(), c.failure);
        EXPECT_EQ(Log().find(c.secret), std::string::npos);
    }
}

TEST_F(ScriptRunner, ResetClearsTheRun) {
    Answer("%%D0", "F1");
    Script({Item("%%D0", TCmdKind::Sensor)});
    task_.SetLogin({.login = true, .changePassword = true, .password = std::string(32, 'P')});
    clock_.Advance(1234);
    // Reset(false) restarts the run at the current tick and resets the radio, but keeps the script
    // and the callbacks.
    task_.Reset(false);
    EXPECT_EQ(task_.StartTick(), Now());
    EXPECT_EQ(task_.State(), TCmdRespTask::TState::Start);
    EXPECT_EQ(task_.Script().size(), 1u);  // the script stays
    EXPECT_TRUE(static_cast<bool>(task_.OnStep));
    EXPECT_EQ(radio_.calls.back(), "Reset");
    Run();
    EXPECT_EQ(task_.Responses().size(), 1u);
    // A second Reset clears the collected responses and the sensor version of the finished run.
    task_.Reset(false);
    EXPECT_TRUE(task_.Responses().empty());
    EXPECT_EQ(task_.SensorVersion(), "");
}

TEST_F(ScriptRunner, CablePulledMidScript) {
    std::vector<std::string> lost;
    // The media's error handler is told of the loss, which is separate from the task's own error
    // event.
    media_.SetOnError([&](const TD2XXUSB*, const std::string& text) { lost.push_back(text); });
    Answer("%%D0", "F1");
    Script({Item("%%D0", TCmdKind::Sensor), Item("!SHOWMSG pull"), Item("%%B0", TCmdKind::Sensor)});
    // This replaces the recording OnStep, so the step log stays empty and the cable is pulled
    // between the first and second sensor commands.
    task_.OnStep = [this](const TCmdRespTask*, const std::string& text) {
        if (text == "!SHOWMSG pull") {
            PullCable();
        }
    };
    Run();
    EXPECT_EQ(LastEvent(), "error: Command - %%B0: USB Programmer Error");
    EXPECT_FALSE(lost.empty());
    // The response collected before the cable was pulled survives the failure.
    EXPECT_EQ(task_.Responses(), (std::vector<std::string>{"%%D0=F1"}));
}

TEST_F(ScriptRunner, RunsFromTheTaskPump) {
    Answer("%%D0", "F1");
    Script({Item("%%D0", TCmdKind::Sensor), Item("%%D0", TCmdKind::Sensor)});
    TTaskPump pump;
    // Stopping the pump in OnTaskFinished removes its idle handler, and that ends the event loop
    // below.
    task_.OnTaskFinished = [&](TCmdRespTask&) {
        events_.push_back("finished");
        pump.StopTaskPump();
    };
    pump.Start([this](bool& done) { task_.Step(done); });
    // Up to 1000 passes of the Qt event loop run the pump's idle handler, which calls Step.
    for (int i = 0; i < 1000 && pump.HasIdleHandler(); ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(LastEvent(), "finished");
    EXPECT_EQ(task_.Responses().size(), 2u);
}

}  // namespace

namespace {

// Carbelin's build of the runner: raw data regardless of a connection, only "Did not connect"
// tolerated, a shorter connection wait.
class CarbelinRunner : public ScriptRunner {};

TEST_F(CarbelinRunner, VariantSettings) {
    // This variant waits 5000 ms for a connection instead of 9000. It sends raw data and leaves
    // command mode whether or not the radio connected, and it tolerates only "Did not connect"
    // when the item carries "1".
    TCmdRespTask carbelin(media_, CarbelinVariant());
    carbelin.SetRadioTask(&radio_);
    EXPECT_EQ(carbelin.connectWaitMs, 5000);
    struct Case {
        const char* item;
        bool connects;
        const char* outcome;
    };
    const Case cases[] = {
        {"MODEMWAITCNT 1", false, "finished"},
        {"MODEMWAITCNT", false, "error: Command - MODEMWAITCNT: Did not connect"},
        {"MODEMWAITCNT 1", true, "finished"},
    };
    peer_.On("K 1\r\n", "OK\r", 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        radio_.connects = c.connects;
        radio_.calls.clear();
        // The same variant task is reused, and Reset(true) before each case clears the previous
        // run.
        carbelin.Reset(true);
        std::string outcome;
        carbelin.OnTaskError = [&](TCmdRespTask&, const std::string& e) {
            outcome = "error: " + e;
        };
        carbelin.OnTaskFinished = [&](TCmdRespTask&) { outcome = "finished"; };
        TCmdScript script;
        script.push_back(NewCmdInfo(c.item, false, TCmdKind::Directive, 0, 0));
        script.push_back(NewCmdInfo("K 1\r\n", false, TCmdKind::RawData, 0, 600));
        script.push_back(NewCmdInfo("2MODEMDATA", false, TCmdKind::Directive, 0, 0));
        carbelin.SetScript(std::move(script));
        // Twenty steps are enough for three items here, because the fake clock does not move and
        // no item waits on it.
        for (int i = 0; i < 20 && carbelin.State() != TCmdRespTask::TState::Ended; ++i) {
            bool done = false;
            carbelin.Step(done);
        }
        EXPECT_EQ(outcome, c.outcome);
        // Even the failing case calls WaitForConnection exactly once with the variant's 5000 ms.
        EXPECT_EQ(radio_.CountOf("WaitForConnection 5000"), 1);
        if (std::string(c.outcome) == "finished") {
            // Raw data and leaving command mode do not wait for a connection.
            EXPECT_EQ(carbelin.Responses(), (std::vector<std::string>{"OK\r"}));
            EXPECT_EQ(radio_.CountOf("ExitCommandMode"), 1);
        }
    }
}

}  // namespace
