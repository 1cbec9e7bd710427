#pragma once

#include <string>
#include <vector>

#include "engine/error_texts.h"

// A sensor that does not answer on the radio type chosen for it (the settings' RadioType, or
// the command line's --radio) may carry another radio: the other radio families are then
// tried with an identification only, nothing written, and the one that answered is named.
//
// On the wire there are three families: the Wi-Fi radio in its text command mode, the Digi
// XBee 900 modem that answers "+++", and the sensors whose board is reached without a radio
// in the way (None; ZigBee and Other are read alike).

// Whether the task's error says the sensor did not answer on this radio type: the Wi-Fi radio
// never answered, the board did not answer behind the radio (silent, or a radio's command
// line answered instead), or the Digi modem did not answer its escape. A pulled cable, a
// refused login or a stop is something else.
bool SilentOnRadioType(const TError& error);

// The radio types to try after `chosen` failed with `error`, in the order tried: Wi-Fi, Digi
// XBee 900, None, without the chosen one's family. When the board answered and only the Digi
// modem did not, only None is left.
std::vector<int> RadioTypesToTry(int chosen, const TError& error);

// The quiet line before each radio type is tried.
inline constexpr int kRadioTypeSettleMs = 1000;

struct TRadioTypeSearch {
    int Chosen = 0;
    // The radio types tried after the chosen one, in order.
    std::vector<int> Tried;
    // The radio type the sensor answered on; -1 when it answered on none.
    int Answered = -1;
    bool Found() const { return Answered >= 0; }
};

// Where the user chooses the radio type: the command line's option or the window's menu.
enum class TRadioChoiceWords { CommandLine, Window };

// How the radio type is named where the user chooses it: "--radio digi", or
// "Options > RadioType > Digi XBee 900".
std::string RadioTypeChoice(int radioType, TRadioChoiceWords words);

// Said beside the result: which radio type answered and how to choose it so that the sensor
// is reached at once; or, when none answered, that the radio type may be wrong and where it
// is chosen.
std::string RadioTypeNote(const TRadioTypeSearch& search, TRadioChoiceWords words);
