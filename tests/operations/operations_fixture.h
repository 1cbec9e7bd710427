/*
 * Builds each test's rig: a virtual sensor plugged into a virtual driver, a USB media opened over
 * it, one retrieve and one update command task sharing that media, the radio task chosen for the
 * scenario, and the sensor operations driving both tasks. Load plugs a scenario in and wires the
 * radio task into both command tasks. Reload closes the media and pulls the old device first, so
 * one fixture can walk through many scenarios. Retrieve and Update run an operation's task to its
 * end on the virtual clock, and State, Saved and Block read the sensor's JSON state back for
 * comparison.
 */
#pragma once

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/temp_folder.h"
#include "device/device_ids.h"
#include "device/media_usb.h"
#include "device/virtual_ftdi_driver.h"
#include "engine/cmd_resp_task.h"
#include "engine/radio_select.h"
#include "model/radio_type.h"
#include "operations/sensor_operations.h"
#include "operations/task_runner.h"
#include "sim/scenario.h"
#include "sim/scenario_radio_type.h"
#include "sim/virtual_sensor.h"

// A missing or non-numeric JSON value gives 0, so an absent board field compares as 0.
inline int Int(const QJsonValue& value) {
    return value.toInt();
}

// A virtual sensor behind a virtual cable in virtual time, the two command tasks over it and
// the operations, with the output log and the data folder in a temporary folder.
class OperationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The log file sits in the temporary folder, so Log() can read back what the operations
        // wrote.
        SetLogPath(folder_.File("OutputLog.txt"));
        SetLoggingOn(true);
    }
    void TearDown() override {
        // Undoes SetUp in the opposite order: logging is switched off before the path is cleared.
        SetLoggingOn(false);
        SetLogPath("");
    }

    // Plugs in the scenario's cable and opens it.
    void Load(const std::string& scenarioName) {
        TScenario scenario;
        // A fatal assertion in a void helper returns from this helper only, so a scenario that
        // fails to load stops Load but not the calling test.
        ASSERT_EQ(LoadScenario(scenarioName, scenario), "");
        Load(scenario);
    }
    void Load(const TScenario& scenario) {
        sensor_ = std::make_unique<TVirtualSensor>(scenario);
        device_ =
            driver_.PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), sensor_.get());
        // The lambda reads device_ when it is called, so the sensor pulls whichever device this
        // fixture holds at that moment.
        sensor_->SetCablePuller([this] { driver_.Pull(device_); });
        ASSERT_EQ(media_.Open(0), 1);
        deviceType_ = scenario.deviceType;
        radioType_ = RadioTypeOf(scenario);
        // The radio task is chosen from the scenario's radio type and handed both command tasks;
        // the next two lines point each command task back at it, so this call has to come first.
        SelectRadioTask(radio_, radioType_, media_, {&retrieveTask_, &updateTask_});
        retrieveTask_.SetRadioTask(radio_.get());
        updateTask_.SetRadioTask(radio_.get());
    }

    // Another sensor behind another cable.
    void Reload(const std::string& scenarioName) {
        TScenario scenario;
        ASSERT_EQ(LoadScenario(scenarioName, scenario), "");
        Reload(scenario);
    }
    void Reload(TScenario scenario) {
        // The media is closed before its device is pulled; Load then plugs in a new device and
        // reopens the media.
        media_.Close();
        driver_.Pull(device_);
        // A beacon's line carries the board alone.
        if (scenario.deviceType == TDeviceType::Beacon) {
            // The scenario is taken by value, so clearing its radio leaves the caller's copy
            // untouched.
            scenario.radio = TSimRadioKind::None;
        }
        Load(scenario);
    }

    TRetrieveOutcome Retrieve() {
        TRetrieveRequest request;
        request.DeviceType = deviceType_;
        request.RadioType = radioType_;
        request.Settings = settings_;
        ops_.StartRetrieve(request);
        // Runs the retrieve task on the virtual clock until it ends, after which LastRetrieve
        // holds its outcome.
        RunTaskToEnd(retrieveTask_);
        return ops_.LastRetrieve();
    }

    // Returns the refusal of the setup's values, or runs the Update to its end ("").
    std::string Update(const TSensorSetup& setup) {
        TUpdateRequest request;
        request.DeviceType = deviceType_;
        request.RadioType = radioType_;
        request.Settings = settings_;
        request.Setup = setup;
        // operations_test checks for this name at the end of an update log line.
        request.TemplateName = "Line 2";
        request.DataFolder = folder_.Path();
        request.LoginPassword = loginPassword_;
        // A non-empty text means the request was refused before any task ran, so the update task
        // runs only when it is empty.
        const std::string refused = ops_.StartUpdate(request);
        if (refused.empty()) {
            RunTaskToEnd(updateTask_);
        }
        return refused;
    }

    QJsonObject State() const {
        // The state is parsed afresh on every call, so reads after an operation see what it wrote.
        return QJsonDocument::fromJson(QByteArray::fromStdString(sensor_->StateJson())).object();
    }
    std::string Saved(const char* key) const {
        // A missing key anywhere along the path gives an empty string rather than an error.
        return State()["wifi"].toObject()["saved"].toObject()[key].toString().toStdString();
    }
    std::string Block(const char* code) const {
        return State()["board"].toObject()["blocks"].toObject()[code].toString().toStdString();
    }
    std::string Log() const { return TempFolder::Read(folder_.File("OutputLog.txt")); }

    // Members are built in declaration order: clock and scope first, then the driver before the
    // media that takes it, the media before both command tasks, and both tasks before ops_.
    // Reordering them would hand constructors unbuilt members.
    VirtualClock clock_{100000};
    ScopedClock scopedClock_{clock_};
    TempFolder folder_;
    TVirtualFtdiDriver driver_;
    std::unique_ptr<TVirtualSensor> sensor_;
    TMediaUSB media_{driver_};
    TCmdRespTask retrieveTask_{media_};
    TCmdRespTask updateTask_{media_};
    // Filled by SelectRadioTask in Load and replaced on every Reload.
    std::unique_ptr<TModemTask> radio_;
    TSensorOperations ops_{retrieveTask_, updateTask_};
    TOperationSettings settings_;
    std::string loginPassword_;
    TDeviceType deviceType_ = TDeviceType::UsbProgrammer;
    int radioType_ = rtWifi;
    // Handle returned by PlugIn; Reload pulls it before a new one replaces it.
    int device_ = 0;
};
