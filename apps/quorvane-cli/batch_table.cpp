/*
 * Prints a batch's progress and outcomes, one cable per row, in one of three views that
 * BatchViewFor chooses: JSON lines, plain rows, or a live table redrawn in place. Show takes every
 * worker report. In the Rows and JsonLines views it prints only reports of cables that have ended.
 * In the Live view it stores the report's row in rows_ under the cable's index and redraws the
 * whole table. Draw moves the cursor up over the lines it printed before, so the table must keep
 * its line count and nothing else may write to out between two draws. RowOf and OnOneLine turn
 * sensor texts into single-line cells, and DrawLine pads those cells into fixed columns.
 */
#include "batch_table.h"

#include "output_format.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "operations/output_record.h"

namespace {
// Widths of the serial and step columns. A longer text is cut, while the cable column grows to the
// longest cable name.
constexpr size_t kSerialWidth = 10;
constexpr size_t kStepWidth = 14;

// A text from the sensor or an error on one line of the terminal: line ends and other control
// characters (which could move the cursor or change colours) become blanks.
std::string OnOneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // This covers tab, newline, escape (0x1B) and DEL. Bytes 0x80 and above are kept, so
        // multibyte UTF-8 text passes through whole.
        if (byte < 0x20 || byte == 0x7F) {
            c = ' ';
        }
    }
    return line;
}

// A line cut to the terminal's width: a wrapped line would throw the redrawing off.
std::string Fitted(std::string line, std::FILE* out) {
    winsize size{};
    // The ioctl fails when out is not a terminal, and the line is then left whole. On an 80-column
    // terminal a line of 80 or more characters is cut to 79, so the cursor never reaches the last
    // column and the line never wraps.
    if (::ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 1 &&
        line.size() >= size.ws_col) {
        line.resize(size.ws_col - 1u);
    }
    return line;
}

// How a sensor's operation ended, by name, in the order of TSessionEnd.
constexpr std::array<const char*, 5> kEndNames = {"done", "failed", "refused", "no_device",
                                                  "interrupted"};
}  // namespace

// rows_ starts with one empty row per cable, so the first live draw shows every cable with blank
// cells. The Rows view prints only the heading here.
TBatchTable::TBatchTable(std::FILE* out, TBatchView view, std::vector<std::string> cables)
    : out_(out), view_(view), cables_(std::move(cables)), rows_(cables_.size()) {
    if (view_ == TBatchView::Live) {
        Draw();
    } else if (view_ == TBatchView::Rows) {
        DrawLine("Cable", "Serial", "Step", "Outcome");
        std::fflush(out_);
    }
}

std::string TBatchTable::JsonLine(const std::string& cable, const TBatchReport& report,
                                  const std::string& file) {
    TOutputRecord line;
    line.Text("cable", cable);
    // Null when the worker ended before it read the sensor.
    if (report.SerialNumber.empty()) {
        line.OptionalText("serial_number", std::nullopt);
    } else {
        line.Text("serial_number", report.SerialNumber);
    }
    line.Text("step", report.Step);
    line.Bool("succeeded", report.Result.Ok());
    // End is used as an index into kEndNames. A value past the table's five names prints as
    // "failed" rather than reading out of range.
    const auto end = static_cast<size_t>(report.Result.End);
    line.Utf8("end", end < kEndNames.size() ? kEndNames[end] : "failed");
    line.Text("outcome", report.Result.Text);
    if (!file.empty()) {
        line.Text("file", file);
    }
    return OutputDocument(line, true);
}

void TBatchTable::Show(const TBatchReport& report, const std::string& file) {
    if (view_ != TBatchView::Live) {
        // Reports of progress are dropped outside the live view, so each cable gets one line, when
        // it ends.
        if (!report.Ended) {
            return;
        }
        if (view_ == TBatchView::JsonLines) {
            // report.Cable indexes cables_ without a check, so it must be below the number of
            // cables given to the constructor.
            std::fprintf(out_, "%s\n", JsonLine(cables_[report.Cable], report, file).c_str());
        } else {
            const TRow row = RowOf(report, file);
            DrawLine(OnOneLine(cables_[report.Cable]), row.serial, row.step, row.outcome);
        }
        std::fflush(out_);
        return;
    }
    // A later report for the same cable replaces its earlier row.
    rows_[report.Cable] = RowOf(report, file);
    Draw();
}

TBatchTable::TRow TBatchTable::RowOf(const TBatchReport& report, const std::string& file) {
    TRow row;
    row.serial = OnOneLine(report.SerialNumber);
    row.step = OnOneLine(report.Step);
    if (report.Ended) {
        // A cable that ended well with text T and file f shows "OK T -> f".
        row.outcome = (report.Result.Ok() ? "OK " : "FAILED ") + OnOneLine(report.Result.Text);
        if (!file.empty()) {
            row.outcome += " -> " + OnOneLine(file);
        }
    } else if (report.StepsTotal > 0) {
        // While running, 3 of 10 steps done shows "3/10". With no known total the outcome cell
        // stays empty.
        row.outcome = std::to_string(report.StepsDone) + "/" + std::to_string(report.StepsTotal);
    }
    return row;
}

void TBatchTable::DrawLine(const std::string& cable, const std::string& serial,
                           const std::string& step, const std::string& outcome) {
    // The minimum of 5 is the width of the "Cable" heading.
    size_t cableWidth = 5;
    for (const std::string& name : cables_) {
        cableWidth = std::max(cableWidth, name.size());
    }
    // Layout: the cable column, 2 blanks, 10 columns of serial, 2 blanks, 14 of step, 2 blanks,
    // then the outcome, whose length has no limit. With cable names of 8 characters the serial
    // starts at 10, the step at 22 and the outcome at 38.
    std::string line(cableWidth + kSerialWidth + kStepWidth + 6, ' ');
    line.replace(0, cable.size(), cable);
    line.replace(cableWidth + 2, std::min<size_t>(serial.size(), kSerialWidth), serial, 0,
                 kSerialWidth);
    line.replace(cableWidth + kSerialWidth + 4, std::min<size_t>(step.size(), kStepWidth), step, 0,
                 kStepWidth);
    line += outcome;
    if (view_ == TBatchView::Live) {
        // \r and \033[K clear the old line before writing, so a shorter new row leaves nothing of
        // the longer one behind.
        std::fprintf(out_, "\r\033[K%s\n", Fitted(line, out_).c_str());
    } else {
        std::fprintf(out_, "%s\n", line.c_str());
    }
}

void TBatchTable::Draw() {
    if (drawn_) {
        // Back to the header line: the table is drawn again over itself.
        std::fprintf(out_, "\033[%zuA", rows_.size() + 1);
    }
    DrawLine("Cable", "Serial", "Step", "Outcome");
    for (size_t i = 0; i < rows_.size(); ++i) {
        const TRow& row = rows_[i];
        DrawLine(OnOneLine(cables_[i]), row.serial, row.step, row.outcome);
    }
    std::fflush(out_);
    drawn_ = true;
}

TBatchView BatchViewFor(TOutputFormat format, std::FILE* out) {
    if (PrintsJson(format)) {
        return TBatchView::JsonLines;
    }
    // Text output sent to a file or pipe gets the Rows view, which has no cursor movement.
    return isatty(fileno(out)) == 1 ? TBatchView::Live : TBatchView::Rows;
}
