#pragma once

#include <string>
#include <vector>

#include "cli_options.h"
#include "discovery/disc_resp.h"

// The addresses of a scan list: one IPv4 address a line; blank lines and lines starting with
// "#" are skipped. An error text naming the line, empty on success.
std::string ReadScanList(const std::string& text, std::vector<std::string>& addresses);

// The devices in the order they first answered: the output schema's "devices" list, or a
// table for people.
std::string DevicesOutput(const std::vector<TUDPDiscResp>& devices, bool json);

// Asks the network for devices, collects the replies for the given time and prints them.
int RunDiscoverCommand(const TDiscoverOptions& options, bool json, std::string& out,
                       std::string& err);
