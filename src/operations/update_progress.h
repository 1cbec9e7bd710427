#pragma once

#include <string>

#include "engine/cmd_info.h"

// How far an Update that ended early got, read from its script and the position it stopped
// at (the item that failed, or the next one when it was stopped between two): the board's
// settings count as written once their last write command ran, the radio's once "save"
// (Digi: "ATWR") ran, since the radio forgets what it was not told to keep.
struct TUpdateProgress {
    int SensorWrites = 0;
    int SensorWritesDone = 0;
    bool HasNetworkPart = false;
    bool NetworkSaved = false;

    bool Complete() const {
        return SensorWritesDone == SensorWrites && (!HasNetworkPart || NetworkSaved);
    }
};

// What an operation that ended early says when it never wrote.
inline constexpr const char* kNothingWritten = "Nothing was written to the sensor.";

TUpdateProgress UpdateProgressOf(const TCmdScript& script, int stoppedAt);

// "Sensor settings written; network settings not written. Run the Update again to complete
// it." — what the sensor holds now, for the technician.
std::string UpdateProgressText(const TUpdateProgress& progress);
