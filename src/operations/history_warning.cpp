/*
 * Builds the warning shown when the history misses an operation; an empty history error gives no
 * warning.
 */
#include "operations/history_warning.h"

std::string HistoryWarning(const std::string& operation, bool configured,
                           const std::string& historyError) {
    if (historyError.empty()) {
        return "";
    }
    return "This " + operation + " is missing from the history" +
           (configured ? " (the sensor was configured)" : "") + ": " + historyError;
}
