// quorvane-cli and its batch on sensors whose radio is not the one set (the settings' Wi-Fi
// as it comes): reads go on with the radio type that answered and say how to give it; an
// Update writes nothing; a sensor that answers on no radio type gets the power-cycle advice
// and the --radio option named.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli_fixture.h"

namespace {

TEST_F(CliTest, ReadsSayWhichRadioTypeAnswered) {
    struct Case {
        const char* scenario;
        const char* command;
        const char* option;  // as the note gives it
        const char* key;     // of what the command prints: the identity, the setup file
    };
    const Case cases[] = {
        {"digi-xsc", "identify", "--radio digi", "sensor_kind"},
        {"no-radio", "retrieve", "--radio none", "SensorKind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        const TRun run = Cli({"--simulate", c.scenario, c.command});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Json(run.out).contains(c.key)) << run.out;
        EXPECT_NE(run.err.find("Give " + std::string(c.option) + " to reach it at once."),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(CliTest, BatchRetrieveSaysWhichRadioTypeAnswered) {
    const TRun run = Cli({"batch", "retrieve", "--simulate", "digi-xsc", "--output-dir",
                          QString::fromStdString(folder_.Path())});
    EXPECT_EQ(run.status, 0) << run.err;
    const QJsonObject line = Json(run.out);
    EXPECT_TRUE(line["succeeded"].toBool()) << run.out;
    EXPECT_NE(line["outcome"].toString().toStdString().find("Give --radio digi"), std::string::npos)
        << run.out;
}

TEST_F(CliTest, UpdateOnAnotherRadioTypeWritesNothing) {
    const TRun read = Cli({"--simulate", "digi-xsc", "--radio", "digi", "retrieve"});
    ASSERT_EQ(read.status, 0) << read.err;
    const std::string file = WriteFile("setup.json", read.out);
    const TRun update = Cli({"--simulate", "digi-xsc", "update", file.c_str()});
    EXPECT_EQ(update.status, 1);
    EXPECT_EQ(update.out, "");
    EXPECT_EQ(update.err,
              "Nothing was written to the sensor.\nThe sensor answered as a sensor with a Digi "
              "XBee 900 radio, not with a Wi-Fi radio as set. Give --radio digi to reach it at "
              "once.\n");
}

// A radio that never answers, on any radio type: the tool and the batch give the advice to
// power the sensor off and on, and name the option.
TEST_F(CliTest, SilentSensorGetsThePowerCycleAdviceAndTheRadioOption) {
    const std::string silent = WriteFile("silent.json",
                                         R"({"base": "wifi-temperature",
            "faults": [{"kind": "no-command-mode", "target": "radio"}]})");
    const std::string advice =
        "Cannot Find Sensor: Timeout\r\nThe sensor's radio does not answer. Turn the sensor off, "
        "wait 5 seconds and turn it on again, then try again.\nThe sensor answered neither with "
        "a Wi-Fi radio as set nor with a Digi XBee 900 radio or no radio. If it is on, check its "
        "radio type (--radio none|wifi|digi|other|zigbee).";
    const TRun single = Cli({"--simulate", silent.c_str(), "retrieve"});
    EXPECT_EQ(single.status, 1);
    EXPECT_EQ(single.err, advice + "\n");
    const TRun batch = Cli({"batch", "retrieve", "--simulate", silent.c_str(), "--output-dir",
                            QString::fromStdString(folder_.Path())});
    EXPECT_EQ(batch.status, 1);
    // JSON texts carry no line ends: each control character is a blank there.
    std::string adviceInJson = advice;
    std::replace_if(
        adviceInJson.begin(), adviceInJson.end(), [](char c) { return c == '\r' || c == '\n'; },
        ' ');
    EXPECT_EQ(Json(batch.out)["outcome"].toString().toStdString(), adviceInJson) << batch.out;
}

}  // namespace
