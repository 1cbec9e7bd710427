// Status, Info and the network scan against the virtual sensor, for every radio generation.
#include <QDateTime>

#include "core/text_utils.h"
#include "engine/sensor_identity.h"
#include "codecs/network_scan.h"
#include "operations/query_operations.h"
#include "operations_fixture.h"

namespace {

// The tool task beside the fixture's two command tasks.
class QueryOperationsTest : public OperationsTest {
  protected:
    // Unlike Reload, pulls the previous device only when one was plugged in, since device_ is 0
    // before the first load; the scenario is kept in scenario_ for the expected values.
    void LoadQuery(const TScenario& scenario) {
        media_.Close();
        if (device_ != 0) {
            driver_.Pull(device_);
        }
        scenario_ = scenario;
        Load(scenario_);
        // The tool task gets the radio task Load chose, like the fixture's two command tasks.
        toolTask_.SetRadioTask(radio_.get());
        // Long enough for the radio to join and get its address.
        clock_.Advance(5000);
    }
    void LoadQuery(const std::string& name) {
        TScenario scenario;
        ASSERT_EQ(LoadScenario(name, scenario), "");
        LoadQuery(scenario);
    }

    // Each request takes the fixture's current device type, radio type and settings, so a settings
    // change made before a query, as in InfoShowsTheCcxVersionWhenAsked, reaches it.
    TQueryRequest Request() const {
        TQueryRequest request;
        request.DeviceType = deviceType_;
        request.RadioType = radioType_;
        request.Settings = settings_;
        return request;
    }
    // Each query starts on the tool task and runs it to the end on the virtual clock before its
    // outcome is read.
    TStatusOutcome Status(bool restart = false) {
        queries_.StartStatus(Request(), restart);
        RunTaskToEnd(toolTask_);
        return queries_.LastStatus();
    }
    TInfoOutcome Info() {
        queries_.StartInfo(Request());
        RunTaskToEnd(toolTask_);
        return queries_.LastInfo();
    }
    TScanOutcome Scan() {
        queries_.StartScan(Request());
        RunTaskToEnd(toolTask_);
        return queries_.LastScan();
    }

    // The battery texts of the scenario's board numbers at the current date.
    std::string BatteryLife() const {
        // Three decimals and a percent sign: 1000 reports sent of a 400000 capacity give 100 −
        // 0.25, shown as 99.750%.
        char text[32];
        std::snprintf(text, sizeof text, "%3.3f%%",
                      100.0 - 100.0 * scenario_.reportsSent / scenario_.batteryCapacity);
        return text;
    }

    TScenario scenario_;
    TCmdRespTask toolTask_{media_};
    TQueryOperations queries_{toolTask_};
};

// A failed load is only a non-fatal expectation, so the test goes on with whatever scenario came
// back.
TScenario Generation(int v) {
    TScenario scenario;
    EXPECT_EQ(LoadScenario("wifi-v" + std::to_string(v), scenario), "");
    return scenario;
}

// The mode a technician's choice of each simulated security kind gives, by generation: the
// oldest layouts carry no security column.
TAuthenType ChosenMode(const std::string& kind, int v) {
    if (v < 4) {
        return atOpen;
    }
    if (kind == "OPEN") {
        return atOpen;
    }
    if (kind == "WEP") {
        return atWEP;
    }
    if (kind == "WPA") {
        return atWPAPSK;
    }
    if (kind == "WPA-ENT") {
        // WPA-ENT reads as WPA2 enterprise from version 10 on and as WPA-PSK in versions 4 to 9.
        return v >= 10 ? atWPA2Enterprise : atWPAPSK;
    }
    if (kind == "WPA2-ENT") {
        return atWPA2Enterprise;
    }
    return atWPA2PSK;  // WPA2, MIXED
}

}  // namespace

TEST_F(QueryOperationsTest, StatusOfEveryGeneration) {
    // Generations 1 to 16 load one after another on the same fixture, and each is asked both with
    // and without a restart.
    for (int v = 1; v <= 16; ++v) {
        SCOPED_TRACE("version number " + std::to_string(v));
        LoadQuery(Generation(v));
        for (const bool restart : {false, true}) {
            SCOPED_TRACE(restart ? "with restart" : "without restart");
            const TStatusOutcome outcome = Status(restart);
            ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
            ASSERT_TRUE(outcome.Wifi);
            const TWifiStatusInfo& s = outcome.WifiStatus;
            // The oldest radios are asked 500 ms after their restart: joined, but DHCP has
            // not given them an address yet.
            const bool addressed = !(restart && v < 2);
            EXPECT_EQ(s.DHCP, "ON");
            EXPECT_EQ(s.IP, addressed ? scenario_.leaseIp : "failed");
            EXPECT_EQ(s.Mask, addressed ? scenario_.leaseMask : "0.0.0.0");
            EXPECT_EQ(s.GW, addressed ? scenario_.leaseGateway : "0.0.0.0");
            // From version 9 on, the DNS line is reported but its value is empty.
            EXPECT_EQ(s.DNS, v == 7 || v == 8 ? scenario_.leaseDns : "");
            EXPECT_EQ(outcome.WifiLines.DNS, v >= 7);
            EXPECT_EQ(s.ResolvedIP, "");
            EXPECT_EQ(s.Connection, "Assoc/Authen - Connected");
            EXPECT_EQ(s.RSSI, "-48 dBm");
            EXPECT_EQ(s.Channel, "6");
            EXPECT_EQ(s.DHCPLease, "");
            // Versions 1 and 2 show no battery estimate.
            EXPECT_EQ(s.EstBattLife, v >= 3 ? BatteryLife() : "");
            EXPECT_EQ(s.DeviceType, TDeviceType::UsbProgrammer);
            EXPECT_EQ(s.SensorKind.Kind, skTemperature);
            EXPECT_EQ(outcome.Facts.SerialNumber, "C4B3A2E1");
        }
    }
}

TEST_F(QueryOperationsTest, StatusShowsDestinationAndCachedLease) {
    TScenario scenario = Generation(14);
    // An ip.dhcp of "3" makes Status report DHCP as CACHE together with a lease end.
    scenario.radioSettings["ip.dhcp"] = "3";
    // A named destination without the factory's backup name ("backup2").
    scenario.radioSettings["dns.name"] = "collector";
    scenario.radioSettings["dns.backup"] = "collector2";
    LoadQuery(scenario);
    // The lease end must fall between 86399 and 86460 seconds from this moment: one day, with a
    // minute of slack for the run.
    const QDateTime before = QDateTime::currentDateTime();
    const TStatusOutcome outcome = Status();
    ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
    EXPECT_EQ(outcome.WifiStatus.DHCP, "CACHE");
    EXPECT_EQ(outcome.WifiStatus.ResolvedIP, scenario.hostAddress);
    const QDateTime lease = QDateTime::fromString(
        QString::fromStdString(outcome.WifiStatus.DHCPLease), "MM/dd/yyyy hh:mm:ss");
    EXPECT_GE(before.secsTo(lease), 86400 - 1);
    EXPECT_LE(before.secsTo(lease), 86400 + 60);
}

TEST_F(QueryOperationsTest, RadioThatNeverAssociates) {
    for (const int v : {2, 6, 9, 14}) {
        SCOPED_TRACE("version number " + std::to_string(v));
        TScenario scenario = Generation(v);
        // With no networks the radio never associates, so every field shows the radio's failure or
        // zero text.
        scenario.networks.clear();
        LoadQuery(scenario);
        const TStatusOutcome outcome = Status();
        ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
        const TWifiStatusInfo& s = outcome.WifiStatus;
        EXPECT_EQ(s.Connection, "failed");
        EXPECT_EQ(s.DHCP, "failed");
        EXPECT_EQ(s.IP, "0.0.0.0");
        EXPECT_EQ(s.Mask, "0.0.0.0");
        EXPECT_EQ(s.GW, "0.0.0.0");
        EXPECT_EQ(s.Channel, "none");
        EXPECT_EQ(s.RSSI, "0 dBm");
    }
}

TEST_F(QueryOperationsTest, DigiAndNoRadioStatusShowTheBattery) {
    for (const char* name : {"digi-xsc", "digi-zigbee", "no-radio"}) {
        SCOPED_TRACE(name);
        LoadQuery(name);
        const TStatusOutcome outcome = Status();
        ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
        EXPECT_FALSE(outcome.Wifi);
        EXPECT_EQ(outcome.DigiStatus.EstBattLife, BatteryLife());
        // Expected expiry is remaining reports times the transmit period in seconds, over 86400
        // seconds a day; for example 8640 reports left at 300 s give 2592000 s, or 30 days. The
        // int64_t keeps large products from overflowing int.
        const QDate expires =
            QDate::currentDate().addDays((scenario_.batteryCapacity - scenario_.reportsSent) *
                                         int64_t{scenario_.transmitPeriod} / 86400);
        // The shown date may differ from the computed one by a day either way.
        EXPECT_NEAR(QDate::fromString(QString::fromStdString(outcome.DigiStatus.EstBattExpired),
                                      "MM/dd/yyyy")
                        .daysTo(expires),
                    0, 1);
    }
}

TEST_F(QueryOperationsTest, ScanOfEveryGeneration) {
    for (int v = 1; v <= 16; ++v) {
        SCOPED_TRACE("version number " + std::to_string(v));
        LoadQuery(Generation(v));
        const TScanOutcome outcome = Scan();
        ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
        // The scan reports the generation number as its firmware version.
        EXPECT_EQ(outcome.FirmwareVersion, v);
        const auto& expected = scenario_.networks;
        ASSERT_EQ(outcome.Networks.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            // Rows are compared by index, so the scan must keep the scenario's order.
            SCOPED_TRACE(expected[i].ssid + " " + expected[i].security);
            const TNetworkView& row = outcome.Networks[i];
            EXPECT_EQ(row.SSID, expected[i].ssid);
            // The MAC is shown in upper case whatever case the scenario gives.
            EXPECT_EQ(row.MAC, UpperCase(expected[i].mac));
            EXPECT_EQ(row.Channel, expected[i].channel);
            EXPECT_EQ(row.RSSI, expected[i].rssi);
            EXPECT_EQ(NetworkSecurityType(row, v), ChosenMode(expected[i].security, v));
            // Only version 9 fills the info column, with "infra".
            EXPECT_EQ(row.Info, v == 9 ? "infra" : "");
        }
        // The same network name on two channels stays; repeats of one access point do not.
        const TNetworkList filtered = FilterNetworks(outcome.Networks);
        // Filtering must drop nothing, so the scenario's list holds no repeated access point.
        EXPECT_EQ(filtered.size(), expected.size());
    }
}

TEST_F(QueryOperationsTest, ScanWithoutNetworks) {
    for (const int v : {2, 6, 9, 14}) {
        SCOPED_TRACE("version number " + std::to_string(v));
        TScenario scenario = Generation(v);
        scenario.networks.clear();
        LoadQuery(scenario);
        const TScanOutcome outcome = Scan();
        ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
        EXPECT_TRUE(outcome.Networks.empty());
    }
}

TEST_F(QueryOperationsTest, InfoOfWifiExtendedAndDigiSensors) {
    struct Case {
        const char* scenario;
        std::string sensorVersion;
        std::string radioVersion;
        std::string probe;
        bool calibration;
    };
    // Only the extended sensor shows a probe serial and calibration dates.
    const std::vector<Case> cases = {
        {"wifi-temperature", "v51 (D0330CAF)", "4.41 Build r1057, Jan 06 2014 on RN-171", "",
         false},
        {"wifi-v9", "v51 (D0330CAF)", "2.20 Build r1057, Jan 06 2014 on RN-131", "", false},
        {"wifi-extended-single-fa", "v102 (FA0066AF)", "4.41 Build r1057, Jan 06 2014 on RN-171",
         "PRB10442", true},
        {"digi-xsc", "v51 (D0330CAF)", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        LoadQuery(c.scenario);
        const TInfoOutcome outcome = Info();
        ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
        const TSensorInfoView& view = outcome.View;
        EXPECT_EQ(view.SensorVersion, c.sensorVersion);
        EXPECT_EQ(view.RadioVersion, c.radioVersion);
        // Only Wi-Fi radios show a MAC; the Digi case expects empty text.
        EXPECT_EQ(view.MAC, radioType_ == rtWifi ? UpperCase(scenario_.mac) : "");
        EXPECT_EQ(view.SerialNumber, SensorSerialNumber(scenario_.boardId, false));
        // The serial hint must be non-empty; its text is not pinned.
        EXPECT_NE(view.SerialHint, "");
        EXPECT_EQ(view.ProbeSerialShown, !c.probe.empty());
        EXPECT_EQ(view.Info.ProbeSerialNumber, c.probe);
        EXPECT_EQ(view.CalibrationShown, c.calibration);
        if (c.calibration) {
            EXPECT_EQ(view.Info.CalibAt, "11/14/2023");
            EXPECT_EQ(view.Info.CalibBy, "J. Smith");
            EXPECT_EQ(view.Info.NextCalibBy, "11/13/2024");
        }
    }
}

TEST_F(QueryOperationsTest, InfoOfEveryGeneration) {
    for (int v = 1; v <= 16; ++v) {
        SCOPED_TRACE("version number " + std::to_string(v));
        LoadQuery(Generation(v));
        const TInfoOutcome outcome = Info();
        ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
        const TSensorInfoView& view = outcome.View;
        EXPECT_TRUE(view.RadioLinesEnabled);
        EXPECT_EQ(view.MAC, UpperCase(scenario_.mac));
        // The version text is built from the scenario's firmware and module names, so each
        // generation's text follows its scenario.
        EXPECT_EQ(view.RadioVersion,
                  scenario_.firmware + " Build r1057, Jan 06 2014 on " + scenario_.module);
        EXPECT_EQ(view.SensorVersion, "v51 (D0330CAF)");
        EXPECT_EQ(view.SerialNumber, "C4B3A2E1");
        EXPECT_EQ(view.Info.CCXVersion, "");  // "UseDisplayCCX" is off
    }
}

TEST_F(QueryOperationsTest, InfoShowsTheCcxVersionWhenAsked) {
    // Set before any load, so every Request() in the loop carries it.
    settings_.Codec.UseDisplayCCX = true;
    // A CCX-capable radio shows its version, a generation 14 radio shows "not supported", and a
    // Digi radio shows nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"wifi-ccx", "1.05"},
        {"wifi-v14", "not supported"},
        {"digi-xsc", ""},
    };
    for (const auto& [scenario, shown] : cases) {
        SCOPED_TRACE(scenario);
        LoadQuery(scenario);
        const TInfoOutcome outcome = Info();
        ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
        EXPECT_EQ(outcome.View.Info.CCXVersion, shown);
    }
}

TEST_F(QueryOperationsTest, FailuresEndWithTheTaskErrorAndBanner) {
    TScenario scenario = Generation(14);
    // The radio never enters command mode, so Status and Scan both fail on this one loaded
    // scenario.
    scenario.faults.push_back({TSimFaultKind::NoCommandMode, TSimFaultTarget::Radio});
    LoadQuery(scenario);
    const TStatusOutcome status = Status();
    EXPECT_FALSE(status.Succeeded);
    // The outcome keeps the task's own error beside its text, which carries the same "Cannot Find
    // Sensor: " banner that is written to the log.
    EXPECT_TRUE(status.TaskError.Failed());
    EXPECT_NE(status.Error.find("Cannot Find Sensor: "), std::string::npos) << status.Error;
    // Scan runs on the same faulty radio, without a reload.
    const TScanOutcome scan = Scan();
    EXPECT_FALSE(scan.Succeeded);
    EXPECT_NE(Log().find("  Status Error Cannot Find Sensor: "), std::string::npos);
    EXPECT_NE(Log().find("  Scan Error "), std::string::npos);
}

// Over a faulty line a scan either fails with an error text or lists only networks that are
// there: a row cut off, garbled or preceded by noise gives no row. Each fault strikes once, at
// every reply of the radio in turn.
TEST_F(QueryOperationsTest, ScanOverAFaultyLineListsNoGarbage) {
    const TSimFaultKind kinds[] = {TSimFaultKind::TruncateReply, TSimFaultKind::StrayBytes,
                                   TSimFaultKind::DropReply};
    // Each fault is placed after reply 0 through 15 in turn.
    constexpr int kRadioReplies = 16;
    int shortened = 0;
    for (const int v : {2, 6, 9, 14}) {
        for (const TSimFaultKind kind : kinds) {
            // 4 generations × 3 fault kinds × 16 positions give 192 freshly loaded scans.
            for (int after = 0; after < kRadioReplies; ++after) {
                SCOPED_TRACE("version number " + std::to_string(v) + ", " + FaultKindName(kind) +
                             " after " + std::to_string(after));
                TScenario scenario = Generation(v);
                TSimFault fault;
                fault.kind = kind;
                fault.target = TSimFaultTarget::Radio;
                fault.after = after;
                fault.count = 1;
                scenario.faults.push_back(fault);
                LoadQuery(scenario);
                const TScanOutcome outcome = Scan();
                // A failed scan needs only some error text; its networks are not checked.
                if (!outcome.Succeeded) {
                    EXPECT_FALSE(outcome.Error.empty());
                    continue;
                }
                // Counts scans that succeeded with fewer rows than the scenario lists, meaning the
                // fault removed rows.
                if (outcome.Networks.size() < scenario.networks.size()) {
                    ++shortened;
                }
                for (const TNetworkView& row : outcome.Networks) {
                    // A row is known only when its SSID, upper-case MAC, channel and RSSI all
                    // match one access point of the scenario.
                    const bool known = std::any_of(
                        scenario.networks.begin(), scenario.networks.end(),
                        [&](const TSimAccessPoint& ap) {
                            return row.SSID == ap.ssid && row.MAC == UpperCase(ap.mac) &&
                                   row.Channel == ap.channel && row.RSSI == ap.rssi;
                        });
                    EXPECT_TRUE(known) << row.SSID << " " << row.MAC;
                }
            }
        }
    }
    // Some of the struck scans were cut short and still listed only real networks.
    EXPECT_GT(shortened, 0);
}

// The newer radios send a test packet to the destination during a Status; a destination that
// does not answer leaves the radio's status to be shown.
TEST_F(QueryOperationsTest, StatusOfARadioWhoseDestinationDoesNotAnswer) {
    TScenario scenario = Generation(14);
    scenario.radioSettings["ip.host"] = "192.168.1.99";
    LoadQuery(scenario);
    const TStatusOutcome outcome = Status();
    ASSERT_TRUE(outcome.Succeeded) << outcome.Error;
    // The connection and the leased IP still show, even though the destination does not answer.
    EXPECT_EQ(outcome.WifiStatus.Connection, "Assoc/Authen - Connected");
    EXPECT_EQ(outcome.WifiStatus.IP, scenario.leaseIp);
    // The unanswered test packet writes no status error to the log.
    EXPECT_EQ(Log().find("Status Error"), std::string::npos);
}
