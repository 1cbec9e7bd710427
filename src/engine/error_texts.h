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
// The run was ended between two steps at the user's request (a signal).
inline constexpr const char* kInterrupted = "Interrupted";
// Put in front of the reason when the board could not be reached or identified.
inline constexpr const char* kSensorModeFailed = "Sensor mode failed: ";
// The board refused the login.
inline constexpr const char* kLoginPreviouslySet =
    "Login failed: Password has been previously set!";
inline constexpr const char* kLoginInvalidPassword = "Login failed: Invalid password!";
inline constexpr const char* kLoginNewPasswordFailed = "Login failed: Failed setting new password!";
// Added to a time-out that the user sees: the device did not answer at all.
inline constexpr const char* kTimeoutHint =
    "\r\nDevice is possibly powered off or not in Configuration Mode!";
// Added to a time-out of the radio search: the radio answered neither its escape nor the
// offer of its line back.
inline constexpr const char* kPowerCycleHint =
    "\r\nThe sensor's radio does not answer. Turn the sensor off, wait 5 seconds and turn it "
    "on again, then try again.";
// The Wi-Fi radio's rate needed no reset.
inline constexpr const char* kBaudRateCorrect = "Baud rate is correct";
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
    // The board refused the login (one of the "Login failed: " texts).
    LoginFailed,
    // The action was not needed; its text is news for the user rather than a failure.
    NotNeeded,
    // The owner ended the run between two steps (the user stopped the program).
    Interrupted,
    // Any other failure; only its text matters.
    Other,
};

// The step of a task's run that failed, where a caller explains the failure by its step.
enum class TFailedStep {
    Other,
    // Reaching the radio before anything else ("Cannot Find Sensor: ").
    FindSensor,
    // Reading the board's version before the script ("Find Sensor Version Error: ").
    SensorVersion,
    // Waiting for the radio to join its network ("MODEMWAITCNT").
    ModemWaitConnect,
    // Entering the radio's command mode from a script ("2MODEMCMD": "Cannot Initialize Radio: ").
    RadioCommandMode,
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
    // The context of a failed step: Step() names it, StepDetail() keeps the text that came
    // from within the step (the whole text as it was before this context).
    TError InStep(TFailedStep step, const std::string& context) const;
    TFailedStep Step() const { return step_; }
    const std::string& StepDetail() const { return stepDetail_; }

  private:
    TErrorKind kind_ = TErrorKind::None;
    TFailedStep step_ = TFailedStep::Other;
    std::string stepDetail_;
    std::string context_;
    std::string reason_;
};

// The kind with its own text.
TError ErrorOf(TErrorKind kind);
// A failure that only its text describes; no text is success.
TError OtherError(const std::string& text);
