#include "core/log_masking.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {
struct TSecretCommand {
    const char* word;
    const char* logged;
};
// Checked in this order; the first word found decides.
constexpr std::array<TSecretCommand, 3> kSecretCommands = {{
    {"set wlan phrase", "set wlan phrase ****************"},
    {"set wlan password", "set wlan password ****************"},
    {"set wlan key", "set wlan key *******************"},
}};

// Markers that stand in front of a secret wherever they occur.
constexpr std::array<const char*, 3> kValueMarkers = {"set wlan phrase ", "set wlan password ",
                                                      "set wlan key "};

// Names of the radio's "name=value" lines that hold a secret.
constexpr std::array<const char*, 7> kSecretNames = {"Key",  "KEY1",       "KEY2",    "KEY3",
                                                     "KEY4", "Passphrase", "Password"};

// The lines of the listings below that hold no secret; every other line of them is masked.
constexpr std::array<const char*, 19> kHarmlessNames = {
    "SSID",    "Chan",     "ExtAnt",  "Join",     "Auth",   "Mask",      "Rate",
    "Linkmon", "Keynum",   "TxPower", "EAP_User", "EAP_Id", "ACTIVEKEY", "JoinTmr",
    "Replace", "DeviceId", "Format",  "Signal",   "Average"};

// The commands whose replies list secrets among other settings.
constexpr std::array<const char*, 4> kSecretListings = {"get wlan", "get keys", "get opt",
                                                        "get option"};

// The name before a "=" names a secret, also with one stray byte in it or in front of it.
bool NamesSecret(const std::string& name) {
    for (const char* secretText : kSecretNames) {
        const std::string secret(secretText);
        if (name.ends_with(secret)) {
            return true;
        }
        for (size_t stray = 0; stray < name.size(); ++stray) {
            std::string without = name;
            without.erase(stray, 1);
            if (without.ends_with(secret)) {
                return true;
            }
        }
    }
    return false;
}

// The radio's prompt: "<" + its firmware version + "> ".
bool IsPrompt(const std::string& line) {
    if (line.size() < 4 || line.front() != '<' || !line.ends_with("> ")) {
        return false;
    }
    return std::all_of(line.begin() + 1, line.end() - 2, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
    });
}

// A line that can be shown as it came: a setting known to hold no secret (whose value does not
// run into another line's name), the prompt, or nothing.
bool HarmlessLine(const std::string& line) {
    if (line.empty()) {
        return true;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
        return IsPrompt(line);
    }
    if (line.find('=', eq + 1) != std::string::npos) {
        return false;
    }
    const std::string name = line.substr(0, eq);
    return std::find(kHarmlessNames.begin(), kHarmlessNames.end(), name) != kHarmlessNames.end();
}

// The same stars whatever the secret's length, so that they tell nothing of it.
constexpr const char* kMaskedValue = "********";

// Puts the stars in place of text[from, to); an empty value stays empty. Returns where the
// masked value now ends.
size_t MaskRange(std::string& text, size_t from, size_t to) {
    if (from >= to) {
        return to;
    }
    text.replace(from, to - from, kMaskedValue);
    return from + std::char_traits<char>::length(kMaskedValue);
}
}  // namespace

std::string MaskCommand(const std::string& text) {
    for (const TSecretCommand& secret : kSecretCommands) {
        if (text.find(secret.word) != std::string::npos) {
            return secret.logged;
        }
    }
    return text;
}

std::string MaskValue(const std::string& reply) {
    std::string masked = reply;
    for (const char* markerText : kValueMarkers) {
        const std::string marker(markerText);
        for (size_t start = masked.find(marker); start != std::string::npos;
             start = masked.find(marker, start + 1)) {
            const size_t valueStart = start + marker.size();
            const size_t valueEnd = std::min(masked.find('\r', valueStart), masked.size());
            MaskRange(masked, valueStart, valueEnd);
        }
    }
    for (size_t eq = masked.find('='); eq != std::string::npos; eq = masked.find('=', eq + 1)) {
        const size_t lineStart = masked.find_last_of("\r\n", eq);
        const size_t nameStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        if (NamesSecret(masked.substr(nameStart, eq - nameStart))) {
            MaskRange(masked, eq + 1, std::min(masked.find('\r', eq + 1), masked.size()));
        }
    }
    return masked;
}

bool ListsSecrets(const std::string& command) {
    const std::string typed = command.substr(0, command.find('\r'));
    return std::find(kSecretListings.begin(), kSecretListings.end(), typed) !=
           kSecretListings.end();
}

std::string MaskSettingsListing(const std::string& command, const std::string& reply) {
    std::string masked = reply;
    const std::string typed = command.substr(0, command.find('\r'));
    size_t echoed = 0;
    while (echoed < typed.size() && echoed < reply.size() && reply[echoed] == typed[echoed]) {
        ++echoed;
    }
    for (size_t lineStart = echoed; lineStart < masked.size();) {
        size_t lineEnd = std::min(masked.find_first_of("\r\n", lineStart), masked.size());
        const std::string line = masked.substr(lineStart, lineEnd - lineStart);
        // The echo line counts only when the whole command word came back.
        const bool echoEnd = lineStart == echoed && echoed == typed.size() && line.empty();
        if (!echoEnd && !HarmlessLine(line)) {
            const size_t eq = line.find('=');
            lineEnd = MaskRange(masked, eq == std::string::npos ? lineStart : lineStart + eq + 1,
                                lineEnd);
        }
        lineStart = lineEnd + 1;
    }
    return masked;
}

size_t SecretArgumentStart(const std::string& command) {
    for (const TSecretCommand& secret : kSecretCommands) {
        const size_t at = command.find(secret.word);
        if (at != std::string::npos) {
            return at + std::char_traits<char>::length(secret.word) + 1;
        }
    }
    return std::string::npos;
}

std::string MaskEchoedSecret(const std::string& command, const std::string& reply) {
    const size_t valueStart = SecretArgumentStart(command);
    if (valueStart == std::string::npos) {
        return reply;
    }
    size_t same = 0;
    const size_t comparable = std::min({valueStart, reply.size(), command.size()});
    while (same < comparable && reply[same] == command[same]) {
        ++same;
    }
    // Dropped bytes end the echo early and stray ones late: search for its end only from
    // where the command's own carriage return stands.
    const size_t valueEnd = std::min(command.find('\r', valueStart), command.size());
    const size_t echoEnd = std::min(reply.find('\r', std::max(same, valueEnd)), reply.size());
    std::string masked = reply;
    if (same < echoEnd) {
        MaskRange(masked, same, echoEnd);
    }
    return masked;
}
