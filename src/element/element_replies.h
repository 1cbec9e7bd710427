#pragma once

#include <string>
#include <vector>

#include "element/element_records.h"

// Decoding of the element's replies. The replies are untrusted: a short, garbled, cut-off or
// overlong line gives an error text or leaves the value as it was, never more.

using TElementReplies = std::vector<std::string>;

// A register or parameter pair (high byte at `number`, low byte at number + 1) from two
// register replies of the letter: a reply of another letter or number leaves value as it was.
// Error "BadResponse" when a field is not a number.
std::string ReadRegisterPair(const std::string& highReply, const std::string& lowReply, char letter,
                             int number, int32_t& value);
// A value reply of the letter. Error "BadResponse" when its field is not a number.
std::string ReadValueReply(const std::string& reply, char letter, int32_t& value);
// The "@" reply: on with its two intervals, or off with both 0.
std::string ReadAutoCalReply(const std::string& reply, bool& on, double& startupInterval,
                             double& frequency);

// Reply list of the adjustments retrieve.
std::string DecodeAdjustParms(const TElementReplies& replies, TAdjustParms& parms);
// Reply list of the calibration retrieve: the outside-air level.
std::string DecodeOutsideLevel(const TElementReplies& replies, TCalibCommand& command);
// Reply list of the adjustments update up to its result check: the reads after the writes
// must bring back what was written. Names the values ("SignalFiltering", ...) the element
// holds otherwise; a read of another kind leaves its value as written.
std::string CheckAdjustUpdate(const TAdjustParms& written, const TElementReplies& replies);
// Reply list of the calibrate script: the "G" reply for the ambient-air method.
std::string CheckCalibrationResult(const TCalibCommand& command, const TElementReplies& replies);
// The element's firmware from the "Y" reply: after the first comma, without the last character.
std::string ElementFirmware(const std::string& yReply);

// How an element read was answered.
enum class TElementAnswer {
    None,      // nothing, or a reply cut short: the line was not heard or the reply was lost
    Other,     // a whole line of another kind, which the decoders leave aside
    Expected,  // the reply of the read's letter
};
// Classifies the reply to an element read whose reply starts with " " + letter (no letter:
// any reply) and has at least minLength characters before its carriage return. Line noise in
// front of the expected reply is dropped from reply, so that the decoders find it.
TElementAnswer TakeElementReply(std::string& reply, const std::string& letter, size_t minLength);

// A streamed reading line: filtered and unfiltered ppm, or "Bad Response".
std::string ParseReadingLine(const std::string& line, int& filtered, int& unfiltered);
