#pragma once

#include <string>

#include "device/ftdi_driver.h"

// What the user reads when a port is there but cannot be opened: the reason, the port and
// what to do, e.g. "Permission denied on /dev/ttyUSB0: add yourself to the dialout group,
// then log in again", or for a port another process holds "Device busy on /dev/ttyUSB0: in
// use by quorvane-cli (process 4242)". "" when the failure names no port.
std::string OpenFailureText(const TOpenFailure& failure);
