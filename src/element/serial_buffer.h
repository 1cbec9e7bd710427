#pragma once

#include <string>

// The characters of the element's stream not yet consumed, from which complete reading lines
// are taken. It never grows past 200 characters: the oldest are dropped first.
class TSerialBuffer {
  public:
    void Append(const std::string& received);
    // The next reading line (16 characters, " Z ddddd z ddddd"), or empty when no complete
    // line is a reading.
    std::string ExtractReading();
    const std::string& Text() const { return text_; }

    static constexpr size_t kMaxLength = 200;
    static constexpr size_t kDropLength = 100;
    static constexpr size_t kReadingLength = 16;

  private:
    std::string text_;
};
