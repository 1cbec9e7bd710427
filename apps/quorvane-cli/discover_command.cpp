/*
 * Finds devices on the network over UDP. RunDiscoverCommand reads an optional scan list, opens a
 * discovery exchange in multicast, scan-list or broadcast mode, and lets replies arrive through a
 * Qt event loop for the requested seconds. Each reply reaches a listener that merges it into one
 * vector through Remember, so a device that answers several requests is listed once, in the place
 * of its first answer. DevicesOutput then turns that vector into JSON records or a four-column
 * table.
 */
#include "discover_command.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "cli_session.h"
#include "core/address.h"
#include "core/text_utils.h"
#include "discovery/device_types.h"
#include "discovery/udp_disc_pass.h"
#include "output_format.h"
#include "sensor_records.h"

namespace {

// Used only in broadcast and multicast modes, which repeat requests; scan-list mode sends a single
// request cycle for each address.
constexpr int kRequestPeriodMs = 5000;
constexpr const char* kCannotOpen = "Cannot open UDP port!";

// Keeps one record per device (same serial and name), the latest in the place of the first.
void Remember(std::vector<TUDPDiscResp>& devices, const TUDPDiscResp& record) {
    for (TUDPDiscResp& known : devices) {
        // A match needs both the serial (Mac) and the name. A device that answers under a new name
        // is therefore added as a second record.
        if (known.Mac == record.Mac && known.ID == record.ID) {
            known = record;
            return;
        }
    }
    devices.push_back(record);
}

}  // namespace

std::string ReadScanList(const std::string& text, std::vector<std::string>& addresses) {
    std::istringstream lines(text);
    std::string line;
    // Blank and "#" lines are still counted, so an error names the actual line of the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string address = Trim(line);
        if (address.empty() || address[0] == '#') {
            continue;
        }
        if (!IsValidIp(address)) {
            return "scan list line " + std::to_string(number) + ": not an IPv4 address";
        }
        // Each address is converted through IpToNumber and stored in QHostAddress's own text form.
        // Addresses are appended to whatever the vector already holds.
        addresses.push_back(QHostAddress(IpToNumber(address)).toString().toStdString());
    }
    // A list that holds only blank or comment lines is refused, just like an empty file.
    if (addresses.empty()) {
        return "the scan list holds no address";
    }
    return "";
}

std::string DevicesOutput(const std::vector<TUDPDiscResp>& devices, bool json) {
    std::vector<TOutputRecord> rows;
    for (const TUDPDiscResp& d : devices) {
        TOutputRecord row;
        const std::string family = DeviceTypeCaption(d.DevType);
        // The family's caption as a name: "Gateway" is "gateway"; "???" is "unknown".
        row.Enum("type", d.DevType == 0 || family == "???" ? "unknown" : LowerCase(family),
                 d.DevType);
        row.Text("name", d.ID);
        // The device's own address or host name, as it says.
        row.Text("address", d.IP);
        row.Text("peer_address", d.PeerIP);
        row.Integer("peer_port", d.PeerPort);
        row.Integer("sensor_count", d.NoSens);
        row.Integer("cmd_port", d.CmdP);
        row.Integer("hp_port", d.HP);
        row.Integer("udp_port", d.UDPP);
        // The device's serial number, which is its hardware address where it has one.
        row.Text("serial_number", d.Mac);
        row.OptionalText("mac_address", MacAddressValue(d.Mac));
        // Loc is a single character, and it is wrapped into a one-character text.
        row.OptionalText("location", TextOrNull(std::string(1, d.Loc)));
        row.OptionalText("version", TextOrNull(d.Ver));
        rows.push_back(std::move(row));
    }
    // The Discover window's columns.
    static const std::vector<TOutputColumn> kColumns = {{"type", "TYPE"},
                                                        {"name", "NAME"},
                                                        {"serial_number", "SERIAL NO"},
                                                        {"address", "IP ADDR / HOSTNAME"}};
    return ListOutput("devices", kColumns, rows, json);
}

int RunDiscoverCommand(const TDiscoverOptions& options, bool json, std::string& out,
                       std::string& err) {
    std::vector<std::string> addresses;
    if (!options.ScanListFile.empty()) {
        std::ifstream in(options.ScanListFile, std::ios::binary);
        // An unreadable scan list is a usage error, and no socket is opened.
        if (!in) {
            err = "quorvane-cli: cannot read the scan list " + options.ScanListFile;
            return kExitUsage;
        }
        std::stringstream content;
        content << in.rdbuf();
        const std::string error = ReadScanList(content.str(), addresses);
        if (!error.empty()) {
            err = "quorvane-cli: " + error;
            return kExitUsage;
        }
    }
    // --multicast takes precedence, so a scan list given together with it is read and checked but
    // its addresses are not used.
    const TDiscMode mode = options.Multicast               ? TDiscMode::dmMulticast
                           : !options.ScanListFile.empty() ? TDiscMode::dmScanList
                                                           : TDiscMode::dmBroadcast;
    // As the Discover window: the port, else the next one.
    auto exchange = std::make_unique<TUDP_Disc_Pass>(mode);
    if (exchange->Open(options.Port) <= 0) {
        exchange = std::make_unique<TUDP_Disc_Pass>(mode);
        // The second attempt uses a fresh exchange; a port of 65535 wraps to 0 in this cast.
        if (exchange->Open(static_cast<uint16_t>(options.Port + 1)) <= 0) {
            err = std::string("quorvane-cli: ") + kCannotOpen;
            return kExitFailed;
        }
    }
    std::vector<TUDPDiscResp> devices;
    QObject receiver;
    // The lambda captures devices by reference, so devices must outlive the listener until Close
    // and the posted-event flush below.
    exchange->AddListener(&receiver, [&devices](const TUDPDiscResp& r) { Remember(devices, r); });
    if (mode == TDiscMode::dmScanList) {
        for (const std::string& address : addresses) {
            exchange->SetTarget(address);
            exchange->SendRequestCycle();
        }
    } else {
        exchange->Start(kRequestPeriodMs);
    }
    QEventLoop loop;
    // The event loop delivers replies until the timer quits it after options.Seconds seconds.
    QTimer::singleShot(options.Seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    exchange->Close();
    // Replies already posted to the receiver are delivered after Close, so they are still
    // remembered.
    QCoreApplication::sendPostedEvents(&receiver);
    // A send error is reported on err, but the exit status stays kExitOk and the devices that did
    // answer are printed.
    if (!exchange->LastSendError().empty()) {
        err = "quorvane-cli: discovery request not sent: " + exchange->LastSendError();
    }
    out = DevicesOutput(devices, json);
    return kExitOk;
}
