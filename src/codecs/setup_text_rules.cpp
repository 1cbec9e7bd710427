/*
 * Checks that each text of a setup holds only characters its route to the sensor can carry. Radio
 * texts from the Wi-Fi network part go through CheckRadioText, and board texts go through
 * CheckBoardText. CheckSetupTextCharacters checks the network list first, and only when network is
 * set, then the board list. Each list is walked in its listed order, and the first failing text's
 * failure is returned with that text's field and JSON path. Board texts are fetched through
 * getters so that the same field can also be read from asRead.
 */
#include "codecs/setup_text_rules.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "model/security.h"

namespace {

// The display's stand-in for the degree sign in a channel's units.
constexpr unsigned char kDegreeMark = 0x05;

// Control characters are the codes below 0x20 plus DEL (0x7F); bytes from 0x80 up pass.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

std::string CodeText(unsigned char c) {
    char text[8];
    // Two upper-case hex digits, e.g. a carriage return (13) gives "0x0D"; the buffer of 8 holds
    // "0xFF" and its NUL.
    std::snprintf(text, sizeof text, "0x%02X", c);
    return text;
}

TSetupRuleFailure Fail(const std::string& message, TSetupField field, const std::string& path) {
    return {message, field, path};
}

// Refused makes a blank fail in CheckRadioText; Substituted lets it through.
enum class TBlanks { Refused, Substituted };

// A text that goes onto the radio's command line as it stands.
TSetupRuleFailure CheckRadioText(const std::string& text, TBlanks blanks, TSetupField field,
                                 const std::string& path) {
    // The first offending byte decides the message, and a control character is tested before a
    // blank; an empty text passes.
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsControl(c)) {
            return Fail("Must not hold the control character " + CodeText(c) + "!", field, path);
        }
        if (c == ' ' && blanks == TBlanks::Refused) {
            return Fail("Must not hold a blank!", field, path);
        }
    }
    return {};
}

// A text the board receives in hexadecimal, NUL-padded to its width.
TSetupRuleFailure CheckBoardText(const std::string& text, const std::string* asRead,
                                 bool degreeMark, TSetupField field, const std::string& path) {
    // A text equal to the sensor's own passes without any byte being looked at, control characters
    // included.
    if (asRead != nullptr && *asRead == text) {
        return {};
    }
    // Only trailing NULs are dropped: "AB\0\0" becomes "AB" and passes, while "A\0B\0" becomes
    // "A\0B" and fails on 0x00. An all-NUL text finds npos and is checked as empty.
    const size_t end = text.find_last_not_of('\0');
    const std::string unpadded = end == std::string::npos ? "" : text.substr(0, end + 1);
    for (const char ch : unpadded) {
        const auto c = static_cast<unsigned char>(ch);
        // degreeMark exempts code 5 alone; every other control character still fails.
        if (IsControl(c) && !(degreeMark && c == kDegreeMark)) {
            return Fail("Must not hold the control character " + CodeText(c) + "!", field, path);
        }
    }
    return {};
}

TSetupRuleFailure CheckNetworkTexts(const TWifiNetworkSetup& n) {
    // Under WPA2 Enterprise the Phrase holds the password, so a failure names EnterprisePassword
    // while the path stays "Network.Phrase".
    const TSetupField phraseField =
        n.AuthenType == atWPA2Enterprise ? TSetupField::EnterprisePassword : TSetupField::Phrase;
    // The entries hold references into n, so the table lives only for this call.
    const struct {
        const std::string& text;
        TBlanks blanks;
        TSetupField field;
        const char* path;
    } texts[] = {
        {n.StaticIP, TBlanks::Refused, TSetupField::StaticIP, "Network.StaticIP"},
        {n.SubnetMask, TBlanks::Refused, TSetupField::SubnetMask, "Network.SubnetMask"},
        {n.Gateway, TBlanks::Refused, TSetupField::Gateway, "Network.Gateway"},
        {n.DNS, TBlanks::Refused, TSetupField::DNS, "Network.DNS"},
        {n.Destination, TBlanks::Refused, TSetupField::Destination, "Network.Destination"},
        {n.DestinationPort, TBlanks::Refused, TSetupField::DestinationPort,
         "Network.DestinationPort"},
        {n.SSID, TBlanks::Substituted, TSetupField::SSID, "Network.SSID"},
        {n.Key, TBlanks::Refused, TSetupField::WepKey, "Network.Key"},
        {n.Phrase, TBlanks::Substituted, phraseField, "Network.Phrase"},
        {n.UserName, TBlanks::Substituted, TSetupField::UserName, "Network.UserName"},
    };
    for (const auto& t : texts) {
        TSetupRuleFailure failure = CheckRadioText(t.text, t.blanks, t.field, t.path);
        if (failure.Failed()) {
            return failure;
        }
    }
    return {};
}

TSetupRuleFailure CheckBoardTexts(const TSensorSetup& setup, const TSensorSetup* asRead) {
    // The same field of the setup as read, when there is one.
    const auto read = [asRead](const std::function<const std::string&(const TSensorSetup&)>& get)
        -> const std::string* { return asRead != nullptr ? &get(*asRead) : nullptr; };
    // Each entry carries a getter rather than the string, so that one field can be fetched from
    // both setup and asRead.
    struct Text {
        std::function<const std::string&(const TSensorSetup&)> get;
        bool degreeMark;
        TSetupField field;
        std::string path;
    };
    std::vector<Text> texts = {
        {[](const TSensorSetup& s) -> const std::string& { return s.IDUser; }, false,
         TSetupField::IDUser, "IDUser"},
        {[](const TSensorSetup& s) -> const std::string& { return s.IDLocation; }, false,
         TSetupField::IDLocation, "IDLocation"},
        {[](const TSensorSetup& s) -> const std::string& { return s.AdvancedSetup.SensorDesc; },
         false, TSetupField::Description, "AdvancedSetup.SensorDesc"},
    };
    // Adds name, description and units for channels 0 and 1, e.g. path
    // "AdvancedSetup.ExChannel[1].Units"; only the units may hold the degree mark.
    for (size_t k = 0; k < 2; ++k) {
        const std::string index = "[" + std::to_string(k) + "]";
        texts.push_back({[k](const TSensorSetup& s) -> const std::string& {
                             return s.AdvancedSetup.ChannelName[k];
                         },
                         false, TSetupField::ChannelName, "AdvancedSetup.ChannelName" + index});
        texts.push_back({[k](const TSensorSetup& s) -> const std::string& {
                             return s.AdvancedSetup.ChannelDesc[k];
                         },
                         false, TSetupField::Description, "AdvancedSetup.ChannelDesc" + index});
        texts.push_back({[k](const TSensorSetup& s) -> const std::string& {
                             return s.AdvancedSetup.ExChannel[k].Units;
                         },
                         true, TSetupField::ChannelUnits,
                         "AdvancedSetup.ExChannel" + index + ".Units"});
    }
    // The check order is IDUser, IDLocation, SensorDesc, then channel 0's three texts, then
    // channel 1's.
    for (const Text& t : texts) {
        TSetupRuleFailure failure =
            CheckBoardText(t.get(setup), read(t.get), t.degreeMark, t.field, t.path);
        if (failure.Failed()) {
            return failure;
        }
    }
    return {};
}

}  // namespace

TSetupRuleFailure CheckSetupTextCharacters(const TSensorSetup& setup, bool network,
                                           const TSensorSetup* asRead) {
    // A failing network text is returned before any board text is looked at.
    if (network) {
        TSetupRuleFailure failure = CheckNetworkTexts(setup.Network);
        if (failure.Failed()) {
            return failure;
        }
    }
    return CheckBoardTexts(setup, asRead);
}
