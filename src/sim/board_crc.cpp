/*
 * Computes the board's frame check over hexadecimal text and builds frames. BoardCrcValue runs the
 * register, BoardCrcText prints it as four digits, and BoardFrame wraps the data and those digits
 * in "%%" and a carriage return.
 */
#include "sim/board_crc.h"

#include <cstdio>

#include "core/hex_text.h"

uint16_t BoardCrcValue(const std::string& hexText) {
    uint16_t reg = 0;
    for (size_t i = 0; i + 1 < hexText.size(); i += 2) {
        const int hi = HexDigitValue(hexText[i]);
        const int lo = HexDigitValue(hexText[i + 1]);
        if (hi < 0 || lo < 0) {
            reg = 0;
            break;
        }
        uint8_t byte = static_cast<uint8_t>(hi * 16 + lo);
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = ((reg ^ byte) & 1) != 0;
            reg = static_cast<uint16_t>(reg >> 1);
            if (carry) {
                reg ^= 0xA001;
            }
            byte = static_cast<uint8_t>(byte >> 1);
        }
    }
    const uint16_t inverted = reg ^ 0xFFFF;
    // Swapping puts the inverted register's low byte in the first two printed digits.
    return static_cast<uint16_t>((inverted >> 8) | (inverted << 8));
}

std::string BoardCrcText(const std::string& hexText) {
    char text[8];
    // The precision pads to four digits, so a value of 0xA1 prints as "00A1".
    std::snprintf(text, sizeof text, "%.4X", static_cast<unsigned>(BoardCrcValue(hexText)));
    return text;
}

std::string BoardFrame(const std::string& data) {
    return "%%" + data + BoardCrcText(data) + "\r";
}
