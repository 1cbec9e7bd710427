/*
 * Chooses how a logged exchange is masked: sensor password commands first, then settings listings,
 * otherwise echoed-secret masking followed by value masking.
 */
#include "engine/logged_text.h"

#include "core/log_masking.h"
#include "engine/sensor_frame.h"

std::string LoggedCommand(const std::string& command) {
    return CarriesSecret(command) ? MaskSecretCommand(command) : MaskCommand(command);
}

std::string LoggedReply(const std::string& command, const std::string& reply) {
    if (CarriesSecret(command)) {
        return MaskSecretReply(reply);
    }
    if (ListsSecrets(command)) {
        return MaskSettingsListing(command, reply);
    }
    return MaskValue(MaskEchoedSecret(command, reply));
}
