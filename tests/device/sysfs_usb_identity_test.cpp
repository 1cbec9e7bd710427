// A cable found without udev: its identity from the kernel's files, on a staged /sys.
#include "device/sysfs_usb_identity.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/temp_folder.h"
#include "device/serial_port_driver.h"
#include "staged_sysfs.h"

namespace {

TEST(SysfsUsbIdentity, ReadsTheUsbDeviceAboveTheTerminal) {
    TempFolder root;
    StageUsbSerialCable(root.Path(), {});
    StageUsbSerialCable(root.Path(), {.Tty = "ttyUSB1", .UsbPath = "1-3", .Serial = ""});
    StageUsbSerialCable(root.Path(), {.Tty = "ttyUSB2", .UsbPath = "1-4", .VendorId = "zz"});
    StagePlatformTerminal(root.Path(), "ttyS0");

    const std::optional<TUsbIdentity> cable = SysfsUsbIdentity("ttyUSB0", root.Path());
    ASSERT_TRUE(cable);
    EXPECT_EQ(cable->VendorId, 0x0403);
    EXPECT_EQ(cable->ProductId, 0x6001);
    EXPECT_EQ(cable->SerialNumber, "40517263");
    EXPECT_EQ(cable->Product, "FT232R USB UART");

    const std::optional<TUsbIdentity> withoutSerial = SysfsUsbIdentity("ttyUSB1", root.Path());
    ASSERT_TRUE(withoutSerial);
    EXPECT_EQ(withoutSerial->SerialNumber, "");

    for (const char* none : {"ttyUSB2", "ttyS0", "ttyUSB9", "", "../ttyUSB0", "."}) {
        EXPECT_FALSE(SysfsUsbIdentity(none, root.Path())) << none;
    }
}

// Without udev the system's port list carries no USB identity: the FTDI ports are still
// found by their kernel files, and a port that udev identified keeps what udev said.
TEST(SysfsUsbIdentity, PortsWithoutUdevAreIdentifiedFromSysfs) {
    TempFolder root;
    StageUsbSerialCable(root.Path(), {});
    StageUsbSerialCable(root.Path(), {.Tty = "ttyACM0", .UsbPath = "1-5", .VendorId = "2341"});
    StagePlatformTerminal(root.Path(), "ttyS0");
    using TSystemPort = TSerialPortDriver::TSystemPort;
    const std::vector<TSerialPortDriver::TPortEntry> entries = TSerialPortDriver::FtdiPorts(
        {TSystemPort{"/dev/ttyUSB0", "ttyUSB0"}, TSystemPort{"/dev/ttyACM0", "ttyACM0"},
         TSystemPort{"/dev/ttyS0", "ttyS0"},
         TSystemPort{"/dev/ttyUSB1", "ttyUSB1", 0x0403, "FTX1", "udev's description"}},
        root.Path());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "/dev/ttyUSB0");
    EXPECT_EQ(entries[0].serialNumber, "40517263");
    EXPECT_EQ(entries[0].description, "FT232R USB UART");
    EXPECT_EQ(entries[1].path, "/dev/ttyUSB1");
    EXPECT_EQ(entries[1].serialNumber, "FTX1");
    EXPECT_EQ(entries[1].description, "udev's description");
}

}  // namespace
