/*
 * Maps each WLAN security mode and radio firmware version to the authentication code and names the
 * radio uses, plus the code that saved setups store. SecurityColumn picks one of three firmware
 * columns. SecurityModule reads the cell from the mode's row and the stored code from a parallel
 * array. AuthenFromStoreCode searches that array to turn a stored code back into a mode.
 */
#include "model/security.h"

namespace {
struct Cell {
    int32_t code;
    const char* radioName;
    const char* displayName;
};

constexpr int kColumns = 3;

// Rows follow TAuthenType order and columns follow SecurityColumn, so kCells[atWEP][1] is the WEP
// cell for version 9.
constexpr Cell kCells[kAuthenTypeCount][kColumns] = {
    {{0, "Open", "Open"}, {0, "Open", "Open"}, {0, "Open", "Open"}},
    {{3, "WEP-128", "WEP"}, {1, "WEP", "WEP"}, {1, "WEP", "WEP"}},
    {{1, "WPA-PSK", "WPA"}, {2, "WPA1", "WPAv1"}, {2, "WPA1", "WPA-PSK"}},
    {{2, "WPA2-PSK", "WPA2"}, {4, "WPA2", "WPA2PSK"}, {4, "WPA2", "WPA2-PSK"}},
    {{2, "WPA2-PSK", "WPA2ENT"}, {4, "WPA2", "WPA2Ent"}, {4, "WPA2", "WPA2-Enterprise"}},
};

// Note that WPA and WPA2 swap their stored codes against their row order.
constexpr int32_t kStoreCodes[kAuthenTypeCount] = {0, 1, 3, 2, 4};
}  // namespace

int SecurityColumn(int firmwareVersion) {
    if (firmwareVersion <= 8) {
        return 0;
    }
    return firmwareVersion == 9 ? 1 : 2;
}

TSecurityModule SecurityModule(int authenType, int firmwareVersion) {
    // An out-of-range mode such as 7 or -1 falls back to the Open row instead of indexing past
    // either table.
    const int row = authenType >= 0 && authenType < kAuthenTypeCount ? authenType : atOpen;
    const Cell& cell = kCells[row][SecurityColumn(firmwareVersion)];
    return TSecurityModule{cell.code, cell.radioName, cell.displayName, kStoreCodes[row]};
}

std::string SecurityReportName(int authenType) {
    // Version 10 selects column 2, the newest firmware's cells.
    return SecurityModule(authenType, 10).DisplayName;
}

TAuthenType AuthenFromStoreCode(int storeCode, bool enableEnterprise) {
    // The stored codes are distinct, so at most one row matches; code 3 gives row atWPAPSK and
    // code 2 gives row atWPA2PSK.
    for (int row = 0; row < kAuthenTypeCount; ++row) {
        if (kStoreCodes[row] == storeCode) {
            if (row == atWPA2Enterprise && !enableEnterprise) {
                return atWPA2PSK;
            }
            return static_cast<TAuthenType>(row);
        }
    }
    return atOpen;
}
