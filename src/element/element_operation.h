#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/cmd_info.h"

class TElementCmdRespTask;

// Builds an operation's script; returns an error text that ends the operation.
using TElementScriptBuilder = std::function<std::string(TCmdScript& script)>;

// Prepares the task for one element operation: the radio is silenced and the board identified
// before the script is built, the pass-through notice is installed, and a sensor without a CO2
// element ends the operation with "This device is not supported!" before a line reaches it.
// The radio is queried (version and hardware address) only when queryRadio is set, as the
// Info page needs. An update's result check runs where its script has the check directive.
// The caller sets OnTaskError and OnTaskFinished afterwards and drives the task's Step.
void StartElementOperation(TElementCmdRespTask& task, TElementScriptBuilder build,
                           bool queryRadio = false,
                           std::function<std::string(const std::vector<std::string>&)> check = {});
