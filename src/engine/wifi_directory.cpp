/*
 * Reads a Wi-Fi radio's file listing. ParseFileList collects the directory rows and finds the
 * highest-versioned EAP image. It then reads the boot and backup image numbers and, when both CCX
 * and standard images are listed, their directory numbers. BootSwitchNeeded, BootImageNumber,
 * IsCcxBooted and CcxVersionText answer questions from the resulting TWifiImages, where -1 stands
 * for a number not found.
 */
#include "engine/wifi_directory.h"

#include <charconv>
#include <cstdio>

#include "core/text_utils.h"

namespace {
int NumberOr(const std::string& text, int fallback) {
    // After trimming, empty text or trailing characters give the fallback. For example, " 12"
    // gives 12, while "12a" gives the fallback.
    const std::string t = Trim(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
        return fallback;
    }
    return value;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    // Both sides are lowercased, so "EAP_APP-EZX-1" matches the prefix "eap_app-EZX-".
    return StartsWith(LowerCase(text), LowerCase(prefix));
}

void ReadDirectory(const std::string& reply, int versionNumber,
                   std::vector<TWifiRadioDirRec>& out) {
    // Requires "FLAGS" in the reply, which ParseFileList checks before calling.
    std::string rest = reply.substr(reply.find("FLAGS"));
    const auto headerEnd = rest.find("\r\n");
    rest = headerEnd == std::string::npos ? std::string() : rest.substr(headerEnd + 2);
    // Firmware numbers above 13 print names from column 14, older ones from column 11.
    const size_t nameColumn = versionNumber > 13 ? 14 : 11;
    for (;;) {
        const auto end = rest.find("\r\n");
        // A row without its line end is what a time-out left of it: its name may be cut.
        if (end == std::string::npos || end == 0) {
            // An empty line (end == 0) also ends the listing.
            return;
        }
        const std::string line = rest.substr(0, end);
        TWifiRadioDirRec rec;
        // The first three characters give the row number, or -1 when they are not numeric. The
        // name is up to 50 characters from nameColumn, trimmed, or empty for a shorter line.
        rec.Number = NumberOr(line.substr(0, 3), -1);
        rec.Name = line.size() > nameColumn ? Trim(line.substr(nameColumn, 50)) : std::string();
        out.push_back(rec);
        rest.erase(0, end + 2);
    }
}

// "Boot=" and "Backup=": false when a value is not a number (parsing ends there).
bool ReadBootNumbers(const std::string& reply, TWifiImages& images) {
    const auto boot = reply.find("Boot=");
    if (boot == std::string::npos) {
        return true;
    }
    // Up to 10 characters after "Boot=", cut at a comma.
    std::string value = reply.substr(boot + 5, 10);
    value = value.substr(0, value.find(','));
    const int bootNumber = NumberOr(value, -1);
    // A literal "-1" is a valid value; any other non-number stops parsing with false.
    if (bootNumber == -1 && Trim(value) != "-1") {
        return false;
    }
    images.bootImageNumber = bootNumber;
    const auto backup = reply.find("Backup=");
    if (backup == std::string::npos) {
        return true;
    }
    // Backup's value is at most three characters, cut at a carriage return.
    value = reply.substr(backup + 7, 3);
    value = value.substr(0, value.find('\r'));
    const int backupNumber = NumberOr(value, -1);
    if (backupNumber == -1 && Trim(value) != "-1") {
        return false;
    }
    images.backupImageNumber = backupNumber;
    return true;
}
}  // namespace

TImageFound FindImage(const std::vector<TWifiRadioDirRec>& directory, const std::string& prefix) {
    TImageFound found;
    for (const TWifiRadioDirRec& rec : directory) {
        if (!StartsWithNoCase(rec.Name, prefix)) {
            continue;
        }
        // The version is the three characters after the prefix, and the highest one is kept. The
        // number comes from the last matching row in directory order.
        found.version = std::max(found.version, NumberOr(rec.Name.substr(prefix.size(), 3), -1));
        found.number = rec.Number;
    }
    return found;
}

TWifiImages ParseFileList(const std::string& reply, int versionNumber) {
    TWifiImages images;
    images.extAntennaFile = Contains(reply, "extant");
    const auto flags = reply.find("FLAGS");
    // Rows are read only when "SIZ" appears and "FLAGS" starts within the first 40 characters.
    if (Contains(reply, "SIZ") && flags != std::string::npos && flags < 40) {
        ReadDirectory(reply, versionNumber, images.directory);
    }
    TImageFound eap = FindImage(images.directory, "eap_app-EZX-");
    // When no EZX image is found, the GSX prefix is tried instead.
    if (eap.number == -1 && eap.version == -1) {
        eap = FindImage(images.directory, "eap_app-GSX-");
    }
    images.eapImageNumber = eap.number;
    images.eapImageVersion = eap.version;
    // Unreadable boot numbers end parsing here, leaving hasCcxImages and the CCX numbers at their
    // defaults.
    if (!ReadBootNumbers(reply, images)) {
        return images;
    }
    images.hasCcxImages = Contains(reply, "ccx_app") && Contains(reply, "wifly-EZX");
    if (images.hasCcxImages) {
        const TImageFound ccx = FindImage(images.directory, "ccx_app_");
        const TImageFound standard = FindImage(images.directory, "wifly-EZX-");
        // The CCX numbers are kept only when both images were found in the directory.
        if (ccx.number != -1 && standard.number != -1) {
            images.ccxImageNumber = ccx.number;
            images.ccxImageVersion = ccx.version;
            images.standardImageNumber = standard.number;
        }
    }
    return images;
}

bool BootSwitchNeeded(const TWifiImages& images, bool toCcx, bool& known) {
    if (!images.hasCcxImages) {
        known = true;
        return false;
    }
    const int wanted = toCcx ? images.ccxImageNumber : images.standardImageNumber;
    // An unknown number leaves the answer open: known is false and no switch is reported.
    if (wanted == -1 || images.bootImageNumber == -1) {
        known = false;
        return false;
    }
    known = true;
    return wanted != images.bootImageNumber;
}

int BootImageNumber(const TWifiImages& images, bool toCcx) {
    if (!images.hasCcxImages) {
        return -1;
    }
    return toCcx ? images.ccxImageNumber : images.standardImageNumber;
}

bool IsCcxBooted(const TWifiImages& images) {
    return images.hasCcxImages && images.ccxImageNumber == images.bootImageNumber;
}

std::string CcxVersionText(const TWifiImages& images) {
    if (images.ccxImageVersion == -1) {
        return {};
    }
    char text[16];
    // "%3.2d" prints at least two digits in three columns: 5 gives " 05" and 123 gives "123".
    std::snprintf(text, sizeof text, "%3.2d", images.ccxImageVersion);
    return text;
}
