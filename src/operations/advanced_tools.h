#pragma once

#include <functional>
#include <string>

#include "engine/error_texts.h"
#include "model/device_type.h"
#include "model/sensor_kind.h"
#include "operations/operation_settings.h"

class TCmdRespTask;

// The maintenance and calibration commands of the Advanced Tools dialog. Unlike the other
// operations they run to their end in one call, with the tool task's send-and-wait and the
// radio task's methods, without the task pump. Each returns an error text, empty on success.

struct TAdvancedToolsRequest {
    TDeviceType DeviceType = TDeviceType::UsbProgrammer;
    int RadioType = 0;
    TOperationSettings Settings;
    // The sensor the window knows: whether the log buffer needs a login.
    TSensorKindInfo KnownIdentity;
    // The Password tab's current password as typed; never logged.
    std::string Password;
};

// "%%FC" + the contrast value for a percentage (0 .. 100).
std::string ContrastCommand(int percent);
// Whether the "%%AF" reply holds an accepted zero point for the channel (1 or 2).
bool RtdZeroPointAccepted(const std::string& afReply, int channel);
// "%%F5" + the advanced-setup text with one or two channels.
std::string ChannelCountCommand(const std::string& extSetupText, int count);
// Version checks of the identity reply ("%%D0" data).
bool RtdCalibrationSupported(const std::string& sensorVersion);
bool ProximityCalibrationSupported(const std::string& sensorVersion);
// The sensor takes its password as 16 bytes, zero-padded, in hexadecimal; empty stays empty.
std::string LoginPasswordHex(const std::string& password);

class TAdvancedTools {
  public:
    explicit TAdvancedTools(TCmdRespTask& toolTask);

    void SetRequest(const TAdvancedToolsRequest& request) { request_ = request; }
    // Panel 1's text while a command runs.
    std::function<void(const std::string&)> Status;

    // The Wi-Fi radio's rate back to 19200 bit/s; an error of kind NotNeeded ("Baud rate is
    // correct") when it was right already.
    TError ResetBaudRate();
    std::string ResetRadio();
    std::string SendClearLog();
    std::string SendRtdCalibration(int channel);
    std::string SendProximityCalibration();
    std::string SendContrast(int percent);
    std::string SendChannelCount(int count);

  private:
    bool Wifi() const;
    void PrepareTask(bool loginAllowed);
    // The radio hands the line to the board, which gives its version (and the login).
    std::string ReachSensor();
    // ReachSensor and the board's identity, decoded.
    std::string ReadIdentity(TSensorKindInfo& identity);
    // The line back to the radio once the board is done.
    void ReturnLink();
    void SetStatus(const std::string& text) const;
    std::string SendBoardCommand(const std::string& command, std::string& reply, int timeoutMs);
    std::string RtdCalibration(int channel);
    std::string ChannelCount(int count);
    std::string Contrast(int percent);

    TCmdRespTask& task_;
    TAdvancedToolsRequest request_;
};
