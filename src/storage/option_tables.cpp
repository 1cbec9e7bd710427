/*
 * Holds the WLAN data-rate list, built once on first use, and maps rate codes, connect-window
 * seconds and RSSI classes to rows and numbers.
 */
#include "storage/option_tables.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

const TSelectionTable& WLanDataRates() {
    static const TSelectionTable rates = {
        {"1     - b", 0}, {"2     - b", 1}, {"5.5  - b", 2},  {"11   - b", 3},
        {"6     - g", 8}, {"9     - g", 9}, {"12   - g", 10}, {"18   - g", 11},
        {"24   - g", 12}, {"36   - g", 13}, {"48   - g", 14}, {"54   - g", 15},
    };
    return rates;
}

int ConnectWindowIndex(double seconds) {
    for (size_t i = 0; i < std::size(kConnectWindows); ++i) {
        // A tolerance is needed because the table holds floats: 4.5 matches row 4.
        if (std::fabs(kConnectWindows[i].Seconds - seconds) < 0.01) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

double DataRateMbit(int code) {
    // The rate is read from the first three characters of the row's text: "5.5  - b" gives 5.5,
    // and "11   - b" gives "11 ", which strtod reads as 11.
    const int row = IndexOfValue(WLanDataRates(), code);
    if (row < 0) {
        return 1.0;
    }
    // The texts are written with a dot whatever the user's locale.
    return std::strtod(WLanDataRates()[row].Name.substr(0, 3).c_str(), nullptr);
}

int RSSIXmitMultipleOfClass(int rssiClass) {
    static constexpr int kMultiples[] = {0, 1, 4, 8};
    return rssiClass >= 0 && rssiClass < static_cast<int>(std::size(kMultiples))
               ? kMultiples[rssiClass]
               : 0;
}
