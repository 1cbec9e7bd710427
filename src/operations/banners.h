#pragma once

#include <string>

// The output-log lines that frame every operation: 25 asterisks, two blanks, the operation
// word and its event, the local date and time, and 25 asterisks.
std::string BannerTime();
std::string StartBanner(const std::string& operation);
std::string FinishBanner(const std::string& operation);
// withVersion adds the program version (the Update's error banner has it).
std::string ErrorBanner(const std::string& operation, const std::string& error, bool withVersion);
// An event of an operation: operation + " " + event + " " + date and time, with the program
// version when asked ("Calibrate RTD Channel End ...").
std::string EventBanner(const std::string& operation, const std::string& event, bool withVersion);
// The error banner of the tools whose time stands before the text.
std::string TimedErrorBanner(const std::string& operation, const std::string& error);
