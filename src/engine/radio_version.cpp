/*
 * Turns the version a Wi-Fi radio prints in its prompt into text, a table number and a newer flag.
 * ParseRadioVersion takes the text between the last "<" and the next ">", strips one trailing
 * lowercase letter and any "-" suffix, keeps two dot groups, scales the result by 1000 and passes
 * it to RadioVersionNumber.
 */
#include "engine/radio_version.h"

#include <charconv>
#include <cmath>

int RadioVersionNumber(int v) {
    // Lower bounds of numbers 2 .. 16 ("up to" excludes the upper bound).
    static const int kBounds[] = {840,  850,  1150, 1180, 1210, 1230, 1250, 2100,
                                  2260, 2270, 2320, 2360, 4000, 4750, 4810};
    // Counts the bounds reached in the ascending table. For example, 1180 reaches 840, 850, 1150
    // and 1180 and gives 5; anything under 840 stays 1.
    int number = 1;
    for (int bound : kBounds) {
        if (v >= bound) {
            ++number;
        }
    }
    return number;
}

namespace {
double DecimalOrZero(const std::string& text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, or text with anything after the number, reads as 0.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return 0;
    }
    return value;
}

// "2.45.1" -> "2.45".
std::string FirstTwoGroups(const std::string& text) {
    const auto first = text.find('.');
    if (first == std::string::npos) {
        return text;
    }
    const auto second = text.find('.', first + 1);
    return second == std::string::npos ? text : text.substr(0, second);
}
}  // namespace

bool ParseRadioVersion(const std::string& reply, TRadioVersion& version) {
    version.newer = false;
    version.text.clear();
    const auto open = reply.rfind('<');
    if (open == std::string::npos) {
        version.number = 0;
        return false;
    }
    // Only the 30 characters after "<" are searched, so a ">" lying further on is not found.
    const std::string window = reply.substr(open + 1, 30);
    const auto close = window.rfind('>');
    if (close == std::string::npos) {
        version.number = 0;
        return false;
    }
    std::string text = window.substr(0, close);
    // The letter is stripped before the dash suffix. For example, "2.45.1-beta" loses "a" and then
    // "-bet", leaving "2.45.1".
    if (!text.empty() && text.back() >= 'a' && text.back() <= 'z') {
        text.pop_back();
    }
    const auto dash = text.rfind('-');
    if (dash != std::string::npos) {
        text.erase(dash);
    }
    version.text = text;
    const std::string groups = FirstTwoGroups(text);
    // "0.00" counts as found with number 0. Other text that reads as 0 returns false and leaves
    // number unchanged.
    if (groups == "0.00") {
        version.number = 0;
        return true;
    }
    // Example: "2.45" gives 2450, which reaches 12 bounds up to 2360, so number is 13; newer is
    // false because 2450 is below 4030.
    const int v = static_cast<int>(std::lround(DecimalOrZero(groups) * 1000));
    if (v == 0) {
        return false;
    }
    version.number = RadioVersionNumber(v);
    version.newer = v >= 4030;
    return true;
}
