/*
 * Reads the element's reply lines by fixed columns: a reply is cut to one line, told apart by its
 * second character (the letter), and its numbers are taken from 1-based columns. TakeElementReply
 * classifies a raw reply and cuts noise off its front. The readers return "BadResponse" for an
 * unreadable field and leave the value alone for a reply of another letter or register number. The
 * list decoders pick replies by their position in a script's reply list, and the check functions
 * reread the written values or the calibration reply to produce the text that ends an operation.
 */
#include "element/element_replies.h"

#include <charconv>
#include <cmath>

#include "element/element_script.h"
#include "engine/error_texts.h"

namespace {

const char* const kBadResponse = "BadResponse";

// The reply as one line: without a line end left over from the reply before, and up to
// its carriage return.
std::string ReplyLine(const std::string& reply) {
    // Only a leading LF is skipped, so "\n R 00021 00003\r\n" gives " R 00021 00003", while a
    // reply starting with CR gives an empty line; without any CR the rest of the reply is kept.
    const size_t start = reply.find_first_not_of('\n');
    if (start == std::string::npos) {
        return {};
    }
    const size_t cr = reply.find('\r', start);
    return reply.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
}

// An index past the end gives an empty reply, which fails every HasLetter test.
const std::string& At(const TElementReplies& replies, size_t index) {
    static const std::string none;
    return index < replies.size() ? replies[index] : none;
}

// Characters from..from+count-1 (counted from 1) as a decimal number; false when they are
// missing or not all digits.
bool Field(const std::string& line, size_t from, size_t count, int32_t& value) {
    // from counts from 1 and must be at least 1. Field(line, 4, 5) needs 8 characters and reads
    // indices 3 to 7, and five digits stay well inside int32_t.
    if (line.size() < from - 1 + count) {
        return false;
    }
    const char* begin = line.data() + from - 1;
    const char* end = begin + count;
    int32_t parsed = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, parsed);
    // Integer from_chars accepts a leading minus, so it is refused explicitly here.
    if (ec != std::errc() || ptr != end || *begin == '-') {
        return false;
    }
    value = parsed;
    return true;
}

bool HasLetter(const std::string& line, char letter) {
    // The letter sits at index 1, after the leading space.
    return line.size() >= 2 && line[1] == letter;
}

// The whole text must parse as a double, and from_chars takes no leading space or plus sign.
bool Decimal(const std::string& text, double& value) {
    if (text.empty()) {
        return false;
    }
    double parsed = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

// One register reply of the pair: false without error when it is of another letter or number.
std::string RegisterValue(const std::string& reply, char letter, int number, bool& matched,
                          int32_t& value) {
    // matched is cleared first, so an error and a reply of another letter both leave it false.
    matched = false;
    const std::string line = ReplyLine(reply);
    if (!HasLetter(line, letter)) {
        return {};
    }
    int32_t replyNumber = 0;
    // In " R 00021 00003" the register number is columns 4-8 (21) and its value is columns 10-14
    // (3).
    if (!Field(line, 4, 5, replyNumber)) {
        return kBadResponse;
    }
    if (replyNumber != number) {
        return {};
    }
    if (!Field(line, 10, 5, value)) {
        return kBadResponse;
    }
    matched = true;
    return {};
}

}  // namespace

TElementAnswer TakeElementReply(std::string& reply, const std::string& letter, size_t minLength) {
    // A reply is a whole line: without its carriage return it was cut off.
    if (reply.find('\r') == std::string::npos) {
        return TElementAnswer::None;
    }
    const std::string line = ReplyLine(reply);
    // A bare "\r" or "\n\r" reply is an empty line and counts as lost.
    if (line.empty()) {
        return TElementAnswer::None;
    }
    // The letter is expected at index 1. A matching line shorter than minLength counts as cut, so
    // a required read is sent again.
    if (letter.empty() || line.compare(1, letter.size(), letter) == 0) {
        return line.size() >= minLength ? TElementAnswer::Expected : TElementAnswer::None;
    }
    // For noise before the reply the last " Z " wins, so "ab Z 00412" becomes " Z 00412\r\n" when
    // its 8 characters reach minLength.
    const size_t start = line.rfind(" " + letter + " ");
    if (start != std::string::npos && line.size() - start >= minLength) {
        reply = line.substr(start) + "\r\n";
        return TElementAnswer::Expected;
    }
    return TElementAnswer::Other;
}

std::string ReadRegisterPair(const std::string& highReply, const std::string& lowReply, char letter,
                             int number, int32_t& value) {
    bool matched = false;
    int32_t high = 0;
    std::string error = RegisterValue(highReply, letter, number, matched, high);
    if (!error.empty() || !matched) {
        return error;
    }
    int32_t low = 0;
    error = RegisterValue(lowReply, letter, number + 1, matched, low);
    if (error.empty() && matched) {
        // The high byte comes first: 3 and 232 give 3 * 256 + 232 = 1000. An unmatched high reply
        // skips the low one, and an unmatched low one leaves value untouched.
        value = high * 256 + low;
    }
    return error;
}

std::string ReadValueReply(const std::string& reply, char letter, int32_t& value) {
    const std::string line = ReplyLine(reply);
    if (!HasLetter(line, letter)) {
        return {};
    }
    return Field(line, 4, 5, value) ? std::string() : kBadResponse;
}

std::string ReadAutoCalReply(const std::string& reply, bool& on, double& startupInterval,
                             double& frequency) {
    const std::string line = ReplyLine(reply);
    if (!HasLetter(line, '@')) {
        return {};
    }
    // Exactly " @ 0" means off: both intervals become 0 here, and DecodeAdjustParms replaces them
    // with defaults.
    if (line == " @ 0") {
        on = false;
        startupInterval = 0;
        frequency = 0;
        return {};
    }
    const std::string prefix = " @ ";
    if (line.compare(0, prefix.size(), prefix) != 0) {
        return kBadResponse;
    }
    const std::string numbers = line.substr(prefix.size());
    const size_t space = numbers.find(' ');
    double first = 0;
    double second = 0;
    // " @ 1.0 7.0" gives startup 1.0 and frequency 7.0. The text splits at its first space, so a
    // third number makes the second part unreadable.
    if (space == std::string::npos || !Decimal(numbers.substr(0, space), first) ||
        !Decimal(numbers.substr(space + 1), second)) {
        return kBadResponse;
    }
    on = true;
    startupInterval = first;
    frequency = second;
    return {};
}

// Position 2-3 holds the range pair, 4 the "@" reply, 5-6 and 9-10 the two "p" pairs, 7 the "a"
// reply and 8 the "s" reply; positions 0 and 1 are not read.
std::string DecodeAdjustParms(const TElementReplies& replies, TAdjustParms& parms) {
    int32_t range = 0;
    // An unreadable range keeps the smallest one.
    (void)ReadRegisterPair(At(replies, 2), At(replies, 3), 'R', 21, range);
    // Register value 5000 (bytes 19 and 136) gives code 1, 10000 or more gives 2, and anything
    // lower gives 0.
    parms.SensorRange = range >= 10000 ? 2 : range >= 5000 ? 1 : 0;

    std::string error = ReadAutoCalReply(At(replies, 4), parms.BackgroundAutoCal,
                                         parms.StartupAutoCalInterval, parms.AutoCalFrequency);
    if (!error.empty()) {
        return error;
    }
    error = ReadRegisterPair(At(replies, 5), At(replies, 6), 'p', 8, parms.AssumedBackground);
    if (!error.empty()) {
        return error;
    }
    if (parms.BackgroundAutoCal) {
        // With auto-cal on, the settings count as adjusted when any of the three differs from its
        // default, for example frequency 14.0 instead of 7.0.
        const bool adjusted = parms.AssumedBackground != kDefaultAssumedBackground ||
                              parms.StartupAutoCalInterval != kDefaultStartupAutoCalInterval ||
                              parms.AutoCalFrequency != kDefaultAutoCalFrequency;
        parms.AutoCalSettings = adjusted ? 1 : 0;
    } else {
        // With auto-cal off, the values read (0 and 0 from " @ 0") are replaced by defaults, so
        // such an element never reports adjusted settings.
        parms.AutoCalSettings = 0;
        parms.AssumedBackground = kDefaultAssumedBackground;
        parms.StartupAutoCalInterval = kDefaultStartupAutoCalInterval;
        parms.AutoCalFrequency = kDefaultAutoCalFrequency;
    }
    error = ReadValueReply(At(replies, 7), 'a', parms.SignalFiltering);
    if (!error.empty()) {
        return error;
    }
    error = ReadValueReply(At(replies, 8), 's', parms.Altitude);
    if (!error.empty()) {
        return error;
    }
    return ReadRegisterPair(At(replies, 9), At(replies, 10), 'p', 10, parms.OutsideLevel);
}

std::string CheckAdjustUpdate(const TAdjustParms& written, const TElementReplies& replies) {
    // The reads as an adjustments retrieve has them: after "%%AE" and "K 0".
    TElementReplies reads{At(replies, 0), At(replies, 1)};
    for (size_t i = kAdjustUpdateFirstRead; i < replies.size(); ++i) {
        reads.push_back(replies[i]);
    }
    // Starting from the written values makes a read of another kind pass its comparison.
    TAdjustParms held = written;
    const std::string error = DecodeAdjustParms(reads, held);
    if (!error.empty()) {
        return error;
    }
    // The intervals go out with one decimal.
    const auto sameDays = [](double a, double b) { return std::fabs(a - b) < 0.05; };
    std::string differing;
    const auto check = [&differing](bool same, const char* name) {
        if (!same) {
            differing += (differing.empty() ? "" : ", ") + std::string(name);
        }
    };
    // Ranges are compared in ppm, so codes 0 and 3 both mean 2000 and count as the same.
    check(RangePpm(held.SensorRange) == RangePpm(written.SensorRange), "SensorRange");
    check(held.BackgroundAutoCal == written.BackgroundAutoCal, "BackgroundAutoCal");
    // Background and intervals are compared only when both sides have auto-cal on, because
    // decoding replaces them with defaults when it is off.
    if (written.BackgroundAutoCal && held.BackgroundAutoCal) {
        check(held.AssumedBackground == written.AssumedBackground, "AssumedBackground");
        check(sameDays(held.AutoCalFrequency, written.AutoCalFrequency), "AutoCalFrequency");
        check(sameDays(held.StartupAutoCalInterval, written.StartupAutoCalInterval),
              "StartupAutoCalInterval");
    }
    check(held.SignalFiltering == written.SignalFiltering, "SignalFiltering");
    check(held.Altitude == written.Altitude, "Altitude");
    check(held.OutsideLevel == written.OutsideLevel, "OutsideLevel");
    // For example "Element holds other values than written: SignalFiltering, Altitude".
    return differing.empty() ? std::string()
                             : "Element holds other values than written: " + differing;
}

std::string DecodeOutsideLevel(const TElementReplies& replies, TCalibCommand& command) {
    // This is the same "p" 10/11 pair as OutsideLevel, and a reply of another kind leaves
    // AmbientLevel as it was.
    return ReadRegisterPair(At(replies, 2), At(replies, 3), 'p', 10, command.AmbientLevel);
}

std::string CheckCalibrationResult(const TCalibCommand& command, const TElementReplies& replies) {
    if (command.Method != cmAmbientAir) {
        return {};
    }
    // "%%AE", "K 1", four parameter writes, then "G"; the record follows the check.
    const std::string line = ReplyLine(At(replies, 6));
    int32_t level = 0;
    // Only a numeric field in columns 4-8 of the "G" reply is required, not any particular value;
    // a missing reply fails too.
    if (!HasLetter(line, 'G') || !Field(line, 4, 5, level)) {
        return "Miscalibrated!  Please try again.";
    }
    return {};
}

std::string ElementFirmware(const std::string& yReply) {
    const std::string line = ReplyLine(yReply);
    // Everything after the first comma up to the line end is returned, and a line without a comma
    // gives an empty text.
    const size_t comma = line.find(',');
    return comma == std::string::npos ? std::string() : line.substr(comma + 1);
}

std::string ParseReadingLine(const std::string& line, int& filtered, int& unfiltered) {
    int32_t first = 0;
    int32_t second = 0;
    // The line must be exactly 16 characters: " Z 00412 z 00415" gives 412 and 415. It is taken as
    // is, so a trailing CR makes it 17 long and bad.
    if (line.size() != 16 || line[1] != 'Z' || line[9] != 'z' || !Field(line, 4, 5, first) ||
        !Field(line, 12, 5, second)) {
        return errortext::kBadResponse;
    }
    filtered = first;
    unfiltered = second;
    return {};
}
