#include "core/log_masking.h"

#include <algorithm>
#include <array>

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

constexpr std::array<const char*, 9> kValueMarkers = {"Key=",
                                                      "KEY1=",
                                                      "KEY2=",
                                                      "KEY3=",
                                                      "KEY4=",
                                                      "Passphrase=",
                                                      "set wlan phrase ",
                                                      "set wlan password ",
                                                      "set wlan key "};

// The same stars whatever the secret's length, so that they tell nothing of it.
constexpr const char* kMaskedValue = "********";

// Puts the stars in place of text[from, to); an empty value stays empty.
void MaskRange(std::string& text, size_t from, size_t to) {
    if (from < to) {
        text.replace(from, to - from, kMaskedValue);
    }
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
