#pragma once

#include <string>

// How secrets (pass phrase, WEP keys, enterprise password) are hidden in output-log lines.

// The command text as logged: "set wlan phrase/password/key" commands are replaced as a
// whole, so that not even the length of the secret shows.
std::string MaskCommand(const std::string& text);
// Masks, for every occurrence of each marker ("Passphrase=", "Key=", "KEY1=" .. "KEY4=" and
// the echoed secret commands), the characters up to the next carriage return, or up to the
// end of the text when a cut-off reply has none, by a fixed row of "*" (an empty value
// stays empty).
std::string MaskValue(const std::string& reply);
// Position just after the secret command word ("set wlan phrase " ...) in the command;
// std::string::npos when the command carries no secret.
size_t SecretArgumentStart(const std::string& command);
// The reply to a secret-carrying command with its echo masked from the first character that
// differs from the command word (at the latest from the secret on) to the carriage return
// after the echoed secret, so that a garbled or cut-off echo hides the secret too; the
// masked part becomes a fixed row of "*", whatever its length.
std::string MaskEchoedSecret(const std::string& command, const std::string& reply);
