/*
 * Plays the board end of the host line. Receive cuts the byte stream into CR-ended lines, and Line
 * checks each "%%" frame against its four hex check digits. Execute then acts on the two-character
 * code, and the answer goes out on the port after a latency that depends on the command. Lines
 * without a frame reach the CO2 element only while the pass-through is open. When a password is
 * set and no one has logged in, writes are refused but still answered, with the value the board
 * holds.
 */
#include "sim/measuring_board.h"

#include <QJsonArray>
#include <cstdio>

#include "core/hex_text.h"
#include "core/text_utils.h"
#include "sim/board_crc.h"

namespace {

constexpr int kReadLatencyMs = 12;
constexpr int kWriteLatencyMs = 25;  // an EEPROM write
// The answer for a memory block that was never written: 64 hex digits, the width that EE stores.
const std::string kUnwrittenBlock(64, 'F');

// Write command -> the read command whose data it replaces.
const std::map<std::string, std::string> kWrites = {
    {"A3", "A2"}, {"A5", "A4"}, {"A7", "A6"}, {"A9", "A8"}, {"D2", "D1"}, {"E1", "E0"},
    {"F1", "F0"}, {"F5", "F4"}, {"F7", "F6"}, {"G1", "G0"}, {"FC", "FC"},
};

// Formats the value as zero-padded upper-case hex and then cuts it to the given width, so a value
// that is too wide keeps its leading digits: Hex(0x12345, 4) gives "1234".
std::string Hex(int value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return std::string(text).substr(0, static_cast<size_t>(digits));
}

// Reads the first four characters as a block number; fewer characters, or characters that are not
// hex, give -1.
int BlockNumber(const std::string& args) {
    if (args.size() < 4 || !IsHexText(args.substr(0, 4), false)) {
        return -1;
    }
    return static_cast<int>(ParseHex(args.substr(0, 4)));
}

}  // namespace

TMeasuringBoard::TMeasuringBoard(const TScenario& scenario, ISimPort& port, TCo2Element* element)
    : port_(port),
      element_(element),
      identity_(scenario.identity),
      boardId_(scenario.boardId),
      blocks_(scenario.blocks),
      memory_(scenario.memory),
      reportsSent_(scenario.reportsSent),
      batteryCapacity_(scenario.batteryCapacity),
      transmitPeriod_(scenario.transmitPeriod),
      connectByte_(scenario.connectByte),
      password_(scenario.password) {}

void TMeasuringBoard::EndSession() {
    loggedIn_ = false;
    passThrough_ = false;
    line_.clear();
}

void TMeasuringBoard::Receive(const std::string& bytes, int64_t atMs) {
    if (element_ != nullptr) {
        element_->HostActivity(atMs);
    }
    for (char c : bytes) {
        if (c == '\r') {
            // Every line in one batch gets the batch's time.
            Line(line_, atMs);
            line_.clear();
        } else if (c == '\n' && line_.empty()) {
            continue;  // the second half of a CR LF line end
        } else if (line_.size() < 512) {
            line_ += c;
        }
    }
}

void TMeasuringBoard::Line(const std::string& line, int64_t atMs) {
    // Text before the first "%%", such as line noise, is ignored.
    const size_t start = line.find("%%");
    if (start == std::string::npos) {
        if (passThrough_ && element_ != nullptr) {
            element_->Command(line, atMs);
        }
        return;
    }
    const std::string body = line.substr(start + 2);
    // Two code characters plus four check digits make the shortest frame.
    if (body.size() < 6) {
        return;
    }
    const std::string payload = body.substr(0, body.size() - 4);
    const std::string check = body.substr(body.size() - 4);
    if (!IsHexText(check, false) ||
        static_cast<uint16_t>(ParseHex(check)) != BoardCrcValue(payload)) {
        return;  // a damaged frame is not answered
    }
    // Only the code is made upper case; the arguments go on as sent, so Write stores them in the
    // case the host used.
    std::optional<TAnswer> answer = Execute(UpperCase(payload.substr(0, 2)), payload.substr(2));
    if (answer) {
        port_.Emit(TSimSource::Board, TSimOutputKind::Reply, BoardFrame(answer->data),
                   atMs + answer->latencyMs);
    }
}

// Builds 18 hex digits: reports sent (6), battery capacity (6), transmit period (4) and connect
// byte (2).
std::string TMeasuringBoard::StatusPayload() const {
    return Hex(reportsSent_, 6) + Hex(batteryCapacity_, 6) + Hex(transmitPeriod_, 4) +
           Hex(connectByte_, 2);
}

std::optional<TMeasuringBoard::TAnswer> TMeasuringBoard::Write(const std::string& readCode,
                                                               const std::string& args) {
    std::string& stored = blocks_[readCode];
    // A short write replaces only the leading characters: stored "ABCDEF" with args "12" gives
    // "12CDEF". A longer write makes the block longer.
    const std::string written =
        args + (stored.size() > args.size() ? stored.substr(args.size()) : "");
    if (Protected()) {
        // The reply shows what the board holds now; a refused write shows the old value.
        return TAnswer{stored, kWriteLatencyMs};
    }
    // Only a write that changes the value can be seen to be lost.
    if (written == stored || !port_.Strikes(TSimFaultKind::ForgetWrite, TSimFaultTarget::Board)) {
        stored = written;
    }
    // When the forget-write fault strikes, the stored value stays old while the reply still shows
    // the new one.
    return TAnswer{written, kWriteLatencyMs};
}

std::optional<TMeasuringBoard::TAnswer> TMeasuringBoard::Execute(const std::string& code,
                                                                 const std::string& args) {
    // Arguments that are not hex get no answer at all.
    if (!IsHexText(args, false)) {
        return std::nullopt;
    }
    if (code == "D0") {
        // Also the way out of the pass-through.
        passThrough_ = false;
        return TAnswer{identity_, kReadLatencyMs};
    }
    if (code == "B0") {
        return TAnswer{boardId_, kReadLatencyMs};
    }
    if (code == "A0") {
        return TAnswer{StatusPayload(), kReadLatencyMs};
    }
    if (code == "A1") {
        if (args.size() < 12) {
            return std::nullopt;
        }
        if (!Protected()) {
            // A1 reads the period from characters 6-9 and the connect byte from 10-11 of its
            // arguments; when protected nothing changes, but the status is still returned.
            transmitPeriod_ = static_cast<int>(ParseHex(args.substr(6, 4)));
            connectByte_ = static_cast<int>(ParseHex(args.substr(10, 2)));
            // Setting the reporting options empties the readings log.
            logEntries_ = 0;
        }
        return TAnswer{StatusPayload(), kWriteLatencyMs};
    }
    // The data goes into the block of the matching read code, so that read returns it afterwards;
    // FC is its own read code.
    if (auto write = kWrites.find(code); write != kWrites.end()) {
        if (args.empty()) {
            return std::nullopt;
        }
        return Write(write->second, args);
    }
    if (code == "EF") {
        const int block = BlockNumber(args);
        // A read takes the four-digit block number and nothing more.
        if (block < 0 || args.size() != 4) {
            return std::nullopt;
        }
        auto it = memory_.find(block);
        return TAnswer{it != memory_.end() ? it->second : kUnwrittenBlock, 20};
    }
    if (code == "EE") {
        const int block = BlockNumber(args);
        // Four digits of block number plus 64 digits of data.
        if (block < 0 || args.size() != 68) {
            return std::nullopt;
        }
        if (!Protected()) {
            // Memory is stored in upper case, so reads look the same whatever case was written.
            memory_[block] = UpperCase(args.substr(4));
        }
        // The block is read back after the write, so a refused write to an unwritten block answers
        // with the blank block.
        auto it = memory_.find(block);
        return TAnswer{it != memory_.end() ? it->second : kUnwrittenBlock, 35};
    }
    if (code == "FA") {
        if (args.size() != 32) {
            return std::nullopt;
        }
        // With no password set, any 32-digit login succeeds and answers "02"; otherwise the answer
        // is "01" or "00".
        if (password_.empty()) {
            loggedIn_ = true;
            return TAnswer{"02", kReadLatencyMs};
        }
        // A wrong password also ends an earlier login.
        loggedIn_ = UpperCase(args) == UpperCase(password_);
        return TAnswer{loggedIn_ ? "01" : "00", kReadLatencyMs};
    }
    if (code == "FB") {
        if (args.size() != 32) {
            return std::nullopt;
        }
        if (Protected()) {
            return TAnswer{"00", kWriteLatencyMs};
        }
        // All F's clear the password, which turns protection off; the reply echoes the arguments
        // as sent.
        password_ = UpperCase(args) == std::string(32, 'F') ? std::string() : UpperCase(args);
        return TAnswer{args, kWriteLatencyMs};
    }
    if (code == "FD" || code == "FE") {
        // FD sets the first four characters of block AF and FE the next four. resize first pads or
        // cuts the block to 8: an empty block becomes "08000000" after FD. This runs even when
        // protected.
        std::string& rtd = blocks_["AF"];
        rtd.resize(8, '0');
        rtd.replace(code == "FD" ? 0 : 4, 4, "0800");
        ++rtdCalibrations_[code == "FD" ? 0 : 1];
        return TAnswer{"00", 300};
    }
    // Only the argument FFEE (any case) clears the log; other arguments fall through to the block
    // read below, which gets none, so they go unanswered.
    if (code == "C0" && UpperCase(args) == "FFEE") {
        if (!Protected()) {
            logEntries_ = 0;
        }
        return TAnswer{"00", kWriteLatencyMs};
    }
    if (code == "CC" && UpperCase(args) == "DDEE") {
        ++proximityCalibrations_;
        return TAnswer{"00", kReadLatencyMs};
    }
    if (code == "AE") {
        // The board switches without a word.
        passThrough_ = element_ != nullptr;
        return std::nullopt;
    }
    // Any other stored block is read only without arguments; unknown codes and reads with
    // arguments go unanswered.
    if (auto it = blocks_.find(code); it != blocks_.end() && args.empty()) {
        return TAnswer{it->second, kReadLatencyMs};
    }
    return std::nullopt;
}

QJsonObject TMeasuringBoard::State() const {
    QJsonObject blocks;
    for (const auto& [code, data] : blocks_) {
        blocks[QString::fromStdString(code)] = QString::fromStdString(data);
    }
    QJsonObject memory;
    for (const auto& [block, data] : memory_) {
        // Memory keys are the block numbers in decimal.
        memory[QString::number(block)] = QString::fromStdString(data);
    }
    return QJsonObject{
        {"identity", QString::fromStdString(identity_)},
        {"boardId", QString::fromStdString(boardId_)},
        {"blocks", blocks},
        {"memory", memory},
        {"reportsSent", reportsSent_},
        {"batteryCapacity", batteryCapacity_},
        {"transmitPeriod", transmitPeriod_},
        {"connectByte", connectByte_},
        {"password", QString::fromStdString(password_)},
        {"loggedIn", loggedIn_},
        {"passThroughOpen", passThrough_},
        {"logEntries", logEntries_},
        {"proximityCalibrations", proximityCalibrations_},
        {"rtdCalibrations", QJsonArray{rtdCalibrations_[0], rtdCalibrations_[1]}},
    };
}
