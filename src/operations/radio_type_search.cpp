#include "operations/radio_type_search.h"

#include "model/radio_type.h"

namespace {

// The families in the order they are tried, each by the radio type that reaches it.
constexpr int kFamilies[] = {rtWifi, rtDigiXSC, rtNone};

// ZigBee and Other are read like a sensor without a radio: the board only.
int FamilyOf(int radioType) {
    return radioType == rtWifi || radioType == rtDigiXSC ? radioType : rtNone;
}

// The radio as a technician names it.
std::string RadioWords(int radioType) {
    switch (radioType) {
        case rtWifi:
            return "a Wi-Fi radio";
        case rtDigiXSC:
            return "a Digi XBee 900 radio";
        case rtDigiZigbee:
            return "a Digi XBee ZigBee radio";
        case rtUnknown:
            return "another radio";
        default:
            return "no radio";
    }
}

// The command line's names (--radio) and the window's menu items (Options > RadioType).
std::string OptionName(int radioType) {
    switch (radioType) {
        case rtWifi:
            return "wifi";
        case rtDigiXSC:
            return "digi";
        case rtDigiZigbee:
            return "zigbee";
        case rtUnknown:
            return "other";
        default:
            return "none";
    }
}

std::string MenuItem(int radioType) {
    switch (radioType) {
        case rtWifi:
            return "Wifi 802.11b/g";
        case rtDigiXSC:
            return "Digi XBee 900";
        case rtDigiZigbee:
            return "Digi XBee Zigbee";
        case rtUnknown:
            return "Other";
        default:
            return "None";
    }
}

}  // namespace

bool SilentOnRadioType(const TError& error) {
    switch (error.Step()) {
        case TFailedStep::FindSensor:
        case TFailedStep::RadioCommandMode:
            return error.Is(TErrorKind::Timeout);
        case TFailedStep::SensorVersion:
            // Silent, or answered by a radio's command line instead of the board.
            return !error.Is(TErrorKind::UsbProgrammer) && !error.Is(TErrorKind::LoginFailed) &&
                   !error.Is(TErrorKind::Interrupted);
        case TFailedStep::ModemWaitConnect:
        case TFailedStep::Other:
            break;
    }
    return false;
}

std::vector<int> RadioTypesToTry(int chosen, const TError& error) {
    if (!SilentOnRadioType(error)) {
        return {};
    }
    if (error.Step() == TFailedStep::SensorVersion && chosen == rtWifi) {
        // The Wi-Fi radio answered in its command mode: the type is right, the board is not.
        return {};
    }
    if (error.Step() == TFailedStep::RadioCommandMode) {
        // The board answered with no radio in the way; only the modem was missing.
        return FamilyOf(chosen) == rtNone ? std::vector<int>{} : std::vector<int>{rtNone};
    }
    std::vector<int> types;
    for (int family : kFamilies) {
        if (family != FamilyOf(chosen)) {
            types.push_back(family);
        }
    }
    return types;
}

std::string RadioTypeChoice(int radioType, TRadioChoiceWords words) {
    return words == TRadioChoiceWords::CommandLine ? "--radio " + OptionName(radioType)
                                                   : "Options > RadioType > " + MenuItem(radioType);
}

std::string RadioTypeNote(const TRadioTypeSearch& search, TRadioChoiceWords words) {
    if (search.Found()) {
        const std::string choose = words == TRadioChoiceWords::CommandLine ? "Give " : "Choose ";
        return "The sensor answered as a sensor with " + RadioWords(search.Answered) +
               ", not with " + RadioWords(search.Chosen) + " as set. " + choose +
               RadioTypeChoice(search.Answered, words) + " to reach it at once.";
    }
    std::string others;
    for (size_t i = 0; i < search.Tried.size(); ++i) {
        others += (i == 0                         ? ""
                   : i + 1 == search.Tried.size() ? " or "
                                                  : ", ") +
                  RadioWords(search.Tried[i]);
    }
    const std::string where = words == TRadioChoiceWords::CommandLine
                                  ? "--radio none|wifi|digi|other|zigbee"
                                  : "Options > RadioType";
    return "The sensor answered neither with " + RadioWords(search.Chosen) + " as set" +
           (others.empty() ? "" : " nor with " + others) + ". If it is on, check its radio type (" +
           where + ").";
}
