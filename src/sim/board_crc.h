#pragma once

#include <cstdint>
#include <string>

// The measuring board's frame check, written here independently of the engine so that the
// simulated board checks what the engine sends rather than agreeing with it by construction.
//
// The covered text is hexadecimal, two digits a byte (an odd last digit is ignored; a pair
// that is not hexadecimal makes the register 0 and ends the computation). The register is
// CRC-16 with the reflected polynomial 0xA001 and start value 0; the transmitted value is the
// register inverted with its two bytes swapped, written as four upper-case digits.
uint16_t BoardCrcValue(const std::string& hexText);
std::string BoardCrcText(const std::string& hexText);

// "%%" + data + check digits + carriage return: one frame as the board sends it.
std::string BoardFrame(const std::string& data);
