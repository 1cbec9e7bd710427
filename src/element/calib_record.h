#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "element/element_records.h"

// A calibration record in four memory blocks of the board: a binary packet (type, method,
// the two dates as local seconds since 1970, the value) and three text packets holding
// 30 characters each of who calibrated.

inline constexpr size_t kCalibratedByLength = 90;
inline constexpr int kRecordBlocks = 4;

// Whole local seconds since 1970-01-01 00:00, truncated; a date before 1970 (the "no next
// calibration" mark) becomes 0.
uint32_t LocalSecondsSince1970(TElementDateTime when);
// 0 and the value older files hold for "no next calibration" give kNoNextCalibration when
// noDateAllowed; otherwise the plain date.
TElementDateTime DateFromLocalSeconds(uint32_t seconds, bool noDateAllowed);

// The four packets of a valid record, binary first.
std::string EncodeCalibRecord(int recordType, const TSensCalibInfo& info,
                              std::array<std::string, kRecordBlocks>& packets);

// The record from the reply list of a memory read script: a missing record is not an error;
// a record of the wrong type is not valid. Errors: "Bad Response" for a type other than 1
// or 2, or the first packet error.
std::string DecodeCalibRecord(int recordType, const std::vector<std::string>& replies,
                              TSensCalibInfo& info);
