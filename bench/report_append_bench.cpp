// Appends 100,000 setup records to a parameter report, in the C locale and in a decimal-comma
// locale, and prints what an append costs at the start of the history and at its end (the
// 10th and the 100,000th, each as the median of the appends around it), then whether the
// whole file reads as JSON once "}" is appended.
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "model/radio_type.h"
#include "model/security.h"
#include "model/sensor_kind.h"
#include "storage/parameter_report.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kAround = 5;  // appends on each side of the one measured

TSensorSetup WifiSetup() {
    TSensorSetup s;
    s.DeviceType = TDeviceType::UsbProgrammer;
    s.SensorKind = {skTemperature, 70, kEngrNone, true, rtWifi, false, 0, false};
    s.Network.SSID = "Plant \"North\" floor";
    s.Network.AuthenType = atWPA2PSK;
    s.Network.ConnectWindow = 5.0;
    s.AlarmChannelInfo[0].HighEnable = true;
    s.AlarmChannelInfo[0].HighValue = 2000.0;
    s.Hysteresis = 0.5;
    return s;
}

double MedianMs(std::vector<double> times, int around) {
    const int from = std::max(0, around - kAround);
    const int to = std::min(static_cast<int>(times.size()), around + kAround + 1);
    std::vector<double> window(times.begin() + from, times.begin() + to);
    std::sort(window.begin(), window.end());
    return window[window.size() / 2];
}

}  // namespace

int main() {
    const TSensorSetup setup = WifiSetup();
    const TReportFacts facts{"D0330CAF", "4.41", "00:06:66:00:00:01", "E1A2B3C4"};
    struct TLocaleCase {
        QLocale qt;
        const char* c;  // the C library's, where the machine has it
    };
    for (const TLocaleCase& locale :
         {TLocaleCase{QLocale::c(), "C"},
          TLocaleCase{QLocale(QLocale::German, QLocale::Germany), "de_DE.UTF-8"}}) {
        QLocale::setDefault(locale.qt);
        const bool cLocaleSet = std::setlocale(LC_ALL, locale.c) != nullptr;
        QTemporaryDir folder;
        if (!folder.isValid()) {
            std::fprintf(stderr, "no temporary folder\n");
            return 1;
        }
        const std::string dataFolder = folder.path().toStdString();
        std::vector<double> times;
        times.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            // Distinct names, so that the reader keeps every record.
            const std::string timestamp = "03/03/2012,14:05:09." + std::to_string(i);
            const std::string record =
                SetupRecord(TReportOperation::Update, setup, facts, timestamp);
            const double start = WallMs();
            const std::string error = AppendReportRecord(dataFolder, record);
            times.push_back(WallMs() - start);
            if (!error.empty()) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
        }
        QFile file(QString::fromStdString(dataFolder + "/" + kParameterReportFile));
        const bool read = file.open(QIODevice::ReadOnly);
        QByteArray text = file.readAll();
        text.append('}');
        QJsonParseError parse{};
        const QJsonDocument document = QJsonDocument::fromJson(text, &parse);
        std::printf("%s locale (C library: %s), %d records, %.1f MB:\n",
                    locale.qt.name().toStdString().c_str(), cLocaleSet ? locale.c : "not set",
                    kRecords, static_cast<double>(text.size()) / 1e6);
        std::printf("  append 10: %.3f ms, append %d: %.3f ms (median of %d around each)\n",
                    MedianMs(times, 9), kRecords, MedianMs(times, kRecords - 1), 2 * kAround + 1);
        std::printf("  as JSON: %s, %lld records read\n",
                    !read                                     ? "not read"
                    : parse.error == QJsonParseError::NoError ? "valid"
                                                              : "INVALID",
                    static_cast<long long>(document.object().size()) - 1);
    }
    return 0;
}
