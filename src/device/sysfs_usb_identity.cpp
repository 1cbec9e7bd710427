/*
 * Finds the USB vendor, product, serial number and product name behind a terminal name by
 * resolving the terminal's sysfs device link and climbing parent folders until one holds idVendor.
 * The climb is bounded by the resolved /sys/devices folder under sysRoot. Any failure to resolve,
 * read or parse gives nothing.
 */
#include "device/sysfs_usb_identity.h"

#include <charconv>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// A missing or unreadable file gives an empty line, so an absent serial or product file leaves
// that field empty.
std::string FirstLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A four-digit hexadecimal number as the kernel writes idVendor and idProduct.
std::optional<uint16_t> HexNumber(const std::string& text) {
    uint16_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value, 16);
    // The whole text must parse, with at most four digits: "0403" gives 0x0403, while "0403x" or
    // "10403" give nothing.
    if (text.empty() || text.size() > 4 || error != std::errc() || last != end) {
        return std::nullopt;
    }
    return value;
}
}  // namespace

std::optional<TUsbIdentity> SysfsUsbIdentity(const std::string& ttyName,
                                             const std::string& sysRoot) {
    // A name with '/' or a leading '.' could lead out of /sys/class/tty, so it is refused.
    if (ttyName.empty() || ttyName.find('/') != std::string::npos || ttyName[0] == '.') {
        return std::nullopt;
    }
    std::error_code error;
    const fs::path devices = fs::canonical(sysRoot + "/sys/devices", error);
    if (error) {
        return std::nullopt;
    }
    // The terminal's device sits below the USB interface, which sits below the USB device
    // that carries the identity.
    fs::path folder = fs::canonical(sysRoot + "/sys/class/tty/" + ttyName + "/device", error);
    // Stops at /sys/devices itself or once canonical paths leave it. A failed resolve sets error
    // and ends the loop before anything is read.
    for (; !error && folder != devices && folder.string().starts_with(devices.string());
         folder = folder.parent_path()) {
        if (!fs::exists(folder / "idVendor", error)) {
            continue;
        }
        const std::optional<uint16_t> vendor = HexNumber(FirstLine(folder / "idVendor"));
        const std::optional<uint16_t> product = HexNumber(FirstLine(folder / "idProduct"));
        // The first folder with idVendor decides: a bad idProduct there gives nothing rather than
        // a search further up.
        if (!vendor || !product) {
            return std::nullopt;
        }
        return TUsbIdentity{*vendor, *product, FirstLine(folder / "serial"),
                            FirstLine(folder / "product")};
    }
    return std::nullopt;
}
