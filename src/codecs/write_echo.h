#pragma once

#include <string>

// Whether a sensor write took effect: the update task's OnCustomCheck asks for the command
// again when this answers false. command is the command as sent without its check
// characters, reply the rewritten reply ("%%" + code + "=" + payload).
bool VerifyWriteEcho(const std::string& command, const std::string& reply, int firmwareVersion);
