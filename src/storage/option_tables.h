#pragma once

#include "model/selection.h"

// The WLAN data rates offered by the options (text and the radio's rate code).
const TSelectionTable& WLanDataRates();

// The connect windows offered by the options: text and seconds ("default" is 0).
struct TConnectWindow {
    const char* Name;
    float Seconds;
};
inline constexpr TConnectWindow kConnectWindows[] = {
    {"default", 0.0f}, {"3.0", 3.0f}, {"3.5", 3.5f}, {"4.0", 4.0f}, {"4.5", 4.5f}, {"5.0", 5.0f},
    {"5.5", 5.5f},     {"6.0", 6.0f}, {"6.5", 6.5f}, {"7.0", 7.0f}, {"7.5", 7.5f}, {"8.0", 8.0f},
};

// The row of the connect window within 0.01 s of the seconds; -1 when none is.
int ConnectWindowIndex(double seconds);
// The rate in Mbit/s that a data-rate code stands for (the number at the start of its
// row's text); 1.0 for a code without a row.
double DataRateMbit(int code);
// The RSSI transmit multiple (0, 1, 4 or 8) that an RSSI class 0 .. 3 stands for.
int RSSIXmitMultipleOfClass(int rssiClass);
