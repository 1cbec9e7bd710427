/*
 * Switches on the debug lines of both programs' logging categories.
 */
#include "core/debug_output.h"

#include <QLoggingCategory>

void TurnOnDebugOutput() {
    QLoggingCategory::setFilterRules(kDebugOutputRules);
}
