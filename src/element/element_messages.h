#pragma once

#include <string>

#include "engine/error_texts.h"

// An operation's error text as the user sees it: a time-out gets a hint about the sensor.
std::string ExplainTaskError(const TError& error);
