/*
 * Works out the kind of a sensor's board from its version and identity replies and keeps two
 * process-wide flags for the advanced-option generations seen. DecodeSensorIdentity reads the
 * options and generation bytes from the version reply. It then matches the first identity byte
 * against a table of board codes for a starting kind and unit codes. Programmer-cable boards may
 * return early with an extended kind; otherwise RefineKind adjusts kind and codes from
 * configuration bytes 11, 13 and 21. The cable type then overrides the kind for counters and
 * beacons. CCX support needs a Wi-Fi radio, the radio's capability and a D3 identity.
 */
#include "model/identity.h"

#include "core/hex_text.h"
#include "core/text_utils.h"
#include "model/hex_fields.h"
#include "model/radio_type.h"

namespace {
// Set by RaiseIdentityFlag and read by the accessors; only the test reset clears them.
bool gFlagFA = false;
bool gFlagFB = false;

struct BoardRow {
    int codeA;
    int codeB;
    uint8_t kind;
    int32_t engEnum1;
    int32_t engEnum2;
};

// Either code of a row selects it; the row gives the starting kind and unit codes, which
// refinement may change.
constexpr BoardRow kBoards[] = {
    {0x29, 0x28, skAnalogCounter, kEngrUnknown, kEngrNone},
    {0x52, 0x51, skHumidityTemperature, 63, 61},
    {0x54, 0x53, skTemperature, 70, kEngrNone},
    {0x76, 0x75, skDualAnalog, kEngrUnknown, kEngrUnknown},
    {0x72, 0x71, skDualAnalogB, kEngrUnknown, kEngrUnknown},
    {0x11, 0x10, skCounterB, kEngrNone, kEngrNone},
    {0x65, 0x64, skDirectionalCounter, kEngrNone, kEngrNone},
};

constexpr int32_t kSwitchClosure = 38;
constexpr int32_t kTemperatureC = 63;

const BoardRow* FindBoard(int boardType) {
    for (const BoardRow& row : kBoards) {
        if (boardType >= 0 && (row.codeA == boardType || row.codeB == boardType)) {
            return &row;
        }
    }
    return nullptr;
}

// A byte that cannot be read counts as 0.
int ByteOrZero(const std::string& text, int position) {
    const int value = HexByteAt(text, position);
    return value < 0 ? 0 : value;
}

// Channel 1's unit code is the low six bits of byte 13: 0xC5 gives 5.
int32_t FirstChannelCode(int c13) {
    return c13 & 0x3F;
}
// Channel 2's unit code is bits 2 .. 7 of byte 11: 0x9D gives (0x9D >> 2) & 0x3F = 39.
int32_t SecondChannelCode(int c11) {
    return (c11 >> 2) & 0x3F;
}

// The per-kind refinements by the configuration bytes of the board.
void RefineKind(TSensorKindInfo& info, const std::string& identity, const std::string& board) {
    // Missing configuration bytes read as 0, so a short identity reply refines as if every bit
    // were clear.
    const int c11 = ByteOrZero(board, 11);
    const int c13 = ByteOrZero(board, 13);
    switch (info.Kind) {
        case skCounterAnalog:
            info.EngEnum1 = ByteOrZero(board, 21);
            break;
        case skAnalogCounter:
            info.EngEnum1 = c13;
            info.EngEnum2 = kSwitchClosure;
            break;
        case skDualAnalog:
            info.EngEnum1 = FirstChannelCode(c13);
            // Low bits 01 of byte 11 mark a single-channel setup, which drops channel 2.
            if ((c11 & 3) == 1) {
                info.Kind = skAnalog;
                info.EngEnum2 = kEngrNone;
            } else {
                info.EngEnum2 = SecondChannelCode(c11);
            }
            break;
        case skDualAnalogB:
            info.EngEnum1 = FirstChannelCode(c13);
            if ((c11 & 3) == 1) {
                info.Kind = skAnalogB;
                info.EngEnum2 = kEngrNone;
                // A single-channel B board with no unit code or with code 63 falls back to the
                // plain analog kind.
                if (info.EngEnum1 == 0 || info.EngEnum1 == kTemperatureC) {
                    info.Kind = skAnalog;
                }
            } else {
                info.EngEnum2 = SecondChannelCode(c11);
                // A dual B board becomes a plain dual analog when either channel has code 63, when
                // channel 1 has code 0, or when byte 11 has no bits above the low two.
                if (info.EngEnum1 == kTemperatureC || info.EngEnum2 == kTemperatureC ||
                    info.EngEnum1 == 0 || (c11 & 0xFC) == 0) {
                    info.Kind = skDualAnalog;
                }
            }
            break;
        case skCounterB:
            // Bit 6 of the options byte turns the counter into the C variant.
            if (ByteOrZero(identity, 7) & 0x40) {
                info.Kind = skCounterC;
            }
            break;
        default:
            break;
    }
}

bool IdentityIsD3(const std::string& identity) {
    try {
        // Bits 28 .. 31 of the parsed value must be D and bits 12 .. 15 must be 3: "D1203456"
        // masks to 0xD0003000. Text that does not parse is not D3.
        return (static_cast<uint64_t>(ParseHex(identity)) & 0xF000F000u) == 0xD0003000u;
    } catch (const EConvertError&) {
        return false;
    }
}
}  // namespace

TSensorKindInfo DecodeSensorIdentity(TDeviceType deviceType, const std::string& identityPayload,
                                     const std::string& boardPayload, int radioType,
                                     bool radioSupportsCCX) {
    TSensorKindInfo info;
    info.RadioType = static_cast<uint8_t>(radioType);
    // A counter or a beacon is what its cable says, also when its Retrieve reads no "%%D0".
    const auto kindOfDevice = [deviceType](TSensorKindInfo& decoded) {
        if (deviceType == TDeviceType::Counter) {
            decoded.Kind = skCounter;
        } else if (deviceType == TDeviceType::Beacon) {
            decoded.Kind = skBeacon;
        }
    };
    // Without a readable options byte only the cable type sets the kind, and the radio type given
    // is kept.
    const int options = HexByteAt(identityPayload, 7);
    if (options < 0) {
        kindOfDevice(info);
        return info;
    }
    // "00" says the board has not been configured.
    if (options == 0) {
        return info;
    }
    info.Logging = (options & 0x80) != 0;
    const int generation = HexByteAt(identityPayload, 1);
    // Generation FA means level 1 with calibration, FB level 2; raising the flag here makes it
    // visible for the rest of the run.
    if (generation == 0xFA) {
        info.IsAdvancedOptions = 1;
        info.IsCalibration = true;
        RaiseIdentityFlag(1);
    } else if (generation == 0xFB) {
        info.IsAdvancedOptions = 2;
        RaiseIdentityFlag(2);
    }

    // FindBoard rejects the -1 of an unreadable first byte, so an unknown board keeps the default
    // kind and codes.
    if (const BoardRow* row = FindBoard(HexByteAt(boardPayload, 1))) {
        info.Kind = row->kind;
        info.EngEnum1 = row->engEnum1;
        info.EngEnum2 = row->engEnum2;
        // Extended (pass-through) boards are only recognised through the programmer cable.
        if (deviceType == TDeviceType::UsbProgrammer && row->kind == skDualAnalog &&
            StartsWith(UpperCase(identityPayload), "F")) {
            // This branch returns early, so it skips refinement, the radio adjustment, the cable
            // override and the CCX check. Byte 11's low bits choose single or dual as in
            // RefineKind.
            const int c11 = ByteOrZero(boardPayload, 11);
            info.Kind = (c11 & 3) == 1 ? skExtendedSingle : skExtendedDual;
            info.EngEnum1 = FirstChannelCode(ByteOrZero(boardPayload, 13));
            info.EngEnum2 = SecondChannelCode(c11);
            return info;
        }
        RefineKind(info, identityPayload, boardPayload);
        // Beacons are recorded with no radio.
        info.RadioType = info.Kind == skBeacon ? uint8_t{rtNone} : static_cast<uint8_t>(radioType);
    }

    kindOfDevice(info);
    info.IsCCXSupported = radioType == rtWifi && radioSupportsCCX && IdentityIsD3(identityPayload);
    return info;
}

bool IdentityFlagFA() {
    return gFlagFA;
}
bool IdentityFlagFB() {
    return gFlagFB;
}

// Other levels, 0 included, leave both flags unchanged.
void RaiseIdentityFlag(int isAdvancedOptions) {
    if (isAdvancedOptions == 1) {
        gFlagFA = true;
    } else if (isAdvancedOptions == 2) {
        gFlagFB = true;
    }
}

void ResetIdentityFlagsForTest() {
    gFlagFA = false;
    gFlagFB = false;
}
