/*
 * Checks that a sensor write took effect by comparing characters of the sent command with the
 * sensor's echo. The code in the first four characters picks which characters are compared, and
 * codes not listed always pass.
 */
#include "codecs/write_echo.h"

#include "codecs/reply_list.h"

namespace {
bool IsOneOf(const std::string& code, std::initializer_list<const char*> codes) {
    for (const char* candidate : codes) {
        if (code == candidate) {
            return true;
        }
    }
    return false;
}
}  // namespace

bool VerifyWriteEcho(const std::string& command, const std::string& reply, int firmwareVersion) {
    const std::string code = command.substr(0, 4);
    if (code == "%%A1") {
        // The transmit period.
        return CharsAt(command, 11, 4) == CharsAt(reply, 18, 4);
    }
    // At firmware 8 and older, an A3 echo is compared over six characters only; newer firmware
    // falls through to the 50-character comparison below.
    if (code == "%%A3" && firmwareVersion <= 8) {
        return CharsAt(command, 5, 6) == CharsAt(reply, 6, 6);
    }
    if (IsOneOf(code, {"%%F1", "%%A5", "%%A7", "%%A3", "%%E1", "%%G1"})) {
        // The written payload, up to 50 characters, echoed.
        return CharsAt(command, 5, 50) == CharsAt(reply, 6, 50);
    }
    return true;
}
