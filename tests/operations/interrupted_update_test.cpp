// An Update cut short at every step, by a stop request (Ctrl+C, SIGTERM) or by the cable
// pulled out, leaves a sensor that the next run reaches: identify succeeds, an Update of the
// same file completes, and the sensor then holds what the file says.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <cstdio>
#include <memory>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/stop_signals.h"
#include "core/temp_folder.h"
#include "device/device_ids.h"
#include "device/virtual_ftdi_driver.h"
#include "model/setup_json.h"
#include "operations/cable_session.h"
#include "operations/update_progress.h"
#include "operations_fixture.h"
#include "session_fixture.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"

namespace {

QJsonObject JsonObject(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

class InterruptedUpdate : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        ASSERT_EQ(LoadScenario("wifi-temperature", scenario_), "");
        // The file: what the sensor holds, with two edits, one for the board and one for the
        // radio.
        PlugIn(scenario_);
        TCableSession session(driver_, setup_);
        ASSERT_TRUE(session.Open().Ok());
        TSensorSetup read;
        ASSERT_TRUE(session.Retrieve(read).Ok());
        read.TransmitPeriod = 900;
        read.Network.DestinationPort = "6870";
        fileJson_ = SensorSetupToJson(read);
        ASSERT_FALSE(ReadSetupFile(fileJson_, setup_.RadioType, file_).Failed());
    }

    // An Update of the file in a session of its own (a run of the tool); `progress` hears
    // each step.
    TSessionResult RunUpdate(const std::function<void()>& progress = {}) {
        TCableSession session(driver_, setup_);
        TOperationObserver observer;
        observer.StepProgress = progress;
        session.SetObserver(observer);
        const TSessionResult opened = session.Open();
        if (!opened.Ok()) {
            return opened;
        }
        std::string message;
        return session.Update(file_, message);
    }

    // The next run: identify, the Update again, and a Retrieve that reads the file back.
    void ExpectReachableAndCompleted() {
        TCableSession session(driver_, setup_);
        ASSERT_TRUE(session.Open().Ok());
        TSensorFacts facts;
        const TSessionResult identified = session.Identify(facts);
        EXPECT_TRUE(identified.Ok()) << identified.Text;
        std::string message;
        const TSessionResult updated = session.Update(file_, message);
        EXPECT_TRUE(updated.Ok()) << updated.Text;
        TSensorSetup read;
        ASSERT_TRUE(session.Retrieve(read).Ok());
        EXPECT_EQ(JsonObject(SensorSetupToJson(read)), JsonObject(fileJson_));
    }

    QJsonObject Radio() const { return JsonObject(sensor_->StateJson())["wifi"].toObject(); }

    TScenario scenario_;
    std::string fileJson_;
    TSetupFile file_;
};

// A stop requested after each step of the Retrieve that precedes the writing and of the
// Update itself: the step in progress ends, the radio gets its line back and leaves command
// mode, and the result says what was written.
TEST_F(InterruptedUpdate, StopAtEveryStep) {
    PlugIn(scenario_);
    int steps = 0;
    ASSERT_TRUE(RunUpdate([&steps] { ++steps; }).Ok());
    ASSERT_GT(steps, 10);
    for (int stopAt = 1; stopAt <= steps; ++stopAt) {
        SCOPED_TRACE("stopped after step " + std::to_string(stopAt) + " of " +
                     std::to_string(steps));
        PlugIn(scenario_);
        TSessionResult stopped;
        {
            const TStopSignals stopSignals;
            int step = 0;
            stopped = RunUpdate([&step, stopAt] {
                if (++step == stopAt) {
                    RequestStop(SIGTERM);
                }
            });
            if (stopped.End == TSessionEnd::Interrupted) {
                EXPECT_EQ(StopExitStatus(StopSignal()), 143);
            }
        }
        if (stopped.End != TSessionEnd::Done) {
            EXPECT_EQ(stopped.End, TSessionEnd::Interrupted) << stopped.Text;
            EXPECT_EQ(stopped.Text.rfind("Stopped: ", 0), 0u) << stopped.Text;
        }
        EXPECT_TRUE(Radio()["transmitterOn"].toBool());
        EXPECT_NE(Radio()["mode"].toString(), "command");
        ExpectReachableAndCompleted();
    }
    std::printf("stopped after each of %d steps\n", steps);
}

// The cable pulled before each line the tool sends, and plugged in again: the radio may be
// left in command mode with its transmitter off, and the next run still reaches it.
TEST_F(InterruptedUpdate, CablePulledAtEveryLine) {
    int pulledRuns = 0;
    for (int after = 0;; ++after) {
        SCOPED_TRACE("pulled after " + std::to_string(after) + " lines");
        TScenario pulled = scenario_;
        TSimFault fault;
        fault.kind = TSimFaultKind::PullCable;
        fault.after = after;
        fault.count = 1;
        pulled.faults = {fault};
        PlugIn(pulled);
        const TSessionResult result = RunUpdate();
        if (result.Ok()) {
            break;  // the whole Update went out before the pull
        }
        ++pulledRuns;
        Replug();
        ExpectReachableAndCompleted();
    }
    EXPECT_GT(pulledRuns, 20);
    std::printf("cable pulled at %d offsets\n", pulledRuns);
}

// A failed Update says what the sensor now holds, from how far its script ran: the cable is
// pulled once the item named ran (or before the first one).
TEST_F(OperationsTest, FailedUpdateSaysWhatWasWritten) {
    struct TCase {
        std::string pulledAfter;  // the last item that ran; "" for none
        std::string written;
    };
    const TCase cases[] = {
        {"",
         "Sensor settings not written; network settings not written. Run the Update again "
         "to complete it."},
        {"%%A1",
         "Sensor settings partly written; network settings not written. Run the Update "
         "again to complete it."},
        {"!2MODEM",
         "Sensor settings written; network settings not written. Run the Update "
         "again to complete it."},
        {"save", "Sensor settings written; network settings written."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.pulledAfter);
        Reload("wifi-temperature");
        const TRetrieveOutcome read = Retrieve();
        ASSERT_TRUE(read.Succeeded) << read.Error;
        TUpdateRequest request;
        request.DeviceType = deviceType_;
        request.RadioType = radioType_;
        request.Settings = settings_;
        request.Setup = read.Setup;
        request.DataFolder = folder_.Path();
        TOperationObserver observer;
        observer.ShowProgress = [&](int) {
            if (c.pulledAfter.empty()) {
                driver_.Pull(device_);
            }
        };
        ops_.SetObserver(observer);
        ASSERT_EQ(ops_.StartUpdate(request), "");
        // Each item that ran is announced with its text.
        const TCmdRespTask::StepNotify announce = updateTask_.OnStep;
        updateTask_.OnStep = [&](const TCmdRespTask* sender, const std::string& text) {
            announce(sender, text);
            if (!c.pulledAfter.empty() && text.starts_with(c.pulledAfter) &&
                driver_.IsPresent(device_)) {
                driver_.Pull(device_);
            }
        };
        RunTaskToEnd(updateTask_);
        const TUpdateOutcome& outcome = ops_.LastUpdate();
        ops_.SetObserver({});
        EXPECT_FALSE(outcome.Succeeded);
        EXPECT_EQ(outcome.WrittenSoFar, c.written) << outcome.Error;
        EXPECT_NE(Log().find(c.written), std::string::npos);
    }
}

// The parts of an Update script as the progress reads them, for the two radio families.
TEST(UpdateProgress, CountsWritesAndTheRadiosSave) {
    auto item = [](const std::string& text, TCmdKind kind) {
        auto info = std::make_unique<TCmdInfo>();
        info->Cmd = text;
        info->Kind = kind;
        return info;
    };
    TCmdScript digi;
    digi.push_back(item("%%A1", TCmdKind::Sensor));
    digi.push_back(item("2MODEMCMD", TCmdKind::Directive));
    digi.push_back(item("ATDT1234", TCmdKind::Radio));
    digi.push_back(item("ATWR", TCmdKind::Radio));
    digi.push_back(item("2MODEMDATA", TCmdKind::Directive));
    EXPECT_FALSE(UpdateProgressOf(digi, 3).NetworkSaved);
    EXPECT_TRUE(UpdateProgressOf(digi, 4).NetworkSaved);
    EXPECT_TRUE(UpdateProgressOf(digi, 4).Complete());

    TCmdScript beacon;
    beacon.push_back(item("%%E109", TCmdKind::Sensor));
    EXPECT_EQ(UpdateProgressText(UpdateProgressOf(beacon, 0)),
              "Sensor settings not written. Run the Update again to complete it.");
    EXPECT_EQ(UpdateProgressText(UpdateProgressOf(beacon, 1)), "Sensor settings written.");
}

}  // namespace
