/*
 * Simulates the radio's serial behaviour. Receive takes the host's bytes, spots the "$$$" escape
 * after a quiet gap, and passes data-mode bytes to DataBytes and finished command lines to
 * CommandLine. CommandLine echoes each line, runs Execute and hands timed replies to the port.
 * Replies are serialized through busyUntilMs_, so a command typed while an earlier reply is
 * pending is answered after it. Commands change working_, "save" copies it into saved_, and reboot
 * restores working_ from saved_. Advance must be called as the clock moves for the command-mode
 * timeout and the sleep timer to act.
 */
#include "sim/wifi_radio.h"

#include <QJsonArray>

#include "core/text_utils.h"
#include "sim/sim_text.h"

namespace {

// Checked only against the gap before the Receive call whose first byte is the first '$'.
constexpr int64_t kGuardMs = 250;          // quiet time before "$$$"
constexpr int64_t kCommandIdleMs = 60000;  // command mode ends on its own after this
constexpr int64_t kBootMs = 250;
constexpr int kScanMs = 1200;
constexpr size_t kTestPacketSize = 75;

// Keeps the digits of the version, for example "4.41" becomes "441", for the image file name.
std::string DigitsOf(const std::string& version) {
    std::string digits;
    for (char c : version) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits;
}

}  // namespace

TWifiRadio::TWifiRadio(const TScenario& scenario, ISimPort& port, int64_t nowMs)
    : scenario_(scenario),
      port_(port),
      firmware_(scenario.firmware),
      saved_(WifiFactoryDefaults()),
      network_(scenario) {
    // Scenario settings override the factory defaults, and the line rate is then forced to the
    // scenario's rate in both maps.
    for (const auto& [key, value] : scenario.radioSettings) {
        saved_[key] = value;
    }
    saved_["uart.baud"] = std::to_string(scenario.radioBaud);
    working_ = saved_;
    baud_ = static_cast<uint32_t>(scenario.radioBaud);
    // Only generations above 8 have a file system. Otherwise files_ stays empty and bootImage_
    // stays -1, so "ls" and "save extant" answer with errors.
    if (firmware_.Number() > 8) {
        const std::string digits = DigitsOf(firmware_.Text());
        files_.push_back({1, "config", 1});
        if (scenario.ccxImages) {
            files_.push_back({2, "wifly-EZX-" + digits + ".img", 18});
            files_.push_back({3, "ccx_app_105.img", 14});
            files_.push_back({4, "eap_app-EZX-102.img", 16});
        } else {
            files_.push_back({2, "wifly-GSX-" + digits + ".img", 18});
        }
        if (scenario.externalAntennaFile) {
            // The antenna file takes the next number: 5 after the four CCX files, otherwise 3.
            files_.push_back({static_cast<int>(files_.size()) + 1, "extant", 1});
        }
        bootImage_ = 2;
    }
    lastActivityMs_ = nowMs;
    // The radio starts joining at power-up, unless wlan.join is 0.
    StartJoin(nowMs);
}

void TWifiRadio::StartJoin(int64_t atMs) {
    // A missing wlan.join counts as 1. The explicit "join" command does not check it.
    if (WifiInt(working_, "wlan.join", 1) != 0) {
        // The faults are drawn again for every join.
        network_.Join(working_, firmware_, atMs,
                      port_.Strikes(TSimFaultKind::NoAssociation, TSimFaultTarget::Radio),
                      port_.Strikes(TSimFaultKind::DhcpFails, TSimFaultTarget::Radio));
    }
}

void TWifiRadio::Receive(const std::string& bytes, int64_t atMs) {
    // lastRxMs_ is updated before the early return, so bytes dropped during boot still shorten the
    // next gap. The start value of -100000 makes the first gap long enough.
    const int64_t gap = atMs - lastRxMs_;
    lastRxMs_ = atMs;
    lastActivityMs_ = atMs;
    // Bytes arriving before the boot window ends are discarded entirely.
    if (bytes.empty() || atMs < bootUntilMs_) {
        return;  // still booting
    }
    std::string rest = bytes;
    if (mode_ == TMode::Asleep) {
        // The first byte only wakes the radio (the UART trigger); the radio then joins.
        mode_ = TMode::Data;
        // The wake byte is consumed and never reaches the command line or the network.
        rest.erase(0, 1);
        StartJoin(atMs);
    }
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (mode_ == TMode::Data) {
            // The first '$' must be the chunk's first byte after at least kGuardMs of quiet, and
            // later '$' bytes count while dollars_ is nonzero. For example, "$$$" after 300 ms of
            // quiet enters command mode, but "a$$$" sends all four bytes to the network.
            if (c == '$' && (dollars_ > 0 || (i == 0 && gap >= kGuardMs))) {
                if (++dollars_ == 3) {
                    dollars_ = 0;
                    // Under the NoCommandMode fault the three '$' bytes are consumed, but the
                    // radio stays in data mode and prints nothing.
                    if (!port_.Strikes(TSimFaultKind::NoCommandMode, TSimFaultTarget::Radio)) {
                        // Command mode talks back: the transmitter comes on again. Leaving
                        // command mode ("exit") keeps it as it was, so a silenced radio stays
                        // quiet in data mode while the board talks.
                        txOn_ = true;
                        mode_ = TMode::Command;
                        line_.clear();
                        // Moving busyUntilMs_ up to now keeps the first command's echo from being
                        // scheduled before "CMD".
                        busyUntilMs_ = std::max(busyUntilMs_, atMs);
                        port_.Emit(TSimSource::Radio, TSimOutputKind::Reply, "CMD\r\n", atMs + 5);
                    }
                }
                // Once the mode has switched, the rest of the same chunk is read as command-line
                // text.
                continue;
            }
            dollars_ = 0;
            DataBytes(std::string(1, c), atMs);
        } else if (c == '\r') {
            // The line is copied and cleared before running, since commands such as reboot clear
            // line_ themselves.
            const std::string line = line_;
            line_.clear();
            CommandLine(line, atMs);
        } else if (c == '\b') {
            // A backspace on an empty line is ignored. The line is capped at 256 characters.
            if (!line_.empty()) {
                line_.pop_back();
            }
        } else if (c != '\n' && static_cast<unsigned char>(c) > 0x01 && line_.size() < 256) {
            // NUL and 0x01 are the wake bytes; other control codes can be the substitute
            // character for blanks.
            line_ += c;
        }
    }
}

// data_ gathers the outgoing bytes, one at a time from Receive, until a whole test packet starting
// at the marker is present.
void TWifiRadio::DataBytes(const std::string& bytes, int64_t atMs) {
    // In data mode the bytes go out over the network; the destination host answers the
    // sensor test packet (C3 3C 00 05 ...) with the same packet marked 06.
    data_ += bytes;
    const std::string marker("\xC3\x3C\x00\x05", 4);
    const size_t start = data_.find(marker);
    if (start == std::string::npos) {
        // Without a marker, the buffer is cut to its last 3 bytes once it exceeds 225 (3 × 75), so
        // a marker whose first three bytes already arrived can still complete.
        if (data_.size() > 3 * kTestPacketSize) {
            data_.erase(0, data_.size() - 3);
        }
        return;
    }
    // The packet is answered only once all 75 bytes from the marker are in.
    if (data_.size() - start < kTestPacketSize) {
        return;
    }
    std::string packet = data_.substr(start, kTestPacketSize);
    data_.clear();
    const TWifiNetwork::TStatus status = network_.Status(atMs);
    const std::string host = network_.Resolve(Destination());
    // A packet is dropped silently unless the radio has an address and its destination resolves to
    // the scenario host.
    if (!status.hasAddress || host != scenario_.hostAddress) {
        return;
    }
    // Index 3 is the last marker byte, so the answer carries 06 where the request had 05.
    packet[3] = '\x06';
    port_.Emit(TSimSource::Radio, TSimOutputKind::Reply, packet, atMs + 40);
}

void TWifiRadio::CommandLine(const std::string& line, int64_t atMs) {
    // A line typed while an earlier reply is still pending starts when that reply ends. For
    // example, a line at 1000 with busyUntilMs_ at 1100 is echoed at 1100.
    const int64_t start = std::max(atMs, busyUntilMs_);
    std::string echo = line + "\r";
    port_.Emit(TSimSource::Radio, TSimOutputKind::Echo, echo, start);
    // Comparing the transmitter state before and after tells when this command was the one that
    // silenced it.
    const bool txBefore = txOn_;
    TReply reply = Execute(line, start);
    const int64_t replyAt = start + reply.latencyMs;
    busyUntilMs_ = replyAt;
    // Every reply begins with CR LF after the echoed CR, and the prompt follows only when the
    // reply asks for it.
    std::string text = "\r\n" + reply.body + (reply.prompt ? firmware_.Prompt() : "");
    if (txBefore && !txOn_) {
        // "set uart tx 0": the confirmation still goes out, then the transmitter stops.
        txOn_ = true;
        port_.Emit(TSimSource::Radio, TSimOutputKind::Reply, text, replyAt);
        txOn_ = false;
        return;
    }
    port_.Emit(TSimSource::Radio, TSimOutputKind::Reply, text, replyAt);
    if (!reply.later.empty()) {
        // Delayed scan results push busyUntilMs_ on, so the next command waits until they are out.
        busyUntilMs_ = replyAt + reply.laterMs;
        // The scan's results are its reply, only late: line faults strike them too.
        port_.Emit(TSimSource::Radio, TSimOutputKind::Reply, reply.later, busyUntilMs_);
    }
    // Only Reboot leaves data mode together with a boot window that ends after start, so this
    // picks out "reboot". The rate comes from the restored settings, defaulting to 9600.
    if (mode_ == TMode::Data && bootUntilMs_ > start) {
        // "reboot": the new rate applies once the reply is out.
        baud_ = static_cast<uint32_t>(WifiInt(working_, "uart.baud", 9600));
    }
}

TWifiRadio::TReply TWifiRadio::Execute(const std::string& line, int64_t atMs) {
    const std::vector<std::string> words = SplitWords(line);
    // A blank line returns the TReply defaults: an empty body, the prompt and 8 ms latency.
    if (words.empty()) {
        return {};
    }
    // Only the command word and some keywords are case-insensitive. "factory RESET" and the file
    // number of "boot image" are matched exactly.
    const std::string cmd = LowerCase(words[0]);
    const std::string arg = words.size() > 1 ? words[1] : std::string();
    if (cmd == "ver") {
        return {VersionLine() + "\r\n", true, 5};
    }
    if (cmd == "get") {
        // Get returns an empty text for an unknown group, which becomes the error.
        const std::string text = Get(LowerCase(arg), atMs);
        if (text.empty()) {
            return {"ERR: Bad Args\r\n"};
        }
        return {text, true, 10};
    }
    if (cmd == "set") {
        return Set(line);
    }
    if (cmd == "save") {
        if (arg.empty()) {
            // Only a bare "save" copies working_ into saved_, and "save extant" touches only the
            // file list.
            saved_ = working_;
            return {"Storing in config\r\n", true, 40};
        }
        // The emptiness check also guards files_.back() below.
        if (arg == "extant" && !files_.empty()) {
            bool present = false;
            for (const auto& f : files_) {
                present = present || f.name == "extant";
            }
            if (!present) {
                files_.push_back({files_.back().number + 1, "extant", 1});
            }
            return {"Storing in extant\r\n", true, 40};
        }
        return {"ERR: Bad Args\r\n"};
    }
    if (cmd == "reboot") {
        Reboot(atMs);
        // Reboot has already reset the mode and settings. The reply carries no prompt.
        return {firmware_.RebootReply(), false, 5};
    }
    if (cmd == "exit") {
        mode_ = TMode::Data;
        return {"EXIT\r\n", false, 5};
    }
    if (cmd == "ls") {
        if (files_.empty()) {
            return {"ERR: ?-Cmd\r\n"};
        }
        return {Directory(), true, 60};
    }
    if (cmd == "boot" && LowerCase(arg) == "image" && words.size() > 2) {
        for (const auto& f : files_) {
            // File numbers are compared as text, so "02" does not select file 2. Only files ending
            // in ".img" can be chosen.
            if (std::to_string(f.number) == words[2] && f.name.ends_with(".img")) {
                bootImage_ = f.number;
                return {"Set Boot Image " + words[2] + ", =OK\r\n", true, 30};
            }
        }
        return {"ERR: Bad Args\r\n"};
    }
    if (cmd == "scan") {
        // The results follow the scan time; newer firmware prints its prompt at once.
        const bool promptFirst = firmware_.Number() >= 9;
        TReply reply{"", true, 5};
        if (promptFirst) {
            reply.later = ScanResults();
            reply.laterMs = kScanMs;
        } else {
            // Older generations hold the prompt back until the results have been printed 1200 ms
            // later.
            reply.body = ScanResults();
            reply.latencyMs = kScanMs;
        }
        return reply;
    }
    if (cmd == "show") {
        const std::string what = LowerCase(arg);
        // "show net n" reports only the DHCP state.
        if (what == "net" && words.size() > 2 && LowerCase(words[2]) == "n") {
            const TWifiNetwork::TStatus s = network_.Status(atMs);
            return {std::string("DHCP=") + (s.hasAddress ? "OK" : "FAIL") + ",renew=86400\r\n",
                    true, 10};
        }
        if (what == "net") {
            return {ShowNet(atMs), true, 10};
        }
        if (what == "rssi") {
            const TWifiNetwork::TStatus s = network_.Status(atMs);
            // The RSSI reads 0 until association.
            return {"RSSI=(" + std::to_string(s.associated ? s.rssi : 0) + ") dBm\r\n", true, 10};
        }
        if (what == "ip") {
            return {GetIp(atMs), true, 10};
        }
        return {"ERR: Bad Args\r\n"};
    }
    if (cmd == "join") {
        if (words.size() > 1) {
            // The SSID is the rest of the line from the second word on, so blanks inside it are
            // kept: "join My Net" stores "My Net".
            working_["wlan.ssid"] = line.substr(line.find(words[1]));
        }
        // Joining here ignores wlan.join and restarts the timeline at atMs.
        network_.Join(working_, firmware_, atMs,
                      port_.Strikes(TSimFaultKind::NoAssociation, TSimFaultTarget::Radio),
                      port_.Strikes(TSimFaultKind::DhcpFails, TSimFaultTarget::Radio));
        return {"Auto-Assoc " + WifiText(working_, "wlan.ssid") +
                    " chan=" + WifiText(working_, "wlan.channel") + "\r\n",
                true, 10};
    }
    if (cmd == "leave") {
        network_.Leave();
        return {"DeAuth\r\n", true, 10};
    }
    if (cmd == "ping") {
        return Ping(words, atMs);
    }
    if (cmd == "factory") {
        if (arg != "RESET") {
            return {"ERR: Bad Args\r\n"};
        }
        // Only the working settings are reset. saved_ keeps the old values until "save".
        working_ = WifiFactoryDefaults();
        return {"Set Factory Defaults\r\n", true, 200};
    }
    if (cmd == "if" && (arg == "d" || arg == "u")) {
        // Interface down or up: the older firmware's way to stop traffic while configuring.
        if (arg == "d") {
            network_.Leave();
        }
        // "if u" only acknowledges and does not rejoin.
        return {"AOK\r\n"};
    }
    if (cmd == "sleep") {
        // The next byte received wakes the radio and starts a new join.
        mode_ = TMode::Asleep;
        network_.Leave();
        return {"", false, 5};
    }
    return {"ERR: ?-Cmd\r\n"};
}

TWifiRadio::TReply TWifiRadio::Set(const std::string& line) {
    const TWifiSet set = ParseWifiSet(line, working_, firmware_);
    if (!set.error.empty()) {
        return {set.error + "\r\n"};
    }
    // The transmitter state is not stored in working_, so it is neither saved nor printed by
    // "get".
    if (set.key == "uart.tx") {
        const bool on = set.value == "1";
        if (on) {
            txOn_ = true;
            return {"AOK\r\n"};
        }
        txOn_ = false;
        // Turning the transmitter off is answered without a prompt.
        return {"AOK\r\n", false, 8};
    }
    working_[set.key] = set.value;
    return {"AOK\r\n"};
}

TWifiRadio::TReply TWifiRadio::Ping(const std::vector<std::string>& words, int64_t atMs) {
    if (words.size() < 2) {
        return {"ERR: Bad Args\r\n"};
    }
    const TWifiNetwork::TStatus status = network_.Status(atMs);
    std::string target;
    size_t countIndex = 2;
    if (words[1] == "h") {
        target = network_.Resolve(Destination());
    } else if (words[1] == "g") {
        target = status.gateway;
    } else if (firmware_.BlankAddresses() && words.size() >= 5) {
        target = words[1] + "." + words[2] + "." + words[3] + "." + words[4];
        countIndex = 5;
    } else {
        target = words[1];
    }
    int count = 1;
    if (words.size() > countIndex) {
        // The count is clamped to 1 to 10, and text atoi cannot read gives 0, so one try.
        count = std::max(1, std::min(10, std::atoi(words[countIndex].c_str())));
    }
    std::string body;
    for (int i = 1; i <= count; ++i) {
        // Every try is checked at the same moment, so all tries of one ping get the same result.
        if (!network_.Reachable(target, atMs)) {
            body += "Ping try " + std::to_string(i) + " timeout\r\n";
        } else if (firmware_.Number() < 9) {
            body += "Reply from " + target + ": time=3 ms\r\n";
        } else {
            body += "64 bytes from " + target + ": icmp_seq=" + std::to_string(i) +
                    " ttl=64 time=3 ms\r\n";
        }
    }
    // The reply comes 30 ms per try after the echo.
    return {body, true, 30 * count};
}

std::string TWifiRadio::Destination() const {
    // Older generations keep the destination in time.address and ip.name1, newer ones in ip.host
    // and dns.name. The name is used only when no real address is set.
    const bool old = firmware_.Number() < 9;
    const std::string address = WifiText(working_, old ? "time.address" : "ip.host");
    if (!address.empty() && address != "0.0.0.0") {
        return address;
    }
    return WifiText(working_, old ? "ip.name1" : "dns.name");
}

void TWifiRadio::Reboot(int64_t atMs) {
    // Unsaved changes are lost.
    working_ = saved_;
    mode_ = TMode::Data;
    txOn_ = true;
    network_.Leave();
    bootUntilMs_ = atMs + kBootMs;
    line_.clear();
    // The new join starts when the boot window ends, not at the reboot command.
    StartJoin(bootUntilMs_);
}

void TWifiRadio::Break() {
    mode_ = TMode::Asleep;
    network_.Leave();
    line_.clear();
}

void TWifiRadio::Advance(int64_t nowMs) {
    // The timeout's "EXIT" is stamped at the moment the 60 s ran out, not at nowMs.
    // lastActivityMs_ moves to that moment, so the sleep timer counts from it. Example: last
    // activity 1000 and Advance at 70000 give "EXIT" at 61000.
    if (mode_ == TMode::Command && nowMs - lastActivityMs_ > kCommandIdleMs) {
        mode_ = TMode::Data;
        port_.Emit(TSimSource::Radio, TSimOutputKind::Unsolicited, "EXIT\r\n",
                   lastActivityMs_ + kCommandIdleMs);
        lastActivityMs_ += kCommandIdleMs;
    }
    const int sleepSeconds = WifiInt(working_, "sys.sleep");
    // sys.sleep is in seconds and applies only in data mode after boot. A value of 5 puts the
    // radio to sleep once 5000 ms pass without received bytes.
    if (mode_ == TMode::Data && sleepSeconds > 0 && nowMs >= bootUntilMs_ &&
        nowMs - lastActivityMs_ > sleepSeconds * 1000LL) {
        mode_ = TMode::Asleep;
        network_.Leave();
    }
}

// Builds a JSON snapshot of the firmware, mode, transmitter, rate, both setting maps, files and
// link state at nowMs.
QJsonObject TWifiRadio::State(int64_t nowMs) const {
    auto toJson = [](const TWifiValues& values) {
        QJsonObject o;
        for (const auto& [key, value] : values) {
            o[QString::fromStdString(key)] = QString::fromStdString(value);
        }
        return o;
    };
    QJsonArray files;
    for (const auto& f : files_) {
        files.append(QString::number(f.number) + " " + QString::fromStdString(f.name));
    }
    const TWifiNetwork::TStatus status = network_.Status(nowMs);
    const char* mode = mode_ == TMode::Command  ? "command"
                       : mode_ == TMode::Asleep ? "asleep"
                                                : "data";
    return QJsonObject{
        {"firmware", QString::fromStdString(firmware_.Text())},
        {"versionNumber", firmware_.Number()},
        {"mode", mode},
        {"transmitterOn", txOn_},
        {"baud", static_cast<int>(baud_)},
        {"working", toJson(working_)},
        {"saved", toJson(saved_)},
        {"files", files},
        {"bootImage", bootImage_},
        {"associated", status.associated},
        {"address", QString::fromStdString(status.ip)},
    };
}
