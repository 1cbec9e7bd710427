#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/temp_folder.h"
#include "device/device_ids.h"
#include "device/virtual_ftdi_driver.h"
#include "operations/cable_session.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"

// Whole sessions (runs of the tool) against a virtual sensor behind the virtual cable, in
// virtual time, with the output log and the data folder in a temporary folder.
class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetLogPath(folder_.File("OutputLog.txt"));
        SetLoggingOn(true);
        setup_.DataFolder = folder_.Path();
        ReadAsTheSensorHolds(setup_.Settings);
    }
    void TearDown() override {
        if (device_ != 0) {
            driver_.Pull(device_);
        }
        SetLoggingOn(false);
        SetLogPath("");
    }

    // A new sensor of the scenario behind the cable, which the sensor's faults may pull.
    void PlugIn(const TScenario& scenario) {
        if (device_ != 0) {
            driver_.Pull(device_);
        }
        sensor_ = std::make_unique<TVirtualSensor>(scenario);
        deviceType_ = scenario.deviceType;
        Replug();
    }
    // The same sensor (it keeps its battery and its state) behind the cable plugged in again.
    void Replug() {
        if (device_ != 0 && driver_.IsPresent(device_)) {
            driver_.Pull(device_);
        }
        device_ = driver_.PlugIn(std::string(DeviceSerialNumber(deviceType_)), sensor_.get());
        sensor_->SetCablePuller([this] { driver_.Pull(device_); });
    }

    VirtualClock clock_{100000};
    ScopedClock scopedClock_{clock_};
    TempFolder folder_;
    TVirtualFtdiDriver driver_;
    std::unique_ptr<TVirtualSensor> sensor_;
    int device_ = 0;
    TDeviceType deviceType_ = TDeviceType::UsbProgrammer;
    TSessionSetup setup_;
};
