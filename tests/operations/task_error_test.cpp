#include <gtest/gtest.h>

#include "operations/banners.h"
#include "operations/sensor_operations.h"
#include "operations/task_error.h"

TEST(ExplainTaskErrorTest, TextsShownToTheUser) {
    struct Case {
        TDeviceType device;
        TError error;
        std::string shown;
    };
    const std::string advice =
        "Sensor is possibly powered off or does not support this radio type!\r\nPlease "
        "disconnect USB Programmer, turn on the sensor, wait 5 seconds, connect USB "
        "Programmer\r\nor check radio type.";
    const std::string beaconHint =
        "\r\nDevice is possibly powered off or not in Configuration Mode!";
    const TError timeout = ErrorOf(TErrorKind::Timeout);
    const auto modemWait = [](const TError& error, const std::string& context) {
        return error.InStep(TFailedStep::ModemWaitConnect, context);
    };
    const auto versionRead = [](const TError& error) {
        return error.InStep(TFailedStep::SensorVersion, "Find Sensor Version Error: ");
    };
    const auto radioSearch = [](const TError& error) {
        return error.InStep(TFailedStep::FindSensor, "Cannot Find Sensor: ");
    };
    const std::vector<Case> cases = {
        // A radio that answered nothing, not even the offer of its line back.
        {TDeviceType::UsbProgrammer, radioSearch(timeout),
         std::string("Cannot Find Sensor: Timeout") + errortext::kPowerCycleHint},
        {TDeviceType::UsbProgrammer, radioSearch(ErrorOf(TErrorKind::UsbProgrammer)),
         "Cannot Find Sensor: USB Programmer Error"},
        {TDeviceType::UsbProgrammer,
         modemWait(ErrorOf(TErrorKind::DidNotConnect), "Command - MODEMWAITCNT: "),
         "Did not connect"},
        {TDeviceType::Beacon, modemWait(timeout, "MODEMWAITCNT: "), "Timeout"},
        // Without a sentence of the radio's own, the whole text.
        {TDeviceType::UsbProgrammer, modemWait(TError(), "Command - MODEMWAITCNT"),
         "Command - MODEMWAITCNT"},
        {TDeviceType::Beacon, timeout.WithContext("Command - %%E0: "),
         "Command - %%E0: Timeout" + beaconHint},
        {TDeviceType::Beacon, versionRead(timeout),
         "Find Sensor Version Error: Timeout" + beaconHint},
        {TDeviceType::Beacon, versionRead(OtherError("x")), "Find Sensor Version Error: x"},
        {TDeviceType::UsbProgrammer, versionRead(timeout), advice},
        // A cable pulled during the version read is said as such, not as a sensor switched off.
        {TDeviceType::UsbProgrammer, versionRead(ErrorOf(TErrorKind::UsbProgrammer)),
         "Find Sensor Version Error: USB Programmer Error"},
        // A login refused within the version read is the password, not a silent sensor.
        {TDeviceType::UsbProgrammer,
         versionRead(TError(TErrorKind::LoginFailed, errortext::kLoginInvalidPassword)),
         "Find Sensor Version Error: Login failed: Invalid password!"},
        {TDeviceType::Counter, timeout.WithContext("Command - %%A0: "), "Command - %%A0: Timeout"},
        // Decided by kind and step, never by the words: a text that merely names them is shown
        // as it is.
        {TDeviceType::Beacon, OtherError("Timeout of the radio"), "Timeout of the radio"},
        {TDeviceType::UsbProgrammer, OtherError("MODEMWAITCNT: Version Error"),
         "MODEMWAITCNT: Version Error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExplainTaskError(c.device, c.error), c.shown) << c.error.Text();
    }
    // The operation's own text (a hint added to the error) is what the explanation starts from.
    EXPECT_EQ(ExplainTaskError(TDeviceType::Beacon, timeout, "Timeout, and more"),
              "Timeout, and more" + beaconHint);
}

TEST(BannerTest, OperationFrames) {
    const std::string stars(25, '*');
    EXPECT_EQ(StartBanner("Retrieve").rfind(stars + "  Retrieve Start ", 0), 0u);
    EXPECT_NE(StartBanner("Retrieve").find("  Version 2.18  " + stars), std::string::npos);
    EXPECT_EQ(FinishBanner("Update").rfind(stars + "  Update Finished ", 0), 0u);
    const std::string error = ErrorBanner("Update", "Command - %%A1: Timeout", true);
    EXPECT_EQ(error.rfind(stars + "  Update Error Command - %%A1: Timeout  ", 0), 0u);
    EXPECT_NE(error.find("  Version 2.18  " + stars), std::string::npos);
    EXPECT_EQ(ErrorBanner("Retrieve", "x", false).find("Version"), std::string::npos);
}

TEST(UpdateLogTest, LineFields) {
    TSensorFacts facts;
    facts.Identity.Kind = skTemperature;
    facts.MacAddress = "00:06:66:2A:41:7C";
    facts.SerialNumber = "C4B3A2E0";
    facts.SensorVersion = "D0330CAF";
    facts.RadioVersion = "4.41";
    EXPECT_EQ(UpdateLogLine("12/13/2026,10:20:30", facts, "Line 2"),
              "12/13/2026,10:20:30,00:06:66:2A:41:7C,C4B3A2E0,Temperature,D0330CAF,4.41,Line 2");
}
