/*
 * Turns an Update script and the position where it stopped into the count of board writes that ran
 * and whether the radio's settings were kept, then into a sentence for the technician.
 * UpdateProgressOf's result is the only input of UpdateProgressText.
 */
#include "operations/update_progress.h"

namespace {

bool KeepsRadioSettings(const TCmdInfo& item) {
    return item.Kind == TCmdKind::Radio && (item.Cmd == "save" || item.Cmd == "ATWR");
}

}  // namespace

TUpdateProgress UpdateProgressOf(const TCmdScript& script, int stoppedAt) {
    TUpdateProgress progress;
    for (size_t i = 0; i < script.size(); ++i) {
        const TCmdInfo& item = *script[i];
        // Only items before stoppedAt ran, and the item at stoppedAt counts as not run. With
        // stoppedAt 0 nothing ran; with stoppedAt equal to the script size everything did.
        const bool ran = static_cast<int>(i) < stoppedAt;
        if (item.Kind == TCmdKind::Sensor || item.Kind == TCmdKind::SensorTolerant) {
            ++progress.SensorWrites;
            progress.SensorWritesDone += ran ? 1 : 0;
        } else if (item.Kind == TCmdKind::Radio) {
            progress.HasNetworkPart = true;
            progress.NetworkSaved = progress.NetworkSaved || (ran && KeepsRadioSettings(item));
        }
    }
    return progress;
}

std::string UpdateProgressText(const TUpdateProgress& progress) {
    std::string text = "Sensor settings ";
    // Tested first, so a script with no sensor writes (0 of 0) reads as written rather than not
    // written.
    if (progress.SensorWritesDone == progress.SensorWrites) {
        text += "written";
    } else if (progress.SensorWritesDone == 0) {
        text += "not written";
    } else {
        text += "partly written";
    }
    if (progress.HasNetworkPart) {
        text +=
            progress.NetworkSaved ? "; network settings written" : "; network settings not written";
    }
    text += ".";
    if (!progress.Complete()) {
        text += " Run the Update again to complete it.";
    }
    return text;
}
