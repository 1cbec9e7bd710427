/*
 * Drives the simulated sensor through TSimWire, one fresh wire per test or loop pass, built from a
 * preset name or a TScenario, with its simulated clock moved forward explicitly by Time().Advance,
 * Collect or the Exchange timeouts. The Digi tests check the "+++" guard times, register reads,
 * writes, saves and leaving command mode. The CO2 tests open the element pass-through with "%%AE",
 * then check register commands, the once-a-second stream, calibration and that the seed fixes the
 * series. Later tests check every preset answers its identity, that scenario JSON builds on a base
 * preset, and that the state dump matches what was sent.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <set>

#include "sim_wire.h"

namespace {

TEST(DigiModem, CommandModeNeedsTheGuardTimes) {
    TSimWire wire("digi-xsc");
    // Without command mode "AT" gets nothing.
    EXPECT_EQ(wire.Exchange("AT\r", "\r", 250), "");
    // "+++" right after other bytes is data.
    EXPECT_EQ(wire.Exchange("+++", "OK\r", 1100), "");
    // This second of silence is the leading guard; without it the next "+++" would again count as
    // data.
    wire.Time().Advance(1000);
    // A byte inside the trailing guard time spoils it.
    wire.Write("+++");
    wire.Time().Advance(500);
    // "x" arrives 500 ms after the escape, inside the trailing guard, so no "OK" comes in the next
    // 1500 ms.
    wire.Write("x");
    EXPECT_EQ(wire.Collect(1500, "OK\r"), "");
    wire.Time().Advance(1000);
    // After a fresh second of silence the escape is accepted; the 1100 ms wait spans the trailing
    // guard.
    EXPECT_EQ(wire.Exchange("+++", "OK\r", 1100), "OK\r");
    EXPECT_EQ(wire.Exchange("AT\r", "\r", 250), "OK\r");
}

TEST(DigiModem, RegistersWriteSaveAndLeave) {
    TSimWire wire("digi-xsc");
    wire.Time().Advance(1000);
    ASSERT_EQ(wire.Exchange("+++", "OK\r", 1100), "OK\r");
    EXPECT_EQ(wire.Exchange("ATDT\r", "\r"), "1234\r");
    EXPECT_EQ(wire.Exchange("ATVR\r", "\r"), "1064\r");
    EXPECT_EQ(wire.Exchange("ATDTB3C4\r", "\r"), "OK\r");
    EXPECT_EQ(wire.Exchange("ATHP5\r", "\r"), "OK\r");
    // A bad value ("x" for PL) and an unknown register (ZZ) both answer "ERROR\r".
    EXPECT_EQ(wire.Exchange("ATPLx\r", "\r"), "ERROR\r");
    EXPECT_EQ(wire.Exchange("ATZZ\r", "\r"), "ERROR\r");
    EXPECT_EQ(wire.Exchange("ATDT\r", "\r"), "B3C4\r");
    // Before ATWR the saved copy still holds 1234 while ATDT already reads B3C4: writes change
    // only the working registers.
    QJsonObject digi = wire.Sensor().State()["digi"].toObject();
    EXPECT_EQ(digi["saved"].toObject()["DT"].toString(), "1234");
    EXPECT_EQ(wire.Exchange("ATWR\r", "\r"), "OK\r");
    digi = wire.Sensor().State()["digi"].toObject();
    EXPECT_EQ(digi["saved"].toObject()["DT"].toString(), "B3C4");
    EXPECT_EQ(digi["saved"].toObject()["HP"].toString(), "5");
    EXPECT_EQ(wire.Exchange("ATCN\r", "\r"), "OK\r");
    // ATCN left command mode, so "ATDT" is plain data and gets no answer within 250 ms.
    EXPECT_EQ(wire.Exchange("ATDT\r", "\r", 250), "");
    // The board answers throughout: the modem does not share the line.
    EXPECT_EQ(wire.Board("D0"), "D0330CAF");
}

TEST(DigiModem, ZigbeeVersionAndCommandModeTimeOut) {
    TSimWire wire("digi-zigbee");
    wire.Time().Advance(1000);
    ASSERT_EQ(wire.Exchange("+++", "OK\r", 1100), "OK\r");
    EXPECT_EQ(wire.Exchange("ATVR\r", "\r"), "2270\r");
    // With 11 s of silence command mode has ended, and "AT" goes unanswered again.
    wire.Time().Advance(11000);
    EXPECT_EQ(wire.Exchange("AT\r", "\r", 250), "");
}

class CO2Element : public ::testing::Test {
  protected:
    // Each CO2 test starts with the board reached and the pass-through opened by "%%AE", which
    // sends no reply.
    CO2Element() : wire("co2") {
        wire.ReachBoard();
        // "%%AE" switches without an answer.
        EXPECT_EQ(wire.Exchange(BoardFrame("AE"), "\r", 100), "");
    }
    // Sends one element line ended by CRLF and returns what comes back up to the first CRLF.
    std::string Element(const std::string& line) { return wire.Exchange(line + "\r\n", "\r\n"); }
    TSimWire wire;
};

TEST_F(CO2Element, RegistersParametersAndSettings) {
    EXPECT_EQ(Element("K 0"), " K 00000\r\n");
    EXPECT_EQ(Element("R 21"), " R 00021 00007\r\n");
    EXPECT_EQ(Element("R 22"), " R 00022 00208\r\n");
    // The echoed number is the value: after "W 0 136 22", "R 22" reads 136, so the last argument
    // names the register.
    EXPECT_EQ(Element("W 0 19 21"), " W 00019\r\n");
    EXPECT_EQ(Element("W 0 136 22"), " W 00136\r\n");
    EXPECT_EQ(Element("R 22"), " R 00022 00136\r\n");
    EXPECT_EQ(Element("p 10"), " p 00010 00001\r\n");
    EXPECT_EQ(Element("P 10 2"), " P 00010 00002\r\n");
    EXPECT_EQ(Element("@"), " @ 1.0 7.0\r\n");
    // "@ 0" clears the pair; the query then answers " @ 0" until "@ 2.0 8.0" sets new values.
    EXPECT_EQ(Element("@ 0"), " @ 0\r\n");
    EXPECT_EQ(Element("@"), " @ 0\r\n");
    EXPECT_EQ(Element("@ 2.0 8.0"), " @ 2.0 8.0\r\n");
    EXPECT_EQ(Element("A 16"), " A 00016\r\n");
    EXPECT_EQ(Element("a"), " a 00016\r\n");
    EXPECT_EQ(Element("S 9052"), " S 09052\r\n");
    EXPECT_EQ(Element("s"), " s 09052\r\n");
    EXPECT_EQ(Element("Y"), " Y,1.05.16\r\n");
    EXPECT_EQ(Element("Q"), " ?\r\n");
    // Memory blocks are still sensor commands while the pass-through is open.
    EXPECT_EQ(wire.Board("EF000B"), std::string(64, 'F'));
    // "%%D0" closes it: element lines are ignored again.
    EXPECT_EQ(wire.Board("D0"), "D0330CAF");
    // After "%%D0" the element line gets nothing within 300 ms.
    EXPECT_EQ(wire.Exchange("a\r\n", "\r\n", 300), "");
}

TEST_F(CO2Element, StreamsReadingsOnceASecondAndCalibrates) {
    Element("K 1");
    // 3050 ms holds three one-second ticks but not a fourth.
    const std::string lines = wire.Collect(3050);
    // Three readings near the scenario's level, the same ones for the same seed.
    ASSERT_EQ(lines.size(), 3 * 18u) << lines;
    for (size_t at = 0; at < lines.size(); at += 18) {
        EXPECT_EQ(lines.substr(at, 3), " Z ");
        EXPECT_EQ(lines.substr(at + 8, 3), " z ");
        EXPECT_NEAR(std::stoi(lines.substr(at + 3, 5)), 612, 10);
        EXPECT_NEAR(std::stoi(lines.substr(at + 11, 5)), 612, 20);
        EXPECT_EQ(lines.substr(at + 16, 2), "\r\n");
    }
    // Streaming is stopped with "K 0" before parameters 10 and 11 are set, and started again after
    // "G" answers 450.
    Element("K 0");
    Element("P 10 1");
    Element("P 11 194");
    EXPECT_EQ(Element("G"), " G 00450\r\n");
    Element("K 1");
    // A calibration makes the next reading its target.
    EXPECT_EQ(wire.Collect(1050).substr(0, 8), " Z 00450");
    // "X 1000" is a calibration to 1000, so the next reading, within 1100 ms, is " Z 01000".
    Element("X 1000");
    EXPECT_EQ(wire.Collect(1100, "\r\n").substr(0, 8), " Z 01000");

    // While the host keeps the line busy, readings wait; memory reads get their own reply.
    for (int i = 0; i < 30; ++i) {
        // Thirty board and element exchanges back to back keep the line busy; each still gets its
        // own reply, not a reading.
        EXPECT_EQ(wire.Board("EF000B").size(), 64u) << i;
        EXPECT_EQ(Element("p 10"), " p 00010 00001\r\n") << i;
    }
    // Once the line is free again, a held reading arrives within 1200 ms.
    EXPECT_EQ(wire.Collect(1200, "\r\n").substr(0, 3), " Z ");
}

// The first readings of a CO2 element with the given seed.
std::string FirstReadings(uint32_t seed) {
    TScenario scenario = TSimWire::Preset("co2");
    scenario.seed = seed;
    TSimWire wire(scenario);
    wire.ReachBoard();
    wire.Exchange(BoardFrame("AE"), "\r", 100);
    wire.Exchange("K 1\r\n", "\r\n");
    // 5050 ms gives five readings of 18 characters each.
    return wire.Collect(5050);
}

TEST(CO2ElementSeries, TheSeedMakesTheSeries) {
    const std::string first = FirstReadings(1);
    EXPECT_EQ(first.size(), 5 * 18u);
    EXPECT_EQ(FirstReadings(1), first);
    // Same seed, same series; another seed, another series.
    EXPECT_NE(FirstReadings(2), first);
}

TEST(Scenarios, PresetsAreUniqueAndAnswer) {
    std::set<std::string> names;
    for (const auto& preset : ScenarioPresets()) {
        SCOPED_TRACE(preset.name);
        EXPECT_TRUE(names.insert(preset.name).second);
        EXPECT_FALSE(preset.description.empty());
        EXPECT_EQ(preset.name.find(' '), std::string::npos);
        TSimWire wire(preset);
        if (preset.radio == TSimRadioKind::Wifi) {
            // A Wi-Fi radio at another speed is put in command mode and released at its own baud;
            // the board is then addressed at 19200.
            if (preset.radioBaud != 19200) {
                wire.SetBaud(static_cast<uint32_t>(preset.radioBaud));
                wire.EnterCommandMode();
                wire.ReleaseLine();
                wire.SetBaud(19200);
            } else {
                ASSERT_TRUE(wire.EnterCommandMode());
                wire.ReleaseLine();
            }
        }
        // With the line released, or with no Wi-Fi radio, "D0" answers the preset's identity and
        // "B0" at least 28 characters.
        EXPECT_EQ(wire.Board("D0"), preset.identity);
        EXPECT_GE(wire.Board("B0").size(), 28u);
    }
    // Each of these presets must exist exactly once.
    for (const char* needed :
         {"wifi-temperature", "wifi-general", "wifi-counter", "wifi-beacon", "wifi-humidity",
          "wifi-analog-counter", "wifi-analog", "wifi-dual-analog", "wifi-analog-b",
          "wifi-dual-analog-b", "wifi-extended-single-fa", "wifi-extended-dual-fb", "wifi-password",
          "wifi-ccx", "digi-xsc", "no-radio", "co2"}) {
        EXPECT_EQ(names.count(needed), 1u) << needed;
    }
}

TEST(Scenarios, JsonFilesStartFromAPreset) {
    TScenario s;
    EXPECT_EQ(ScenarioFromJson(R"({"base": "co2", "name": "lab", "firmware": "2.45b",
        "radioSettings": {"wlan.ssid": "Lab"}, "password": "service", "seed": 9,
        "networks": [{"ssid": "Lab", "channel": 3, "security": "OPEN"}],
        "faults": [{"kind": "bad-crc", "target": "board", "after": 2, "count": 1}]})",
                               s),
              "");
    EXPECT_EQ(s.name, "lab");
    EXPECT_TRUE(s.hasElement);
    EXPECT_EQ(s.firmware, "2.45b");
    EXPECT_EQ(s.radioSettings["wlan.ssid"], "Lab");
    // Keys the JSON leaves out keep the base preset's values.
    EXPECT_EQ(s.radioSettings["wlan.phrase"], "sensors-2024");  // kept from the base
    // The password is held as hexadecimal text, not as the characters given.
    EXPECT_EQ(s.password.substr(0, 14), "73657276696365");
    ASSERT_EQ(s.networks.size(), 1u);
    EXPECT_EQ(s.networks[0].channel, 3);
    ASSERT_EQ(s.faults.size(), 1u);
    EXPECT_EQ(s.faults[0].kind, TSimFaultKind::BadCrc);
    EXPECT_EQ(s.faults[0].after, 2);

    struct TBad {
        const char* json;
        const char* error;
    };
    const TBad bad[] = {
        {"[1]", "not a JSON object"},
        {R"({"base": "nothing"})", "unknown base scenario \"nothing\""},
        {R"({"radio": "carrier-pigeon"})", "unknown radio \"carrier-pigeon\""},
        {R"({"faults": [{"kind": "gremlins"}]})", "unknown fault kind \"gremlins\""},
        {R"({"memory": {"x": "00"}})", "memory block \"x\" needs"},
        {R"({"identity": "D0Z"})", "identity must be hexadecimal text"},
        {R"({"blocks": {"A2": "0G"}})", "block \"A2\" needs"},
    };
    for (const auto& b : bad) {
        // A fresh scenario for each bad input; the error only has to contain the listed text.
        TScenario untouched;
        EXPECT_NE(ScenarioFromJson(b.json, untouched).find(b.error), std::string::npos) << b.json;
    }
    // An unreadable file path and an unknown preset name give different errors.
    EXPECT_NE(LoadScenario("/nonexistent/x.json", s).find("Cannot read scenario file"),
              std::string::npos);
    EXPECT_NE(LoadScenario("nonexistent", s).find("Unknown scenario"), std::string::npos);
}

}  // namespace

namespace {

TEST(StateDump, ShowsWhatTheSensorHoldsSavedAndUnsaved) {
    TSimWire wire("co2");
    ASSERT_TRUE(wire.EnterCommandMode());
    // The radio setting is changed but never saved, and ReleaseLine turns the transmitter off, so
    // the dump must show working and saved apart.
    wire.Radio("set wlan ssid Unsaved");
    wire.ReleaseLine();
    wire.Board("A3010A0B0C");
    wire.Board("AE");
    // "A 20" goes to the open pass-through and shows up as the element's signalFilter.
    wire.Exchange("A 20\r\n", "\r\n");

    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromStdString(wire.Sensor().StateJson()));
    ASSERT_TRUE(doc.isObject());
    const QJsonObject state = doc.object();
    EXPECT_EQ(state["scenario"].toString(), "co2");
    EXPECT_EQ(state["board"].toObject()["blocks"].toObject()["A2"].toString(), "010A0B0C");
    EXPECT_TRUE(state["board"].toObject()["passThroughOpen"].toBool());
    const QJsonObject wifi = state["wifi"].toObject();
    EXPECT_EQ(wifi["working"].toObject()["wlan.ssid"].toString(), "Unsaved");
    EXPECT_EQ(wifi["saved"].toObject()["wlan.ssid"].toString(), "PlantFloor");
    EXPECT_FALSE(wifi["transmitterOn"].toBool());
    EXPECT_EQ(state["element"].toObject()["signalFilter"].toInt(), 20);

    const std::string path = ::testing::TempDir() + "sim-state.json";
    // WriteState returns an empty string on success and writes exactly StateJson; a missing folder
    // gives a non-empty error.
    EXPECT_EQ(wire.Sensor().WriteState(path), "");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), wire.Sensor().StateJson());
    EXPECT_NE(wire.Sensor().WriteState("/nonexistent-folder/state.json"), "");
}

}  // namespace
