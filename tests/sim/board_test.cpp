#include <gtest/gtest.h>

#include "core/hex_text.h"
#include "sim_wire.h"

namespace {

TEST(BoardCrc, MatchesTheDocumentedVectors) {
    EXPECT_EQ(BoardCrcText("D0"), "FE63");
    EXPECT_EQ(BoardCrcText("313233343536373839"), "C244");
    EXPECT_EQ(BoardCrcText(""), "FFFF");
    EXPECT_EQ(BoardCrcText("31323"), BoardCrcText("3132"));  // an odd last digit is ignored
    EXPECT_EQ(BoardCrcText("3X"), "FFFF");                   // not hexadecimal: register 0
    EXPECT_EQ(BoardFrame("D0"), "%%D0FE63\r");
}

TEST(SharedLine, BoardIsHeardOnlyWhileTheRadioIsSilent) {
    TSimWire wire("wifi-temperature");
    ASSERT_TRUE(wire.EnterCommandMode());
    // With its transmitter on, the radio takes the frame for a command it does not know.
    const std::string reply = wire.Exchange(BoardFrame("D0"), "> ");
    EXPECT_EQ(reply.find("%%D0330CAF"), std::string::npos);
    EXPECT_NE(reply.find("ERR: ?-Cmd"), std::string::npos);

    // "set uart tx 0": echo and confirmation, then silence; the board answers.
    const std::string release = wire.Exchange("set uart tx 0\r", "AOK\r\n", 250);
    EXPECT_EQ(release.substr(0, 14), "set uart tx 0\r");
    EXPECT_EQ(wire.Exchange("set uart tx 0\r", "> ", 250), "");
    EXPECT_EQ(wire.Board("D0"), "D0330CAF");
    EXPECT_EQ(wire.Board("B0").substr(0, 10), "54E1A2B3C4");

    // "set uart tx 1" gives the line back to the radio.
    EXPECT_NE(wire.Radio("set uart tx 1").find("AOK\r\n<4.41> "), std::string::npos);
    EXPECT_NE(wire.Board("D0"), "D0330CAF");  // only the radio's echo comes back
}

TEST(SharedLine, SilencedRadioStaysQuietAfterExitUntilCommandModeAgain) {
    TSimWire wire("wifi-temperature");
    wire.ReachBoard();
    EXPECT_EQ(wire.Exchange("exit\r", "\r\n", 300), "");
    EXPECT_EQ(wire.Board("D0"), "D0330CAF");
    ASSERT_TRUE(wire.EnterCommandMode());
    EXPECT_NE(wire.Board("D0"), "D0330CAF");
}

// What an interrupted operation leaves behind: command mode with the transmitter off. The
// escape is only typed into the command line, the radio is not heard, the board still is;
// a pulled and replugged cable changes nothing (the sensor keeps its battery). Only "set
// uart tx 1" brings the radio back.
TEST(SharedLine, RadioLeftSilencedInCommandModeIgnoresTheEscape) {
    TSimWire wire("wifi-temperature");
    wire.ReachBoard();
    wire.Replug();
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(wire.Exchange("\r", "> ", 300), "");
        wire.Time().Advance(300);
        EXPECT_EQ(wire.Exchange("$$$", "CMD", 1000), "") << attempt;
    }
    EXPECT_EQ(wire.Board("D0"), "D0330CAF");
    EXPECT_EQ(wire.Sensor().State()["wifi"].toObject()["mode"].toString(), "command");
    EXPECT_NE(wire.Exchange("\rset uart tx 1\r", "> ", 500).find("AOK\r\n<4.41> "),
              std::string::npos);
}

TEST(SharedLine, FrameWithAWrongCheckGetsNoAnswer) {
    TSimWire wire("wifi-temperature");
    wire.ReachBoard();
    EXPECT_EQ(wire.Exchange("%%D0FE64\r", "\r", 500), "");
    EXPECT_EQ(wire.Exchange("%%D0\r", "\r", 500), "");
    EXPECT_EQ(wire.Board("D0"), "D0330CAF");
}

TEST(SharedLine, BoardAnswersDirectlyWithoutAWifiRadio) {
    for (const char* name : {"digi-xsc", "no-radio"}) {
        TSimWire wire(name);
        EXPECT_EQ(wire.Board("D0"), "D0330CAF") << name;
    }
}

// Every write is echoed with the data the board now holds and read back by its read command.
TEST(BoardWrites, RoundTripThroughTheirReadCommands) {
    struct TCase {
        std::string write;
        std::string read;
    };
    const std::string mac = "30303A30363A36363A32413A34313A3743";
    const std::string f7 = std::string(84, '0').replace(0, 8, "3F800000");
    const TCase cases[] = {
        {"A3010A0B0C", "A2"},
        {"A501F40400C804", "A4"},
        {"A70FFFFF0000FF", "A6"},
        {"A9000004042108", "A8"},
        {"D2" + std::string(96, '4'), "D1"},
        {"E10260", "E0"},
        {"F1" + mac, "F0"},
        {"F5" + std::string("3B3F0203041E000081"), "F4"},
        {"F7" + f7, "F6"},
    };
    TSimWire wire("wifi-extended-single-fa");
    wire.ReachBoard();
    for (const auto& c : cases) {
        const std::string payload = c.write.substr(2);
        const std::string echo = wire.Board(c.write);
        EXPECT_EQ(echo.substr(0, payload.size()), payload) << c.write;
        EXPECT_EQ(wire.Board(c.read).substr(0, payload.size()), payload) << c.read;
    }
}

TEST(BoardWrites, TransmitPeriodAndConnectWindowComeBackInTheStatus) {
    TSimWire wire("wifi-temperature");
    wire.ReachBoard();
    const std::string before = wire.Board("A0");
    ASSERT_EQ(before.size(), 18u);
    EXPECT_EQ(before.substr(12, 4), "012C");  // 300 s
    // The echo check compares the written period with characters 13-16 of the reply data.
    const std::string echo = wire.Board("A100000000F08C");
    EXPECT_EQ(echo.substr(12, 4), "00F0");
    EXPECT_EQ(wire.Board("A0").substr(12, 6), "00F08C");
}

TEST(BoardMemory, DescriptorsAndMemoryBlocksRoundTrip) {
    TSimWire wire("wifi-extended-dual-fb");
    wire.ReachBoard();
    EXPECT_EQ(wire.Board("EF0003").substr(0, 10), "467265657A");  // "Freez"
    EXPECT_EQ(wire.Board("EF000B"), std::string(64, 'F'));        // never written
    // A calibration record's binary packet: length 30, data, checksum.
    std::string packet = "1E" + std::string(60, '0') + "00";
    packet.replace(2, 2, "01");
    packet.replace(62, 2, "01");
    EXPECT_EQ(wire.Board("EE000F" + packet), packet);
    EXPECT_EQ(wire.Board("EF000F"), packet);
    EXPECT_EQ(wire.Board("EE000F" + packet.substr(2)), "");  // wrong length: no answer
}

TEST(BoardLogin, ReplyCodesAndPasswordChange) {
    const std::string right = BytesToHex(std::string("service") + std::string(9, '\0'));
    const std::string wrong = BytesToHex(std::string("nope") + std::string(12, '\0'));
    const std::string none(32, '0');
    {
        TSimWire wire("wifi-password");
        wire.ReachBoard();
        EXPECT_EQ(wire.Board("FA" + none), "00");
        EXPECT_EQ(wire.Board("FA" + wrong), "00");
        // Not logged in: writes are refused and the old value comes back.
        EXPECT_EQ(wire.Board("FC3B"), "1D");
        EXPECT_EQ(wire.Board("FB" + wrong), "00");
        EXPECT_EQ(wire.Board("FA" + right), "01");
        EXPECT_EQ(wire.Board("FC3B"), "3B");
        // New password, echoed; the old one stops working.
        EXPECT_EQ(wire.Board("FB" + wrong), wrong);
        EXPECT_EQ(wire.Board("FA" + right), "00");
        EXPECT_EQ(wire.Board("FA" + wrong), "01");
        // 32 "F" removes the password.
        EXPECT_EQ(wire.Board("FB" + std::string(32, 'F')), std::string(32, 'F'));
        EXPECT_EQ(wire.Board("FA" + none), "02");
    }
    TSimWire open("wifi-extended-single-fa");
    open.ReachBoard();
    EXPECT_EQ(open.Board("FA" + right), "02");
}

TEST(BoardMaintenance, RtdCalibrationAndClearLog) {
    TSimWire wire("wifi-temperature");
    wire.ReachBoard();
    EXPECT_EQ(wire.Board("AF"), "07F807F0");
    EXPECT_EQ(wire.Board("FD"), "00");
    EXPECT_EQ(wire.Board("AF"), "080007F0");
    EXPECT_EQ(wire.Board("C0FFEE"), "00");
    EXPECT_EQ(wire.Board("CCDDEE"), "00");
    EXPECT_EQ(wire.Sensor().State()["board"].toObject()["logEntries"].toInt(), 0);
}

}  // namespace
