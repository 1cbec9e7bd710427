/*
 * Reads the discovery mode and listening port from command-line switches, computes the address
 * range a subnet scan covers, and builds the exchange for a mode. DiscoverOptionsFromArguments
 * relies on PortSwitch and LeadingPortNumber to find the port. MakeDiscoveryExchange gives the two
 * scan modes the SubnetSweep range of the first usable IPv4 address.
 */
#include "frontend/dialogs/discover_options.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <algorithm>
#include <optional>

#include "discovery/udp_disc_pass.h"

namespace {

constexpr int kNarrowestSweepPrefix = 24;

// The low 16 bits of the decimal number at the start of the text, or nothing when the text
// does not start with a digit. Any length of digits is read without overflow.
std::optional<uint16_t> LeadingPortNumber(const QString& text) {
    if (text.isEmpty() || !text[0].isDigit()) {
        return std::nullopt;
    }
    uint32_t low16 = 0;
    for (const QChar c : text) {
        if (!c.isDigit()) {
            break;
        }
        // Masking at each step keeps the value within 16 bits while giving the same low 16 bits as
        // the whole number: "70000" gives 70000 - 65536 = 4464.
        low16 = (low16 * 10 + static_cast<uint32_t>(c.digitValue())) & 0xFFFF;
    }
    return static_cast<uint16_t>(low16);
}

// The port of a "/P" switch anywhere in the argument.
std::optional<uint16_t> PortSwitch(const QString& upper) {
    // Each occurrence is tried in turn: in "/PX/P80" the first has no digits, so 80 from the
    // second is returned.
    for (qsizetype at = upper.indexOf("/P"); at >= 0; at = upper.indexOf("/P", at + 1)) {
        if (const std::optional<uint16_t> port = LeadingPortNumber(upper.mid(at + 2))) {
            return port;
        }
    }
    return std::nullopt;
}

}  // namespace

TDiscoverOptions DiscoverOptionsFromArguments(const QStringList& arguments) {
    TDiscoverOptions options;
    for (const QString& argument : arguments) {
        const QString upper = argument.toUpper();
        // A mode switch must be the whole argument; a later mode switch overrides an earlier one.
        if (upper == "/S") {
            options.Mode = TDiscMode::dmScanSubnet;
        } else if (upper == "/M") {
            options.Mode = TDiscMode::dmMulticast;
        }
        if (const std::optional<uint16_t> port = PortSwitch(upper)) {
            if (*port != 0) {
                options.Port = *port;
            }
            // Ends the scan even when the port read as 0 and was ignored.
            break;
        }
    }
    return options;
}

std::pair<uint32_t, uint32_t> SubnetSweep(uint32_t hostAddress, int prefixLength) {
    const int prefix = std::clamp(prefixLength, kNarrowestSweepPrefix, 32);
    // Shifting a 32-bit value by 32 is undefined, hence the separate full mask.
    const uint32_t mask = prefix == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefix);
    const uint32_t network = hostAddress & mask;
    const uint32_t broadcast = network | ~mask;
    // A /31 or /32 has no network and broadcast addresses to leave out; /32 returns the host as
    // both ends.
    if (prefix >= 31) {
        return {network, broadcast};
    }
    return {network + 1, broadcast - 1};
}

std::unique_ptr<TUDP_Disc_Pass> MakeDiscoveryExchange(TDiscMode mode) {
    auto exchange = std::make_unique<TUDP_Disc_Pass>(mode);
    // Only the two scan modes need a sweep range.
    if (mode != TDiscMode::dmScanSubnet && mode != TDiscMode::dmScanRange) {
        return exchange;
    }
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                const auto [first, last] =
                    SubnetSweep(entry.ip().toIPv4Address(), entry.prefixLength());
                exchange->SetSweepRange(first, last);
                // The first IPv4 entry of the first usable interface decides the range; without
                // one, the exchange is returned with no range set.
                return exchange;
            }
        }
    }
    return exchange;
}
