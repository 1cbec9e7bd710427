#pragma once

#include "cli_options.h"

#include <cstdio>
#include <string>
#include <vector>

#include "operations/batch_runner.h"

// How a batch prints its progress and outcomes.
enum class TBatchView {
    Live,       // a terminal: a table of every cable redrawn in place with plain ANSI sequences
    Rows,       // text elsewhere: the table's heading, then a row per sensor as it ends
    JsonLines,  // one JSON line (output schema, "batch-result") per sensor as it ends
};

// How a batch prints on `out` for the format asked: JSON lines, else a live table on a
// terminal and rows elsewhere.
TBatchView BatchViewFor(TOutputFormat format, std::FILE* out);

// What a batch prints while it runs: each cable with its sensor's serial number, the step it
// is in and the outcome.
class TBatchTable {
  public:
    TBatchTable(std::FILE* out, TBatchView view, std::vector<std::string> cables);

    // A worker's report; file names the setup file a retrieve wrote (empty: none).
    void Show(const TBatchReport& report, const std::string& file = "");

    // The JSON line of an ended cable.
    static std::string JsonLine(const std::string& cable, const TBatchReport& report,
                                const std::string& file);

  private:
    struct TRow {
        std::string serial;
        std::string step;
        std::string outcome;
    };
    static TRow RowOf(const TBatchReport& report, const std::string& file);
    void Draw();
    void DrawLine(const std::string& cable, const std::string& serial, const std::string& step,
                  const std::string& outcome);

    std::FILE* out_;
    TBatchView view_;
    std::vector<std::string> cables_;
    std::vector<TRow> rows_;
    bool drawn_ = false;
};
