/*
 * Joins the simulated board, radio and optional CO2 element onto one virtual line. Host bytes go
 * to each part whose rate matches the line, and everything a part emits is filtered by who is
 * audible and distorted by the fault plan before it is sent. The parts see this object only as
 * their ISimPort, so every output passes through Emit and every fault check goes to the one
 * TFaultPlan seeded from the scenario. Attach must come before any traffic, because Receive and
 * Emit drop everything while no line is set.
 */
#include "sim/virtual_sensor.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "core/clock.h"

namespace {

constexpr uint32_t kBoardBaud = 19200;

// The Digi modem shares the Radio target, so faults aimed at the radio also hit the modem.
TSimFaultTarget TargetOf(TSimSource source) {
    switch (source) {
        case TSimSource::Board:
            return TSimFaultTarget::Board;
        case TSimSource::Element:
            return TSimFaultTarget::Element;
        case TSimSource::Radio:
        case TSimSource::Modem:
            break;
    }
    return TSimFaultTarget::Radio;
}

}  // namespace

TVirtualSensor::TVirtualSensor(TScenario scenario)
    : scenario_(std::move(scenario)), faults_(scenario_.seed, scenario_.faults) {
    ISimPort& port = *this;
    // The element is built first because the board receives its pointer, which is null when the
    // scenario has no element.
    if (scenario_.hasElement) {
        element_ = std::make_unique<TCo2Element>(scenario_, port);
    }
    board_ = std::make_unique<TMeasuringBoard>(scenario_, port, element_.get());
    const int64_t now = Clock().NowMs();
    if (scenario_.radio == TSimRadioKind::Wifi) {
        wifi_ = std::make_unique<TWifiRadio>(scenario_, port, now);
    } else if (scenario_.radio == TSimRadioKind::DigiXsc ||
               scenario_.radio == TSimRadioKind::DigiZigbee) {
        digi_ = std::make_unique<TDigiModem>(scenario_, port);
    }
}

TVirtualSensor::~TVirtualSensor() = default;

void TVirtualSensor::Attach(IVirtualLine* line) {
    line_ = line;
}

void TVirtualSensor::Detach() {
    line_ = nullptr;
    // The line is cleared before the board's session ends, so anything emitted while the session
    // ends is dropped.
    board_->EndSession();
}

uint32_t TVirtualSensor::SourceBaud(TSimSource source) const {
    // Only the Wi-Fi radio has its own rate. The board, element and modem always use 19200.
    return source == TSimSource::Radio && wifi_ ? wifi_->Baud() : kBoardBaud;
}

bool TVirtualSensor::Audible(TSimSource source) const {
    // While the Wi-Fi transmitter is on, the board and element are silenced. The element is heard
    // only while the board's pass-through is open, and the modem is always heard.
    const bool radioTalking = wifi_ && wifi_->TransmitterOn();
    switch (source) {
        case TSimSource::Radio:
            return radioTalking;
        case TSimSource::Board:
            return !radioTalking;
        case TSimSource::Element:
            return !radioTalking && board_->PassThroughOpen();
        case TSimSource::Modem:
            return true;
    }
    return false;
}

void TVirtualSensor::Receive(const std::string& bytes, int64_t atMs) {
    if (line_ == nullptr || bytes.empty()) {
        return;
    }
    // Any host text containing a carriage return may trigger the pull. The bytes are then dropped
    // and the pull itself waits for Advance.
    if (bytes.find('\r') != std::string::npos &&
        faults_.Strikes(TSimFaultKind::PullCable, TSimFaultTarget::Any)) {
        pullPending_ = true;  // pulled at the host's next look at the line
        return;
    }
    const uint32_t lineBaud = line_->Baud();
    // Each part hears the bytes only when the line's rate matches its own. A Wi-Fi radio saved at
    // 19200 therefore gets the same bytes as the board.
    if (wifi_ && lineBaud == wifi_->Baud()) {
        wifi_->Receive(bytes, atMs);
    }
    if (digi_ && lineBaud == kBoardBaud) {
        digi_->Receive(bytes, atMs);
    }
    if (lineBaud == kBoardBaud) {
        board_->Receive(bytes, atMs);
    }
}

void TVirtualSensor::BaudChanged(uint32_t baud) {
    (void)baud;
}

void TVirtualSensor::Break(bool on, int64_t) {
    // Only the start of a break reaches the Wi-Fi radio, and its end is ignored.
    if (on && wifi_) {
        wifi_->Break();
    }
}

void TVirtualSensor::Advance(int64_t nowMs) {
    if (pullPending_ && pullCable_) {
        pullPending_ = false;
        // Nothing else runs on this tick, because the callback detaches the sensor.
        pullCable_();  // detaches us; nothing more to do on this line
        return;
    }
    if (wifi_) {
        wifi_->Advance(nowMs);
    }
    if (digi_) {
        digi_->Advance(nowMs);
    }
    if (element_) {
        element_->Advance(nowMs);
    }
}

bool TVirtualSensor::Strikes(TSimFaultKind kind, TSimFaultTarget target) {
    return faults_.Strikes(kind, target);
}

void TVirtualSensor::Emit(TSimSource source, TSimOutputKind kind, const std::string& bytes,
                          int64_t atMs) {
    if (line_ == nullptr || bytes.empty() || !Audible(source)) {
        return;
    }
    std::string out = bytes;
    const TSimFaultTarget target = TargetOf(source);
    if (kind == TSimOutputKind::Echo) {
        // Flipping bit 0x20 swaps the letter case, so 'a' becomes 'A'.
        if (faults_.Strikes(TSimFaultKind::GarbleEcho, target) && !out.empty()) {
            out[0] = static_cast<char>(out[0] ^ 0x20);
        }
    } else if (kind == TSimOutputKind::Reply) {
        if (faults_.Strikes(TSimFaultKind::DropReply, target)) {
            return;
        }
        if (source == TSimSource::Board && out.size() > 6 &&
            faults_.Strikes(TSimFaultKind::BadCrc, target)) {
            // A board reply longer than six bytes gets its second-to-last character changed: '0'
            // becomes '1', and any other character becomes '0'.
            char& digit = out[out.size() - 2];
            digit = digit == '0' ? '1' : '0';
        }
        if (faults_.Strikes(TSimFaultKind::TruncateReply, target)) {
            // The reply keeps its first half, rounded down, so 7 bytes become 3.
            out.resize(out.size() / 2);
        }
        if (faults_.Strikes(TSimFaultKind::StrayBytes, target)) {
            out = faults_.Noise(3) + out;
        }
        if (faults_.Strikes(TSimFaultKind::SlowReply, target)) {
            atMs += faults_.SlowDelayMs(target);
        }
    }
    if (kind != TSimOutputKind::Unsolicited &&
        faults_.Strikes(TSimFaultKind::StrayByteInside, target)) {
        out = faults_.WithStrayByte(out);
    }
    if (line_->Baud() != SourceBaud(source)) {
        // Sent at another rate, the bytes arrive as garbage.
        for (char& c : out) {
            // Each byte is shifted right and given its top bit, so 'A' (0x41) arrives as 0xA0.
            c = static_cast<char>(0x80 | (static_cast<unsigned char>(c) >> 1));
        }
    }
    line_->Send(out, atMs);
}

QJsonObject TVirtualSensor::State() const {
    // The Wi-Fi state is taken at the current process clock time.
    const int64_t now = Clock().NowMs();
    QJsonObject state{{"scenario", QString::fromStdString(scenario_.name)},
                      {"board", board_->State()}};
    if (wifi_) {
        state["wifi"] = wifi_->State(now);
    }
    if (digi_) {
        state["digi"] = digi_->State();
    }
    if (element_) {
        state["element"] = element_->State();
    }
    QJsonArray faults;
    for (const auto& entry : faults_.History()) {
        faults.append(QString::fromStdString(entry));
    }
    state["faults"] = faults;
    return state;
}

std::string TVirtualSensor::StateJson() const {
    return QJsonDocument(State()).toJson(QJsonDocument::Indented).toStdString();
}

// Returns an empty string on success. It returns an error text if the file cannot be opened or if
// fewer bytes are written than the JSON holds.
std::string TVirtualSensor::WriteState(const std::string& path) const {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return "Cannot write the state to \"" + path + "\": " + file.errorString().toStdString();
    }
    const std::string json = StateJson();
    if (file.write(json.data(), static_cast<qint64>(json.size())) !=
        static_cast<qint64>(json.size())) {
        return "Cannot write the state to \"" + path + "\": " + file.errorString().toStdString();
    }
    return {};
}
