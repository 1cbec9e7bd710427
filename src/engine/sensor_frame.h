#pragma once

#include <cstdint>
#include <string>

// The measuring board's "%%" frames: "%%" + payload (hexadecimal text) + four CRC digits + CR.

// CRC register over the bytes of a hexadecimal text (two digits a byte; an odd last digit is
// ignored; a non-hexadecimal pair gives 0). length is in characters, from the text's start.
uint16_t Crc16(const std::string& hex, int length, uint16_t start);
// The register as transmitted: inverted, low byte first.
uint16_t CrcToWire(uint16_t crc);
// The unframed command ("%%" + payload) with its four CRC digits (no carriage return).
std::string AppendCrc(const std::string& command);
// True when a received reply (cut at its first carriage return) carries the right CRC.
bool ReplyCrcOk(const std::string& reply);
// The reply-list line of a received reply whose check digits are right (ReplyCrcOk):
// the frame's first two characters ("%%") + the command's key + "=" + the frame's data,
// without its CRC, carriage return and whatever trailed it.
std::string SensorReplyLine(const std::string& command, const std::string& reply);
// Key under which a sensor reply is stored: the command code, for "EF" the code and the
// next four characters.
std::string SensorReplyKey(const std::string& command);

// True for the login and password commands ("%%FA", "%%FB"), whose payload is the sensor's
// password and whose reply may echo it.
bool CarriesSecret(const std::string& command);
// The line as the output log shows it: for such a command everything after its code, for its
// reply everything after its first two characters, line ends excepted, replaced by "*".
std::string MaskSecretCommand(const std::string& command);
std::string MaskSecretReply(const std::string& reply);
