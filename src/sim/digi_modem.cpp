/*
 * Simulates a Digi radio modem. In data mode Receive watches for a guarded "+++". Advance enters
 * command mode once the guard time after it has passed, and leaves after ten seconds without a
 * command. Command answers AT lines against the working registers, which ATWR copies to the saved
 * ones.
 */
#include "sim/digi_modem.h"

#include "core/hex_text.h"
#include "core/text_utils.h"

namespace {

constexpr int64_t kGuardMs = 1000;  // silence before and after "+++"
constexpr int64_t kCommandTimeoutMs = 10000;
constexpr int kReplyLatencyMs = 6;

}  // namespace

TDigiModem::TDigiModem(const TScenario& scenario, ISimPort& port)
    : port_(port), zigbee_(scenario.radio == TSimRadioKind::DigiZigbee) {
    saved_ = {{"DT", "1234"}, {"HP", "0"}, {"PL", "4"}, {"RN", "0"}, {"RO", "3"}};
    for (const auto& [key, value] : scenario.digiSettings) {
        saved_[key] = value;
    }
    working_ = saved_;
}

void TDigiModem::Receive(const std::string& bytes, int64_t atMs) {
    const int64_t gap = atMs - lastRxMs_;
    lastRxMs_ = atMs;
    // Any later chunk cancels an armed escape, so bytes inside the guard time after "+++" keep the
    // modem in data mode.
    plusAtMs_ = -1;  // any byte spoils a pending "+++"
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (!commandMode_) {
            // A '+' starts a run only as a chunk's first byte after at least a second of silence,
            // and otherwise must continue a run. The third '+' must end its chunk; "++++" passes 3
            // and never arms.
            if (c == '+' && (plusCount_ > 0 || (i == 0 && gap >= kGuardMs))) {
                if (++plusCount_ == 3 && i + 1 == bytes.size()) {
                    plusAtMs_ = atMs;
                }
            } else {
                plusCount_ = 0;
            }
            continue;
        }
        if (c == '\r') {
            Command(line_, atMs);
            line_.clear();
        } else if (c != '\n' && line_.size() < 64) {
            line_ += c;
        }
    }
}

void TDigiModem::Advance(int64_t nowMs) {
    if (plusAtMs_ >= 0 && nowMs >= plusAtMs_ + kGuardMs) {
        commandMode_ = true;
        // The command timeout counts from the end of the guard time, when the "OK" is stamped, not
        // from nowMs.
        lastCommandMs_ = plusAtMs_ + kGuardMs;
        port_.Emit(TSimSource::Modem, TSimOutputKind::Reply, "OK\r", lastCommandMs_);
        plusAtMs_ = -1;
        plusCount_ = 0;
        line_.clear();
    }
    if (commandMode_ && nowMs - lastCommandMs_ > kCommandTimeoutMs) {
        commandMode_ = false;
    }
}

void TDigiModem::Command(const std::string& line, int64_t atMs) {
    lastCommandMs_ = atMs;
    const std::string text = UpperCase(Trim(line));
    auto reply = [&](const std::string& r) {
        port_.Emit(TSimSource::Modem, TSimOutputKind::Reply, r + "\r", atMs + kReplyLatencyMs);
    };
    if (!StartsWith(text, "AT")) {
        reply("ERROR");
        return;
    }
    const std::string command = text.substr(2);
    if (command.empty()) {
        reply("OK");
        return;
    }
    if (command == "CN") {
        reply("OK");
        commandMode_ = false;
        return;
    }
    if (command == "WR") {
        saved_ = working_;
        reply("OK");
        return;
    }
    if (command == "VR") {
        reply(zigbee_ ? "2270" : "1064");
        return;
    }
    // The first two letters name the register and the trimmed rest is the value: "ATPL 2" sets PL,
    // "ATPL" reads it. Names not among the defaults or the scenario's registers give ERROR.
    const std::string reg = command.substr(0, 2);
    const std::string value = Trim(command.substr(std::min<size_t>(2, command.size())));
    if (working_.count(reg) == 0) {
        reply("ERROR");
        return;
    }
    if (value.empty()) {
        reply(working_[reg]);
        return;
    }
    // DT is hexadecimal, the other registers decimal.
    const bool valid = reg == "DT" ? IsHexText(value.size() % 2 ? "0" + value : value, false)
                                   : value.find_first_not_of("0123456789") == std::string::npos;
    // An odd-length DT value was padded with a leading zero before the hexadecimal check; other
    // registers accept digits only.
    if (!valid) {
        reply("ERROR");
        return;
    }
    working_[reg] = value;
    reply("OK");
}

QJsonObject TDigiModem::State() const {
    auto toJson = [](const std::map<std::string, std::string>& values) {
        QJsonObject o;
        for (const auto& [key, value] : values) {
            o[QString::fromStdString(key)] = QString::fromStdString(value);
        }
        return o;
    };
    return QJsonObject{{"variant", zigbee_ ? "zigbee" : "xsc"},
                       {"commandMode", commandMode_},
                       {"working", toJson(working_)},
                       {"saved", toJson(saved_)}};
}
