#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/convert.h"

// Text forms shared by the reply decoders and the script builders. Hexadecimal output is
// upper case.

// The channel numbers of a WLAN channel mask (bit n-1 = channel n, channels 1 .. 13),
// ascending, separated by ","; with shortForms the full masks read "1 - 13" and "1 - 11".
std::string ChannelMaskText(int mask, bool shortForms);
// The mask of a channel text: "" gives 0; any item that is not a whole number 1 .. 13
// gives channels 1, 6 and 11 (0x421). Never fails.
int ParseChannelMask(const std::string& text);
inline constexpr int kDefaultChannelMask = 0x421;

// The hexadecimal number after the first "0x" of the text (up to 100 characters);
// defaultValue when there is no "0x" or the rest does not parse.
int64_t ParseHexPrefixed(const std::string& text, int64_t defaultValue);
// The low 16 bits as 4 hexadecimal digits.
std::string Hex16(int value);
// The text cut or padded with zero bytes to n bytes, as 2n hexadecimal digits.
std::string FixedHex(const std::string& text, int n);
// Each pair of digits becomes one byte, zero bytes kept; a pair that does not parse is 0.
std::string HexToText(const std::string& hex);
// A text field of the sensor: its bytes up to the first zero byte (the sensor pads its texts
// with zero bytes, which are no characters to show, report or compare).
std::string HexToSensorText(const std::string& hex);
// The text cut or padded with blanks to 17 characters, as 34 hexadecimal digits.
std::string Hex17(const std::string& text);
// The 32 bits of x as a single-precision value, 8 hexadecimal digits.
std::string FloatToHex(double x);
// The inverse of FloatToHex; throws EConvertError unless the text is 8 hexadecimal digits.
float HexToFloat(const std::string& hex);

std::string ReplaceChar(const std::string& text, char from, char to);
// The lines ended by CR LF, empty lines included; text after the last CR LF is dropped.
// (Unlike SplitLines of the core, which stops at the first empty line.)
std::vector<std::string> SplitCrLfLines(const std::string& text);
// The pieces between separators; an empty text gives an empty list.
std::vector<std::string> SplitText(const std::string& text, char separator);

// The two hexadecimal digits at a 1-based position as a byte; -1 when they are missing or
// are not hexadecimal.
int HexByteAt(const std::string& text, int position);
