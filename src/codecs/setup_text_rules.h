#pragma once

#include "codecs/setup_validation.h"

// The characters a setup's texts may hold, by how each reaches the sensor. The radio's texts
// go onto its command line as they are: a control character there ends the command or starts
// another ("\rsave"), and a blank ends the argument except in the texts whose blanks the
// update substitutes (SSID, pass phrase, user name, password). The board's texts travel as
// hexadecimal and are padded with NULs, so a NUL inside one cuts it on the sensor, and a
// control character is refused there too; padding NULs at the end are the text's own.
// A board text equal to what the sensor holds passes (it is written back byte for byte), and
// a channel's units may hold the display's degree mark (code 5) that the program puts there.
// network says whether the radio's texts are written (a Wi-Fi radio).
TSetupRuleFailure CheckSetupTextCharacters(const TSensorSetup& setup, bool network,
                                           const TSensorSetup* asRead);
