#include "element/element_messages.h"

#include "engine/error_texts.h"

std::string ExplainTaskError(const std::string& error) {
    // The window passes the text alone; a time-out anywhere in the chain gets the hint.
    if (error.find(errortext::kTimeout) == std::string::npos) {
        return error;
    }
    return error + "\r\nDevice is possibly powered off or not in Configuration Mode!";
}
