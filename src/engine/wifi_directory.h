#pragma once

#include <string>
#include <vector>

// One line of the Wi-Fi radio's file directory.
struct TWifiRadioDirRec {
    int Number = -1;  // -1 when not a number
    std::string Name;
};

// What the directory listing ("ls") tells about the radio's firmware images.
struct TWifiImages {
    bool hasCcxImages = false;  // both a "ccx_app" and a "wifly-EZX" image
    int ccxImageNumber = -1;
    int ccxImageVersion = -1;
    int standardImageNumber = -1;
    int eapImageVersion = -1;
    int eapImageNumber = -1;
    int bootImageNumber = -1;
    int backupImageNumber = -1;
    bool extAntennaFile = false;
    std::vector<TWifiRadioDirRec> directory;
};

struct TImageFound {
    int number = -1;
    int version = -1;
};

// The entries whose name starts with prefix (case-insensitive): the highest version (up to 3
// characters after the prefix) and the number of the last such entry.
TImageFound FindImage(const std::vector<TWifiRadioDirRec>& directory, const std::string& prefix);

// Parses the reply of "ls"; the name column depends on the firmware version number.
TWifiImages ParseFileList(const std::string& reply, int versionNumber);

// Boot image decisions for a switch between the CCX and the standard image.
bool BootSwitchNeeded(const TWifiImages& images, bool toCcx, bool& known);
int BootImageNumber(const TWifiImages& images, bool toCcx);
bool IsCcxBooted(const TWifiImages& images);
std::string CcxVersionText(const TWifiImages& images);
