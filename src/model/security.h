#pragma once

#include <cstdint>
#include <string>

// WLAN security modes.
enum TAuthenType : uint8_t {
    atOpen = 0,
    atWEP = 1,
    atWPAPSK = 2,
    atWPA2PSK = 3,
    atWPA2Enterprise = 4,
};

inline constexpr int kAuthenTypeCount = 5;

// One security mode as one range of Wi-Fi radio firmware knows it.
struct TSecurityModule {
    int32_t RadioAuthCode = 0;  // written with the radio's authentication command
    std::string RadioAuthName;  // as the radio reports it in its "Auth" line
    std::string DisplayName;
    int32_t StoreCode = 0;  // stored in saved network setups
};

// The firmware column of the security table for the radio's firmware version number V:
// 0 up to V 8, 1 for V 9, 2 from V 10.
int SecurityColumn(int firmwareVersion);
// The table cell of a mode for firmware version V; atOpen's row outside 0 .. 4.
TSecurityModule SecurityModule(int authenType, int firmwareVersion);
// The name the parameter report uses (the newest firmware's display name).
std::string SecurityReportName(int authenType);
// A stored code mapped back to its mode: code 4 is WPA2-PSK unless enterprise mode is
// enabled ("EnableEnterprise"); an unknown code is atOpen.
TAuthenType AuthenFromStoreCode(int storeCode, bool enableEnterprise);
