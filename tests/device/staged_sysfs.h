#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// The kernel's files of a USB serial cable as /sys shows them, staged under a test's root:
// the USB device with its identity, its interface, the port on the usb-serial bus with its
// latency timer, and the port's terminal, with the links of /sys/class/tty and
// /sys/bus/usb-serial/devices. An empty field leaves its file out.
struct TStagedCable {
    std::string Tty = "ttyUSB0";
    std::string UsbPath = "1-2";
    std::string VendorId = "0403";
    std::string ProductId = "6001";
    std::string Serial = "40517263";
    std::string Product = "FT232R USB UART";
    std::string LatencyMs = "1";
};

inline void StageUsbSerialCable(const std::string& root, const TStagedCable& cable) {
    namespace fs = std::filesystem;
    const auto write = [](const fs::path& file, const std::string& text) {
        if (!text.empty()) {
            std::ofstream(file) << text << "\n";
        }
    };
    const fs::path usb = root + "/sys/devices/pci0000:00/0000:00:14.0/usb1/" + cable.UsbPath;
    const fs::path port = usb / (cable.UsbPath + ":1.0") / cable.Tty;
    const fs::path tty = port / "tty" / cable.Tty;
    fs::create_directories(tty);
    write(usb / "idVendor", cable.VendorId);
    write(usb / "idProduct", cable.ProductId);
    write(usb / "serial", cable.Serial);
    write(usb / "product", cable.Product);
    write(port / "latency_timer", cable.LatencyMs);
    fs::create_symlink(port, tty / "device");
    fs::create_directories(root + "/sys/class/tty");
    fs::create_symlink(tty, root + "/sys/class/tty/" + cable.Tty);
    fs::create_directories(root + "/sys/bus/usb-serial/devices");
    fs::create_symlink(port, root + "/sys/bus/usb-serial/devices/" + cable.Tty);
}

// A terminal that belongs to no USB device (the machine's own serial port).
inline void StagePlatformTerminal(const std::string& root, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path device = root + "/sys/devices/platform/serial8250";
    const fs::path tty = device / "tty" / name;
    fs::create_directories(tty);
    fs::create_symlink(device, tty / "device");
    fs::create_directories(root + "/sys/class/tty");
    fs::create_symlink(tty, root + "/sys/class/tty/" + name);
}
