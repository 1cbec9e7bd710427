#pragma once

#include <functional>
#include <string>
#include <vector>

#include "device/ftdi_driver.h"

// One programmer cable as a search finds it, and whether it can be opened.
struct TListedCable {
    std::string Port;       // "/dev/ttyUSB0"
    std::string UsbSerial;  // the chip's serial number
    std::string Chip;       // "FT232R"; "" when the driver does not say
    bool Usable = false;
    std::string Reason;  // why it cannot be opened; "" when it can
};

// The cables the driver lists, each opened and closed again as a search would open it.
// portOf names the port of a listed index.
std::vector<TListedCable> ListCables(IFtdiDriver& driver,
                                     const std::function<std::string(uint32_t)>& portOf);
