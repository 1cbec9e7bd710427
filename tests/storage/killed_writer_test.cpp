// Every file the programs write, written again and again by a child killed at a random
// moment: what is left is always a whole file, never a truncated or mixed one. Saved sensor
// setups and the readings export have their own such tests beside their other tests. Logs,
// which grow line by line, may keep a line the kernel cut short, but never one continued by
// another.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "core/output_file.h"
#include "core/safe_file.h"
#include "core/temp_folder.h"
#include "storage/ini_file.h"
#include "storage/parameter_report.h"
#include "storage/saved_setups.h"
#include "storage/setup_backups.h"
#include "support/killed_writer.h"

namespace {

// "" when text is prefix followed by nothing but whole units from the set.
std::string WholeUnits(const std::string& text, const std::string& prefix,
                       const std::vector<std::string>& units) {
    if (text.compare(0, prefix.size(), prefix) != 0) {
        return "the file does not start with its header";
    }
    size_t at = prefix.size();
    while (at < text.size()) {
        bool matched = false;
        for (const std::string& unit : units) {
            if (text.compare(at, unit.size(), unit) == 0) {
                at += unit.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            return "a cut or mixed record at byte " + std::to_string(at);
        }
    }
    return "";
}

// "" when every line of the log is one of the lines or, cut by a writer killed amid a long
// write, the start of one; a cut line is ended before the next begins.
std::string WholeOrEndedLines(const std::string& text, const std::vector<std::string>& lines) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        bool known = false;
        for (const std::string& whole : lines) {
            known = known || whole.compare(0, line.size(), line) == 0;
        }
        if (!known) {
            return "a mixed line at byte " + std::to_string(at);
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 2;
    }
    return "";
}

struct TFileKind {
    const char* name;
    // Before each kill: kill 0 starts from no file at all.
    std::function<void(const TempFolder&, int kill)> prepare;
    // One write of the kind, made in the child.
    std::function<void(const TempFolder&, int i)> write;
    std::function<std::string(const TempFolder&)> check;
};

const std::string kLongA(900, 'a');
const std::string kLongB(1700, 'b');

TWifiNetworkSetup Network(const char* ssid, const char* phrase) {
    TWifiNetworkSetup network;
    network.SSID = ssid;
    network.Phrase = phrase;
    network.AuthenType = atWPA2PSK;
    network.Destination = "192.168.1.10";
    return network;
}

std::vector<TFileKind> FileKinds() {
    std::vector<TFileKind> kinds;
    kinds.push_back(TFileKind{
        "settings file",
        [](const TempFolder& folder, int kill) {
            if (kill == 0) {
                TIniFile file(folder.File("QuorvaneCfg.INI"));
                file.Load();
                TIniWriteBatch batch(file);
                for (int key = 0; key < 40; ++key) {
                    file.WriteInteger("Other", "Key" + std::to_string(key), key);
                }
            }
        },
        [](const TempFolder& folder, int i) {
            TIniFile file(folder.File("QuorvaneCfg.INI"));
            file.Load();
            file.WriteString("Settings", "WindowGeometry", i % 2 == 0 ? kLongA : kLongB);
        },
        [](const TempFolder& folder) -> std::string {
            TIniFile file(folder.File("QuorvaneCfg.INI"));
            if (!file.Load()) {
                return "the file does not read";
            }
            for (int key = 0; key < 40; ++key) {
                if (file.ReadInteger("Other", "Key" + std::to_string(key), -1) != key) {
                    return "a key of another section was lost";
                }
            }
            const std::string value = file.ReadString("Settings", "WindowGeometry", "");
            return value.empty() || value == kLongA || value == kLongB ? "" : "a cut value";
        }});

    static const TWifiNetworkSetup kFirst = Network("Plant floor", "first pass phrase");
    static const TWifiNetworkSetup kSecond = Network("Dock", "the second pass phrase");
    kinds.push_back(TFileKind{
        "network setups", [](const TempFolder&, int) {},
        [](const TempFolder& folder, int i) {
            TIniFile file(folder.File("NetworksCfg.INI"));
            file.Load();
            WriteNetworkSetup(file, "Plant WLAN", i % 2 == 0 ? kSecond : kFirst);
        },
        [](const TempFolder& folder) -> std::string {
            TIniFile file(folder.File("NetworksCfg.INI"));
            if (!file.Load()) {
                return "the file does not read";
            }
            if (!file.SectionExists("Plant WLAN")) {
                return "";  // killed before the first write
            }
            TWifiNetworkSetup read;
            ReadNetworkSetup(file, "Plant WLAN", read, TSavedSetupContext{});
            return read.SSID == kFirst.SSID && read.Phrase == kFirst.Phrase     ? ""
                   : read.SSID == kSecond.SSID && read.Phrase == kSecond.Phrase ? ""
                                                                                : "a mixed setup";
        }});

    // The report: a header of two lines, then records of a line each. A record the kernel
    // cut amid a long write may stay until the next append, which takes it away.
    static const std::string kRecordA =
        "\"Retrieve\": {\"Text\": \"" + std::string(700, 'r') + "\"}";
    static const std::string kRecordB =
        "\"Status\": {\"Text\": \"" + std::string(3000, 's') + "\"}";
    static const std::string kReportHead = "{\r\n\"SensorParameters\": 0\r\n";
    kinds.push_back(TFileKind{
        "parameter report",
        [](const TempFolder& folder, int kill) {
            // Every tenth child starts without a file, so that creation is killed too.
            if (kill % 10 == 0) {
                std::remove(folder.File(kParameterReportFile).c_str());
            }
        },
        [](const TempFolder& folder, int i) {
            AppendReportRecord(folder.Path(), i % 2 == 0 ? kRecordA : kRecordB);
        },
        [](const TempFolder& folder) -> std::string {
            const std::string file = folder.File(kParameterReportFile);
            const std::vector<std::string> records = {"," + kRecordA + "\r\n",
                                                      "," + kRecordB + "\r\n"};
            std::string text = TempFolder::Read(file);
            if (!text.empty() && !text.ends_with("\r\n")) {
                const size_t cut = text.rfind("\r\n");
                const std::string tail = text.substr(cut == std::string::npos ? 0 : cut + 2);
                const std::string whole = (kReportHead + records[0]).starts_with(tail) ||
                                                  records[0].starts_with(tail) ||
                                                  records[1].starts_with(tail)
                                              ? ""
                                              : "a cut line that is no record's start";
                if (!whole.empty()) {
                    return whole;
                }
                AppendReportRecord(folder.Path(), kRecordA);
                text = TempFolder::Read(file);
            }
            if (text.empty()) {
                return "";  // killed before the file was made
            }
            return WholeUnits(text, kReportHead, records);
        }});

    // A file replaced as a whole by its name (a batch's retrieved setups).
    static const std::string kSetupA = "{\"Network\": \"" + std::string(2000, 'a') + "\"}";
    static const std::string kSetupB = "{\"Network\": \"" + std::string(9000, 'b') + "\"}";
    kinds.push_back(TFileKind{
        "replaced file", [](const TempFolder&, int) {},
        [](const TempFolder& folder, int i) {
            ReplaceFile(folder.File("C4B3A2E1.json"), i % 2 == 0 ? kSetupA : kSetupB);
        },
        [](const TempFolder& folder) -> std::string {
            const std::string text = TempFolder::Read(folder.File("C4B3A2E1.json"));
            return text.empty() || text == kSetupA || text == kSetupB ? "" : "a cut or mixed file";
        }});

    // Backups before an Update: each write makes a new file; every one listed is whole.
    kinds.push_back(TFileKind{"setup backup",
                              [](const TempFolder& folder, int) {
                                  // Each child starts with no backups, so that the check reads only
                                  // its own.
                                  std::filesystem::remove_all(folder.File("C4B3A2E1"));
                              },
                              [](const TempFolder& folder, int i) {
                                  std::string path;
                                  WriteSetupBackup(folder.Path(), "C4B3A2E1", "20261214-213005",
                                                   i % 2 == 0 ? kSetupA : kSetupB, path);
                              },
                              [](const TempFolder& folder) -> std::string {
                                  for (const std::string& path :
                                       ListSetupBackups(folder.Path(), "C4B3A2E1")) {
                                      const std::string text = TempFolder::Read(path);
                                      if (text != kSetupA && text != kSetupB) {
                                          return "a cut or mixed backup: " + path;
                                      }
                                  }
                                  return "";
                              }});

    static const std::string kLineA = "Command: " + std::string(300, 'c');
    static const std::string kLineB = "Response: " + std::string(5000, 'r');
    // Small enough that the writer is often killed while it moves the log aside.
    static constexpr TLogRotation kRotation{.maxBytes = 16000, .keptFiles = 2};
    kinds.push_back(TFileKind{
        "output log",
        [](const TempFolder& folder, int kill) {
            if (kill % 10 == 0) {
                for (int n = 0; n <= kRotation.keptFiles; ++n) {
                    const std::string log = folder.File("OutputLog.txt");
                    std::remove((n == 0 ? log : RotatedLogName(log, n)).c_str());
                }
            }
        },
        [](const TempFolder& folder, int i) {
            AppendLogLine(folder.File("OutputLog.txt"), i % 2 == 0 ? kLineA : kLineB, kRotation);
        },
        [](const TempFolder& folder) -> std::string {
            const std::string log = folder.File("OutputLog.txt");
            for (int n = 0; n <= kRotation.keptFiles; ++n) {
                const std::string complaint = WholeOrEndedLines(
                    TempFolder::Read(n == 0 ? log : RotatedLogName(log, n)), {kLineA, kLineB});
                if (!complaint.empty()) {
                    return complaint;
                }
            }
            return "";
        }});
    return kinds;
}

TEST(KilledWriter, EveryFileKindIsLeftWhole) {
    for (const TFileKind& kind : FileKinds()) {
        SCOPED_TRACE(kind.name);
        TempFolder folder;
        const std::string complaint = KillWriterRepeatedly(
            KillsPerFileKind(100), [&](int kill) { kind.prepare(folder, kill); },
            [&](int i) { kind.write(folder, i); }, [&]() { return kind.check(folder); });
        EXPECT_EQ(complaint, "");
    }
}

}  // namespace
