/*
 * Plays a set of made-up devices that answer UDP discovery requests. Arguments are parsed into
 * TResponderOptions, and PlayedDevices builds one reply record per device. TDiscResponder then
 * listens on the bound address and port, optionally joins the multicast group, and the Qt event
 * loop runs until the process ends. The exit status is 0 for --help, 2 for a usage error, and 1
 * when listening or joining fails.
 */
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>
#include <string>
#include <vector>

#include "discovery/device_types.h"
#include "discovery/disc_datagrams.h"
#include "discovery/disc_responder.h"
#include "discovery/udp_multicast.h"

namespace {

// Printed for --help and again after every usage error.
constexpr const char* kUsage =
    "usage: discovery-responder [--devices N] [--bind ADDRESS] [--port P] [--multicast]\n"
    "  Plays N devices (3; 1 to 50) of every family in turn that answer discovery requests\n"
    "  arriving at ADDRESS (127.0.0.1; 0.0.0.0 for every interface, or a group) on port P\n"
    "  (6768).\n"
    "  --multicast also takes requests sent to the group 224.255.255.255.\n"
    "  Every request gets one reply per device, to the port it names (else 6767).\n";

// The defaults match those given in kUsage.
struct TResponderOptions {
    int Devices = 3;
    QHostAddress Bind = QHostAddress::LocalHost;
    uint16_t Port = kDiscPortB;
    bool Multicast = false;
};

// Only up to five plain digits pass, so stoi cannot overflow and signs such as "+5" or "-1" are
// refused; "070" reads as 70. number is written before the range check, so a rejected value is
// still left in it.
bool ReadNumber(const std::string& text, int lowest, int highest, int& number) {
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    number = std::stoi(text);
    return number >= lowest && number <= highest;
}

// An error text naming the option, empty on success.
std::string ParseOptions(const QStringList& args, TResponderOptions& options) {
    // Index 0 is the program name and is skipped.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--multicast") {
            options.Multicast = true;
            continue;
        }
        // Every option except --multicast takes the next argument as its value. An unknown
        // argument in last place therefore reports "unknown option or missing value".
        if (i + 1 >= args.size()) {
            return "unknown option or missing value: " + arg.toStdString();
        }
        const std::string value = args[++i].toStdString();
        int number = 0;
        if (arg == "--devices") {
            // The value goes straight into options.Devices.
            if (!ReadNumber(value, 1, 50, options.Devices)) {
                return "--devices must be a number from 1 to 50";
            }
        } else if (arg == "--port") {
            if (!ReadNumber(value, 1, 65535, number)) {
                return "--port must be a UDP port number from 1 to 65535";
            }
            options.Port = static_cast<uint16_t>(number);
        } else if (arg == "--bind") {
            // Text that is not an address gives a QHostAddress without the IPv4 protocol, so it is
            // refused along with IPv6 addresses.
            options.Bind = QHostAddress(QString::fromStdString(value));
            if (options.Bind.protocol() != QAbstractSocket::IPv4Protocol) {
                return "--bind must be an IPv4 address";
            }
        } else {
            return "unknown option " + arg.toStdString();
        }
    }
    return "";
}

std::vector<TUDPDiscResp> PlayedDevices(int count) {
    std::vector<TUDPDiscResp> devices;
    for (int i = 1; i <= count; ++i) {
        TUDPDiscResp device;
        // Types cycle from 1 to size-1, never using entry 0 of kDeviceTypes. With four entries,
        // devices 1 to 5 get types 1, 2, 3, 1, 2.
        device.DevType = static_cast<uint8_t>(1 + (i - 1) % (kDeviceTypes.size() - 1));
        device.ID = std::string(DeviceTypeCaption(device.DevType)) + "-" + std::to_string(i);
        // Documentation addresses: a device's own address is data here, never a target.
        device.IP = "192.0.2." + std::to_string(i);
        // The last MAC byte is two upper-case hex digits: i = 10 gives "0A", 16 gives "10", and 50
        // gives "32".
        device.Mac = "00-1A-2B-00-00-" + std::string(i < 16 ? "0" : "") +
                     QString::number(i, 16).toUpper().toStdString();
        device.NoSens = i * 2;
        device.CmdP = 2101;
        device.HP = 80;
        device.UDPP = kDiscPortA;
        // Locations run from 'A' and wrap after 'Z', so device 27 is 'A' again.
        device.Loc = static_cast<char>('A' + (i - 1) % 26);
        device.Ver = "1.0";
        devices.push_back(device);
    }
    return devices;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    TResponderOptions options;
    const QStringList args = QCoreApplication::arguments();
    // --help anywhere in the arguments wins, even over invalid options.
    if (args.contains("--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string usageError = ParseOptions(args, options);
    if (!usageError.empty()) {
        std::fprintf(stderr, "discovery-responder: %s\n%s", usageError.c_str(), kUsage);
        return 2;
    }
    TDiscResponder responder(PlayedDevices(options.Devices));
    std::string error = responder.Listen(options.Bind, options.Port);
    if (error.empty() && options.Multicast) {
        error = responder.JoinGroup(QHostAddress(TUDPMulticast::kDefaultGroup));
    }
    if (!error.empty()) {
        std::fprintf(stderr, "discovery-responder: %s\n", error.c_str());
        return 1;
    }
    // The status line goes to stderr, like the errors.
    std::fprintf(stderr, "discovery-responder: %d devices on %s:%u\n", options.Devices,
                 options.Bind.toString().toLocal8Bit().constData(), options.Port);
    return application.exec();
}
