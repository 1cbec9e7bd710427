#include "element/element_messages.h"

std::string ExplainTaskError(const std::string& error) {
    if (error.find("Timeout") == std::string::npos) {
        return error;
    }
    return error + "\r\nDevice is possibly powered off or not in Configuration Mode!";
}
