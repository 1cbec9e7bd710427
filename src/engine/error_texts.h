#pragma once

#include <string>

// The engine's error texts, each defined once and used exactly as users and log readers see
// them. Code never decides by a text: it decides by the kind that travels beside it.
namespace errortext {
inline constexpr const char* kUsbProgrammerError = "USB Programmer Error";
inline constexpr const char* kFailedToRead = "Failed to Read";
inline constexpr const char* kTimeout = "Timeout";
inline constexpr const char* kDidNotConnect = "Did not connect";
inline constexpr const char* kBadResponse = "Bad Response";
inline constexpr const char* kBadCrc = "Bad Error Check (CRC)";
// Put in front of the reason when the board could not be reached or identified.
inline constexpr const char* kSensorModeFailed = "Sensor mode failed: ";
}  // namespace errortext

// What went wrong, as far as a caller decides anything by it.
enum class TErrorKind {
    None,
    // A driver call failed: the cable or the device is gone.
    UsbProgrammer,
    FailedToRead,
    // No complete (or no well-echoed) reply within the time.
    Timeout,
    // The radio did not join its network within the wait.
    DidNotConnect,
    // Any other failure; only its text matters.
    Other,
};

// An error text with its kind; no text is success. Callers put context in front of the
// reason ("Command - reboot: " + reason); the kind stays the reason's.
class TError {
  public:
    TError() = default;
    TError(TErrorKind kind, std::string reason);

    TErrorKind Kind() const { return kind_; }
    bool Is(TErrorKind kind) const { return kind_ == kind; }
    bool Failed() const { return !context_.empty() || !reason_.empty(); }
    // The whole text as it is shown and logged.
    std::string Text() const { return context_ + reason_; }
    // What failed, without the context in front.
    const std::string& Reason() const { return reason_; }
    TError WithContext(const std::string& context) const;

  private:
    TErrorKind kind_ = TErrorKind::None;
    std::string context_;
    std::string reason_;
};

// The kind with its own text.
TError ErrorOf(TErrorKind kind);
// A failure that only its text describes; no text is success.
TError OtherError(const std::string& text);
