#pragma once

#include <string>
#include <utility>
#include <vector>

// The man pages of quorvane-cli, quorvane and carbelin and quorvane-cli's bash completion,
// as file names and texts.
std::vector<std::pair<std::string, std::string>> GeneratedDocuments();
