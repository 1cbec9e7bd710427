#pragma once

#include <QLocale>
#include <memory>
#include <string>

#include "storage/ini_file.h"

// The options file of one program, kept in the program's setup folder. This class holds
// the open sequence and the keys both programs have; each program's subclass adds its
// companion files and its own keys. Every read goes to the file (defaults for missing
// keys), every write reaches the file at once.
class TAppSettings {
  public:
    static constexpr const char* kSettingsSection = "Settings";

    // settingsFile is the full path of the options file inside setupFolder.
    TAppSettings(std::string setupFolder, std::string settingsFile,
                 const QLocale& locale = QLocale());
    virtual ~TAppSettings();
    TAppSettings(const TAppSettings&) = delete;
    TAppSettings& operator=(const TAppSettings&) = delete;

    // Creates the setup folder when missing and opens the files. Returns the error text
    // that ends the program at start-up ("Cannot create folder: ...", "Cannot open ...");
    // empty on success.
    std::string OpenSettings();
    // Not empty when the open sequence found the options file damaged (its "[Settings]" line
    // lost or broken) and mended it: what was kept, and where the file as it was is kept.
    // The program starts all the same and tells the user.
    const std::string& DamageNote() const { return damageNote_; }

    const std::string& SetupFolder() const { return setupFolder_; }
    TIniFile& SettingsFile() { return settings_; }

    bool ReadQuickHelp() { return ReadBool("QuickHelp", true); }
    void WriteQuickHelp(bool value) { WriteBool("QuickHelp", value); }
    int ReadBaud() { return ReadInteger("Baud", 19200); }
    // The main window's size and position as the window toolkit saves them (Base64); "" when
    // none was kept.
    std::string ReadWindowGeometry() { return ReadString("WindowGeometry", ""); }
    void WriteWindowGeometry(const std::string& value) { WriteString("WindowGeometry", value); }
    bool ReadDebugLog() { return ReadBool("DebugLog", true); }
    void WriteDebugLog(bool value) { WriteBool("DebugLog", value); }

  protected:
    // The program's further files and start-up steps, after its options file opened.
    virtual std::string OpenMore() { return ""; }
    // "Cannot open " and the path of a file of the setup folder.
    std::string CannotOpen(const std::string& path) const { return "Cannot open " + path; }
    // Why a file did not load: its own reason when it has one.
    std::string CannotOpen(const TIniFile& file) const {
        return file.LastError().empty() ? CannotOpen(file.FileName()) : file.LastError();
    }
    std::string FolderFile(const std::string& name) const { return setupFolder_ + "/" + name; }

    bool ReadBool(const char* key, bool defaultValue) {
        return settings_.ReadBool(kSettingsSection, key, defaultValue);
    }
    int ReadInteger(const char* key, int defaultValue) {
        return settings_.ReadInteger(kSettingsSection, key, defaultValue);
    }
    std::string ReadString(const char* key, const std::string& defaultValue) {
        return settings_.ReadString(kSettingsSection, key, defaultValue);
    }
    double ReadFloat(const char* key, double defaultValue) {
        return settings_.ReadFloat(kSettingsSection, key, defaultValue);
    }
    // Failed writes are not reported to the user; the value stays in memory and goes out
    // with the next successful write.
    void WriteBool(const char* key, bool value) {
        settings_.WriteBool(kSettingsSection, key, value);
    }
    void WriteInteger(const char* key, int value) {
        settings_.WriteInteger(kSettingsSection, key, value);
    }
    void WriteString(const char* key, const std::string& value) {
        settings_.WriteString(kSettingsSection, key, value);
    }

  private:
    // Keys before any section are those of a "[Settings]" line that was lost or broken:
    // they go back into the section, after a copy of the file is kept. The note, or "".
    std::string RecoverLostSettingsSection();

    std::string setupFolder_;
    TIniFile settings_;
    std::string damageNote_;
};
