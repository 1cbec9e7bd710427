#pragma once

#include <QDateTime>
#include <QLocale>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The locale for numbers in files: no group separators written or accepted, so that
// "1.000" in a decimal-comma locale is not read as a thousand.
QLocale NumberLocale(const QLocale& locale);

// A number with a fraction in the locale's form; false for text that is no number and for
// "nan" and the infinities, which no setting can hold.
bool ParseLocaleNumber(const QLocale& locale, const std::string& text, double& value);

// Why a section or key name cannot be written ("" when it can): a line break or a bracket
// in it would start a section of its own when the file is read again.
std::string IniNameError(const std::string& name);

// One INI file in the Windows format, written through: every change reaches the disk at
// once, by writing a temporary file in the same folder and renaming it over the old one,
// so an interrupted write leaves the old or the new file, never half of one. Sections
// and keys compare without regard to ASCII case (a key keeps the spelling it was first
// written with); files with CR LF or LF line ends read alike; files are written with
// "Key=value" lines ended by CR LF. Numbers with a fraction follow the given locale.
//
// The file is read again before an access when it changed on disk since it was last
// read or written, so an edit by hand while the program runs is neither missed nor lost.
// Far more than any settings file with hundreds of saved setups.
inline constexpr size_t kMaxIniFileBytes = 16 * 1024 * 1024;

class TIniFile {
  public:
    explicit TIniFile(std::string fileName, const QLocale& locale = QLocale());
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    // Reads the file. A missing file counts as empty; false, with the reason in LastError,
    // when the file exists but cannot be read, holds no text (binary data), is larger than
    // kMaxIniFileBytes, is a symbolic link (every write replaces the file by its name) or is
    // no regular file (a FIFO would hang the program).
    bool Load();
    // Why the last Load or write failed when the file's name or kind is the reason ("" after
    // a success, and for a file that holds no text).
    const std::string& LastError() const { return lastError_; }
    const std::string& FileName() const { return fileName_; }
    const QLocale& Locale() const { return locale_; }

    // A missing key gives the default. Integers are decimal ("$" or "0x" for
    // hexadecimal); a value that does not parse gives the default. Booleans are
    // integers, true when not 0. Floats use the locale's decimal separator.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue);
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue);
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue);
    double ReadFloat(const std::string& section, const std::string& key, double defaultValue);
    bool ValueExists(const std::string& section, const std::string& key);
    bool SectionExists(const std::string& section);

    // Writes return false when the file could not be written (the value is kept in memory
    // and goes out with the next write), or when the section or key name is refused by
    // IniNameError (nothing is kept). Line breaks in a value become blanks, since they
    // would start a new line in the file.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, int value);
    bool WriteBool(const std::string& section, const std::string& key, bool value);
    // The shortest text that reads back as the same value.
    bool WriteFloat(const std::string& section, const std::string& key, double value);
    // The value with the given number of decimals, right-aligned to a width ("%3.1f").
    bool WriteFixed(const std::string& section, const std::string& key, double value, int width,
                    int decimals);

    // Section names in file order.
    std::vector<std::string> ReadSections();
    // The key=value lines of a section in file order, repeated keys included.
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section);
    bool EraseSection(const std::string& section);
    bool DeleteKey(const std::string& section, const std::string& key);
    // Copies every key of every section of another file (overwriting), in one write.
    bool CopyAllFrom(TIniFile& other);

    // The text the file holds after the last write (CR LF line ends).
    std::string Text() const;
    // Locale-formatted number helpers, shared with other readers of locale numbers.
    bool ParseFloat(const std::string& text, double& value) const;
    std::string FormatFloat(double value) const;

  private:
    friend class TIniWriteBatch;
    void RefreshIfChanged();
    bool Save();
    void RememberFileState();
    void SetValue(const std::string& section, const std::string& key, const std::string& value);

    struct Data;
    std::string fileName_;
    std::string lastError_;
    QLocale locale_;
    std::unique_ptr<Data> data_;
    QDateTime fileTime_;
    qint64 fileSize_ = -1;
    // Open write batches; while one is open, writes stay in memory (batchDirty_).
    int batchDepth_ = 0;
    bool batchDirty_ = false;
};

// Gathers the writes made while it lives into one write of the file, so that a record of
// many keys (a saved setup) reaches the disk whole or not at all. Reads during the batch see
// the pending values; the file on disk is not read again until the batch ends.
class TIniWriteBatch {
  public:
    explicit TIniWriteBatch(TIniFile& file);
    ~TIniWriteBatch();
    TIniWriteBatch(const TIniWriteBatch&) = delete;
    TIniWriteBatch& operator=(const TIniWriteBatch&) = delete;

    // Writes the gathered changes; false when the file could not be written (the values stay
    // in memory, as for a single write). Called by the destructor when not called before.
    bool Commit();

  private:
    TIniFile& file_;
    bool open_ = true;
};

// Reads made while it lives see one version of the file: a change on disk is looked for once,
// at the start. A record read key by key (a saved setup) then never mixes two versions of a
// file that another program writes meanwhile, and is not slowed by a look at the disk per key.
// A write made meanwhile reaches the disk when the snapshot ends, as in a write batch.
class TIniReadSnapshot {
  public:
    explicit TIniReadSnapshot(TIniFile& file) : batch_(file) {}

  private:
    TIniWriteBatch batch_;
};
