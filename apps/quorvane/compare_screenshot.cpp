// A picture of the compare view for docs/screenshots: the pages of a temperature sensor after
// a few edits against the sensor as retrieved and a saved setup. Run by
// scripts/screenshots.sh under Xvfb.
#include <QApplication>
#include <cstdio>

#include "frontend/dialogs/compare_dlg.h"
#include "model/radio_type.h"
#include "model/security.h"
#include "model/sensor_kind.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: compare-screenshot FILE\n");
        return 2;
    }
    TSensorSetup read;
    read.DeviceType = TDeviceType::UsbProgrammer;
    read.SensorKind = {skTemperature, 0, 0, true, rtWifi, false, 0, false};
    read.Network.SSID = "PlantFloor";
    read.Network.AuthenType = atWPA2PSK;
    read.Network.Phrase = "floor phrase 7";
    read.Network.Destination = "10.0.0.5";
    read.Network.DestinationPort = "6767";
    read.TransmitPeriod = 300;
    read.LoggingPeriod = 60;
    read.IDLocation = "Freezer 2";
    read.AlarmChannelInfo[0] = {1, true, 30.0, 60, true, -10.0, 60};

    TSensorSetup pages = read;
    pages.Network.SSID = "Warehouse7";
    pages.Network.Phrase = "warehouse key";
    pages.TransmitPeriod = 900;
    pages.IDLocation = "Dock 3";
    pages.AlarmChannelInfo[0].HighValue = 25.0;

    TSensorSetup saved = pages;
    saved.TransmitPeriod = 1800;

    TCompareDlg dialog(pages, {{"Sensor (last Retrieve)", read}, {"Saved setup \"Dock\"", saved}});
    dialog.show();
    QApplication::processEvents();
    const bool ok = dialog.grab().save(argv[1]);
    std::fprintf(stderr, "%s %s\n", ok ? "Saved" : "Could not save", argv[1]);
    return ok ? 0 : 1;
}
