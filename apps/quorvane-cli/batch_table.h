#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "operations/batch_runner.h"

// What a batch prints while it runs: on a terminal a table of every cable (cable, sensor
// serial, step, outcome) redrawn in place with plain ANSI sequences; otherwise one JSON line
// per sensor as it ends.
class TBatchTable {
  public:
    TBatchTable(std::FILE* out, bool terminal, std::vector<std::string> cables);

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
    void Draw();

    std::FILE* out_;
    bool terminal_;
    std::vector<std::string> cables_;
    std::vector<TRow> rows_;
    bool drawn_ = false;
};
