// The picture of the Discover window for docs/screenshots: played devices answer the window's
// requests and the window lists them. Run by scripts/screenshots.sh inside a private network
// namespace (broadcast on loopback), or with --loopback where there is none: the window then
// asks 127.0.0.1 only, as a scan list.
#include <QApplication>
#include <QDeadlineTimer>
#include <QTableWidget>
#include <cstdio>
#include <memory>
#include <vector>

#include "discovery/disc_datagrams.h"
#include "discovery/disc_responder.h"
#include "discovery/udp_disc_pass.h"
#include "frontend/dialogs/discover_dlg.h"
#include "frontend/help_pages.h"
#include "frontend/user_messages.h"

namespace {

// After this many milliseconds the picture is taken with the rows that have arrived, and the exit
// code then reports a failure.
constexpr int kGiveUpMs = 10000;

// Only the type, name, address and MAC vary; every row gets 8 sensors and version "2.1".
TUDPDiscResp Device(uint8_t devType, const char* id, const char* ip, const char* mac) {
    TUDPDiscResp device;
    device.DevType = devType;
    device.ID = id;
    device.IP = ip;
    device.Mac = mac;
    device.NoSens = 8;
    device.Ver = "2.1";
    return device;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    // arguments[1] is the output folder; --loopback is looked for anywhere in the arguments.
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: discover-screenshot FOLDER [--loopback]\n");
        return 2;
    }
    const bool loopbackOnly = arguments.contains("--loopback");
    // Five answers, one of them with a host name in place of an address; the wait below expects
    // this many rows.
    const std::vector<TUDPDiscResp> devices{
        Device(1, "Warehouse North", "192.168.10.21", "00:1A:C2:04:11:7E"),
        Device(3, "Site Manager", "site-mgr.local", "00:1A:C2:00:02:31"),
        Device(2, "Dock Repeater", "192.168.10.35", "00:1A:C2:05:90:0C"),
        Device(1, "Cold Room", "192.168.10.22", "00:1A:C2:04:11:9A"),
        Device(5, "Office Bridge", "192.168.12.2", "00:1A:C2:07:3D:41"),
    };
    TDiscResponder responder(devices);
    const std::string listenError = responder.Listen(
        loopbackOnly ? QHostAddress::LocalHost : QHostAddress::AnyIPv4, kDiscPortB);
    if (!listenError.empty()) {
        std::fprintf(stderr, "%s\n", listenError.c_str());
        return 1;
    }
    TMessageBoxes messages;
    const TDiscoveryFactory factory = [loopbackOnly](TDiscMode mode) {
        auto exchange = std::make_unique<TUDP_Disc_Pass>(mode);
        if (loopbackOnly) {
            exchange->SetTarget("127.0.0.1");
        }
        return exchange;
    };
    const TDiscoverOptions options{loopbackOnly ? TDiscMode::dmScanList : TDiscMode::dmBroadcast,
                                   TDiscoverOptions::kDefaultPort};
    TfrmDiscover dialog(options, factory, messages);
    if (!dialog.Opened()) {
        return 1;
    }
    const THelpPages help(THelpPages::DefaultFolder());
    dialog.SetHelpContext(kDiscoverHelpContext, &help);
    dialog.show();
    // Dereferenced unchecked, so the dialog must hold a QTableWidget named lvFound.
    auto& table = *dialog.findChild<QTableWidget*>("lvFound");
    const QDeadlineTimer deadline(kGiveUpMs);
    // The table fills from network events, so the loop pumps them in 50 ms slices until all
    // devices show or kGiveUpMs runs out.
    while (table.rowCount() < static_cast<int>(devices.size()) && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The second row is selected and given focus so that the picture shows a highlighted row;
    // processEvents lets it repaint before the grab.
    table.selectRow(1);
    table.setFocus();
    QApplication::processEvents();
    const QString file = arguments[1] + "/discover.png";
    const bool saved = dialog.grab().save(file);
    std::fprintf(stderr, "%s %s (%d devices)\n", saved ? "Saved" : "Could not save",
                 file.toLocal8Bit().constData(), table.rowCount());
    // Success needs a saved file and exactly as many rows as played devices.
    return saved && table.rowCount() == static_cast<int>(devices.size()) ? 0 : 1;
}
