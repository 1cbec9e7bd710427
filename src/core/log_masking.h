#pragma once

#include <string>

// How secrets (pass phrase, WEP keys, enterprise password) are hidden in output-log lines.

// The command text as logged: "set wlan phrase/password/key" commands are replaced as a
// whole, so that not even the length of the secret shows.
std::string MaskCommand(const std::string& text);
// Masks the characters up to the next carriage return, or up to the end of the text when a
// cut-off reply has none, by a fixed row of "*" (an empty value stays empty): after every
// echoed secret command ("set wlan phrase " ...) and after the "=" of every line named
// "Passphrase", "Key", "KEY1" .. "KEY4" or "Password", also when one stray byte came into the
// name or before it.
std::string MaskValue(const std::string& reply);
// The commands whose replies list secrets among other settings: "get wlan" (pass phrase, WEP
// key), "get keys" (the older radios' WEP keys), "get opt" (the radio's own password).
bool ListsSecrets(const std::string& command);
// Such a reply as logged, masked by what each line is rather than by a marker, which noise can
// garble: the echo as far as it matches the command, the prompt, empty lines and the settings
// known to hold no secret stay; every other line (a secret, a garbled or unknown name, text
// that does not parse) is masked after its first "=", or whole when it has none.
std::string MaskSettingsListing(const std::string& command, const std::string& reply);
// Position just after the secret command word ("set wlan phrase " ...) in the command;
// std::string::npos when the command carries no secret.
size_t SecretArgumentStart(const std::string& command);
// The reply to a secret-carrying command with its echo masked from the first character that
// differs from the command word (at the latest from the secret on) to the carriage return
// after the echoed secret, so that a garbled or cut-off echo hides the secret too; the
// masked part becomes a fixed row of "*", whatever its length.
std::string MaskEchoedSecret(const std::string& command, const std::string& reply);
