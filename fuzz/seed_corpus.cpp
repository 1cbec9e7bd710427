// Writes the seed corpora of the fuzz targets from what the virtual sensor says: the reply
// lists of Retrieve, Status and Info on every preset, the Wi-Fi radio's raw replies, the
// element's replies, saved setups and setup files made from what was read, and discovery
// datagrams. Usage: seed_corpus CORPUS_FOLDER
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "core/clock.h"
#include "device/device_ids.h"
#include "device/media_usb.h"
#include "device/virtual_ftdi_driver.h"
#include "discovery/disc_datagrams.h"
#include "discovery/disc_responder.h"
#include "element/element_cmd_resp_task.h"
#include "element/element_operation.h"
#include "element/element_script.h"
#include "element/ex_wifi_modem_task.h"
#include "engine/cmd_resp_task.h"
#include "engine/line_exchange.h"
#include "engine/modem_task.h"
#include "engine/radio_select.h"
#include "fuzz_lines.h"
#include "model/radio_type.h"
#include "model/setup_json.h"
#include "operations/query_operations.h"
#include "operations/sensor_operations.h"
#include "operations/task_runner.h"
#include "sim/scenario.h"
#include "sim/scenario_radio_type.h"
#include "sim/virtual_sensor.h"
#include "storage/ini_file.h"
#include "storage/saved_setups.h"

namespace {

// Empty until main sets it from the one argument; every seed is written under it, in a subfolder
// named after its fuzz target.
std::string corpusFolder;

// Makes the target's subfolder first, so a target's first seed needs no folder made beforehand. A
// file that cannot be opened ends the whole run with status 1 instead of leaving a corpus with
// gaps.
void WriteSeed(const std::string& target, const std::string& name, const std::string& bytes) {
    const QString folder = QString::fromStdString(corpusFolder + "/" + target);
    QDir().mkpath(folder);
    QFile file(folder + "/" + QString::fromStdString(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Every line gets its "\n", the last one too, which InputLines splits back exactly: {"a","b"}
// gives "a\nb\n" and reads as two lines, with no empty third.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// One preset behind a virtual cable, with the command tasks of Quorvane over it.
struct TBench {
    // The members are built in declaration order, so the driver exists before media binds to it.
    // The sensor is plugged in under its device type's serial number before media.Open(0), so the
    // opened device is this virtual sensor. A beacon has no radio, so it gets rtNone.
    explicit TBench(const TScenario& scenario)
        : sensor(std::make_unique<TVirtualSensor>(scenario)) {
        if (scenario.deviceType == TDeviceType::Beacon) {
            radioType = rtNone;
        } else {
            radioType = RadioTypeOf(scenario);
        }
        driver.PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), sensor.get());
        media.Open(0);
        SelectRadioTask(radio, radioType, media, {&retrieveTask, &toolTask});
        retrieveTask.SetRadioTask(radio.get());
        toolTask.SetRadioTask(radio.get());
        deviceType = scenario.deviceType;
    }
    // Closes the cable before the members that use it are destroyed.
    ~TBench() { media.Close(); }

    // The first line sensor_replies_fuzz reads with sscanf as "device radio firmware newer
    // subtype". For example, device type 2, radio type 1, version 14, newer firmware and kind 0
    // give "2 1 14 1 0". The fuzzer masks each number, so larger values still read.
    std::string Header() const {
        return std::to_string(static_cast<int>(deviceType)) + " " + std::to_string(radioType) +
               " " + std::to_string(radio->VersionNumber()) + " " +
               std::to_string(radio->NewerFirmware() ? 1 : 0) + " " +
               std::to_string(radio->RadioKind()) + "\n";
    }

    TVirtualFtdiDriver driver;
    std::unique_ptr<TVirtualSensor> sensor;
    TMediaUSB media{driver};
    // Retrieve and the queries run on separate tasks over one cable, so each task's Responses keep
    // their own reply list.
    TCmdRespTask retrieveTask{media};
    TCmdRespTask toolTask{media};
    // Filled by SelectRadioTask in the constructor; both command tasks are then pointed at it.
    std::unique_ptr<TModemTask> radio;
    int radioType = rtNone;
    TDeviceType deviceType = TDeviceType::UsbProgrammer;
};

// The reply lists of the queries and the setup as read, in the formats of their targets.
void SeedFromPreset(const TScenario& scenario) {
    TBench bench(scenario);
    TSensorOperations ops(bench.retrieveTask, bench.retrieveTask);
    TRetrieveRequest retrieve;
    retrieve.DeviceType = bench.deviceType;
    retrieve.RadioType = bench.radioType;
    ops.StartRetrieve(retrieve);
    RunTaskToEnd(bench.retrieveTask);
    const TRetrieveOutcome& outcome = ops.LastRetrieve();
    // A failed Retrieve writes no seed at all for the preset, not even Status or Info, since those
    // would have no setup to match.
    if (!outcome.Succeeded) {
        std::fprintf(stderr, "%s: retrieve failed: %s\n", scenario.name.c_str(),
                     outcome.Error.c_str());
        return;
    }
    WriteSeed("sensor_replies_fuzz", "retrieve-" + scenario.name,
              bench.Header() + JoinLines(bench.retrieveTask.Responses()));
    WriteSeed("setup_json_fuzz", scenario.name + ".json", SensorSetupToJson(outcome.Setup));
    const TModemTask* radio = bench.retrieveTask.RadioTask();
    // A preset without a radio task seeds firmware version 0.
    const int version = radio != nullptr ? radio->VersionNumber() : 0;
    // script_builders_fuzz takes data[0] % 17 as the version and an odd data[0] / 17 as Digi. Digi
    // version 5 is therefore 17 + 5 = 22: 22 % 17 is 5 and 22 / 17 is 1, so it reads as Digi.
    const int radioChoice = bench.radioType == rtDigiXSC ? kFuzzFirmwareVersions : 0;
    WriteSeed("script_builders_fuzz", scenario.name + ".json",
              std::string(1, static_cast<char>(radioChoice + version)) +
                  SensorSetupToJson(outcome.Setup));
    // One saved setup of each kind a file, as small as the fuzzer likes its inputs.
    const QString setupsPath = QString::fromStdString(corpusFolder + "/setups.INI.tmp");
    // Removed first so the saved-setups file starts empty and holds only this preset's two setups.
    QFile::remove(setupsPath);
    {
        // The block ends the TIniFile's life before its temporary file is removed below.
        TIniFile setups(setupsPath.toStdString());
        WriteSensorSetup(setups, scenario.name, outcome.Setup, TSavedSetupContext{});
        WriteNetworkSetup(setups, scenario.name + " network", outcome.Setup.Network);
        // The seed is the file's text, not the temporary file, so nothing but the setups reaches
        // the corpus.
        WriteSeed("ini_fuzz", "setup-" + scenario.name + ".INI", setups.Text());
    }
    QFile::remove(setupsPath);

    TQueryOperations queries(bench.toolTask);
    TQueryRequest query;
    query.DeviceType = bench.deviceType;
    query.RadioType = bench.radioType;
    queries.StartStatus(query, false);
    RunTaskToEnd(bench.toolTask);
    WriteSeed("sensor_replies_fuzz", "status-" + scenario.name,
              bench.Header() + JoinLines(bench.toolTask.Responses()));
    queries.StartInfo(query);
    RunTaskToEnd(bench.toolTask);
    WriteSeed("sensor_replies_fuzz", "info-" + scenario.name,
              bench.Header() + JoinLines(bench.toolTask.Responses()));
}

// The Wi-Fi radio's replies as they arrive, echo and prompt included.
void SeedRadioReplies(const TScenario& scenario) {
    TBench bench(scenario);
    // A radio that will not enter command mode writes no raw-reply seeds.
    if (bench.radio->EnterCommandMode(3).Failed()) {
        std::fprintf(stderr, "%s: no command mode\n", scenario.name.c_str());
        return;
    }
    const char* const commands[] = {"ver",      "ls",        "get everything", "scan",
                                    "show net", "show rssi", "get ip",         "show connection"};
    const TEngineVariant variant;
    const ReceiveNotify noNotice;
    for (const char* command : commands) {
        std::string reply;
        // Each command ends with the CR the radio expects. The reply is kept as received, echo and
        // prompt included, which is what radio_replies_fuzz takes as input.
        SendCmd({.media = bench.media, .variant = variant, .onReceiving = noNotice},
                std::string(command) + "\r", reply, {.timeoutMs = 6000});
        std::string name = command;
        // Blanks become dashes in the file name: "get everything" on "wifi-v9" is saved as
        // "wifi-v9-get-everything".
        std::replace(name.begin(), name.end(), ' ', '-');
        WriteSeed("radio_replies_fuzz", scenario.name + "-" + name, reply);
    }
    bench.radio->ExitCommandMode();
}

void SeedElementReplies() {
    TScenario scenario;
    // A non-empty result is an error; without the co2 preset there are no element seeds.
    if (!LoadScenario("co2", scenario).empty()) {
        return;
    }
    TVirtualFtdiDriver driver;
    TVirtualSensor sensor(scenario);
    driver.PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), &sensor);
    TMediaUSB media(driver);
    media.Open(0);
    TExWifiModemTask radio(media);
    TElementCmdRespTask task(media);
    task.SetRadioTask(&radio);
    const std::pair<const char*, TCmdScript (*)()> scripts[] = {
        {"adjust-retrieve", AdjustRetrieveOperationScript},
        {"calib-retrieve", CalibRetrieveOperationScript},
        {"info", InfoOperationScript},
    };
    for (const auto& [name, makeScript] : scripts) {
        // A local copy for the lambda to capture, since a structured binding cannot be captured
        // before C++20.
        TCmdScript (*const make)() = makeScript;
        StartElementOperation(
            task,
            [make](TCmdScript& script) {
                // The callback fills the script and returns an empty string.
                script = make();
                return std::string();
            },
            false);
        // At most 1000 steps, so a script that never ends cannot hang the tool; whatever replies
        // came by then are still written.
        for (int steps = 0; task.State() != TCmdRespTask::TState::Ended && steps < 1000; ++steps) {
            bool done = false;
            task.Step(done);
        }
        WriteSeed("element_fuzz", name, JoinLines(task.Responses()));
    }
    media.Close();
}

void SeedDiscovery() {
    TUDPDiscResp device;
    device.DevType = 1;
    device.IP = "192.168.1.20";
    device.ID = "Gateway 1";
    device.NoSens = 12;
    device.CmdP = 6769;
    device.HP = 80;
    device.UDPP = 6767;
    device.Mac = "00:1A:2B:3C:4D:5E";
    device.Loc = 'L';
    device.Ver = "2.18";
    WriteSeed("discovery_fuzz", "reply", BuildDiscReply(DiscReplyXml(device)));
    // The same record reused with a host name for the IP and an empty ID, seeding the reader's
    // handling of those fields.
    device.DevType = 4;
    device.IP = "manager.local";
    device.ID = "";
    WriteSeed("discovery_fuzz", "reply-named-host", BuildDiscReply(DiscReplyXml(device)));
    WriteSeed("discovery_fuzz", "request", BuildDiscRequest(7));
    WriteSeed("discovery_fuzz", "request-with-port", BuildDiscRequestWithPort(8, 6770));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Exactly one argument, the corpus folder, is accepted; anything else returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_corpus CORPUS_FOLDER\n");
        return 2;
    }
    corpusFolder = argv[1];
    VirtualClock clock(100000);
    // Lives for all of main, so every exchange below runs under the virtual clock.
    ScopedClock scopedClock(clock);

    for (const TScenario& scenario : ScenarioPresets()) {
        // co2 is seeded only through SeedElementReplies, since its replies are the element's, not
        // a Retrieve's.
        if (scenario.deviceType == TDeviceType::None || scenario.name == "co2") {
            continue;
        }
        SeedFromPreset(scenario);
        // Firmware of every generation the radio readers tell apart.
        static const std::set<std::string> radioSeeds = {
            "wifi-v1",  "wifi-v9",         "wifi-v10",        "wifi-v14",
            "wifi-v16", "wifi-enterprise", "wifi-no-networks"};
        if (radioSeeds.count(scenario.name) != 0) {
            SeedRadioReplies(scenario);
        }
    }
    // Lines end in CRLF, as a file left by another program may have them, each key with a
    // different number of fields.
    WriteSeed("ini_fuzz", "ENUMENGR.INI",
              "[Enumerated Engineering Units]\r\n"
              "40=0,0,4095,100,%RH,1,Humidity\r\n"
              "41=409,-40,2047,125,degC\r\n"
              "42=0,0.5,1000,2.5,bar,2\r\n");
    SeedElementReplies();
    SeedDiscovery();
    return 0;
}
