#pragma once

#include <string>
#include <vector>

// A sensor's records in the parameter report, found by its serial number.
struct TReportEntry {
    std::string Operation;  // "Update", "Retrieve", "Status", "Info"
    std::string Timestamp;  // as the record gives it ("mm/dd/yyyy,hh:nn:ss")
};

// Reads the report in the data folder one line at a time (it may be very large) and gives the
// records that name the serial number, oldest first. A missing report has none. "" or why
// the report cannot be read.
std::string ReadReportEntries(const std::string& dataFolder, const std::string& serial,
                              std::vector<TReportEntry>& entries);
