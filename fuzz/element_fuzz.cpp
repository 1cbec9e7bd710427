// The CO2 element's replies and the board's memory packets as a memory read brings them.
// Input: one reply per line, as the element task keeps them.
#include "element/calib_record.h"
#include "element/element_replies.h"
#include "element/memory_packet.h"
#include "fuzz_lines.h"

namespace {

void ReadReplies(const TElementReplies& replies) {
    TAdjustParms parms;
    DecodeAdjustParms(replies, parms);
    CheckAdjustUpdate(TAdjustParms{}, replies);
    for (const uint8_t method : {cmAmbientAir, cmNitrogenZero, cmCompareValue}) {
        TCalibCommand command;
        command.Method = method;
        DecodeOutsideLevel(replies, command);
        CheckCalibrationResult(command, replies);
    }
    for (const int recordType : {kAdjustmentRecord, kCalibrationRecord}) {
        TSensCalibInfo info;
        DecodeCalibRecord(recordType, replies, info);
    }
}

void ReadLine(const std::string& line, const std::string& next) {
    ElementFirmware(line);
    int filtered = 0;
    int unfiltered = 0;
    ParseReadingLine(line, filtered, unfiltered);
    int32_t value = 0;
    const char letter = line.empty() ? 'G' : line[0];
    ReadValueReply(line, letter, value);
    ReadRegisterPair(line, next, letter, 0, value);
    bool on = false;
    double startup = 0.0;
    double frequency = 0.0;
    ReadAutoCalReply(line, on, startup, frequency);
    // A reply taken as the one expected is a whole line that starts with its letter.
    std::string reply = line + "\r\n";
    if (TakeElementReply(reply, std::string(1, letter), 8) == TElementAnswer::Expected &&
        (reply.find('\r') == std::string::npos || reply.find(letter) == std::string::npos)) {
        __builtin_trap();
    }

    std::string bytes;
    if (DecodeBinaryPacket(line, kPacketDataBytes, bytes).empty()) {
        // A packet that reads must be the one its data encodes to.
        std::string packet;
        if (!EncodeBinaryPacket(bytes, packet).empty() ||
            DecodeBinaryPacket(packet, kPacketDataBytes, bytes).size() != 0) {
            __builtin_trap();
        }
    }
    std::string text;
    DecodeTextPacket(line, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxFuzzInput) {
        return 0;
    }
    const TElementReplies replies = InputLines(InputText(data, size));
    ReadReplies(replies);
    for (size_t i = 0; i < replies.size(); ++i) {
        ReadLine(replies[i], i + 1 < replies.size() ? replies[i + 1] : std::string());
    }
    return 0;
}
