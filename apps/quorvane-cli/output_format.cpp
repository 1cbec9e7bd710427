/*
 * Chooses JSON or text for the reporting commands and renders one record or one list in the chosen
 * form.
 */
#include "output_format.h"

#include <unistd.h>

bool PrintsJson(TOutputFormat format) {
    switch (format) {
        case TOutputFormat::Json:
            return true;
        case TOutputFormat::Text:
            return false;
        case TOutputFormat::Auto:
            break;
    }
    // isatty gives 1 only for a terminal, so a pipe or a file gets JSON.
    return isatty(STDOUT_FILENO) != 1;
}

std::string RecordOutput(const TOutputRecord& record, bool json) {
    return json ? OutputDocument(record) : record.Lines();
}

std::string ListOutput(const std::string& listKey, const std::vector<TOutputColumn>& columns,
                       const std::vector<TOutputRecord>& rows, bool json) {
    return json ? OutputListDocument(listKey, rows) : OutputTable(columns, rows);
}
