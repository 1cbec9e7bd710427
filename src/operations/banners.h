#pragma once

#include <string>

// The output-log lines that frame every operation: 25 asterisks, two blanks, the operation
// word and its event, the local date and time, and 25 asterisks.
std::string BannerTime();
std::string StartBanner(const std::string& operation);
std::string FinishBanner(const std::string& operation);
// withVersion adds the program version (the Update's error banner has it).
std::string ErrorBanner(const std::string& operation, const std::string& error, bool withVersion);
