#pragma once

#include <string>

// What a program reports about itself (title, log banners, mutex name).
struct TProductInfo {
    std::string ProductName;   // "Quorvane" or "Carbelin"
    std::string InternalName;  // the executable's internal name
    std::string Version;       // "2.18"
};

inline constexpr const char* kProgramVersion = "2.18";

// The running program's identity; set once by each program's main.
const TProductInfo& Product();
void SetProduct(const TProductInfo& info);
