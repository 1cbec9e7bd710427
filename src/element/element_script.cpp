/*
 * Builds the command scripts of the element operations. Each script opens the pass-through with a
 * tolerant "%%AE" sensor command and a directive, then sends a mode line ("K 0" or "K 1"). Element
 * lines follow as raw data ending in CR LF, and memory blocks go as sensor commands. Most scripts
 * end with "!2MODEM". The update operations clear the script, add their writes, the read-backs and
 * the result check, and add the record's memory writes last, so a record is never written before
 * its check. On any error they leave the script empty and return the error text.
 */
#include "element/element_script.h"

#include <charconv>
#include <cstdio>

#include "element/calib_record.h"
#include "element/memory_packet.h"

namespace {

constexpr int kOpenTimeoutMs = 100;
constexpr int kModeTimeoutMs = 500;
constexpr int kLineTimeoutMs = 600;
constexpr int kCalibrateTimeoutMs = 500;
constexpr int kMemoryTimeoutMs = 600;
constexpr int kRangeRegister = 21;  // and 22: the range in ppm, high byte first
constexpr int kClipRegister = 23;   // and 24: the clip value

// The least lengths of the element's replies before their carriage return.
constexpr int kRegisterReplyLength = 14;  // " R 00021 00007"
constexpr int kValueReplyLength = 8;      // " a 00032"
constexpr int kAutoCalReplyLength = 4;    // " @ 0"
constexpr int kIdentReplyLength = 2;

void AddLine(TCmdScript& script, const std::string& text, int timeoutMs, bool collect = false) {
    // Every element line gets its CR LF here; `collect` goes unchanged into the command as its
    // second argument.
    script.push_back(NewCmdInfo(ElementLine(text), collect, TCmdKind::RawData, 0, timeoutMs));
}

// A line whose reply the operation needs: the reply's letter and least length.
void AddRead(TCmdScript& script, const std::string& text, const std::string& letter, int minLength,
             int timeoutMs, bool collect) {
    AddLine(script, text, timeoutMs, collect);
    // Sets the fields on the entry just pushed, so this relies on AddLine pushing exactly one
    // command.
    script.back()->MinLen = minLength;
    script.back()->Expect = letter;
}

// Opens the pass-through and puts the element into the mode ("K 0" or "K 1"). An update
// needs the element to answer the mode line: without it nothing shows that the element heard
// the lines that follow.
enum class TModeAnswer { Optional, Required };
void AddOpening(TCmdScript& script, const char* modeLine,
                TModeAnswer answer = TModeAnswer::Optional) {
    // SensorTolerant means a missing answer to "%%AE" does not fail the script; the directive then
    // marks the pass-through open.
    script.push_back(NewCmdInfo("%%AE", false, TCmdKind::SensorTolerant, 0, kOpenTimeoutMs));
    script.push_back(NewCmdInfo(kPassThroughStarted, false, TCmdKind::Directive, 0, 0));
    if (answer == TModeAnswer::Required) {
        // The answer must carry the letter "K" and be at least 8 characters long; it is not
        // collected.
        AddRead(script, modeLine, "K", kValueReplyLength, kModeTimeoutMs, false);
    } else {
        AddLine(script, modeLine, kModeTimeoutMs);
    }
}

std::string Num(int64_t value) {
    return std::to_string(value);
}

// Days with one decimal and a point, whatever the locale.
std::string Days(double value) {
    char text[32];
    // to_chars ignores the locale and gives one decimal, e.g. 7 gives "7.0" and 0.5 gives "0.5";
    // the checked range of at most 730 days fits the buffer.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

int HighByte(int32_t value) {
    // Bits 8 to 15, e.g. 5000 (0x1388) gives 19 here and 136 from LowByte.
    return (value >> 8) & 0xFF;
}
int LowByte(int32_t value) {
    return value & 0xFF;
}

void AddRegisterWrites(TCmdScript& script, int high, int32_t value) {
    // Register lines put the byte before the register: a range of 5000 gives "W 0 19 21" and then
    // "W 0 136 22".
    AddLine(script, "W 0 " + Num(HighByte(value)) + " " + Num(high), kLineTimeoutMs);
    AddLine(script, "W 0 " + Num(LowByte(value)) + " " + Num(high + 1), kLineTimeoutMs);
}

void AddParameterWrites(TCmdScript& script, int high, int32_t value) {
    // Parameter lines put the number first and the byte second, the reverse of the register
    // writes, e.g. "P 10 1" then "P 11 194" for 450.
    AddLine(script, "P " + Num(high) + " " + Num(HighByte(value)), kLineTimeoutMs);
    AddLine(script, "P " + Num(high + 1) + " " + Num(LowByte(value)), kLineTimeoutMs);
}

void AddParameterReads(TCmdScript& script, int high) {
    // Both replies are collected and must carry "p" and at least 14 characters.
    AddRead(script, "p " + Num(high), "p", kRegisterReplyLength, kLineTimeoutMs, true);
    AddRead(script, "p " + Num(high + 1), "p", kRegisterReplyLength, kLineTimeoutMs, true);
}

// The reads of what Carbelin keeps in the element, after the opening.
void AddAdjustReads(TCmdScript& script) {
    // In an update, these reads come after 13 entries other than the pass-through directive, the
    // count kAdjustUpdateFirstRead holds. Adding or removing a line in BuildAdjustUpdateScript
    // moves where these replies start.
    AddRead(script, "R 21", "R", kRegisterReplyLength, kLineTimeoutMs, true);
    AddRead(script, "R 22", "R", kRegisterReplyLength, kLineTimeoutMs, true);
    AddRead(script, "@", "@", kAutoCalReplyLength, kLineTimeoutMs, true);
    AddParameterReads(script, 8);
    AddRead(script, "a", "a", kValueReplyLength, kLineTimeoutMs, true);
    AddRead(script, "s", "s", kValueReplyLength, kLineTimeoutMs, true);
    AddParameterReads(script, 10);
}

void AddResultCheck(TCmdScript& script) {
    // Has no timeout; the directive's handler does the check.
    script.push_back(NewCmdInfo(kResultCheck, false, TCmdKind::Directive, 0, 0));
}

}  // namespace

int32_t RangePpm(uint8_t sensorRange) {
    // 1 gives 5000 and 2 gives 10000. Every other value, 0 and out-of-range ones included, gives
    // 2000.
    switch (sensorRange) {
        case 1:
            return 5000;
        case 2:
            return 10000;
        default:
            return 2000;
    }
}

std::string ElementLine(const std::string& text) {
    return text + "\r\n";
}

void BuildReadingsScript(TCmdScript& script) {
    // Readings need only the pass-through in mode "K 1"; the mode answer is optional.
    AddOpening(script, "K 1");
}

void BuildAdjustRetrieveScript(TCmdScript& script) {
    AddOpening(script, "K 0");
    AddAdjustReads(script);
}

void BuildAdjustUpdateScript(const TAdjustParms& parms, TCmdScript& script) {
    AddOpening(script, "K 0", TModeAnswer::Required);
    // The writes run in the same order as the reads in AddAdjustReads: range, clip,
    // auto-calibration, parameters 8 and 9, A, S, parameters 10 and 11.
    AddRegisterWrites(script, kRangeRegister, RangePpm(parms.SensorRange));
    // Only 16 bits are sent: 70000 becomes 4464.
    AddRegisterWrites(script, kClipRegister, parms.ClipMaxValue & 0xFFFF);
    if (parms.BackgroundAutoCal) {
        // Sends the startup interval first, then the frequency, e.g. "@ 1.0 7.0". "@ 0" turns
        // background calibration off.
        AddLine(script,
                "@ " + Days(parms.StartupAutoCalInterval) + " " + Days(parms.AutoCalFrequency),
                kLineTimeoutMs);
    } else {
        AddLine(script, "@ 0", kLineTimeoutMs);
    }
    AddParameterWrites(script, 8, parms.AssumedBackground);
    // Filtering and altitude go out as plain decimal numbers.
    AddLine(script, "A " + Num(parms.SignalFiltering), kLineTimeoutMs);
    AddLine(script, "S " + Num(parms.Altitude), kLineTimeoutMs);
    AddParameterWrites(script, 10, parms.OutsideLevel);
}

void BuildCalibRetrieveScript(TCmdScript& script) {
    AddOpening(script, "K 1");
    AddParameterReads(script, 10);
}

void BuildCalibrateScript(const TCalibCommand& command, TCmdScript& script) {
    // A calibration needs the answer to "K 1" before any write or calibration line.
    AddOpening(script, "K 1", TModeAnswer::Required);
    switch (command.Method) {
        case cmAmbientAir:
            // The pair goes out twice, so that one lost write cannot leave a level made of two.
            AddParameterWrites(script, 10, command.AmbientLevel);
            AddParameterWrites(script, 10, command.AmbientLevel);
            // The collected reply of this line is what the result check that follows works on.
            AddLine(script, "G", kCalibrateTimeoutMs, true);
            break;
        case cmNitrogenZero:
            AddLine(script, "U", kCalibrateTimeoutMs, true);
            break;
        case cmCompareValue:
            AddLine(script, "X " + Num(command.CompareValue), kCalibrateTimeoutMs, true);
            break;
        // Any other method adds nothing after the opening.
        default:
            break;
    }
}

void BuildInfoScript(TCmdScript& script) {
    AddOpening(script, "K 0");
    // An empty letter with a least length of 2 takes any identity reply that long.
    AddRead(script, "Y", "", kIdentReplyLength, kLineTimeoutMs, false);
}

void AppendToModem(TCmdScript& script) {
    script.push_back(NewCmdInfo("!2MODEM", false, TCmdKind::Directive, 0, 0));
}

int FirstRecordBlock(int recordType) {
    // Type 1 gives block 11 and type 2 gives 15.
    return 4 * recordType + 7;
}

namespace {
std::string BlockHex(int block) {
    char text[8];
    // The low byte as two upper-case digits: block 15 gives "0F", and a block above 255 wraps.
    std::snprintf(text, sizeof text, "%02X", block & 0xFF);
    return text;
}
}  // namespace

std::string MemoryReadCommand(int block) {
    return "%%EF00" + BlockHex(block);
}

std::string MemoryWriteCommand(int block, const std::string& packetHex) {
    // The packet digits follow the block number directly, with no separator.
    return "%%EE00" + BlockHex(block) + packetHex;
}

void BuildMemoryReadScript(int recordType, TCmdScript& script) {
    const int first = FirstRecordBlock(recordType);
    // One collected Sensor read per block, in ascending order.
    for (int block = first; block < first + kRecordBlocks; ++block) {
        script.push_back(
            NewCmdInfo(MemoryReadCommand(block), true, TCmdKind::Sensor, 0, kMemoryTimeoutMs));
    }
}

std::string BuildCalibRecordWrite(int recordType, const TSensCalibInfo& info, TCmdScript& script) {
    // The type is checked before anything is pushed, so an unsupported type leaves the script as
    // it was.
    if (recordType != kAdjustmentRecord && recordType != kCalibrationRecord) {
        return "CalibSet not supported";
    }
    const int first = FirstRecordBlock(recordType);
    // An invalid record erases only its first block with the all-F image; the other blocks are
    // left as they are.
    if (!info.Valid) {
        script.push_back(NewCmdInfo(MemoryWriteCommand(first, UninitializedPacket()), true,
                                    TCmdKind::Sensor, 0, kMemoryTimeoutMs));
        return {};
    }
    std::array<std::string, kRecordBlocks> packets;
    // All packets are encoded before any is pushed, so an encoding error adds no partial writes.
    const std::string error = EncodeCalibRecord(recordType, info, packets);
    if (!error.empty()) {
        return error;
    }
    for (int i = 0; i < kRecordBlocks; ++i) {
        script.push_back(NewCmdInfo(MemoryWriteCommand(first + i, packets[static_cast<size_t>(i)]),
                                    true, TCmdKind::Sensor, 0, kMemoryTimeoutMs));
    }
    return {};
}

TCmdScript AdjustRetrieveOperationScript() {
    TCmdScript script;
    BuildAdjustRetrieveScript(script);
    BuildMemoryReadScript(kAdjustmentRecord, script);
    AppendToModem(script);
    return script;
}

std::string AdjustUpdateOperationScript(const TAdjustParms& parms, const TSensCalibInfo& record,
                                        TCmdScript& script) {
    // The script starts empty, so it holds only this operation.
    script.clear();
    BuildAdjustUpdateScript(parms, script);
    // The read-back goes after the writes, before the result check.
    AddAdjustReads(script);
    AddResultCheck(script);
    const std::string error = BuildCalibRecordWrite(kAdjustmentRecord, record, script);
    if (!error.empty()) {
        // On error the caller gets an empty script, not a partial one.
        script.clear();
        return error;
    }
    AppendToModem(script);
    return {};
}

TCmdScript CalibRetrieveOperationScript() {
    TCmdScript script;
    BuildCalibRetrieveScript(script);
    BuildMemoryReadScript(kCalibrationRecord, script);
    AppendToModem(script);
    return script;
}

std::string CalibrateOperationScript(const TCalibCommand& command, const TSensCalibInfo& record,
                                     TCmdScript& script) {
    script.clear();
    BuildCalibrateScript(command, script);
    // A calibration has no read-back; the check follows the calibration line directly.
    AddResultCheck(script);
    const std::string error = BuildCalibRecordWrite(kCalibrationRecord, record, script);
    if (!error.empty()) {
        script.clear();
        return error;
    }
    AppendToModem(script);
    return {};
}

TCmdScript InfoOperationScript() {
    TCmdScript script;
    BuildInfoScript(script);
    // Identity needs only the opening, the "Y" read and the modem handover.
    AppendToModem(script);
    return script;
}
