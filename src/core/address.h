#pragma once

#include <cstdint>
#include <string>

bool InRange(int64_t value, int64_t lower, int64_t upper, bool inclusive);
// Four dot-separated decimal groups 0..255, leading zeros allowed (blanks around a group too).
bool IsValidIp(const std::string& text);
// Blanks and leading zeros removed, groups joined in reverse order.
std::string NormalizeIp(const std::string& text);
// The address as a number with the first group most significant, so addresses
// compare in their natural order; 0xFFFFFFFF for an invalid text.
uint32_t IpToNumber(const std::string& text);
