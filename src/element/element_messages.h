#pragma once

#include <string>

// An operation's error text as the user sees it: a time-out gets a hint about the sensor.
std::string ExplainTaskError(const std::string& error);
