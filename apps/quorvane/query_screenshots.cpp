// Pictures of the Status page and the Available Networks dialog for docs/screenshots: a Status
// and a scan of a virtual sensor (in virtual time), shown as the window shows them. Run by
// scripts/screenshots.sh under Xvfb.
#include <QApplication>
#include <QTableWidget>
#include <cstdio>
#include <memory>

#include "core/clock.h"
#include "device/device_ids.h"
#include "device/media_usb.h"
#include "device/virtual_ftdi_driver.h"
#include "engine/cmd_resp_task.h"
#include "engine/radio_select.h"
#include "frontend/dialogs/wifi_networks_dialog.h"
#include "frontend/pages/status_page.h"
#include "frontend/user_messages.h"
#include "model/radio_type.h"
#include "operations/query_operations.h"
#include "operations/task_runner.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"

namespace {
// Virtual milliseconds that pass after the port opens and before any query is sent.
constexpr int kJoinMs = 5000;

// Shows the widget and processes pending events so that it is laid out and painted, then grabs it
// and reports whether the file was written.
bool Save(QWidget& widget, const QString& file) {
    widget.show();
    QApplication::processEvents();
    const bool saved = widget.grab().save(file);
    std::fprintf(stderr, "%s %s\n", saved ? "Saved" : "Could not save",
                 file.toLocal8Bit().constData());
    return saved;
}
}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: query-screenshots FOLDER [SCENARIO]\n");
        return 2;
    }
    const QString folder = argv[1];
    TScenario scenario;
    // With no scenario argument, the "wifi-v14" preset is used; LoadScenario returns empty text on
    // success.
    const std::string error = LoadScenario(argc > 2 ? argv[2] : "wifi-v14", scenario);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // Installed for this scope, so the sensor's time moves only through Advance calls and the run
    // never waits in real time.
    VirtualClock clock(100000);
    ScopedClock scopedClock(clock);
    TVirtualSensor sensor(scenario);
    TVirtualFtdiDriver driver;
    // Plugged in under the serial number of the scenario's device type; Open returns 1 on success.
    driver.PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), &sensor);
    TMediaUSB media(driver);
    if (media.Open(0) != 1) {
        return 1;
    }
    clock.Advance(kJoinMs);
    TCmdRespTask toolTask(media);
    std::unique_ptr<TModemTask> radio;
    // Chooses the Wi-Fi radio task on the same media; toolTask is then given it so that the
    // queries can reach the radio.
    SelectRadioTask(radio, rtWifi, media, {&toolTask});
    toolTask.SetRadioTask(radio.get());
    TQueryOperations queries(toolTask);
    TQueryRequest request;
    request.DeviceType = scenario.deviceType;
    request.RadioType = rtWifi;

    // Each query is started and then run to its end synchronously, so LastStatus and LastScan are
    // complete when they are read.
    queries.StartStatus(request, false);
    RunTaskToEnd(toolTask);
    TStatusPage statusPage;
    statusPage.ShowWifiStatus(queries.LastStatus().WifiStatus, queries.LastStatus().WifiLines);
    bool saved = Save(statusPage, folder + "/status-page.png");

    queries.StartScan(request);
    RunTaskToEnd(toolTask);
    TMessageBoxes messages;
    // The dialog is filled from the scan's firmware version and lines, just as the window builds
    // it.
    TWiFiNetworksDlg dialog(queries.LastScan().FirmwareVersion, queries.LastScan().Lines, messages);
    dialog.SetHelpContext(kFindNetworksHelpContext, nullptr);
    dialog.findChild<QTableWidget*>("sgNetworks")->selectRow(0);
    // Save comes first in the expression, so the second picture is always attempted, and an
    // earlier failure still counts.
    saved = Save(dialog, folder + "/available-networks.png") && saved;
    media.Close();
    return saved ? 0 : 1;
}
