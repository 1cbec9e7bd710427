#pragma once

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "discovery/disc_mode.h"
#include "discovery/udp_disc_pass.h"

// How the Discover window looks for devices: set by the program's command line.
struct TDiscoverOptions {
    static constexpr uint16_t kDefaultPort = 6767;

    TDiscMode Mode = TDiscMode::dmBroadcast;
    uint16_t Port = kDefaultPort;
};

// Makes the Discover window's exchange for a mode, not yet open (tests put their own
// transport under it).
using TDiscoveryFactory = std::function<std::unique_ptr<TUDP_Disc_Pass>(TDiscMode)>;

// The switches among the program's arguments, compared in upper case: "/S" scans the subnet,
// "/M" multicasts. The first argument that holds "/P" followed by digits sets the listening
// port to the number's low 16 bits (a number whose low 16 bits are 0 is ignored) and ends the
// scan, so later arguments are not looked at.
TDiscoverOptions DiscoverOptionsFromArguments(const QStringList& arguments);

// The addresses a subnet scan sweeps, both ends included, for a host address and the prefix
// length of its network. Networks wider than 256 addresses are narrowed to the 256 around the
// host, so that one pass of the sweep (a request cycle per address) ends within a minute.
std::pair<uint32_t, uint32_t> SubnetSweep(uint32_t hostAddress, int prefixLength);

// The program's exchange: the mode's transport; the scans sweep the subnet of the first IPv4
// interface that is up and not loopback (nothing when there is none).
std::unique_ptr<TUDP_Disc_Pass> MakeDiscoveryExchange(TDiscMode mode);
