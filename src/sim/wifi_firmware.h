#pragma once

#include <string>

// The reply forms of the Wi-Fi radio that depend on its firmware generation, keyed by the
// version number (1 to 16) of the version printed in the prompt.
class TWifiFirmware {
  public:
    explicit TWifiFirmware(std::string versionText);

    int Number() const { return number_; }
    const std::string& Text() const { return text_; }
    // "<4.41> ": the prompt after every reply.
    std::string Prompt() const { return "<" + text_ + "> "; }
    // What "reboot" prints after its echo.
    std::string RebootReply() const;
    // The line of "get mac".
    std::string MacLine(const std::string& mac) const;
    // Directory names start in column 15 from version number 14 on, else in column 12.
    bool WideDirectory() const { return number_ > 13; }
    // Addresses typed with blanks instead of dots (older generations).
    bool BlankAddresses() const { return number_ < 9; }
    // The name "get wlan" prints for an authentication code.
    std::string AuthName(int code) const;
    // The security category ("OPEN", "WEP", "WPA", "WPA2", "MIXED") of an authentication code.
    std::string AuthCategory(int code) const;

  private:
    std::string text_;
    int number_;
};

// The version number of a version text as the programs number firmware (0: not known).
int WifiVersionNumber(const std::string& versionText);
