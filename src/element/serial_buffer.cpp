/*
 * Holds the received text and cuts reading lines out of it.
 */
#include "element/serial_buffer.h"

void TSerialBuffer::Append(const std::string& received) {
    text_ += received;
    // At 230 characters the first 100 are dropped, leaving 130.
    if (text_.size() > kMaxLength) {
        text_.erase(0, kDropLength);
    }
}

std::string TSerialBuffer::ExtractReading() {
    while (!text_.empty()) {
        const size_t end = text_.find("\r\n");
        if (end == std::string::npos) {
            return {};
        }
        if (end < kReadingLength) {
            text_.erase(0, end + 2);
            continue;
        }
        // The reading is at the end of the line; whatever came before it is noise.
        const std::string reading = text_.substr(end - kReadingLength, kReadingLength);
        text_.erase(0, end + 2);
        // A complete line that is no reading ends this call empty, so any lines behind it wait for
        // the next call.
        if (reading.compare(0, 3, " Z ") == 0 && reading.compare(8, 3, " z ") == 0) {
            return reading;
        }
        return {};
    }
    return {};
}
