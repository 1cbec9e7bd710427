/*
 * Lists each cable the driver reports and tests whether it is usable by opening it and closing it
 * again at once. A cable that will not open gets a reason, taken first from the driver's last open
 * failure and otherwise from the device's opened flag. The chip name is cut from the USB product
 * text.
 */
#include "operations/cable_list.h"

#include "device/open_failure.h"

namespace {
// The chip from the USB product text ("FT232R USB UART"), where it names one.
std::string ChipOf(const std::string& description) {
    // Only a description that begins with "FT" names a chip. The chip is the text up to the first
    // blank, so "FT232R USB UART" gives "FT232R"; with no blank, the whole description is kept.
    if (description.rfind("FT", 0) != 0) {
        return "";
    }
    return description.substr(0, description.find(' '));
}
}  // namespace

std::vector<TListedCable> ListCables(IFtdiDriver& driver,
                                     const std::function<std::string(uint32_t)>& portOf) {
    std::vector<TListedCable> cables;
    uint32_t count = 0;
    // A list the driver cannot build gives an empty result, the same as having no cable.
    if (driver.CreateDeviceInfoList(count) != ft::kOk) {
        return cables;
    }
    for (uint32_t index = 0; index < count; ++index) {
        TFtDeviceInfo info;
        // An index whose details cannot be read is skipped, so the result can hold fewer entries
        // than count. Each entry's Port still comes from its own index.
        if (driver.GetDeviceInfoDetail(index, info) != ft::kOk) {
            continue;
        }
        TListedCable cable{.Port = portOf(index),
                           .UsbSerial = info.SerialNumber,
                           .Chip = ChipOf(info.Description),
                           .Usable = false,
                           .Reason = {}};
        FtHandle handle = 0;
        const FtStatus opened = driver.Open(static_cast<int>(index), handle);
        if (opened == ft::kOk) {
            // The handle is closed at once, so the search that follows can open the cable again.
            driver.Close(handle);
            cable.Usable = true;
        } else {
            cable.Reason = OpenFailureText(driver.LastOpenFailure());
            // With no driver text, the opened flag separates a cable held by another program from
            // one that failed for another reason; the second case shows the numeric status.
            if (cable.Reason.empty()) {
                cable.Reason =
                    (info.Flags & ft::kFlagOpened) != 0
                        ? "in use by another program"
                        : "cannot be opened (driver status " + std::to_string(opened) + ")";
            }
        }
        cables.push_back(std::move(cable));
    }
    return cables;
}
