// The picture of the connect-time test's chart for docs/screenshots: 20 cycles of the test
// against a virtual sensor (in virtual time) whose radio now and then fails to associate,
// drawn as the Tools page draws them. Run by scripts/screenshots.sh under Xvfb.
#include <qcustomplot.h>
#include <QApplication>
#include <cstdio>
#include <memory>

#include "core/clock.h"
#include "device/device_ids.h"
#include "device/media_usb.h"
#include "device/virtual_ftdi_driver.h"
#include "engine/cmd_resp_task.h"
#include "engine/radio_select.h"
#include "frontend/pages/connect_time_chart.h"
#include "model/radio_type.h"
#include "operations/task_runner.h"
#include "operations/tool_operations.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"

namespace {
// Counted through Stats().AllCycles(), so the loop ends after 20 cycles whatever their outcomes.
constexpr int kCycles = 20;
constexpr int kJoinMs = 5000;
// The wifi-temperature preset with seed 11, plus a radio fault of kind no-association with
// probability 0.1.
const char* const kScenario = R"({"base": "wifi-temperature", "seed": 11,
    "faults": [{"kind": "no-association", "target": "radio", "probability": 0.1}]})";
}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tools-screenshots FOLDER\n");
        return 2;
    }
    TScenario scenario;
    const std::string error = ScenarioFromJson(kScenario, scenario);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    VirtualClock clock(100000);
    ScopedClock scopedClock(clock);
    TVirtualSensor sensor(scenario);
    TVirtualFtdiDriver driver;
    driver.PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), &sensor);
    TMediaUSB media(driver);
    if (media.Open(0) != 1) {
        return 1;
    }
    clock.Advance(kJoinMs);
    TCmdRespTask toolTask(media);
    std::unique_ptr<TModemTask> radio;
    SelectRadioTask(radio, rtWifi, media, {&toolTask});
    toolTask.SetRadioTask(radio.get());

    TConnectTimeChart chart;
    // Fixes the picture at 720 by 360 pixels.
    chart.resize(720, 360);
    TToolOperations tools(toolTask);
    TCycleOutcome last;
    // Called at each cycle end. Joined cycles are plotted with connect and packet times and the
    // running average, and failed ones as failures. Every outcome, including Poll, is kept in last
    // for the loop.
    tools.CycleEnded = [&](const TCycleOutcome& outcome) {
        last = outcome;
        if (outcome.Kind == TCycleOutcome::Joined) {
            chart.AddCycle(outcome.Cycle.Number, outcome.Cycle.ConnectSeconds,
                           outcome.Cycle.PacketSeconds, tools.Stats().Average());
        } else if (outcome.Kind == TCycleOutcome::Failed) {
            chart.AddFailedCycle(outcome.Cycle.Number, outcome.Cycle.ConnectSeconds);
        }
    };
    TQueryRequest request;
    request.DeviceType = scenario.deviceType;
    request.RadioType = rtWifi;
    tools.BeginConnectTest(request, /*sendPacket=*/true);
    bool newCycle = true;
    // Each pass starts a cycle and runs it synchronously, then moves virtual time by the delay the
    // outcome asks for. After a Poll outcome, newCycle is false, so the next StartCycle continues
    // the same cycle instead of beginning a new one.
    while (tools.Stats().AllCycles() < kCycles) {
        tools.StartCycle(newCycle);
        RunTaskToEnd(toolTask);
        clock.Advance(last.NextDelayMs);
        newCycle = last.Kind != TCycleOutcome::Poll;
    }
    // The test ends and the port closes before drawing; the chart already holds every point.
    tools.EndConnectTest();
    media.Close();

    // Shown and given events first so that the plot has its real size, then replotted before the
    // grab.
    chart.show();
    QApplication::processEvents();
    chart.Plot()->replot();
    const QString file = QString(argv[1]) + "/connect-time-test.png";
    const bool saved = chart.grab().save(file);
    std::fprintf(stderr, "%s %s\n", saved ? "Saved" : "Could not save",
                 file.toLocal8Bit().constData());
    return saved ? 0 : 1;
}
