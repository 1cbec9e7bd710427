// Quorvane's command line.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/command_line.h"

namespace {

// Each case runs the parser on one argument list and checks every option field. Fields left out of
// an initializer stay empty and Debug stays false, so only the values a case lists are expected.
TEST(QuorvaneCommandLine, OptionsAndOtherArguments) {
    struct Case {
        QStringList arguments;
        QString port, simulate, screenshot;
        QStringList other;
        bool debug = false;
    };
    // In the "/S" case, the slash words "/S" and "/P6767" are not options of this parser. They
    // land in Other in the order given, while "--port" and its value are taken out from between
    // them.
    const Case cases[] = {
        {{}, "", "", "", {}},
        {{"--port", "/dev/ttyUSB0"}, "/dev/ttyUSB0", "", "", {}},
        {{"--simulate=wifi-temperature"}, "", "wifi-temperature", "", {}},
        {{"--simulate", "digi", "--screenshot", "shot.png"}, "", "digi", "shot.png", {}},
        {{"/S", "--port", "/tmp/pty", "/P6767"}, "/tmp/pty", "", "", {"/S", "/P6767"}},
        {{"--debug", "--simulate", "co2"}, "", "co2", "", {}, true},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure inside the loop with the joined argument list.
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

// Each list must leave a non-empty error. The three cases are a value option with nothing after
// it, an unknown long option, and "--port" together with "--simulate", which the parser refuses to
// take at once.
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

// Help and version are seen before the application object (and its display) is made.
TEST(QuorvaneCommandLine, HelpAndVersionAreAnsweredFirst) {
    struct Case {
        std::vector<const char*> argv;
        TEarlyRequest request;
    };
    const Case cases[] = {
        {{"quorvane"}, TEarlyRequest::None},
        {{"quorvane", "--help"}, TEarlyRequest::Help},
        {{"quorvane", "/S", "-h"}, TEarlyRequest::Help},
        {{"quorvane", "--simulate", "co2", "--version"}, TEarlyRequest::Version},
        {{"quorvane", "--", "--help"}, TEarlyRequest::None},
        {{"quorvane", "--helpful"}, TEarlyRequest::None},
    };
    // EarlyRequest takes a raw argc/argv pair, as main gets it, with the program name first. The
    // cases show that words after "--" are not looked at, that "--helpful" does not match "--help"
    // as a prefix, and that "-h" counts even after another switch.
    for (const Case& c : cases) {
        EXPECT_EQ(EarlyRequest(static_cast<int>(c.argv.size()), c.argv.data()), c.request)
            << c.argv.back();
    }
    // The parser knows them too, so they are never a mistake.
    QString error;
    ParseQuorvaneOptions({"--help", "--version", "-h"}, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Each program's page shows its own options, and only the shown ones.
    const std::string quorvane = WindowHelpText(TWindowProgram::Quorvane);
    const std::string carbelin = WindowHelpText(TWindowProgram::Carbelin);
    // rfind starting at 0 can only match at the very start, so this checks that each page begins
    // with its own usage line.
    EXPECT_EQ(quorvane.rfind("usage: quorvane ", 0), 0u);
    EXPECT_EQ(carbelin.rfind("usage: carbelin ", 0), 0u);
    for (const std::string& page : {quorvane, carbelin}) {
        EXPECT_NE(page.find("--port PATH"), std::string::npos);
        EXPECT_NE(page.find("--simulate SCENARIO"), std::string::npos);
        // The screenshot option is parsed but appears on neither help page.
        EXPECT_EQ(page.find("screenshot"), std::string::npos);
    }
    // Only Quorvane's page mentions the "/M" switch.
    EXPECT_NE(quorvane.find("/M"), std::string::npos);
    EXPECT_EQ(carbelin.find("/M"), std::string::npos);
}

}  // namespace
