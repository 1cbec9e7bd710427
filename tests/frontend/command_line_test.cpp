// Quorvane's command line.
#include <gtest/gtest.h>

#include "frontend/command_line.h"

namespace {

TEST(QuorvaneCommandLine, OptionsAndOtherArguments) {
    struct Case {
        QStringList arguments;
        QString port, simulate, screenshot;
        QStringList other;
        bool debug = false;
    };
    const Case cases[] = {
        {{}, "", "", "", {}},
        {{"--port", "/dev/ttyUSB0"}, "/dev/ttyUSB0", "", "", {}},
        {{"--simulate=wifi-temperature"}, "", "wifi-temperature", "", {}},
        {{"--simulate", "digi", "--screenshot", "shot.png"}, "", "digi", "shot.png", {}},
        {{"/S", "--port", "/tmp/pty", "/P6767"}, "/tmp/pty", "", "", {"/S", "/P6767"}},
        {{"--debug", "--simulate", "co2"}, "", "co2", "", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QString error;
        const TQuorvaneOptions options = ParseQuorvaneOptions(c.arguments, error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(options.Port, c.port);
        EXPECT_EQ(options.Simulate, c.simulate);
        EXPECT_EQ(options.Screenshot, c.screenshot);
        EXPECT_EQ(options.Other, c.other);
        EXPECT_EQ(options.Debug, c.debug);
    }
}

TEST(QuorvaneCommandLine, ErrorsNameTheProblem) {
    const QStringList cases[] = {
        {"--port"},
        {"--bogus"},
        {"--port", "/dev/ttyUSB0", "--simulate", "wifi-temperature"},
    };
    for (const QStringList& arguments : cases) {
        QString error;
        ParseQuorvaneOptions(arguments, error);
        EXPECT_FALSE(error.isEmpty()) << arguments.join(' ').toStdString();
    }
}

}  // namespace
