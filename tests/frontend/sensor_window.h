#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <memory>
#include <string>

#include "core/clock.h"
#include "device/device_ids.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"
#include "wait.h"
#include "window_fixture.h"

// The main window over a virtual sensor behind its cable, in virtual time. The scenario is a
// preset's name or a JSON scenario.
class SensorWindow {
  public:
    explicit SensorWindow(const std::string& scenario) {
        TScenario loaded;
        const std::string error = scenario.front() == '{' ? ScenarioFromJson(scenario, loaded)
                                                          : LoadScenario(scenario, loaded);
        EXPECT_EQ(error, "") << scenario;
        sensor_ = std::make_unique<TVirtualSensor>(loaded);
        device_ = Fixture.Driver->PlugIn(std::string(DeviceSerialNumber(loaded.deviceType)),
                                         sensor_.get());
        sensor_->SetCablePuller([this] { Fixture.Driver->Pull(device_); });
    }

    // Settings of the program's settings file, "Key=Value" lines of its "Settings" section,
    // written before the window starts (as after an earlier first run).
    void WriteSettings(const QString& lines) {
        const QString folder = QString::fromStdString(Fixture.SetupFolder());
        QDir().mkpath(folder);
        QFile file(folder + "/QuorvaneCfg.INI");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("[Settings]\nFirstTimeAt=01/01/26 00:00:00\n" + lines).toUtf8());
    }

    // Shown and connected to the sensor.
    TfrmMain& Show() {
        TfrmMain& window = Fixture.Show();
        EXPECT_TRUE(WaitFor([&] { return window.Connected(); }));
        return window;
    }
    TfrmMain& Window() { return Fixture.Window(); }

    // Presses a button and waits until the operation has ended (its last box is shown).
    void Press(const char* button) {
        const qsizetype shown = Fixture.Messages.Shown.size();
        Window().findChild<QPushButton*>(button)->click();
        EXPECT_TRUE(WaitFor(
            [&] { return !Window().OperationRunning() && Fixture.Messages.Shown.size() > shown; },
            120000))
            << button;
    }

    // The boxes (and beeps) since the last call.
    QStringList TakeBoxes() {
        QStringList boxes = Fixture.Messages.Shown;
        Fixture.Messages.Shown.clear();
        return boxes;
    }

    // The cable leaves the PC.
    void PullCable() { Fixture.Driver->Pull(device_); }

    QJsonObject State() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(sensor_->StateJson())).object();
    }

  private:
    VirtualClock clock_{100000};
    ScopedClock scopedClock_{clock_};
    // The sensor outlives the window that talks to it.
    std::unique_ptr<TVirtualSensor> sensor_;
    int device_ = 0;

  public:
    WindowFixture Fixture;
};
