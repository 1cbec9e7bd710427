// quorvane-cli as a technician runs it: real time, a simulated sensor or sensor-sim on a
// pseudo-terminal, Quorvane's setup and data folders in a temporary folder.
#include "cli_fixture.h"

// Each case gives the expected exit status and a text that stderr must contain. Usage mistakes
// exit 2, while a port with no device behind it exits 3.
TEST_F(CliTest, UsageErrorsAndNoDevice) {
    struct Case {
        QStringList arguments;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{}, 2, "no command given"},
        {{"fly"}, 2, "unknown command \"fly\""},
        {{"--radio", "fm", "retrieve"}, 2, "unknown radio type \"fm\""},
        {{"update"}, 2, "update needs one setup file"},
        {{"diff", "a", "b"}, 2, "diff needs one setup file"},
        {{"--port", "/a", "--simulate", "b", "retrieve"}, 2, "cannot be used together"},
        {{"--simulate", "no-such-scenario", "retrieve"}, 2, ""},
        {{"--port", "/nonexistent/tty", "identify"}, 3, "No USB Programmer or device connected!"},
    };
    for (const Case& c : cases) {
        const TRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString() << "\n" << run.err;
        // An empty expected text matches any stderr, since find("") returns 0, so the
        // unknown-scenario case checks only its status.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // Failures write only to stderr, which leaves stdout empty for scripts that read it.
        EXPECT_EQ(run.out, "");
    }
}

// The identity gives both a name and a numeric code for the device type and the sensor kind, plus
// a caption for display.
TEST_F(CliTest, IdentifyPrintsTheSensorsIdentity) {
    const TRun run = Cli({"--simulate", "wifi-temperature", "identify"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject identity = Json(run.out);
    EXPECT_EQ(identity["schema"].toInt(), 1);
    EXPECT_EQ(identity["device_type"].toString(), "usb_programmer");
    EXPECT_EQ(identity["device_type_code"].toInt(), 1);
    EXPECT_EQ(identity["sensor_kind"].toString(), "temperature");
    EXPECT_EQ(identity["sensor_kind_code"].toInt(), 3);
    EXPECT_EQ(identity["sensor_kind_caption"].toString(), "Temperature");
    EXPECT_EQ(identity["sensor_version"].toString(), "D0330CAF");
    EXPECT_EQ(identity["radio_version"].toString(), "4.41");
    EXPECT_EQ(identity["mac_address"].toString(), "00:06:66:2A:41:7C");
}

// retrieve prints the setup as JSON and also appends to the output log in the data folder, which
// lives under the fixture's temporary folder.
TEST_F(CliTest, RetrieveAndSetupFileChecksOnASimulatedSensor) {
    const TRun retrieve = Cli({"--simulate", "wifi-temperature", "retrieve"});
    ASSERT_EQ(retrieve.status, 0) << retrieve.err;
    const QJsonObject setup = Json(retrieve.out);
    EXPECT_EQ(setup["TransmitPeriod"].toInt(), 300);
    EXPECT_EQ(setup["Network"].toObject()["SSID"].toString(), "PlantFloor");
    EXPECT_EQ(setup["SensorKind"].toObject()["Kind"].toInt(), 3);
    const std::string log = TempFolder::Read(folder_.File("data/OutputLog.txt"));
    EXPECT_NE(log.find("Retrieve Finished"), std::string::npos);

    // A truncated JSON file is a usage error with status 2, the same status as a value the setup
    // rules refuse.
    const TRun notJson =
        Cli({"--simulate", "wifi-temperature", "update", WriteFile("a.json", "{\"Trans").c_str()});
    EXPECT_EQ(notJson.status, 2);
    // 601 is not an accepted transmit period. The refusal names the file path first and then the
    // field.
    const TRun badValue = Cli({"--simulate", "wifi-temperature", "update",
                               WriteFile("b.json", "{\"TransmitPeriod\": 601}").c_str()});
    EXPECT_EQ(badValue.status, 2);
    EXPECT_NE(badValue.err.find("b.json: TransmitPeriod: Must select a Transmit Period!\n"),
              std::string::npos)
        << badValue.err;
}

// What an update of a file would change, and nothing for the sensor's own setup.
TEST_F(CliTest, DiffShowsWhatAnUpdateWouldChange) {
    // Feeding retrieve's own output back to diff must find nothing, giving status 0 and empty
    // output.
    const TRun retrieve = Cli({"--simulate", "wifi-temperature", "retrieve"});
    ASSERT_EQ(retrieve.status, 0) << retrieve.err;
    const TRun same = Cli(
        {"--simulate", "wifi-temperature", "diff", WriteFile("same.json", retrieve.out).c_str()});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");

    // Nested keys are reported as dotted paths, each with its old and new value around "->".
    const TRun changed = Cli({"--simulate", "wifi-temperature", "diff",
                              WriteFile("changed.json", R"({"TransmitPeriod": 600,
                                  "Network": {"SSID": "Office", "Phrase": "new phrase"}})")
                                  .c_str()});
    // Differences found: 1, as diff(1) says.
    ASSERT_EQ(changed.status, 1) << changed.err;
    EXPECT_NE(changed.out.find("TransmitPeriod: 300 -> 600\n"), std::string::npos) << changed.out;
    EXPECT_NE(changed.out.find("Network.SSID: PlantFloor -> Office\n"), std::string::npos);
    // A pass phrase shows as eight asterisks on both sides whatever its value, and the next check
    // proves the new phrase itself is never printed.
    EXPECT_NE(changed.out.find("Network.Phrase: ******** -> ********\n"), std::string::npos)
        << changed.out;
    EXPECT_EQ(changed.out.find("new phrase"), std::string::npos);

    // What the update refuses is no difference it would make: the same refusal, and nothing
    // printed.
    for (const auto& [json, refusal] : std::vector<std::pair<std::string, std::string>>{
             {R"({"TransmitPeriod": 901})", "TransmitPeriod: Must select a Transmit Period!"},
             {R"({"Hysteresis": 500})", "Hysteresis: Value Out of Range!"},
             {R"({"Network": {"SSID": "Plant\rreboot"}})",
              "Network.SSID: Must not hold the control character 0x0D!"}}) {
        // Every case overwrites the same file name. diff and update must refuse it with status 2
        // and with identical stderr, and diff prints nothing on stdout.
        const std::string file = WriteFile("refused.json", json);
        const TRun diff = Cli({"--simulate", "wifi-temperature", "diff", file.c_str()});
        const TRun update = Cli({"--simulate", "wifi-temperature", "update", file.c_str()});
        EXPECT_EQ(diff.status, 2) << json;
        EXPECT_EQ(diff.out, "");
        // The whole of stderr is one line: the file path, a colon, then the dotted field and its
        // refusal.
        EXPECT_EQ(diff.err, file + ": " + refusal + "\n");
        EXPECT_EQ(update.status, 2);
        EXPECT_EQ(update.err, diff.err);
    }
}

// Help goes to stdout with status 0 and an empty stderr. It must name both the password file
// option and the environment variable.
TEST_F(CliTest, HelpAndVersion) {
    const TRun help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: quorvane-cli", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--password-file FILE"), std::string::npos);
    EXPECT_NE(help.out.find("QUORVANE_PASSWORD"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const TRun version = Cli({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version line is compared exactly, trailing newline included.
    EXPECT_EQ(version.out, "quorvane-cli 2.18\n");
}

// Secrets stay out of retrieve's output unless asked for, and never appear as asterisks.
TEST_F(CliTest, RetrieveShowsSecretsOnlyWhenAsked) {
    // Without --show-secrets the Phrase key is left out entirely rather than masked, so neither
    // the value nor asterisks appear anywhere in the output.
    const TRun hidden = Cli({"--simulate", "wifi-temperature", "retrieve"});
    ASSERT_EQ(hidden.status, 0) << hidden.err;
    EXPECT_FALSE(Json(hidden.out)["Network"].toObject().contains("Phrase"));
    EXPECT_EQ(hidden.out.find("sensors-2024"), std::string::npos);
    EXPECT_EQ(hidden.out.find("**"), std::string::npos);
    // --show-secrets, given before the command, brings the phrase back as plain text.
    const TRun shown = Cli({"--simulate", "wifi-temperature", "--show-secrets", "retrieve"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(Json(shown.out)["Network"].toObject()["Phrase"].toString(), "sensors-2024");
}

// The sensor password from a file, the environment or (visible to others) the command line.
TEST_F(CliTest, SensorPasswordFromFileOrEnvironment) {
    // The right file succeeds even with its trailing newline, so the line end is not taken as part
    // of the password.
    const std::string right = WriteFile("right.txt", "service\n");
    const std::string wrong = WriteFile("wrong.txt", "wrong\n");
    const std::string edit = WriteFile("edit.json", R"({"TransmitPeriod": 600})");
    struct Case {
        QStringList options;
        QString variable;
        int status;
    };
    // Each case gives the options, the value handed to Cli as its third argument, and the status.
    // A wrong file beats a right value and fails with 1. A file together with --password, or a
    // file that does not exist, is a usage error with 2.
    const std::vector<Case> cases = {
        {{"--password-file", QString::fromStdString(right)}, "", 0},
        {{}, "service", 0},
        {{"--password", "service"}, "", 0},
        {{"--password-file", QString::fromStdString(wrong)}, "service", 1},
        {{}, "wrong", 1},
        {{"--password-file", QString::fromStdString(right), "--password", "service"}, "", 2},
        {{"--password-file", QString::fromStdString(folder_.File("none.txt"))}, "", 2},
    };
    for (const Case& c : cases) {
        // The options go before the command, and every case runs the same update against the
        // wifi-password scenario.
        const QStringList arguments = QStringList{"--simulate", "wifi-password"} + c.options +
                                      QStringList{"update", QString::fromStdString(edit)};
        const TRun run = Cli(arguments, 60000, c.variable);
        EXPECT_EQ(run.status, c.status) << arguments.join(' ').toStdString() << "\n" << run.err;
        // The password must never show up in stderr, whatever the outcome.
        EXPECT_EQ(run.err.find("service"), std::string::npos) << run.err;
        if (c.status == 1) {
            // The sensor refused the password: said as such, not as a sensor switched off.
            EXPECT_EQ(run.err, "Find Sensor Version Error: Login failed: Invalid password!\n");
        }
    }
}

TEST_F(CliTest, FailuresEndWithTheErrorTextShownToTheUser) {
    // A drop-reply fault on the board leaves the sensor silent. The expected text keeps the \r\n
    // breaks of the message shown to the user and ends with a single \n.
    const std::string silentBoard = WriteFile(
        "silent.json",
        R"({"base": "wifi-temperature", "faults": [{"kind": "drop-reply", "target": "board"}]})");
    const TRun silent = Cli({"--simulate", silentBoard.c_str(), "retrieve"});
    EXPECT_EQ(silent.status, 1);
    EXPECT_EQ(silent.err,
              "Sensor is possibly powered off or does not support this radio type!\r\nPlease "
              "disconnect USB Programmer, turn on the sensor, wait 5 seconds, connect USB "
              "Programmer\r\nor check radio type.\n");

    // A pull-cable fault gives a USB Programmer error instead of the powered-off message above.
    const std::string pulled = WriteFile(
        "pulled.json",
        R"({"base": "wifi-temperature", "faults": [{"kind": "pull-cable", "after": 12}]})");
    const TRun cable = Cli({"--simulate", pulled.c_str(), "retrieve"});
    EXPECT_EQ(cable.status, 1);
    EXPECT_NE(cable.err.find("USB Programmer Error"), std::string::npos) << cable.err;
}

// sensor-sim keeps its state between runs of the tool: an Update changes it and a Retrieve
// reads the change back.
TEST_F(CliTest, UpdateThroughAPseudoTerminal) {
    // sensor-sim creates the link path as its pseudo-terminal and is given a path for its state
    // dump.
    const std::string link = folder_.File("ttyQV");
    const std::string state = folder_.File("state.json");
    QProcess sim;
    sim.start(SENSOR_SIM_EXE,
              {"--scenario", "wifi-temperature", "--link", QString::fromStdString(link),
               "--state-out", QString::fromStdString(state)});
    // The loop polls up to 100 times at 50 ms, about 5 seconds, for the link to appear before the
    // assert fails.
    for (int i = 0; i < 100 && !QFile::exists(QString::fromStdString(link)); ++i) {
        QThread::msleep(50);
    }
    ASSERT_TRUE(QFile::exists(QString::fromStdString(link))) << "sensor-sim did not start";

    // Refused before the cable is opened: the field is named and nothing reaches the sensor.
    const std::string longSsid =
        WriteFile("long.json", R"({"Network": {"SSID": ")" + std::string(300, 's') + "\"}}");
    const TRun refused =
        Cli({"--port", link.c_str(), "--radio", "wifi", "update", longSsid.c_str()});
    EXPECT_EQ(refused.status, 2);
    // The refusal names the file, the dotted field and the 32-character limit, and nothing is
    // printed on stdout.
    EXPECT_EQ(refused.err, longSsid + ": Network.SSID: Too long: at most 32 characters!\n");
    EXPECT_EQ(refused.out, "");

    const std::string edited = WriteFile(
        "edit.json",
        R"({"TransmitPeriod": 900, "Network": {"SSID": "Line 2", "Phrase": "new secret"}})");
    // The update over a real port names the radio with --radio wifi, and it prints only
    // Configured! on success.
    const TRun update = Cli({"--port", link.c_str(), "--radio", "wifi", "update", edited.c_str()});
    EXPECT_EQ(update.status, 0) << update.err;
    EXPECT_EQ(update.out, "Configured!\n");
    // This retrieve has no --radio. It reads back through the same link what the update wrote,
    // since sensor-sim keeps its state between runs of the tool.
    const TRun retrieve = Cli({"--port", link.c_str(), "--show-secrets", "retrieve"});
    ASSERT_EQ(retrieve.status, 0) << retrieve.err;
    const QJsonObject setup = Json(retrieve.out);
    EXPECT_EQ(setup["TransmitPeriod"].toInt(), 900);
    EXPECT_EQ(setup["Network"].toObject()["SSID"].toString(), "Line 2");
    EXPECT_EQ(setup["Network"].toObject()["Phrase"].toString(), "new secret");

    // The state file is read only after sensor-sim has been terminated and has finished.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(10000));
    QFile file(QString::fromStdString(state));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject dump = QJsonDocument::fromJson(file.readAll()).object();
    // The dump uses sensor-sim's own keys: the board's transmitPeriod, and the saved wlan.ssid
    // under wifi.
    EXPECT_EQ(dump["board"].toObject()["transmitPeriod"].toInt(), 900);
    EXPECT_EQ(dump["wifi"].toObject()["saved"].toObject()["wlan.ssid"].toString(), "Line 2");
    // The update log line holds the sensor kind caption, the sensor version and the radio version
    // as comma-separated fields, the same values identify reports.
    const std::string updateLog = TempFolder::Read(folder_.File("data/UpdateLog.txt"));
    EXPECT_NE(updateLog.find(",Temperature,D0330CAF,4.41,"), std::string::npos) << updateLog;
}

TEST_F(CliTest, StatusInfoAndScanPrintTheirRecords) {
    const TRun status = Cli({"--simulate", "wifi-temperature", "status"});
    ASSERT_EQ(status.status, 0) << status.err;
    const QJsonObject s = Json(status.out);
    EXPECT_EQ(s["connection"].toString(), "Assoc/Authen - Connected");
    EXPECT_EQ(s["ip_address"].toString(), "192.168.1.57");
    EXPECT_EQ(s["channel"].toInt(), 6);
    EXPECT_EQ(s["rssi_dbm"].toInt(), -48);
    EXPECT_DOUBLE_EQ(s["battery_life_percent"].toDouble(), 99.76);
    EXPECT_EQ(s["serial_number"].toString(), "C4B3A2E1");
    EXPECT_EQ(s["device_type"].toString(), "usb_programmer");
    // The key is present with a null value; a missing key would give an undefined value, and
    // isNull would fail.
    EXPECT_TRUE(s["dhcp_lease_ends"].isNull());

    // For the digi radio the status still reports battery life but has no ip_address key at all.
    const TRun digi = Cli({"--simulate", "digi-xsc", "--radio", "digi", "status"});
    ASSERT_EQ(digi.status, 0) << digi.err;
    EXPECT_DOUBLE_EQ(Json(digi.out)["battery_life_percent"].toDouble(), 99.76);
    EXPECT_FALSE(Json(digi.out).contains("ip_address"));

    // info on an extended scenario adds probe and calibration fields. radio_version is the leading
    // part of radio_version_full.
    const TRun info = Cli({"--simulate", "wifi-extended-single-fa", "info"});
    ASSERT_EQ(info.status, 0) << info.err;
    const QJsonObject i = Json(info.out);
    EXPECT_EQ(i["probe_serial_number"].toString(), "PRB10442");
    EXPECT_EQ(i["calibrated_by"].toString(), "J. Smith");
    EXPECT_EQ(i["calibrated_on"].toString(), "2023-11-14");
    EXPECT_EQ(i["radio_version"].toString(), "4.41");
    EXPECT_EQ(i["radio_version_full"].toString(), "4.41 Build r1057, Jan 06 2014 on RN-171");

    const TRun scan = Cli({"--simulate", "wifi-temperature", "scan"});
    ASSERT_EQ(scan.status, 0) << scan.err;
    const QJsonArray rows = Json(scan.out)["networks"].toArray();
    // scan warns on stderr that the sensor needs a power cycle or restart to reconnect, while the
    // rows go to stdout.
    EXPECT_NE(scan.err.find("To reconnect either power cycle or restart device."),
              std::string::npos);
    ASSERT_EQ(rows.size(), 5);
    // Strongest first within an access point; access points by address, highest first.
    EXPECT_EQ(rows[0].toObject()["mac_address"].toString(), "00:1A:2B:3C:4D:66");
    EXPECT_EQ(rows[0].toObject()["ssid"].toString(), "PlantFloor");
    EXPECT_EQ(rows[0].toObject()["channel"].toInt(), 11);
    EXPECT_EQ(rows[0].toObject()["security"].toString(), "WPA2-PSK");
    // Security is given both as text and as its numeric code.
    EXPECT_EQ(rows[0].toObject()["security_code"].toInt(), 4);
    EXPECT_EQ(rows[0].toObject()["rssi_dbm"].toInt(), -75);
    // Nothing secret reaches the output: the radio's pass phrase stays on the sensor.
    for (const TRun* run : {&status, &info, &scan}) {
        // The scenario's pass phrase must be absent from the output of all three commands.
        EXPECT_EQ(run->out.find("sensors-2024"), std::string::npos);
    }
}
