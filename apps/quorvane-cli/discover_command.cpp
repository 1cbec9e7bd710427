#include "discover_command.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "cli_session.h"
#include "core/address.h"
#include "core/text_utils.h"
#include "discovery/device_types.h"
#include "discovery/udp_disc_pass.h"

namespace {

constexpr int kRequestPeriodMs = 5000;
constexpr const char* kCannotOpen = "Cannot open UDP port!";

QString Q(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Keeps one record per device (same serial and name), the latest in the place of the first.
void Remember(std::vector<TUDPDiscResp>& devices, const TUDPDiscResp& record) {
    for (TUDPDiscResp& known : devices) {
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
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string address = Trim(line);
        if (address.empty() || address[0] == '#') {
            continue;
        }
        if (!IsValidIp(address)) {
            return "scan list line " + std::to_string(number) + ": not an IPv4 address";
        }
        addresses.push_back(QHostAddress(IpToNumber(address)).toString().toStdString());
    }
    if (addresses.empty()) {
        return "the scan list holds no address";
    }
    return "";
}

std::string DevicesJson(const std::vector<TUDPDiscResp>& devices) {
    QJsonArray rows;
    for (const TUDPDiscResp& d : devices) {
        rows.append(QJsonObject{{"Type", DeviceTypeCaption(d.DevType)},
                                {"DevType", d.DevType},
                                {"ID", Q(d.ID)},
                                {"IP", Q(d.IP)},
                                {"PeerIP", Q(d.PeerIP)},
                                {"PeerPort", d.PeerPort},
                                {"NoSens", d.NoSens},
                                {"CmdP", d.CmdP},
                                {"HP", d.HP},
                                {"UDPP", d.UDPP},
                                {"Mac", Q(d.Mac)},
                                {"Loc", Q(std::string(1, d.Loc))},
                                {"Ver", Q(d.Ver)}});
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Indented).toStdString();
}

int RunDiscoverCommand(const TDiscoverOptions& options, std::string& out, std::string& err) {
    std::vector<std::string> addresses;
    if (!options.ScanListFile.empty()) {
        std::ifstream in(options.ScanListFile, std::ios::binary);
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
    const TDiscMode mode = options.Multicast               ? TDiscMode::dmMulticast
                           : !options.ScanListFile.empty() ? TDiscMode::dmScanList
                                                           : TDiscMode::dmBroadcast;
    // As the Discover window: the port, else the next one.
    auto exchange = std::make_unique<TUDP_Disc_Pass>(mode);
    if (exchange->Open(options.Port) <= 0) {
        exchange = std::make_unique<TUDP_Disc_Pass>(mode);
        if (exchange->Open(static_cast<uint16_t>(options.Port + 1)) <= 0) {
            err = std::string("quorvane-cli: ") + kCannotOpen;
            return kExitFailed;
        }
    }
    std::vector<TUDPDiscResp> devices;
    QObject receiver;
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
    QTimer::singleShot(options.Seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    exchange->Close();
    QCoreApplication::sendPostedEvents(&receiver);
    if (!exchange->LastSendError().empty()) {
        err = "quorvane-cli: discovery request not sent: " + exchange->LastSendError();
    }
    out = DevicesJson(devices);
    return kExitOk;
}
