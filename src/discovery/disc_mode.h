#pragma once

#include <array>
#include <cstdint>

// How the discovery exchange looks for devices; passed and stored as its index.
enum class TDiscMode : uint8_t {
    dmBroadcast = 0,
    dmMulticast = 1,
    dmScanSubnet = 2,
    dmScanRange = 3,
    dmScanList = 4,
};

inline constexpr std::array<const char*, 5> kDiscModeNames{"Broadcast", "Multicast", "Scan Subnet",
                                                           "Scan Range", "Scan List"};

// The name the user sees.
inline const char* DiscModeName(TDiscMode mode) {
    return kDiscModeNames[static_cast<size_t>(mode)];
}
