/*
 * Decodes the two extended-I/O replies of an advanced sensor into its setup records and names the
 * extended channel types. Both decoders read fixed 1-based positions of hexadecimal text through
 * small helpers. These helpers throw a private FieldError when a field is short or not
 * hexadecimal. Each decoder catches it once and returns its own error text, so fields written
 * before the failure keep their new values. DecodeExtendedIO clears UsesExtended first and sets it
 * only after every field has been read and the first channel type is nonzero.
 */
#include "model/extended_io.h"

#include <cctype>

#include "model/hex_fields.h"

namespace {
constexpr const char* kExIOTypeNames[kExIOTypeCount] = {
    "RawRTD",      "RTD",          "Analog 1V",     "Analog 5V", "Analog 10V",
    "Analog 20ma", "ProbeHumdity", "ProbeHumidity", "Contact",
};

// The short-reply text has a blank after the command, the unreadable-field text none;
// users and log readers know both as they stand.
constexpr const char* kF4Short = "%%F4 Bad Response";
constexpr const char* kF4Unreadable = "%%F4Bad Response";
constexpr const char* kF6Bad = "%%F6 Bad Response";

struct FieldError {};

// Throws instead of returning -1 so that one catch in each decoder covers every field;
// Byte(payload, 9) reads characters 9 and 10.
int Byte(const std::string& payload, int position) {
    const int value = HexByteAt(payload, position);
    if (value < 0) {
        throw FieldError{};
    }
    return value;
}

// The text field of the given length at a 1-based position.
std::string Field(const std::string& payload, int position, int length) {
    // The field must end inside the payload: position 19 with length 14 needs at least 32
    // characters. A non-hex character also throws, so a bad field shows up as FieldError rather
    // than as a zero byte from HexToText.
    if (static_cast<size_t>(position - 1 + length) > payload.size()) {
        throw FieldError{};
    }
    const std::string hex = payload.substr(position - 1, length);
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            throw FieldError{};
        }
    }
    return hex;
}

std::string SerialNumberAt(const std::string& payload, int position) {
    const std::string hex = Field(payload, position, 16);
    // A first byte of FF marks an unassigned probe; it is the same pair Field has just checked.
    return Byte(payload, position) == 0xFF ? kProbeNotAssigned : HexToSensorText(hex);
}

// Reads the two-character decimals field: "02" gives 2, and any non-digit throws.
int Decimal2(const std::string& digits) {
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            throw FieldError{};
        }
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace

std::string ExIOTypeName(int type) {
    return type >= 0 && type < kExIOTypeCount ? kExIOTypeNames[type] : "";
}

std::string DecodeExtendedIO(int level, const std::string& payload, TOEMAdvSensorSetup& setup) {
    setup.UsesExtended = false;
    if (payload.empty()) {
        return "";
    }
    // A payload of 33 characters or fewer gets the short-reply text before any field changes;
    // longer ones can still fail a later field read.
    if (payload.size() <= 33) {
        return kF4Short;
    }
    try {
        setup.ExEEU[0] = static_cast<uint8_t>(Byte(payload, 1));
        setup.ExEEU[1] = static_cast<uint8_t>(Byte(payload, 3));
        setup.ExIOType[0] = static_cast<uint8_t>(Byte(payload, 5));
        setup.ExIOType[1] = static_cast<uint8_t>(Byte(payload, 7));
        // The poll time arrives in units of 15 s, so a byte of 04 stores 60.
        setup.ProbePollTime = static_cast<int16_t>(Byte(payload, 9) * 15);
        setup.DisplayOnTime = static_cast<int16_t>(Byte(payload, 11));
        setup.XmitStop = static_cast<uint8_t>(Byte(payload, 13));
        setup.BatteryLow = static_cast<uint8_t>(Byte(payload, 15));
        const int flags = Byte(payload, 17);
        // Bit 0 of the flags byte enables the speaker and bit 7 the attention signal; the other
        // bits are ignored.
        setup.SpeakerEnable = (flags & 0x01) != 0;
        setup.AttentionEnable = (flags & 0x80) != 0;
        // Level 2 replies carry two 14-digit channel names at 19 and 33 and the serial number
        // after them at 47. Other levels have the serial number at 19 and no names.
        if (level == 2) {
            setup.ProbeSerialNumber = SerialNumberAt(payload, 47);
            setup.ChannelName[0] = HexToSensorText(Field(payload, 19, 14));
            setup.ChannelName[1] = HexToSensorText(Field(payload, 33, 14));
        } else {
            setup.ProbeSerialNumber = SerialNumberAt(payload, 19);
            setup.ChannelName[0].clear();
            setup.ChannelName[1].clear();
        }
    } catch (const FieldError&) {
        return kF4Unreadable;
    }
    // A first channel type of 0 (exRawRTD) is refused after decoding, so the setup keeps the
    // decoded fields but UsesExtended stays false.
    if (setup.ExIOType[0] == 0) {
        return "Utility does not support Pass-thru I/O type!";
    }
    setup.UsesExtended = true;
    return "";
}

std::string DecodeExtendedScaling(const std::string& payload, TOEMAdvEngrIO& channels) {
    // Each channel takes 42 characters: four 8-digit floats, 8 digits of units and 2 decimal
    // digits. Channel 2 therefore runs from 43 to 84, and anything up to 83 characters is refused.
    if (payload.size() <= 83) {
        return kF6Bad;
    }
    try {
        for (int channel = 0; channel < 2; ++channel) {
            const int start = 1 + channel * 42;
            TOEMAdvEngr& engr = channels[channel];
            engr.EngrScale = HexToFloat(Field(payload, start, 8));
            engr.EngrOffset = HexToFloat(Field(payload, start + 8, 8));
            engr.ConvScale = HexToFloat(Field(payload, start + 16, 8));
            engr.ConvOffset = HexToFloat(Field(payload, start + 24, 8));
            engr.Units = HexToSensorText(Field(payload, start + 32, 8));
            engr.Decimals = Decimal2(Field(payload, start + 40, 2));
        }
    } catch (const FieldError&) {
        return kF6Bad;
    }
    return "";
}

double ExIOFullScaleInput(int type) {
    switch (type) {
        case exAnalog1V:
            return 1.0;
        case exAnalog5V:
            return 5.0;
        case exAnalog10V:
            return 10.0;
        case exAnalog20ma:
            return 20.0;
        default:
            return 0.0;
    }
}
