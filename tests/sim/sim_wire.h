#pragma once

#include <string>

#include "core/clock.h"
#include "device/virtual_ftdi_driver.h"
#include "sim/board_crc.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"

// The value of the line "name=..." in a radio reply ("<missing>" when there is none).
inline std::string ReplyValue(const std::string& reply, const std::string& name) {
    const size_t at = reply.find("\n" + name + "=");
    if (at == std::string::npos) {
        return "<missing>";
    }
    const size_t start = at + name.size() + 2;
    return reply.substr(start, reply.find("\r\n", start) - start);
}

// A simulated sensor on a virtual cable, driven byte by byte in virtual time: what a test
// sends and receives is exactly what crosses the wire, with no engine code in between.
class TSimWire {
  public:
    explicit TSimWire(const std::string& scenarioName) : TSimWire(Preset(scenarioName)) {}
    explicit TSimWire(const TScenario& scenario) : clockScope_(clock_), sensor_(scenario) {
        sensor_.SetCablePuller([this] { driver_.Pull(deviceId_); });
        deviceId_ = driver_.PlugIn("40517263", &sensor_);
        uint32_t count = 0;
        driver_.CreateDeviceInfoList(count);
        driver_.Open(0, handle_);
        driver_.SetBaudRate(handle_, 19200);
    }

    static TScenario Preset(const std::string& name) {
        TScenario scenario;
        const std::string error = LoadScenario(name, scenario);
        if (!error.empty()) {
            throw std::runtime_error(error);
        }
        return scenario;
    }

    VirtualClock& Time() { return clock_; }
    TVirtualSensor& Sensor() { return sensor_; }
    TVirtualFtdiDriver& Driver() { return driver_; }
    FtHandle Handle() const { return handle_; }
    bool Present() const { return driver_.IsPresent(deviceId_); }

    void SetBaud(uint32_t baud) { driver_.SetBaudRate(handle_, baud); }
    // The cable is pulled and plugged in again; the sensor keeps its battery and its state.
    void Replug() {
        driver_.Pull(deviceId_);
        deviceId_ = driver_.PlugIn("40517263", &sensor_);
        uint32_t count = 0;
        driver_.CreateDeviceInfoList(count);
        driver_.Open(0, handle_);
        driver_.SetBaudRate(handle_, 19200);
    }
    void Break() {
        driver_.SetBreakOn(handle_);
        clock_.Advance(1);
        driver_.SetBreakOff(handle_);
    }

    // Writes the bytes as they are.
    bool Write(const std::string& bytes) {
        uint32_t written = 0;
        return driver_.Write(handle_, reinterpret_cast<const uint8_t*>(bytes.data()),
                             static_cast<uint32_t>(bytes.size()), written) == ft::kOk;
    }

    // Collects what arrives until the text appears (when given) or the time is up.
    std::string Collect(int timeoutMs, const std::string& until = {}) {
        std::string received;
        const int64_t end = clock_.NowMs() + timeoutMs;
        while (clock_.NowMs() <= end) {
            uint32_t waiting = 0;
            if (driver_.GetQueueStatus(handle_, waiting) != ft::kOk) {
                break;
            }
            if (waiting > 0) {
                std::string chunk(waiting, '\0');
                uint32_t got = 0;
                driver_.Read(handle_, reinterpret_cast<uint8_t*>(chunk.data()), waiting, got);
                received += chunk.substr(0, got);
                if (!until.empty() && received.find(until) != std::string::npos) {
                    break;
                }
                continue;
            }
            clock_.Advance(1);
        }
        return received;
    }

    std::string Exchange(const std::string& bytes, const std::string& until, int timeoutMs = 2000) {
        Collect(0);
        Write(bytes);
        return Collect(timeoutMs, until);
    }

    // A radio command line and its reply up to the prompt.
    std::string Radio(const std::string& command, int timeoutMs = 2000) {
        return Exchange(command + "\r", "> ", timeoutMs);
    }

    // "$$$" after the guard time, then the prompt.
    bool EnterCommandMode() {
        clock_.Advance(300);
        if (Exchange("$$$", "CMD\r\n", 1000).find("CMD") == std::string::npos) {
            return false;
        }
        return Radio("").find("> ") != std::string::npos;
    }

    // Silences the radio so that the board is heard, as the engine does.
    void ReleaseLine() {
        Exchange("set uart tx 0\r", "set u", 250);
        Collect(300);
    }
    void TakeLine() { Radio("set uart tx 1"); }

    // One board command (unframed, "D0"); the reply data, or "" when nothing valid came.
    std::string Board(const std::string& command, int timeoutMs = 500) {
        const std::string reply = Exchange(BoardFrame(command), "\r", timeoutMs);
        const size_t start = reply.find("%%");
        if (start == std::string::npos || reply.size() < start + 7 || reply.back() != '\r') {
            return {};
        }
        const std::string body = reply.substr(start + 2, reply.size() - start - 3);
        const std::string data = body.substr(0, body.size() - 4);
        return BoardCrcText(data) == body.substr(body.size() - 4) ? data : "";
    }

    // Command mode with the transmitter off: the board is heard.
    void ReachBoard() {
        EnterCommandMode();
        ReleaseLine();
    }

  private:
    VirtualClock clock_{1000};
    ScopedClock clockScope_;
    TVirtualSensor sensor_;  // outlives the driver, which detaches it when destroyed
    TVirtualFtdiDriver driver_;
    int deviceId_ = 0;
    FtHandle handle_ = 0;
};
