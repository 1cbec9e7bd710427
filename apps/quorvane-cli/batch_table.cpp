#include "batch_table.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {
constexpr int kSerialWidth = 10;
constexpr int kStepWidth = 14;

// A text from the sensor or an error on one line of the terminal: line ends and other control
// characters (which could move the cursor or change colours) become blanks.
std::string OnOneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = ' ';
        }
    }
    return line;
}

// A line cut to the terminal's width: a wrapped line would throw the redrawing off.
std::string Fitted(std::string line, std::FILE* out) {
    winsize size{};
    if (::ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 1 &&
        line.size() >= size.ws_col) {
        line.resize(size.ws_col - 1u);
    }
    return line;
}

QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

TBatchTable::TBatchTable(std::FILE* out, bool terminal, std::vector<std::string> cables)
    : out_(out), terminal_(terminal), cables_(std::move(cables)), rows_(cables_.size()) {
    if (terminal_) {
        Draw();
    }
}

std::string TBatchTable::JsonLine(const std::string& cable, const TBatchReport& report,
                                  const std::string& file) {
    QJsonObject line{{"Cable", Latin1(cable)},
                     {"SerialNumber", Latin1(report.SerialNumber)},
                     {"Step", Latin1(report.Step)},
                     {"Succeeded", report.Result.Ok()},
                     {"Outcome", Latin1(report.Result.Text)}};
    if (!file.empty()) {
        line.insert("File", Latin1(file));
    }
    return QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString();
}

void TBatchTable::Show(const TBatchReport& report, const std::string& file) {
    if (!terminal_) {
        if (report.Ended) {
            std::fprintf(out_, "%s\n", JsonLine(cables_[report.Cable], report, file).c_str());
            std::fflush(out_);
        }
        return;
    }
    TRow& row = rows_[report.Cable];
    row.serial = OnOneLine(report.SerialNumber);
    row.step = OnOneLine(report.Step);
    if (report.Ended) {
        row.outcome = (report.Result.Ok() ? "OK " : "FAILED ") + OnOneLine(report.Result.Text);
        if (!file.empty()) {
            row.outcome += " -> " + OnOneLine(file);
        }
    } else if (report.StepsTotal > 0) {
        row.outcome = std::to_string(report.StepsDone) + "/" + std::to_string(report.StepsTotal);
    } else {
        row.outcome.clear();
    }
    Draw();
}

void TBatchTable::Draw() {
    int cableWidth = 5;
    for (const std::string& cable : cables_) {
        cableWidth = std::max(cableWidth, static_cast<int>(cable.size()));
    }
    if (drawn_) {
        // Back to the header line: the table is drawn again over itself.
        std::fprintf(out_, "\033[%zuA", rows_.size() + 1);
    }
    const auto drawLine = [this, cableWidth](const std::string& cable, const std::string& serial,
                                             const std::string& step, const std::string& outcome) {
        std::string line(static_cast<size_t>(cableWidth) + kSerialWidth + kStepWidth + 6, ' ');
        line.replace(0, cable.size(), cable);
        line.replace(static_cast<size_t>(cableWidth) + 2, serial.size(), serial);
        line.replace(static_cast<size_t>(cableWidth) + kSerialWidth + 4, step.size(), step);
        std::fprintf(out_, "\r\033[K%s\n", Fitted(line + outcome, out_).c_str());
    };
    drawLine("Cable", "Serial", "Step", "Outcome");
    for (size_t i = 0; i < rows_.size(); ++i) {
        const TRow& row = rows_[i];
        drawLine(OnOneLine(cables_[i]), row.serial.substr(0, kSerialWidth),
                 row.step.substr(0, kStepWidth), row.outcome);
    }
    std::fflush(out_);
    drawn_ = true;
}
