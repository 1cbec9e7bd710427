#pragma once

#include <QDateTime>
#include <string>

#include "codecs/reply_list.h"
#include "model/result_records.h"

// The radio's status replies and the board's battery numbers as the texts the Status page
// shows. None of these fails: missing lines read as empty texts.

// The text a value takes when its part of the connection failed; shown in red.
inline constexpr const char* kStatusFailed = "failed";
bool IsFailedStatusText(const std::string& text);

// Which of the lines that start disabled the decoded status enables.
struct TWifiStatusLines {
    bool DNS = false;
    bool Resolved = false;
    bool DHCPLease = false;
};

struct TBatteryEstimate {
    std::string Life;     // "87.500%", or "na"
    std::string Expires;  // "mm/dd/yyyy", "Expired" or "na"
};

// The "%%A0" payload: reports sent, battery capacity in reports, transmit period.
TBatteryEstimate DecodeBattery(const std::string& a0Payload, const QDateTime& now);

TWifiStatusLines DecodeWifiStatus(const TReplyList& replies, int firmwareVersion,
                                  bool forceSensorCfg, const QDateTime& now,
                                  TWifiStatusInfo& status);
void DecodeDigiStatus(const TReplyList& replies, const QDateTime& now, TDigiStatusInfo& status);
