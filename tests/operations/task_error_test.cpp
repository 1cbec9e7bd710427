#include <gtest/gtest.h>

#include "operations/banners.h"
#include "operations/sensor_operations.h"
#include "operations/task_error.h"

TEST(ExplainTaskErrorTest, TextsShownToTheUser) {
    struct Case {
        TDeviceType device;
        std::string error;
        std::string shown;
    };
    const std::string advice =
        "Sensor is possibly powered off or does not support this radio type!\r\nPlease "
        "disconnect USB Programmer, turn on the sensor, wait 5 seconds, connect USB "
        "Programmer\r\nor check radio type.";
    const std::vector<Case> cases = {
        {TDeviceType::UsbProgrammer, "Command - MODEMWAITCNT: Did not connect", "Did not connect"},
        {TDeviceType::Beacon, "MODEMWAITCNT: Timeout", "Timeout"},
        {TDeviceType::UsbProgrammer, "Command - MODEMWAITCNT", "Command - MODEMWAITCNT"},
        {TDeviceType::UsbProgrammer, "Command - MODEMWAITCNT:", "Command - MODEMWAITCNT:"},
        {TDeviceType::Beacon, "Command - %%E0: Timeout",
         "Command - %%E0: Timeout\r\nDevice is possibly powered off or not in Configuration "
         "Mode!"},
        {TDeviceType::Beacon, "Find Sensor Version Error: Timeout",
         "Find Sensor Version Error: Timeout\r\nDevice is possibly powered off or not in "
         "Configuration Mode!"},
        {TDeviceType::Beacon, "Find Sensor Version Error: x", "Find Sensor Version Error: x"},
        {TDeviceType::UsbProgrammer, "Find Sensor Version Error: Timeout", advice},
        {TDeviceType::Counter, "Command - %%A0: Timeout", "Command - %%A0: Timeout"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExplainTaskError(c.device, c.error), c.shown) << c.error;
    }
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
