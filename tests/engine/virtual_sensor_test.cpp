// The engine against the virtual sensor, in virtual time: identification, scripts, faults.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/text_utils.h"
#include "device/media_usb.h"
#include "device/virtual_ftdi_driver.h"
#include "engine/cmd_resp_task.h"
#include "engine/radio_select.h"
#include "sim/scenario.h"
#include "sim/scenario_radio_type.h"
#include "sim/virtual_sensor.h"

namespace {

// Builds a script entry with a 250 ms time-out, and by default its lines are not collected.
TCmdInfo Item(const std::string& text, TCmdKind kind, int timeout = 250, bool collect = false) {
    TCmdInfo item;
    item.Cmd = text;
    item.Kind = kind;
    item.Timeout = timeout;
    item.Collect = collect;
    return item;
}

// Runs the whole engine against a virtual sensor, reached through a virtual FTDI driver and timed
// by a virtual clock, so time-outs cost no real time.
class VirtualSensorRun : public ::testing::Test {
  protected:
    // The adjust hook changes the scenario, for example its faults or seed, before the sensor is
    // built from it. The cable puller lets a PullCable fault unplug the device through the driver.
    // Media errors are gathered in lost_. The radio task's type follows the scenario's radio.
    void Load(const std::string& name, const std::function<void(TScenario&)>& adjust = {}) {
        TScenario scenario;
        ASSERT_EQ(LoadScenario(name, scenario), "");
        if (adjust) {
            adjust(scenario);
        }
        scenario_ = scenario;
        sensor_ = std::make_unique<TVirtualSensor>(scenario);
        deviceId_ = driver_.PlugIn("FTQV0001", sensor_.get());
        sensor_->SetCablePuller([this] { driver_.Pull(deviceId_); });
        media_ = std::make_unique<TMediaUSB>(driver_);
        media_->SetOnError(
            [this](const TD2XXUSB*, const std::string& text) { lost_.push_back(text); });
        // Open returns 1 on success. Cases pull their device when done, so each Load plugs in a
        // fresh one.
        ASSERT_EQ(media_->Open(0), 1);
        radio_ = NewRadioTask(RadioTypeOf(scenario), *media_);
        task_ = std::make_unique<TCmdRespTask>(*media_);
        task_->SetRadioTask(radio_.get());
    }
    // Starts an operation like Retrieve does and steps it to its end.
    void Run(std::vector<TCmdInfo> items, bool identifyFirst = true,
             const std::function<void(TCmdRespTask&)>& configure = {}) {
        task_->Reset(true);
        task_->radioTries = 4;
        task_->readSensorVersionFirst = identifyFirst;
        // As Retrieve does: only the Wi-Fi radio is looked for before the board.
        task_->skipRadioSearch = scenario_.radio != TSimRadioKind::Wifi;
        if (configure) {
            configure(*task_);
        }
        outcome_.clear();
        steps_ = 0;
        // The items are copied into the lambda, so every build of the script gets fresh unique_ptr
        // copies.
        task_->OnBuildScript = [items](TCmdRespTask& task) {
            TCmdScript script;
            for (const TCmdInfo& item : items) {
                script.push_back(std::make_unique<TCmdInfo>(item));
            }
            task.SetScript(std::move(script));
        };
        // outcome_ is cleared first, so an empty outcome means the task neither failed nor
        // finished.
        task_->OnTaskError = [this](TCmdRespTask&, const std::string& e) { outcome_ = e; };
        task_->OnTaskFinished = [this](TCmdRespTask&) { outcome_ = "finished"; };
        const int64_t start = clock_.NowMs();
        // The clock moves 1 ms per step only in the Delay and AfterReboot states; other waits
        // advance it on their own. The 100000-step cap ends a run that never reaches Ended.
        while (task_->State() != TCmdRespTask::TState::Ended && steps_ < 100000) {
            bool done = false;
            task_->Step(done);
            ++steps_;
            if (task_->State() == TCmdRespTask::TState::Delay ||
                task_->State() == TCmdRespTask::TState::AfterReboot) {
                clock_.Advance(1);
            }
        }
        elapsedMs_ = clock_.NowMs() - start;
    }
    // Returns the first collected response that starts with key, or "" when there is none.
    std::string Response(const std::string& key) const {
        for (const std::string& r : task_->Responses()) {
            if (StartsWith(r, key)) {
                return r;
            }
        }
        return {};
    }
    // The Wi-Fi script hands the line to the board, runs three board commands (F8 tolerant), then
    // takes the line back for two collected radio commands with 500 ms time-outs.
    static std::vector<TCmdInfo> WifiScript() {
        return {Item("!2SENSOR", TCmdKind::Directive),
                Item("%%A0", TCmdKind::Sensor),
                Item("%%A2", TCmdKind::Sensor),
                Item("%%F8", TCmdKind::SensorTolerant),
                Item("!2MODEM", TCmdKind::Directive),
                Item("get ip", TCmdKind::Radio, 500, true),
                Item("get wlan", TCmdKind::Radio, 500, true)};
    }

    // The clock is declared before the scope that installs it, and media and task come after the
    // driver. Members are destroyed in reverse order, so the task goes before the radio, media and
    // driver it points to.
    VirtualClock clock_{50000};
    ScopedClock scopedClock_{clock_};
    TScenario scenario_;
    std::unique_ptr<TVirtualSensor> sensor_;
    TVirtualFtdiDriver driver_;
    int deviceId_ = 0;
    std::unique_ptr<TMediaUSB> media_;
    std::unique_ptr<TModemTask> radio_;
    std::unique_ptr<TCmdRespTask> task_;
    std::vector<std::string> lost_;
    std::string outcome_;
    int steps_ = 0;
    int64_t elapsedMs_ = 0;
};

TEST_F(VirtualSensorRun, IdentificationAcrossRadiosAndFirmware) {
    struct Case {
        const char* scenario;
        int versionNumber;  // of the Wi-Fi radio; 0 for the others
    };
    // versionNumber is the Wi-Fi radio's; 0 where the scenario has another radio or none.
    const Case cases[] = {{"wifi-temperature", 14}, {"wifi-humidity", 13}, {"wifi-old", 5},
                          {"wifi-v1", 1},           {"wifi-v16", 16},      {"digi-xsc", 0},
                          {"no-radio", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        Load(c.scenario);
        const bool wifi = scenario_.radio == TSimRadioKind::Wifi;
        if (wifi) {
            Run(WifiScript());
        } else if (scenario_.radio == TSimRadioKind::None) {
            Run({Item("%%A0", TCmdKind::Sensor), Item("!2MODEM", TCmdKind::Directive)});
        } else {
            Run({Item("%%A0", TCmdKind::Sensor), Item("2MODEMCMD", TCmdKind::Directive),
                 Item("ATVR", TCmdKind::Radio, 500, true),
                 Item("2MODEMDATA", TCmdKind::Directive)});
        }
        EXPECT_EQ(outcome_, "finished");
        EXPECT_EQ(task_->SensorVersion(), scenario_.identity);
        EXPECT_EQ(task_->SensorId(), scenario_.boardId.substr(0, 28));
        EXPECT_EQ(radio_->VersionNumber(), c.versionNumber);
        // "%%A0=" is 5 characters, and the board's A0 data is 18, so the stored reply is 23.
        EXPECT_EQ(Response("%%A0=").size(), 5u + 18u);
        if (wifi) {
            EXPECT_TRUE(StartsWith(Response("IP="), "IP=")) << Response("IP=");
        } else if (scenario_.radio != TSimRadioKind::None) {
            // The Digi-style radio answers ATVR with 1064 in these scenarios.
            EXPECT_EQ(Response("ATVR="), "ATVR=1064");
        }
        driver_.Pull(deviceId_);
    }
}

// Each fault targets the board, the radio or any exchange. A count of 2 or 3 is retried through to
// "finished", while a count of -1 never stops and so ends with an error. delayMs 300 lies just
// beyond a board command's 250 ms time-out.
TEST_F(VirtualSensorRun, FaultsAreRetriedOrReported) {
    struct Case {
        const char* name;
        TSimFaultKind kind;
        TSimFaultTarget target;
        int count;
        std::string outcome;
        int delayMs = 300;  // slow replies: just beyond one attempt's time-out
    };
    const Case cases[] = {
        {"two bad checks", TSimFaultKind::BadCrc, TSimFaultTarget::Board, 2, "finished"},
        {"bad checks without end", TSimFaultKind::BadCrc, TSimFaultTarget::Board, -1,
         "Find Sensor Version Error: Bad Error Check (CRC)"},
        {"dropped replies", TSimFaultKind::DropReply, TSimFaultTarget::Board, 3, "finished"},
        {"truncated replies", TSimFaultKind::TruncateReply, TSimFaultTarget::Board, 3, "finished"},
        {"stray bytes", TSimFaultKind::StrayBytes, TSimFaultTarget::Any, 3, "finished"},
        {"garbled echoes", TSimFaultKind::GarbleEcho, TSimFaultTarget::Radio, 2, "finished"},
        {"slow replies", TSimFaultKind::SlowReply, TSimFaultTarget::Board, 2, "finished"},
        {"no command mode", TSimFaultKind::NoCommandMode, TSimFaultTarget::Radio, -1,
         "Cannot Find Sensor: Timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("wifi-temperature", [&](TScenario& s) {
            TSimFault fault;
            fault.kind = c.kind;
            fault.target = c.target;
            fault.count = c.count;
            fault.delayMs = c.delayMs;
            s.faults = {fault};
        });
        Run(WifiScript());
        EXPECT_EQ(outcome_, c.outcome);
        // Even with faults the run must end in fewer than 100 steps.
        EXPECT_LT(steps_, 100);
        driver_.Pull(deviceId_);
    }
}

// Six seeds, each with every fault kind at a 15% chance per exchange. Each run must end with some
// outcome within 120000 ms of virtual time.
TEST_F(VirtualSensorRun, RandomFaultsNeverHangTheEngine) {
    const TSimFaultKind kinds[] = {TSimFaultKind::BadCrc,        TSimFaultKind::DropReply,
                                   TSimFaultKind::TruncateReply, TSimFaultKind::StrayBytes,
                                   TSimFaultKind::GarbleEcho,    TSimFaultKind::SlowReply};
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        Load("wifi-temperature", [&](TScenario& s) {
            s.seed = seed;
            for (TSimFaultKind kind : kinds) {
                TSimFault fault;
                fault.kind = kind;
                fault.probability = 0.15;
                fault.delayMs = 400;
                s.faults.push_back(fault);
            }
        });
        Run(WifiScript());
        // Either the retries got through, or the task ended with a reported error.
        EXPECT_EQ(task_->State(), TCmdRespTask::TState::Ended);
        EXPECT_FALSE(outcome_.empty());
        EXPECT_LT(elapsedMs_, 120000);
        // A run that got through must still have identified the board correctly and stored a whole
        // A0 reply.
        if (outcome_ == "finished") {
            EXPECT_EQ(task_->SensorVersion(), scenario_.identity);
            EXPECT_EQ(Response("%%A0=").size(), 5u + 18u);
        }
        driver_.Pull(deviceId_);
    }
}

// The scenario's radio starts at 9600 bit/s. 2MODEMCMDBAUD finds it there and resets it, which
// leaves the media at 19200.
TEST_F(VirtualSensorRun, RadioFoundAtTheOtherRateIsReset) {
    Load("wifi-9600");
    Run({Item("2MODEMCMDBAUD", TCmdKind::Directive), Item("!SHOWMSG found", TCmdKind::Directive)},
        false, [](TCmdRespTask& task) { task.skipRadioSearch = true; });
    EXPECT_EQ(outcome_, "finished");
    EXPECT_EQ(media_->BaudRate(), 19200);
    // After its reboot the radio speaks 19200 bit/s.
    Run({Item("2MODEMCMD", TCmdKind::Directive), Item("get mac", TCmdKind::Radio, 500, true)},
        false, [](TCmdRespTask& task) { task.skipRadioSearch = true; });
    EXPECT_EQ(outcome_, "finished");
    EXPECT_TRUE(StartsWith(Response("Mac Addr="), "Mac Addr=")) << Response("Mac Addr=");
}

// The cable is pulled at three points of the script. Each time the outcome names the failing
// stage, ends with the USB error, and the media reports at least one error.
TEST_F(VirtualSensorRun, CablePulledInTheMiddleOfAScript) {
    for (int after : {2, 6, 10}) {
        SCOPED_TRACE(after);
        Load("wifi-temperature", [after](TScenario& s) {
            TSimFault fault;
            fault.kind = TSimFaultKind::PullCable;
            fault.after = after;
            fault.count = 1;
            s.faults = {fault};
        });
        lost_.clear();
        Run(WifiScript());
        EXPECT_TRUE(StartsWith(outcome_, "Command - ") ||
                    StartsWith(outcome_, "Find Sensor Version Error: ") ||
                    StartsWith(outcome_, "Cannot Find Sensor: "))
            << outcome_;
        EXPECT_TRUE(outcome_.ends_with(": USB Programmer Error")) << outcome_;
        EXPECT_FALSE(lost_.empty());
    }
}

// A run that ends while the board has the line (killed, or its cable pulled) leaves the radio
// in command mode with its transmitter off, where "$$$" goes unheard. The next run, over the
// cable plugged in again, gives the radio its line back before any escape and reaches it as
// soon as a radio in data mode, for every firmware generation.
TEST_F(VirtualSensorRun, RadioLeftSilencedIsReachedAgain) {
    // First a run from data mode gives the reference time. A second run ends with the board
    // holding the line and the radio's transmitter off. The cable is then re-plugged and reopened,
    // and the third run must not be slower than the first.
    for (const char* name : {"wifi-temperature", "wifi-v1", "wifi-v5", "wifi-v9", "wifi-v16"}) {
        SCOPED_TRACE(name);
        Load(name);
        Run(WifiScript());
        ASSERT_EQ(outcome_, "finished");
        const int64_t fromDataMode = elapsedMs_;
        Run({Item("!2SENSOR", TCmdKind::Directive), Item("%%A0", TCmdKind::Sensor)});
        ASSERT_EQ(outcome_, "finished");
        ASSERT_FALSE(sensor_->State()["wifi"].toObject()["transmitterOn"].toBool());
        driver_.Pull(deviceId_);
        deviceId_ = driver_.PlugIn("FTQV0001", sensor_.get());
        ASSERT_EQ(media_->Open(0), 1);
        Run(WifiScript());
        EXPECT_EQ(outcome_, "finished");
        EXPECT_LE(elapsedMs_, fromDataMode);
        EXPECT_TRUE(StartsWith(Response("SSID="), "SSID=")) << Response("SSID=");
        EXPECT_TRUE(sensor_->State()["wifi"].toObject()["transmitterOn"].toBool());
        driver_.Pull(deviceId_);
    }
}

// The scenario's own password logs in with result 1. A missing or wrong password fails
// identification with result 2.
TEST_F(VirtualSensorRun, LoginWithTheBoardsPassword) {
    struct Case {
        const char* name;
        std::string password;
        std::string outcome;
        int loginResult;
    };
    Load("wifi-password");
    const std::string password = scenario_.password;
    const Case cases[] = {
        {"right password", password, "finished", 1},
        {"no password", "",
         "Find Sensor Version Error: Login failed: Password has been previously set!", 2},
        {"wrong password", std::string(32, '1'),
         "Find Sensor Version Error: Login failed: Invalid password!", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The login runs with the identification of the board.
        Run(WifiScript(), true,
            [&](TCmdRespTask& task) { task.SetLogin({.login = true, .password = c.password}); });
        EXPECT_EQ(outcome_, c.outcome);
        EXPECT_EQ(task_->LoginResult(), c.loginResult);
    }
}

// MODEMWAITCNT fails on an out-of-range radio, but with the argument 1 the same radio lets the
// script finish. A DHCP fault gives its own message. The fault field is ignored unless withFault
// is set.
TEST_F(VirtualSensorRun, ConnectionWaits) {
    struct Case {
        const char* scenario;
        TSimFaultKind fault;
        bool withFault;
        const char* item;
        std::string outcome;
    };
    const Case cases[] = {
        {"wifi-temperature", TSimFaultKind::DropReply, false, "MODEMWAITCNT", "finished"},
        {"wifi-out-of-range", TSimFaultKind::DropReply, false, "MODEMWAITCNT",
         "Command - MODEMWAITCNT: Did not connect"},
        {"wifi-out-of-range", TSimFaultKind::DropReply, false, "MODEMWAITCNT 1", "finished"},
        {"wifi-temperature", TSimFaultKind::DhcpFails, true, "MODEMWAITCNT",
         "Command - MODEMWAITCNT: Did connect (Assoc/Authen) but DHCP failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + c.item);
        Load(c.scenario, [&](TScenario& s) {
            if (c.withFault) {
                TSimFault fault;
                fault.kind = c.fault;
                s.faults = {fault};
            }
        });
        Run({Item("2MODEMCMD", TCmdKind::Directive), Item(c.item, TCmdKind::Directive),
             Item("!SHOWMSG done", TCmdKind::Directive)},
            false);
        EXPECT_EQ(outcome_, c.outcome);
        driver_.Pull(deviceId_);
    }
}

}  // namespace
