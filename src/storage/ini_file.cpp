#include "storage/ini_file.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/hex_text.h"
#include "core/safe_file.h"
#include "core/text_utils.h"

// CSimpleIniA compares sections and keys with ASCII case folding, as Windows does. Repeated
// keys are kept so that sections read as lists (the commands section) see every line; a
// single read takes the first, again as Windows does.
struct TIniFile::Data {
    CSimpleIniA ini{true, true, false};
};

namespace {
std::string OneLine(const std::string& value) {
    std::string line = value;
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

std::string ToCrLf(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            result += '\r';
        }
        result += text[i];
    }
    return result;
}

// Whether the section line starting with "[" at first holds a "]" before end, and a name
// between them that is not blank.
bool HasSectionName(const std::string& text, size_t first, size_t end) {
    const size_t close = text.find(']', first);
    return close < end && text.find_first_not_of(" \t", first + 1) < close;
}

// The text with every section line that lacks its "]" or its name emptied, and a UTF-8
// signature that begins a line's text (the file's own signature aside) dropped. The parser
// skips a broken section line but keeps its name as the section of the keys below it, a name
// running over lines that is written back as a different section; a blank name is the file's
// unnamed first section, written back without its line, so the keys below it would move to
// the top; and a signature that comes to stand first in the file written back would be taken
// away from the key it began.
std::string WithoutBrokenSectionLines(const char* bytes, size_t size) {
    std::string text(bytes, size);
    const char* const signature = "\xEF\xBB\xBF";
    // The parser takes a UTF-8 signature for no part of the first line.
    size_t start = text.compare(0, 3, signature) == 0 ? 3 : 0;
    while (start < text.size()) {
        // Where the line's text begins: blanks in front are no part of a name either, nor
        // are blanks after a dropped signature.
        size_t first = 0;
        while ((first = text.find_first_not_of(" \t", start)) != std::string::npos &&
               text.compare(first, 3, signature) == 0) {
            text.erase(first, 3);
        }
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (first < end && text[first] == '[' && !HasSectionName(text, first, end)) {
            text.erase(start, end - start);
            end = start;
        }
        start = end + 1;
    }
    return text;
}

}  // namespace

QLocale NumberLocale(const QLocale& locale) {
    QLocale numbers = locale;
    numbers.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return numbers;
}

bool ParseLocaleNumber(const QLocale& locale, const std::string& text, double& value) {
    bool ok = false;
    const double parsed = NumberLocale(locale).toDouble(QString::fromStdString(text), &ok);
    if (!ok || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

std::string IniNameError(const std::string& name) {
    if (name.find_first_of("\r\n[]") != std::string::npos) {
        return "A name cannot contain a line break, \"[\" or \"]\"";
    }
    return "";
}

TIniFile::TIniFile(std::string fileName, const QLocale& locale)
    : fileName_(std::move(fileName)), locale_(NumberLocale(locale)), data_(new Data) {
    data_->ini.SetSpaces(false);
}

TIniFile::~TIniFile() = default;

bool TIniFile::Load() {
    data_->ini.Reset();
    lastError_.clear();
    if (!FileExists(fileName_)) {
        RememberFileState();
        return true;
    }
    // Every later write replaces the file by its name: a link would be replaced, or, written
    // through, would let whoever planted it choose the file written.
    if (QFileInfo(QString::fromStdString(fileName_)).isSymLink()) {
        lastError_ = "Cannot open " + fileName_ +
                     ": it is a symbolic link, and settings are not written through links";
        return false;
    }
    std::string bytes;
    lastError_ = ReadRegularFile(fileName_, kMaxIniFileBytes, bytes);
    if (!lastError_.empty()) {
        return false;
    }
    if (bytes.find('\0') != std::string::npos) {
        return false;
    }
    const std::string text = WithoutBrokenSectionLines(bytes.data(), bytes.size());
    if (data_->ini.LoadData(text.data(), text.size()) < 0) {
        data_->ini.Reset();
        return false;
    }
    RememberFileState();
    return true;
}

void TIniFile::RememberFileState() {
    const QFileInfo info(QString::fromStdString(fileName_));
    fileTime_ = info.exists() ? info.lastModified() : QDateTime();
    fileSize_ = info.exists() ? info.size() : -1;
}

void TIniFile::RefreshIfChanged() {
    if (batchDepth_ > 0) {
        return;  // pending writes would be lost
    }
    const QFileInfo info(QString::fromStdString(fileName_));
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime time = info.exists() ? info.lastModified() : QDateTime();
    if (size == fileSize_ && time == fileTime_) {
        return;
    }
    // Keep what we have when the changed file cannot be read.
    TIniFile fresh(fileName_, locale_);
    if (fresh.Load()) {
        std::swap(data_, fresh.data_);
        fileTime_ = fresh.fileTime_;
        fileSize_ = fresh.fileSize_;
    }
}

namespace {
using KeyIterator = CSimpleIniA::TKeyVal::const_iterator;

// The key map is sorted by name; its entries remember their place in the file.
std::vector<KeyIterator> InFileOrder(const CSimpleIniA::TKeyVal& keys) {
    std::vector<KeyIterator> entries;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        entries.push_back(it);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return CSimpleIniA::Entry::LoadOrder()(a->first, b->first);
    });
    return entries;
}

void AppendComment(std::string& text, const char* comment) {
    if (comment != nullptr && *comment != '\0') {
        text += ToCrLf(comment);
        text += "\r\n";
    }
}
}  // namespace

// Written here rather than by the library, which would group repeated keys together and
// so change the order of list sections such as the commands.
std::string TIniFile::Text() const {
    CSimpleIniA::TNamesDepend sections;
    data_->ini.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    std::string text;
    for (const auto& section : sections) {
        if (!text.empty()) {
            text += "\r\n";
        }
        AppendComment(text, section.pComment);
        if (*section.pItem != '\0') {
            text += "[" + std::string(section.pItem) + "]\r\n";
        }
        if (const CSimpleIniA::TKeyVal* keys = data_->ini.GetSection(section.pItem)) {
            for (const KeyIterator& it : InFileOrder(*keys)) {
                AppendComment(text, it->first.pComment);
                text += std::string(it->first.pItem) + "=" + it->second + "\r\n";
            }
        }
    }
    return text;
}

bool TIniFile::Save() {
    if (batchDepth_ > 0) {
        batchDirty_ = true;
        return true;
    }
    const std::string text = Text();
    // Saved setups hold pass phrases and keys: the file is its owner's alone.
    lastError_ = ReplaceFile(fileName_, text, {.mode = 0600});
    if (!lastError_.empty()) {
        return false;
    }
    RememberFileState();
    return true;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) {
    RefreshIfChanged();
    const char* value = data_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return value ? std::string(value) : defaultValue;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) {
    const std::string text = Trim(ReadString(section, key, ""));
    if (text.empty()) {
        return defaultValue;
    }
    if (text[0] == '$' || StartsWith(LowerCase(text), "0x")) {
        try {
            const int64_t value = ParseHex(text);
            return value <= 0xFFFFFFFF ? static_cast<int>(static_cast<uint32_t>(value))
                                       : defaultValue;
        } catch (const EConvertError&) {
            return defaultValue;
        }
    }
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    if (*begin == '+') {
        ++begin;
    }
    int value = 0;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end ? value : defaultValue;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key,
                           double defaultValue) {
    double value = 0.0;
    return ParseFloat(Trim(ReadString(section, key, "")), value) ? value : defaultValue;
}

bool TIniFile::ParseFloat(const std::string& text, double& value) const {
    return ParseLocaleNumber(locale_, text, value);
}

std::string TIniFile::FormatFloat(double value) const {
    return locale_.toString(value, 'g', QLocale::FloatingPointShortest).toStdString();
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) {
    RefreshIfChanged();
    return data_->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

bool TIniFile::SectionExists(const std::string& section) {
    RefreshIfChanged();
    return data_->ini.GetSection(section.c_str()) != nullptr;
}

void TIniFile::SetValue(const std::string& section, const std::string& key,
                        const std::string& value) {
    // An existing key keeps the spelling the file has.
    std::string name = key;
    if (const CSimpleIniA::TKeyVal* keys = data_->ini.GetSection(section.c_str())) {
        const auto it = keys->find(CSimpleIniA::Entry(key.c_str()));
        if (it != keys->end()) {
            name = it->first.pItem;
        }
    }
    data_->ini.SetValue(section.c_str(), name.c_str(), OneLine(value).c_str(), nullptr, true);
}

bool TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    if (!IniNameError(section).empty() || !IniNameError(key).empty()) {
        return false;
    }
    RefreshIfChanged();
    SetValue(section, key, value);
    return Save();
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    return WriteString(section, key, FormatFloat(value));
}

bool TIniFile::WriteFixed(const std::string& section, const std::string& key, double value,
                          int width, int decimals) {
    const std::string text = locale_.toString(value, 'f', decimals).toStdString();
    return WriteString(section, key, PadLeft(text, width, ' '));
}

std::vector<std::string> TIniFile::ReadSections() {
    RefreshIfChanged();
    CSimpleIniA::TNamesDepend sections;
    data_->ini.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> names;
    for (const auto& entry : sections) {
        names.emplace_back(entry.pItem);
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(
    const std::string& section) {
    RefreshIfChanged();
    const CSimpleIniA::TKeyVal* keys = data_->ini.GetSection(section.c_str());
    std::vector<std::pair<std::string, std::string>> lines;
    if (keys == nullptr) {
        return lines;
    }
    const std::vector<KeyIterator> entries = InFileOrder(*keys);
    for (const auto& it : entries) {
        lines.emplace_back(it->first.pItem, it->second);
    }
    return lines;
}

bool TIniFile::EraseSection(const std::string& section) {
    RefreshIfChanged();
    if (!data_->ini.Delete(section.c_str(), nullptr)) {
        return true;
    }
    return Save();
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    RefreshIfChanged();
    if (!data_->ini.Delete(section.c_str(), key.c_str())) {
        return true;
    }
    return Save();
}

bool TIniFile::CopyAllFrom(TIniFile& other) {
    RefreshIfChanged();
    for (const std::string& section : other.ReadSections()) {
        for (const auto& [key, value] : other.ReadSectionValues(section)) {
            SetValue(section, key, value);
        }
    }
    return Save();
}

TIniWriteBatch::TIniWriteBatch(TIniFile& file) : file_(file) {
    file_.RefreshIfChanged();
    ++file_.batchDepth_;
}

TIniWriteBatch::~TIniWriteBatch() {
    Commit();
}

bool TIniWriteBatch::Commit() {
    if (!open_) {
        return true;
    }
    open_ = false;
    if (--file_.batchDepth_ > 0 || !file_.batchDirty_) {
        return true;
    }
    file_.batchDirty_ = false;
    return file_.Save();
}
