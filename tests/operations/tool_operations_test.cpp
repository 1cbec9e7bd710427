// The connectivity tools and the maintenance commands against the virtual sensor.
#include <QJsonArray>

#include "operations/advanced_tools.h"
#include "operations/connect_time_stats.h"
#include "operations/tool_operations.h"
#include "operations_fixture.h"

namespace {

class ToolsTest : public OperationsTest {
  protected:
    // Loads the named scenario, then applies the optional JSON on top of it by naming that
    // scenario as "base". A failed ASSERT here returns only from this helper, not from the test.
    // The tool task gets the new radio before the clock moves, so the 5000 ms advance runs against
    // the scenario just loaded.
    void LoadTool(const std::string& name, const std::string& json = "") {
        TScenario scenario;
        ASSERT_EQ(LoadScenario(name, scenario), "");
        if (!json.empty()) {
            ASSERT_EQ(ScenarioFromJson("{\"base\":\"" + name + "\"," + json + "}", scenario), "");
        }
        Load(scenario);
        toolTask_.SetRadioTask(radio_.get());
        // Long enough for the radio to join and get its address.
        clock_.Advance(5000);
    }

    // Builds a request from the fixture's current settings on every call, so a test that changes
    // settings_ before LoadTool affects every later operation. DataFolder points at the temporary
    // folder that Report() reads.
    TQueryRequest Request() const {
        TQueryRequest request;
        request.DeviceType = deviceType_;
        request.RadioType = radioType_;
        request.Settings = settings_;
        request.DataFolder = folder_.Path();
        return request;
    }

    // The outcome is filled only by the PingEnded callback while RunTaskToEnd drives the task. If
    // the task ends without calling it, the default-constructed outcome is returned.
    TPingOutcome Ping(TPingTarget target, const std::string& address,
                      const std::string& destination = "") {
        TPingOutcome outcome;
        tools_.PingEnded = [&outcome](const TPingOutcome& o) { outcome = o; };
        tools_.StartPing({Request(), target, address, destination});
        RunTaskToEnd(toolTask_);
        return outcome;
    }

    // Follows the same pattern as Ping: StartContactDest only queues the work, and RunTaskToEnd
    // runs it until the ContactEnded callback has stored the outcome.
    TContactOutcome Contact() {
        TContactOutcome outcome;
        tools_.ContactEnded = [&outcome](const TContactOutcome& o) { outcome = o; };
        tools_.StartContactDest(Request());
        RunTaskToEnd(toolTask_);
        return outcome;
    }

    // Runs cycles of the connect-time test as the window's timer would, until count cycles
    // ended (joined or failed).
    std::vector<TCycleOutcome> ConnectCycles(int count, bool sendPacket) {
        // ended collects only cycles that reached Joined or Failed; cycles that ended in a Poll
        // are not kept.
        std::vector<TCycleOutcome> ended;
        TCycleOutcome last;
        tools_.CycleEnded = [&last](const TCycleOutcome& o) { last = o; };
        tools_.BeginConnectTest(Request(), sendPacket);
        bool newCycle = true;
        // The guard caps the loop at 1000 rounds, so a cycle that keeps polling cannot hang the
        // test. It then returns fewer than count outcomes.
        for (int guard = 0; guard < 1000 && static_cast<int>(ended.size()) < count; ++guard) {
            tools_.StartCycle(newCycle);
            RunTaskToEnd(toolTask_);
            // Advances the clock by the delay the last outcome asked for, as the window's timer
            // would. For example, a joined cycle in the sensor test asks for 2000 ms.
            clock_.Advance(last.NextDelayMs);
            // After a Poll the next StartCycle continues the same cycle; any other outcome starts
            // a new one.
            newCycle = last.Kind != TCycleOutcome::Poll;
            if (last.Kind == TCycleOutcome::Joined || last.Kind == TCycleOutcome::Failed) {
                ended.push_back(last);
            }
        }
        tools_.EndConnectTest();
        return ended;
    }

    // Each call replaces the request on the one shared advanced_ object. The password given here
    // is what a protected sensor is logged into with.
    TAdvancedTools& Advanced(const std::string& password = "") {
        TAdvancedToolsRequest request;
        request.DeviceType = deviceType_;
        request.RadioType = radioType_;
        request.Settings = settings_;
        request.Password = password;
        advanced_.SetRequest(request);
        return advanced_;
    }

    // Reads the virtual sensor's "board" state, where the maintenance cases check log entries,
    // calibrations and blocks.
    QJsonObject Board() const { return State()["board"].toObject(); }
    // Reads the parameters report that the destination and connect-time tests write into the data
    // folder.
    std::string Report() const { return TempFolder::Read(folder_.File("SensorParameters.txt")); }

    // Members initialise in declaration order, so toolTask_ exists before tools_ and advanced_
    // bind to it. All three share the one task and media.
    TCmdRespTask toolTask_{media_};
    TToolOperations tools_{toolTask_};
    TAdvancedTools advanced_{toolTask_};
};

// ---- Ping from the sensor ----

TEST(SensorPingCommand, AddressFormByFirmwareGeneration) {
    // command and error are alternatives: every case with an error expects an empty command.
    struct Case {
        TPingTarget target;
        const char* address;
        const char* destination;
        int v;
        const char* command;
        const char* error;
    } cases[] = {
        {TPingTarget::IpAddress, "10.0.0.1", "", 8, "ping 10 0 0 1", ""},
        {TPingTarget::IpAddress, "10.0.0.1", "", 9, "ping 10.0.0.1", ""},
        {TPingTarget::Destination, "", "192.168.1.10", 8, "ping 192 168 1 10", ""},
        {TPingTarget::Destination, "", "0.0.0.0", 8, "", "Invalid address!"},
        {TPingTarget::Destination, "", "not-an-address", 3, "", "Invalid address!"},
        {TPingTarget::Destination, "", "", 9, "ping h", ""},
        {TPingTarget::Gateway, "", "", 4, "ping g", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(SensorPingCommand(c.target, c.address, c.destination, c.v, error), c.command)
            << c.address << c.destination << " v" << c.v;
        EXPECT_EQ(error, c.error);
    }
}

// Cases are checked by generation. Version 9 accepts the "64 bytes from" form, version 8 the
// "Reply from" form, and version 12 a lower-case "reply from" that is cut at the slash. A v8 reply
// in the v9 form, a timeout alone, or an empty reply all give "Ping Failed!".
TEST(PingResultText, TakesTheLastReplyOfTheGeneration) {
    struct Case {
        const char* reply;
        int v;
        const char* shown;
    } cases[] = {
        {"64 bytes from 10.0.0.1: seq=1", 9, "Reply from 10.0.0.1"},
        {"Reply from 10.0.0.1: time=3 ms\r\n", 8, "Reply from 10.0.0.1"},
        {"Ping try 1 timeout\r\nreply from 10.0.0.7/ok", 12, "reply from 10.0.0.7"},
        {"Reply from 10.0.0.1 without a colon or slash", 5, "Reply from 10.0.0.1 witho"},
        {"Ping try 1 timeout\r\n", 9, "Ping Failed!"},
        {"64 bytes from 10.0.0.1: seq=1", 8, "Ping Failed!"},
        {"", 14, "Ping Failed!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PingResultText(c.reply, c.v), c.shown) << c.reply;
    }
}

TEST_F(ToolsTest, PingFromTheSensor) {
    struct Case {
        const char* scenario;
        TPingTarget target;
        const char* address;
        const char* destination;
        const char* result;
        const char* error;
    } cases[] = {
        {"wifi-temperature", TPingTarget::IpAddress, "192.168.1.10", "", "Reply from 192.168.1.10",
         ""},
        {"wifi-temperature", TPingTarget::Gateway, "", "", "Reply from 192.168.1.1", ""},
        {"wifi-temperature", TPingTarget::Destination, "", "", "Reply from 192.168.1.10", ""},
        {"wifi-temperature", TPingTarget::IpAddress, "10.9.9.9", "", "Ping Failed!", ""},
        {"wifi-v8", TPingTarget::IpAddress, "192.168.1.1", "", "Reply from 192.168.1.1", ""},
        {"wifi-v8", TPingTarget::Destination, "", "0.0.0.0", "", "Invalid address!"},
        {"wifi-v15", TPingTarget::IpAddress, "192.168.1.1", "", "",
         "Ping command is not supported by this radio firmware!"},
        {"wifi-out-of-range", TPingTarget::Gateway, "", "", "",
         "Failed to connect (Assoc/Authen) to the network!"},
    };
    // Every case reloads a scenario and checks that Succeeded is true exactly when no error text
    // is expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // From the second case on, the previous virtual sensor is closed and pulled, so the next
        // LoadTool starts from a fresh device.
        if (device_ != 0) {
            media_.Close();
            driver_.Pull(device_);
        }
        LoadTool(c.scenario);
        const TPingOutcome outcome = Ping(c.target, c.address, c.destination);
        EXPECT_EQ(outcome.Result, c.result);
        EXPECT_EQ(outcome.Error, c.error);
        EXPECT_EQ(outcome.Succeeded, std::string(c.error).empty());
    }
    // The log is shared across all the cases, so both banners must be found somewhere in the whole
    // run.
    EXPECT_NE(Log().find("Ping Finished"), std::string::npos);
    EXPECT_NE(Log().find("Ping Error Invalid address!"), std::string::npos);
}

TEST(CcxTestPacket, WakeByteThenTheEightyByteMessage) {
    // The message is 80 bytes long whatever the arguments. The service form differs from the
    // normal one in its wake byte and in the first and fourth message bytes.
    const TCcxTestPacket packet = CcxTestPacket(0x0421, 8, false);
    EXPECT_EQ(packet.WakeByte, std::string(1, '\0'));
    ASSERT_EQ(packet.Message.size(), 80u);
    EXPECT_EQ(packet.Message.substr(0, 5), std::string("\x00\x04\x21\x08\x4B", 5));
    EXPECT_EQ(packet.Message.substr(5, 4), std::string("\xC3\x3C\x00\x05", 4));
    const TCcxTestPacket service = CcxTestPacket(0x0001, 8, true);
    EXPECT_EQ(service.WakeByte, "\x01");
    EXPECT_EQ(service.Message.substr(0, 5), std::string("\x02\x04\x21\x00\x4B", 5));
}

// ---- Destination test ----

TEST_F(ToolsTest, DestinationTestSuccessTimesTheConnectionAndThePacket) {
    LoadTool("wifi-temperature");
    const TContactOutcome outcome = Contact();
    EXPECT_TRUE(outcome.Succeeded);
    EXPECT_EQ(outcome.Result, "Success");
    EXPECT_EQ(outcome.Error, "");
    // The host answers 40 ms after the packet; the radio's join took 1.6 s.
    EXPECT_NE(outcome.Timings.find("(Connect Time = 1.60 sec)(UDP Packet / ACK resp time = 0."),
              std::string::npos)
        << outcome.Timings;
    EXPECT_NE(outcome.Timings.find(" sec)(-48 dBm)"), std::string::npos) << outcome.Timings;
    EXPECT_EQ(outcome.ChannelAndAp.rfind("(Channel = 6)(AP MAC = ", 0), 0u) << outcome.ChannelAndAp;
    EXPECT_NE(Report().find("ContactDest"), std::string::npos);
    EXPECT_NE(Report().find("Success"), std::string::npos);
}

// Three of these failures are reported as a Result with an empty Error. Only the older v4 radio
// gives an Error, because it cannot run the test at all.
TEST_F(ToolsTest, DestinationTestFailures) {
    struct Case {
        const char* scenario;
        const char* json;
        const char* result;
        const char* error;
    } cases[] = {
        {"wifi-temperature", "\"radioSettings\":{\"ip.host\":\"192.168.1.99\"}",
         "Connected (Assoc/Authen) but no response from host", ""},
        {"wifi-out-of-range", "", "Failed to connect (Assoc/Authen) to the network!", ""},
        {"wifi-v4", "", "", "Sensor does not support this function!"},
        {"digi-xsc", "", "No response from host!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Same reset between cases as in the ping test.
        if (device_ != 0) {
            media_.Close();
            driver_.Pull(device_);
        }
        LoadTool(c.scenario, c.json);
        const TContactOutcome outcome = Contact();
        EXPECT_FALSE(outcome.Succeeded);
        EXPECT_EQ(outcome.Result, c.result);
        EXPECT_EQ(outcome.Error, c.error);
    }
    // Each failure, whether it appears as Result or Error, writes the "Contact Destination Host
    // Error" banner.
    EXPECT_NE(Log().find("Contact Destination Host Error "), std::string::npos);
}

// ---- Connect-time test ----

TEST(ConnectTimeStats, RunningFiguresOverAScriptedSeries) {
    // Each figure is taken over connect plus packet time of the successful cycles only. Cycle 2
    // counts 3.0+1.0=4.0, so the average is (2+4)/2=3.0 and the maximum is 4.0. The failure in
    // cycle 3 changes nothing. Cycle 4 adds 1.5, giving (2+4+1.5)/3=2.5. Cycle 5 adds 4.5, giving
    // 12/4=3.0.
    TConnectTimeStats stats;
    struct Step {
        bool joined;
        double connect;
        double packet;
        double average;
        double minimum;
        double maximum;
    } series[] = {
        {true, 2.0, 0.0, 2.0, 2.0, 2.0}, {true, 3.0, 1.0, 3.0, 2.0, 4.0},
        {false, 0, 0, 3.0, 2.0, 4.0},    {true, 1.5, 0.0, 2.5, 1.5, 4.0},
        {true, 4.0, 0.5, 3.0, 1.5, 4.5},
    };
    int cycle = 0;
    for (const Step& s : series) {
        ++cycle;
        const auto& added = s.joined ? stats.AddSuccess(s.connect, s.packet) : stats.AddFailure();
        // Cycle numbers count failures too, so the fifth step is number 5 even though only four
        // cycles succeeded.
        EXPECT_EQ(added.Number, cycle);
        EXPECT_DOUBLE_EQ(stats.Average(), s.average) << "cycle " << cycle;
        EXPECT_DOUBLE_EQ(stats.Minimum(), s.minimum) << "cycle " << cycle;
        EXPECT_DOUBLE_EQ(stats.Maximum(), s.maximum) << "cycle " << cycle;
    }
    EXPECT_EQ(stats.AllCycles(), 5);
    EXPECT_EQ(stats.Successes(), 4);
    // A failed cycle is drawn as a bar of 15 seconds without a packet time.
    EXPECT_FALSE(stats.Cycles()[2].Succeeded);
    EXPECT_DOUBLE_EQ(stats.Cycles()[2].ConnectSeconds, 15.0);
    // The label always has two decimals, padded to five characters.
    EXPECT_EQ(ConnectTimeLabel(2.5), " 2.50");
}

TEST_F(ToolsTest, ConnectTimeCyclesAgainstTheSensor) {
    LoadTool("wifi-temperature");
    // Each joined cycle sent a packet, so a packet time above zero is expected.
    const auto cycles = ConnectCycles(3, /*sendPacket=*/true);
    ASSERT_EQ(cycles.size(), 3u);
    for (const TCycleOutcome& cycle : cycles) {
        EXPECT_EQ(cycle.Kind, TCycleOutcome::Joined);
        EXPECT_GT(cycle.Cycle.ConnectSeconds, 0.5);
        EXPECT_GT(cycle.Cycle.PacketSeconds, 0.0);
        // After a join the next cycle waits 2000 ms.
        EXPECT_EQ(cycle.NextDelayMs, 2000);
    }
    EXPECT_EQ(tools_.Stats().Successes(), 3);
    EXPECT_NE(Log().find("-->Connect Time:  connect =  "), std::string::npos);
    EXPECT_NE(Log().find("ConnectTimeTest Finished"), std::string::npos);
    EXPECT_NE(Report().find("ConnectTimeTest"), std::string::npos);
}

// A cycle that never joins ends as Failed and is recorded at the fixed 15 seconds used for drawing
// failures.
TEST_F(ToolsTest, ConnectTimeCycleThatNeverJoinsFailsAfterTwelveSeconds) {
    LoadTool("wifi-out-of-range");
    const auto cycles = ConnectCycles(1, /*sendPacket=*/false);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(cycles[0].Kind, TCycleOutcome::Failed);
    EXPECT_DOUBLE_EQ(cycles[0].Cycle.ConnectSeconds, 15.0);
    EXPECT_EQ(tools_.Stats().Successes(), 0);
}

// ---- Maintenance and calibration ----

TEST(AdvancedToolTexts, CommandsAndChecks) {
    // These expectations fix three points of the mapping: 100 gives 3B, 50 gives 1D and 1 gives
    // 00. The test does not state a formula.
    EXPECT_EQ(ContrastCommand(100), "%%FC3B");
    EXPECT_EQ(ContrastCommand(50), "%%FC1D");
    EXPECT_EQ(ContrastCommand(1), "%%FC00");
    struct Rtd {
        const char* reply;
        int channel;
        bool accepted;
    } rtd[] = {
        {"%%AF=07FE0000", 1, true},  {"%%AF=08020000", 1, true}, {"%%AF=07FD0000", 1, false},
        {"%%AF=08030000", 1, false}, {"%%AF=000007FE", 2, true}, {"%%AF=0000XYZW", 2, false},
        {"%%AF=07F", 1, false},
    };
    // Channel 1 reads the first four hex digits after "=", and channel 2 the next four. Only 07FE
    // through 0802 are accepted. Non-hex digits and a reply too short to hold the field are
    // refused.
    for (const Rtd& r : rtd) {
        EXPECT_EQ(RtdZeroPointAccepted(r.reply, r.channel), r.accepted) << r.reply;
    }
    const std::string longText(60, 'A');
    // The first byte is kept and the second becomes 00 for one channel or 2D for two. The
    // 60-character case shows that the text after the prefix is cut to 46 characters.
    EXPECT_EQ(ChannelCountCommand("2D2D0101", 1), "%%F52D000101");
    EXPECT_EQ(ChannelCountCommand(longText, 2), "%%F5AA2D" + std::string(42, 'A'));
    EXPECT_TRUE(ProximityCalibrationSupported("FA0066AF"));
    EXPECT_FALSE(ProximityCalibrationSupported("FA0040AF"));
    EXPECT_FALSE(ProximityCalibrationSupported("FB3300AF"));
    EXPECT_TRUE(RtdCalibrationSupported("D0330CAF"));
    EXPECT_FALSE(RtdCalibrationSupported("D0190CAF"));
    EXPECT_FALSE(RtdCalibrationSupported("D0330CEF"));
    // Each character becomes two hex digits, and the result is padded with zeros to 32 digits.
    // "ab" gives 6162 followed by 28 zeros, while an empty password stays empty.
    EXPECT_EQ(LoginPasswordHex(""), "");
    EXPECT_EQ(LoginPasswordHex("ab"), "6162" + std::string(28, '0'));
}

TEST_F(ToolsTest, BaudRateResetFrom9600) {
    LoadTool("wifi-9600");
    // An empty text means the reset succeeded, and the sensor's saved baud rate becomes 19200.
    EXPECT_EQ(Advanced().ResetBaudRate().Text(), "");
    EXPECT_EQ(State()["wifi"].toObject()["saved"].toObject()["uart.baud"].toString(), "19200");
    const TError again = Advanced().ResetBaudRate();
    // A second reset on a radio already at 19200 reports NotNeeded instead of resending.
    EXPECT_EQ(again.Text(), "Baud rate is correct");
    EXPECT_TRUE(again.Is(TErrorKind::NotNeeded));
}

TEST_F(ToolsTest, MaintenanceCommandsChangeTheSensor) {
    // check is optional; when it is set, it inspects the board after the command, including cases
    // where the command failed.
    struct Case {
        const char* scenario;
        std::function<std::string(TAdvancedTools&)> run;
        const char* error;
        std::function<void(const QJsonObject& board)> check;
    } cases[] = {
        {"wifi-temperature", [](TAdvancedTools& t) { return t.ResetBaudRate().Text(); },
         "Baud rate is correct", nullptr},
        {"wifi-temperature", [](TAdvancedTools& t) { return t.ResetRadio(); }, "", nullptr},
        {"digi-xsc", [](TAdvancedTools& t) { return t.ResetRadio(); }, "Error", nullptr},
        {"wifi-temperature", [](TAdvancedTools& t) { return t.SendClearLog(); }, "",
         [](const QJsonObject& b) { EXPECT_EQ(b["logEntries"].toInt(), 0); }},
        {"digi-xsc", [](TAdvancedTools& t) { return t.SendClearLog(); }, "",
         [](const QJsonObject& b) { EXPECT_EQ(b["logEntries"].toInt(), 0); }},
        {"wifi-temperature", [](TAdvancedTools& t) { return t.SendRtdCalibration(2); },
         "Channel 2 does not exist!", nullptr},
        {"wifi-temperature", [](TAdvancedTools& t) { return t.SendRtdCalibration(1); },
         "RTD Channel 1 does not exist!", nullptr},
        {"wifi-analog-b", [](TAdvancedTools& t) { return t.SendRtdCalibration(1); },
         "RTD Channel 1 does not exist!", nullptr},
        {"wifi-dual-analog", [](TAdvancedTools& t) { return t.SendRtdCalibration(2); }, "",
         [](const QJsonObject& b) {
             EXPECT_EQ(b["rtdCalibrations"].toArray(), (QJsonArray{0, 1}));
         }},
        {"wifi-extended-single-fa", [](TAdvancedTools& t) { return t.SendProximityCalibration(); },
         "", [](const QJsonObject& b) { EXPECT_EQ(b["proximityCalibrations"].toInt(), 1); }},
        {"wifi-extended-single-fb", [](TAdvancedTools& t) { return t.SendProximityCalibration(); },
         "This feature is not supported by this device!", nullptr},
        {"wifi-extended-single-fa", [](TAdvancedTools& t) { return t.SendContrast(100); }, "",
         [](const QJsonObject& b) { EXPECT_EQ(b["blocks"].toObject()["FC"].toString(), "3B"); }},
        {"wifi-temperature", [](TAdvancedTools& t) { return t.SendContrast(50); },
         "This sensor does not have a display.", nullptr},
        {"wifi-password", [](TAdvancedTools& t) { return t.SendContrast(10); }, "Login required!",
         [](const QJsonObject& b) { EXPECT_EQ(b["blocks"].toObject()["FC"].toString(), "1D"); }},
        {"wifi-extended-dual-fb", [](TAdvancedTools& t) { return t.SendChannelCount(1); }, "",
         [](const QJsonObject& b) {
             EXPECT_EQ(b["blocks"].toObject()["F4"].toString().mid(2, 2), "00");
         }},
        {"wifi-extended-single-fa", [](TAdvancedTools& t) { return t.SendChannelCount(2); },
         "Cannot change the number of channels with this sensor!", nullptr},
        {"wifi-temperature", [](TAdvancedTools& t) { return t.SendClearLog(); },
         "Cannot find Sensor", nullptr},
    };
    // The trace prints index before it is incremented, so it counts from zero. The comparison
    // below sees the incremented value, which matches only on the last case.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(index) + " " + c.scenario);
        if (device_ != 0) {
            media_.Close();
            driver_.Pull(device_);
        }
        // The last case's radio never enters command mode.
        LoadTool(c.scenario, ++index == static_cast<int>(std::size(cases))
                                 ? "\"faults\":[{\"kind\":\"no-command-mode\"}]"
                                 : "");
        // Advanced() with no password is used for every case.
        EXPECT_EQ(c.run(Advanced()), c.error);
        if (c.check) {
            c.check(Board());
        }
    }
}

TEST_F(ToolsTest, ContrastOfAProtectedSensorLogsIn) {
    settings_.EnablePassword = true;
    LoadTool("wifi-password");
    // A wrong password fails the login and leaves FC at 1D. The right password then writes 3B.
    EXPECT_EQ(Advanced("wrong").SendContrast(100), "Login failed: Invalid password!");
    EXPECT_EQ(Board()["blocks"].toObject()["FC"].toString(), "1D");
    EXPECT_EQ(Advanced("service").SendContrast(100), "");
    EXPECT_EQ(Board()["blocks"].toObject()["FC"].toString(), "3B");
    // The password never reaches the log.
    EXPECT_EQ(Log().find(LoginPasswordHex("service")), std::string::npos);
}

}  // namespace
