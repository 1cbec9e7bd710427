/*
 * Builds each span table once, on first use, from one shared list of labels and seconds; the two
 * tables differ only in the seconds behind the last, one-hour label.
 */
#include "alarms/alarm_time_choices.h"

namespace {
TSelectionTable TimeTable(int lastSeconds) {
    return {{"Instant", 0},   {" 15 sec", 15},   {" 30 sec", 30},          {" 45 sec", 45},
            {"  1 min", 60},  {"  2 min", 120},  {"  5 min", 300},         {" 10 min", 600},
            {" 15 min", 900}, {" 30 min", 1800}, {"  1 hour", lastSeconds}};
}
}  // namespace

const TSelectionTable& AlarmTimeChoices() {
    static const TSelectionTable table = TimeTable(3600);
    return table;
}

const TSelectionTable& FilterTimeChoices() {
    static const TSelectionTable table = TimeTable(3585);
    return table;
}
