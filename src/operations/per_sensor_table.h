#pragma once

#include <map>
#include <string>

// The per-sensor table of a provisioning run: a CSV file whose header names "serial" and the
// fields each sensor gets of its own ("name", "location", "static_ip", ...), one row per
// sensor. Each row becomes the site's setup file with the row's values laid over it.
struct TPerSensorTable {
    // Serial number -> that sensor's setup file (JSON).
    std::map<std::string, std::string> SetupBySerial;
};

// Reads the CSV text over the site's setup file (JSON). A bad serial number, one given twice,
// an unknown column, a row with another number of fields, a value of the wrong form: the
// error names the line (and the field). The rules that need nothing of the sensor are
// checked by the caller on each setup before any cable is opened.
std::string ReadPerSensorTable(const std::string& csv, const std::string& siteJson,
                               TPerSensorTable& table);
