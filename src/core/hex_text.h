#pragma once

#include <cstdint>
#include <string>

#include "core/convert.h"

// The value of one hexadecimal digit (either case), or -1 for any other character.
int HexDigitValue(char c);
// The number a hexadecimal text represents ("$" or "0x" prefix accepted).
// Throws EConvertError when the text is not hexadecimal.
int64_t ParseHex(const std::string& text);
// The number of a text of hexadecimal digits only (1 to 16, no prefix), as the digit pairs of
// frames and payloads are read. Throws EConvertError for anything else.
int64_t ParseHexDigits(const std::string& digits);
// Even length and only 0-9/A-F (lower case accepted unless caseSensitive); "" is hexadecimal.
bool IsHexText(const std::string& text, bool caseSensitive);
// Each pair of characters becomes one byte; an odd last character is read alone.
// Throws EConvertError for a non-hexadecimal pair.
std::string HexToBytes(const std::string& hex);
// Every byte as two upper-case hexadecimal digits.
std::string BytesToHex(const std::string& bytes);
