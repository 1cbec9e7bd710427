/*
 * Converts a TSensorSetup to and from a JSON document, copies chosen fields between setups, and
 * lists every field as a path with its text. Each record's fields are named once in the Visit
 * templates, and three visitors walk them: Writer builds a QJsonObject, Reader fills a record and
 * reports the first error by path, and Lister flattens the fields into path and text pairs.
 * SensorSetupFromJson checks syntax, duplicate names and the schema number before reading into a
 * copy, so the caller's setup changes only when the whole file reads cleanly. CopySetupFields
 * writes the source with secrets included and reads it back restricted to a set of paths.
 */
#include "model/setup_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// The version of the file's form, at its top; files without it are version 1 too.
constexpr const char* kSchemaKey = "schema";
// Written into every file and compared on reading; a file with a different number is refused, not
// read.
constexpr int kSetupFileSchema = 1;

// One description of the records' fields serves both directions: a visitor gets every
// field with its name. Writer and Reader below are the two visitors.

template <class V>
void VisitKind(V& v, TSensorKindInfo& k) {
    // These names are at once the JSON keys and the segments of the field paths that Reader,
    // Lister and TSetupFieldSet share. The order of the calls fixes the order of SetupFieldTexts,
    // while QJsonObject keeps its own key order.
    v.Field("Kind", k.Kind);
    v.Field("EngEnum1", k.EngEnum1);
    v.Field("EngEnum2", k.EngEnum2);
    v.Field("Logging", k.Logging);
    v.Field("RadioType", k.RadioType);
    v.Field("IsCalibration", k.IsCalibration);
    v.Field("IsAdvancedOptions", k.IsAdvancedOptions);
    v.Field("IsCCXSupported", k.IsCCXSupported);
}

// Key and Phrase go through Secret, so Writer leaves them out unless ShowSecrets is set, and
// Lister marks them for hiding.
template <class V>
void VisitNetwork(V& v, TWifiNetworkSetup& n) {
    v.Field("IsDynamic", n.IsDynamic);
    v.Field("StaticIP", n.StaticIP);
    v.Field("SubnetMask", n.SubnetMask);
    v.Field("Gateway", n.Gateway);
    v.Field("DNS", n.DNS);
    v.Field("Destination", n.Destination);
    v.Field("DestinationPort", n.DestinationPort);
    v.Field("SSID", n.SSID);
    v.Field("AuthenType", n.AuthenType);
    v.Field("Channel", n.Channel);
    v.Field("ChannelMask", n.ChannelMask);
    v.Secret("Key", n.Key);
    v.Field("SelectedKey", n.SelectedKey);
    v.Secret("Phrase", n.Phrase);
    v.Field("UserName", n.UserName);
    v.Field("UseExtAnt", n.UseExtAnt);
    v.Field("SupportCCX", n.SupportCCX);
    v.Field("UseCCX", n.UseCCX);
    v.Field("CCXTransmitPeriod", n.CCXTransmitPeriod);
    v.Field("CCXChannelMask", n.CCXChannelMask);
    v.Field("CCXDataRate", n.CCXDataRate);
    v.Field("DHCPCaching", n.DHCPCaching);
    v.Field("ARPCaching", n.ARPCaching);
    v.Field("DNSCaching", n.DNSCaching);
    v.Field("UsingExtAnt", n.UsingExtAnt);
    v.Field("ExtAntSupported", n.ExtAntSupported);
    v.Field("BroadcastExtraParms", n.BroadcastExtraParms);
    v.Field("RSSIXmitMultiple", n.RSSIXmitMultiple);
    v.Field("ConnectWindow", n.ConnectWindow);
    v.Field("DataRate", n.DataRate);
    v.Field("DataRateSet", n.DataRateSet);
    v.Field("ManagedAPs", n.ManagedAPs);
    v.Field("ManagedAPsSignal", n.ManagedAPsSignal);
}

// Used once for each of the two alarm channels, under paths "AlarmChannelInfo[0]." and
// "AlarmChannelInfo[1].".
template <class V>
void VisitAlarm(V& v, TAlarmChannelInfo& a) {
    v.Field("IONo", a.IONo);
    v.Field("HighEnable", a.HighEnable);
    v.Field("HighValue", a.HighValue);
    v.Field("HighSpan", a.HighSpan);
    v.Field("LowEnable", a.LowEnable);
    v.Field("LowValue", a.LowValue);
    v.Field("LowSpan", a.LowSpan);
}

template <class V>
void VisitEngr(V& v, TOEMAdvEngr& e) {
    v.Field("EngrScale", e.EngrScale);
    v.Field("EngrOffset", e.EngrOffset);
    v.Field("ConvScale", e.ConvScale);
    v.Field("ConvOffset", e.ConvOffset);
    v.Field("Units", e.Units);
    v.Field("Decimals", e.Decimals);
}

// SensorDesc and ChannelDesc are the only UTF-8 texts; every other string field is single-byte and
// must pass Reader's Latin-1 check.
template <class V>
void VisitAdvanced(V& v, TOEMAdvSensorSetup& a) {
    v.Field("UsesExtended", a.UsesExtended);
    v.Array("ExIOType", a.ExIOType);
    v.Array("ExEEU", a.ExEEU);
    v.Field("ProbePollTime", a.ProbePollTime);
    v.Field("DisplayOnTime", a.DisplayOnTime);
    v.Field("BatteryLow", a.BatteryLow);
    v.Field("XmitStop", a.XmitStop);
    v.Field("SpeakerEnable", a.SpeakerEnable);
    v.Field("AttentionEnable", a.AttentionEnable);
    v.Field("ProbeSerialNumber", a.ProbeSerialNumber);
    v.Array("ChannelName", a.ChannelName);
    v.Utf8Field("SensorDesc", a.SensorDesc);
    v.Utf8Array("ChannelDesc", a.ChannelDesc);
    // VisitEngr<V> is passed as a function so that each visitor can start a sub-visitor for every
    // element of the array.
    v.ObjectArray("ExChannel", a.ExChannel, VisitEngr<V>);
}

template <class V>
void VisitSetup(V& v, TSensorSetup& s) {
    // DeviceType is written as its number; Reader accepts only 0 up to TDeviceType::Beacon.
    v.Field("DeviceType", s.DeviceType);
    v.Object("SensorKind", s.SensorKind, VisitKind<V>);
    v.Field("SubType", s.SubType);
    v.Object("Network", s.Network, VisitNetwork<V>);
    v.Field("DigiAddress", s.DigiAddress);
    v.Field("DigiHopTable", s.DigiHopTable);
    v.Field("DigiPowerLevel", s.DigiPowerLevel);
    v.Field("DigiVersion", s.DigiVersion);
    v.Field("DigiHoldOffs", s.DigiHoldOffs);
    v.Field("DigiPacketization", s.DigiPacketization);
    v.Field("TransmitPeriod", s.TransmitPeriod);
    v.Field("LoggingPeriod", s.LoggingPeriod);
    v.Field("NoTries", s.NoTries);
    v.Field("CounterDirection", s.CounterDirection);
    v.Field("CounterPower", s.CounterPower);
    v.Field("CounterGroupTimeout", s.CounterGroupTimeout);
    v.Field("TempChannel1Type", s.TempChannel1Type);
    v.Field("TempChannel2Type", s.TempChannel2Type);
    v.Field("Hysteresis", s.Hysteresis);
    v.Field("AlarmExit", s.AlarmExit);
    v.ObjectArray("AlarmChannelInfo", s.AlarmChannelInfo, VisitAlarm<V>);
    v.Field("IDUser", s.IDUser);
    v.Field("IDLocation", s.IDLocation);
    v.Field("EnterpriseStaticIP", s.EnterpriseStaticIP);
    v.Field("IncludeRSSI", s.IncludeRSSI);
    v.Field("RSSIXmitClass", s.RSSIXmitClass);
    v.Field("ExtraParmsFlag", s.ExtraParmsFlag);
    v.Object("AdvancedSetup", s.AdvancedSetup, VisitAdvanced<V>);
}

// The sensor's texts are single bytes padded with NULs: the padding is not part of the text.
std::string Unpadded(const std::string& text) {
    // Without a NUL, find returns npos and substr keeps the whole text; "AB\0\0" becomes "AB".
    // Anything after the first NUL is dropped as well.
    return text.substr(0, text.find('\0'));
}

// This non-template overload is an exact match for bool, so bools stay JSON booleans even though
// the integral template below would also accept them.
QJsonValue ToJson(bool value) {
    return value;
}
// Single-byte texts appear in JSON as the characters of their Latin-1 bytes.
QJsonValue ToJson(const std::string& value) {
    // Each byte becomes the character with the same code, so Reader's Latin-1 conversion restores
    // the bytes, but not the dropped NUL padding.
    const std::string text = Unpadded(value);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
QJsonValue ToJson(double value) {
    return value;
}
QJsonValue ToJson(TDeviceType value) {
    return static_cast<int>(value);
}
template <class T>
requires std::is_integral_v<T> QJsonValue ToJson(T value) {
    return static_cast<qint64>(value);
}
QJsonValue Utf8ToJson(const std::string& value) {
    // fromStdString decodes the bytes as UTF-8.
    return QString::fromStdString(Unpadded(value));
}

// Visitor that builds one JSON object per record; each nested record gets its own Writer, whose
// finished object is stored under the record's name.
class Writer {
  public:
    explicit Writer(const TSetupJsonOptions& options) : options_(options) {}

    // Public so that the caller can take the result after the visit.
    QJsonObject object;

    template <class T>
    void Field(const char* name, T& value) {
        // Assignment by name replaces any earlier entry, so a name visited twice keeps the last
        // value.
        object[name] = ToJson(value);
    }
    void Utf8Field(const char* name, std::string& value) { object[name] = Utf8ToJson(value); }
    void Secret(const char* name, std::string& value) {
        // With ShowSecrets off, the key is absent rather than empty, so reading such a file leaves
        // the target's secret as it was.
        if (options_.ShowSecrets) {
            Field(name, value);
        }
    }
    template <class T, size_t N>
    void Array(const char* name, std::array<T, N>& values) {
        QJsonArray array;
        for (T& value : values) {
            array.append(ToJson(value));
        }
        object[name] = array;
    }
    template <size_t N>
    void Utf8Array(const char* name, std::array<std::string, N>& values) {
        QJsonArray array;
        for (std::string& value : values) {
            array.append(Utf8ToJson(value));
        }
        object[name] = array;
    }
    template <class T, class Visit>
    void Object(const char* name, T& record, Visit visit) {
        // The sub-writer copies the options, so nested secrets follow the same rule.
        Writer sub(options_);
        visit(sub, record);
        object[name] = sub.object;
    }
    template <class T, size_t N, class Visit>
    void ObjectArray(const char* name, std::array<T, N>& records, Visit visit) {
        QJsonArray array;
        for (T& record : records) {
            Writer sub(options_);
            visit(sub, record);
            array.append(sub.object);
        }
        object[name] = array;
    }

  private:
    TSetupJsonOptions options_;
};

// Reads the fields an object has; the first fault stops it with an error naming the
// field by its path ("Network.SSID", "AlarmChannelInfo[1].HighValue"). The paths of the
// fields read are added to given; with only set, the fields outside it are passed over.
class Reader {
  public:
    // given collects the paths that were read successfully; only, when set, limits reading to the
    // listed paths. Either may be null.
    struct Paths {
        TSetupFieldSet* given = nullptr;
        const TSetupFieldSet* only = nullptr;
    };

    // error is shared by reference with every sub-reader, so the first failure at any depth stops
    // the whole walk and stays the reported message.
    Reader(const QJsonObject& object, std::string path, std::string& error, Paths paths)
        : object_(object), path_(std::move(path)), error_(error), paths_(paths) {}

    template <class T>
    void Field(const char* name, T& value) {
        if (const QJsonValue* json = Take(name)) {
            ReadLeaf(*json, Path(name), value, TextForm::Latin1);
        }
    }
    void Utf8Field(const char* name, std::string& value) {
        if (const QJsonValue* json = Take(name)) {
            ReadLeaf(*json, Path(name), value, TextForm::Utf8);
        }
    }
    // Secrets read like any single-byte text; a file that omits them leaves the current values.
    void Secret(const char* name, std::string& value) { Field(name, value); }
    template <class T, size_t N>
    void Array(const char* name, std::array<T, N>& values) {
        ReadArray(name, values, TextForm::Latin1);
    }
    template <size_t N>
    void Utf8Array(const char* name, std::array<std::string, N>& values) {
        ReadArray(name, values, TextForm::Utf8);
    }
    template <class T, class Visit>
    void Object(const char* name, T& record, Visit visit) {
        if (const QJsonValue* json = Take(name)) {
            ReadObject(*json, Path(name), record, visit);
        }
    }
    template <class T, size_t N, class Visit>
    void ObjectArray(const char* name, std::array<T, N>& records, Visit visit) {
        if (const QJsonValue* json = Take(name)) {
            // More than N items fails. Fewer items fill only the first entries, and the rest keep
            // their values.
            const QJsonArray array = ItemsOf(*json, Path(name), N);
            // The loop stops at the first failing element.
            for (qsizetype i = 0; i < array.size() && error_.empty(); ++i) {
                ReadObject(array[i], Path(name) + "[" + std::to_string(i) + "]", records[i], visit);
            }
        }
    }

    // After all fields were visited: a name that is no field is a mistake in the file.
    void RejectUnknown() {
        // Must run after the visit, because known_ only then holds every field name. The top-level
        // schema key is removed beforehand, so it never counts as unknown.
        for (auto it = object_.begin(); it != object_.end() && error_.empty(); ++it) {
            if (!known_.contains(it.key())) {
                Fail(Path(it.key().toStdString()), "unknown field");
            }
        }
    }

    template <class T, class Visit>
    void ReadObject(const QJsonValue& json, const std::string& path, T& record, Visit visit) {
        if (!json.isObject()) {
            Fail(path, "expected an object");
            return;
        }
        // The sub-reader keeps this reader's only and given sets, and the nested path becomes its
        // prefix.
        Reader sub(json.toObject(), path, error_, paths_);
        visit(sub, record);
        // Every nested object checks its own unknown names.
        sub.RejectUnknown();
    }

  private:
    enum class TextForm { Latin1, Utf8 };

    const QJsonValue* Take(const char* name) {
        // The name is recorded before the error and presence checks, so RejectUnknown never flags
        // a real field, even one skipped after an error.
        known_.insert(QString::fromLatin1(name));
        // Once an error is set, every later field is skipped.
        if (!error_.empty()) {
            return nullptr;
        }
        const auto it = object_.constFind(QLatin1String(name));
        if (it == object_.constEnd()) {
            return nullptr;
        }
        // The value is copied into current_ so that the returned pointer stays valid. The next
        // Take overwrites it, so callers use it at once; nested readers have their own current_.
        current_ = it.value();
        return &current_;
    }

    template <class T>
    void ReadLeaf(const QJsonValue& json, const std::string& path, T& value, TextForm form) {
        // A leaf outside only is neither converted nor added to given, so a wrong type there
        // raises no error.
        if (paths_.only != nullptr && !paths_.only->contains(path)) {
            return;
        }
        if constexpr (std::is_same_v<T, std::string>) {
            ConvertText(json, path, value, form);
        } else {
            Convert(json, path, value);
        }
        // A path enters given only if its conversion succeeded.
        if (error_.empty() && paths_.given != nullptr) {
            paths_.given->insert(path);
        }
    }

    template <class T, size_t N>
    void ReadArray(const char* name, std::array<T, N>& values, TextForm form) {
        if (const QJsonValue* json = Take(name)) {
            const QJsonArray array = ItemsOf(*json, Path(name), N);
            for (qsizetype i = 0; i < array.size() && error_.empty(); ++i) {
                ReadLeaf(array[i], Path(name) + "[" + std::to_string(i) + "]", values[i], form);
            }
        }
    }

    std::string Path(const std::string& name) const {
        // Top-level names get no prefix, so "SSID" read inside Network becomes "Network.SSID".
        return path_.empty() ? name : path_ + "." + name;
    }

    void Fail(const std::string& path, const std::string& what) {
        // Only the first failure is kept; later calls leave the message unchanged.
        if (error_.empty()) {
            error_ = path + ": " + what;
        }
    }

    QJsonArray ItemsOf(const QJsonValue& json, const std::string& path, size_t maxItems) {
        if (!json.isArray()) {
            Fail(path, "expected an array");
            return {};
        }
        // An empty array passes and changes nothing.
        if (static_cast<size_t>(json.toArray().size()) > maxItems) {
            Fail(path, "expected at most " + std::to_string(maxItems) + " items");
            return {};
        }
        return json.toArray();
    }

    // These overloads are picked by the target field's type: bool, text, double, device type or
    // any other integer.
    void Convert(const QJsonValue& json, const std::string& path, bool& value) {
        if (!json.isBool()) {
            Fail(path, "expected true or false");
            return;
        }
        value = json.toBool();
    }
    void ConvertText(const QJsonValue& json, const std::string& path, std::string& value,
                     TextForm form) {
        if (!json.isString()) {
            Fail(path, "expected a text");
            return;
        }
        const QString text = json.toString();
        if (form == TextForm::Utf8) {
            value = text.toStdString();
            return;
        }
        // The sensor and its radio hold one byte per character.
        for (const QChar c : text) {
            // Any character above U+00FF fails. A euro sign (U+20AC) gives "the character U+20AC
            // has no single-byte form".
            if (c.unicode() > 0xFF) {
                Fail(path, "the character U+" +
                               QString::number(c.unicode(), 16)
                                   .toUpper()
                                   .rightJustified(4, '0')
                                   .toStdString() +
                               " has no single-byte form");
                return;
            }
        }
        // Every character fits in one byte at this point, so toLatin1 loses nothing.
        value = text.toLatin1().toStdString();
    }
    void Convert(const QJsonValue& json, const std::string& path, double& value) {
        // Whole numbers in the file pass too, since QJsonValue reports every JSON number as a
        // double.
        if (!json.isDouble()) {
            Fail(path, "expected a number");
            return;
        }
        value = json.toDouble();
    }
    void Convert(const QJsonValue& json, const std::string& path, TDeviceType& value) {
        uint8_t number = 0;
        // It is read first as a byte, so a negative value or one above 255 fails with the
        // byte-range message before the device-type check.
        Convert(json, path, number);
        if (error_.empty()) {
            if (number > static_cast<uint8_t>(TDeviceType::Beacon)) {
                Fail(path, "expected a device type from 0 to 3");
                return;
            }
            value = static_cast<TDeviceType>(number);
        }
    }
    template <class T>
    requires std::is_integral_v<T>
    void Convert(const QJsonValue& json, const std::string& path, T& value) {
        const double number = json.toDouble();
        // 3 and 3.0 pass; 3.5 fails.
        if (!json.isDouble() || std::trunc(number) != number) {
            Fail(path, "expected a whole number");
            return;
        }
        // The range is checked before the cast, because converting an out-of-range double to an
        // integer is undefined. For example, 300 in a uint8_t field fails with "expected a number
        // from 0 to 255".
        if (number < static_cast<double>(std::numeric_limits<T>::min()) ||
            number > static_cast<double>(std::numeric_limits<T>::max())) {
            Fail(path, "expected a number from " + std::to_string(std::numeric_limits<T>::min()) +
                           " to " + std::to_string(std::numeric_limits<T>::max()));
            return;
        }
        value = static_cast<T>(number);
    }

    QJsonObject object_;
    std::string path_;
    std::string& error_;
    // Names this level asked for, filled by Take and checked by RejectUnknown.
    QSet<QString> known_;
    QJsonValue current_;
    Paths paths_;
};

// Lists every leaf field with its path and its value as text.
class Lister {
  public:
    // The prefix of a nested record ends in ".", so Path only appends the name. The paths match
    // Reader's, such as "AlarmChannelInfo[1].HighValue".
    explicit Lister(std::string prefix, std::vector<TSetupFieldText>& fields)
        : prefix_(std::move(prefix)), fields_(fields) {}

    template <class T>
    void Field(const char* name, T& value) {
        // Every field is listed, even when empty or at its default, so two setups always give
        // lists of the same length and order.
        Add(Path(name), TextOf(value), false);
    }
    void Utf8Field(const char* name, std::string& value) {
        Add(Path(name), Unpadded(value), false);
    }
    // Secrets keep their real text here; the flag tells consumers to hide it.
    void Secret(const char* name, std::string& value) { Add(Path(name), TextOf(value), true); }
    template <class T, size_t N>
    void Array(const char* name, std::array<T, N>& values) {
        // Array elements are listed one by one as "Name[0]", "Name[1]", the same paths Reader
        // builds.
        for (size_t i = 0; i < N; ++i) {
            Add(Item(name, i), TextOf(values[i]), false);
        }
    }
    template <size_t N>
    void Utf8Array(const char* name, std::array<std::string, N>& values) {
        for (size_t i = 0; i < N; ++i) {
            Add(Item(name, i), Unpadded(values[i]), false);
        }
    }
    template <class T, class Visit>
    void Object(const char* name, T& record, Visit visit) {
        Lister sub(Path(name) + ".", fields_);
        visit(sub, record);
    }
    template <class T, size_t N, class Visit>
    void ObjectArray(const char* name, std::array<T, N>& records, Visit visit) {
        for (size_t i = 0; i < N; ++i) {
            Lister sub(Item(name, i) + ".", fields_);
            visit(sub, records[i]);
        }
    }

  private:
    std::string Path(const char* name) const { return prefix_ + name; }
    std::string Item(const char* name, size_t index) const {
        return Path(name) + "[" + std::to_string(index) + "]";
    }
    void Add(std::string path, std::string text, bool secret) {
        fields_.push_back({std::move(path), std::move(text), secret});
    }
    static std::string TextOf(bool value) { return value ? "true" : "false"; }
    // Single-byte texts shown as the characters of their Latin-1 bytes.
    static std::string TextOf(const std::string& value) {
        const std::string text = Unpadded(value);
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toStdString();
    }
    static std::string TextOf(double value) {
        // With 15 significant digits, 0.1 shows as "0.1". Doubles that differ only beyond that
        // digit give the same text.
        return QString::number(value, 'g', 15).toStdString();
    }
    static std::string TextOf(TDeviceType value) { return std::to_string(static_cast<int>(value)); }
    template <class T>
    requires std::is_integral_v<T>
    static std::string TextOf(T value) { return std::to_string(static_cast<long long>(value)); }

    std::string prefix_;
    std::vector<TSetupFieldText>& fields_;
};

// The first name that an object of the document gives twice, with its path ("Network.SSID"),
// or empty. The JSON reader keeps the last of the two without a word, so a file could say
// one thing to its reader and another to the tool. The text is valid JSON here.
std::string FirstDuplicateName(const QByteArray& json) {
    // One entry per open object or array: its path, the names seen so far, the latest name, the
    // element count for arrays, and whether the next string is a name.
    struct Level {
        bool object = false;
        std::string path;
        QSet<QString> names;
        QString lastName;
        int index = 0;
        bool expectName = false;
    };
    std::vector<Level> levels;
    // Path of the value opening at the current position: an array element by its index, an object
    // member by the name just read.
    const auto childPath = [&levels]() -> std::string {
        if (levels.empty()) {
            return "";
        }
        const Level& parent = levels.back();
        if (!parent.object) {
            return parent.path + "[" + std::to_string(parent.index) + "]";
        }
        const std::string name = parent.lastName.toStdString();
        return parent.path.empty() ? name : parent.path + "." + name;
    };
    // Brackets and commas inside strings never reach the tests below, because a quote consumes the
    // whole string at once.
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{' || c == '[') {
            Level level;
            level.object = c == '{';
            level.path = childPath();
            level.expectName = level.object;
            levels.push_back(std::move(level));
        } else if (c == '}' || c == ']') {
            // Valid JSON has exactly one open level for each closing bracket.
            levels.pop_back();
        } else if (c == ',' && !levels.empty()) {
            // After a comma, an object expects a name again. The index advances for objects too,
            // but it is used only for arrays.
            levels.back().expectName = levels.back().object;
            ++levels.back().index;
        } else if (c == '"') {
            const qsizetype start = i;
            // A backslash skips the next byte, so an escaped quote does not end the string.
            for (++i; i < json.size() && json[i] != '"'; ++i) {
                if (json[i] == '\\') {
                    ++i;
                }
            }
            // Strings that are values, not names, are skipped whole.
            if (levels.empty() || !levels.back().expectName) {
                continue;
            }
            Level& level = levels.back();
            level.expectName = false;
            // The name as the reader decodes it: "\u0053SID" is "SSID".
            const QByteArray token = json.mid(start, i - start + 1);
            // Wrapping the token in brackets makes it a complete document that Qt can decode.
            level.lastName = QJsonDocument::fromJson("[" + token + "]").array().at(0).toString();
            if (level.names.contains(level.lastName)) {
                // childPath now uses the repeated name: {"a":{"b":1,"b":2}} gives "a.b".
                return childPath();
            }
            level.names.insert(level.lastName);
        }
    }
    return "";
}

}  // namespace

std::string SensorSetupToJson(const TSensorSetup& setup, const TSetupJsonOptions& options) {
    // The visitors take non-const references, so the const setup is copied first.
    TSensorSetup copy = setup;
    Writer writer(options);
    VisitSetup(writer, copy);
    // Added after the visit, so the schema key stays out of the visited fields.
    writer.object.insert(kSchemaKey, kSetupFileSchema);
    return QJsonDocument(writer.object).toJson(QJsonDocument::Indented).toStdString();
}

std::string SensorSetupFromJson(const std::string& json, TSensorSetup& setup,
                                TSetupFieldSet* given) {
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    // The offset counts bytes of the UTF-8 text.
    if (parseError.error != QJsonParseError::NoError) {
        return "Invalid JSON at offset " + std::to_string(parseError.offset) + ": " +
               parseError.errorString().toStdString();
    }
    if (!document.isObject()) {
        return "A sensor setup must be a JSON object";
    }
    // Checked only after parsing succeeds, because the scanner relies on valid JSON.
    const std::string duplicate = FirstDuplicateName(QByteArray::fromStdString(json));
    if (!duplicate.empty()) {
        return duplicate + ": given twice";
    }
    QJsonObject object = document.object();
    // Files written before the schema was numbered have none; they read as version 1.
    if (object.contains(kSchemaKey)) {
        // The comparison is between JSON values, so 1.0 matches but the text "1" does not.
        if (object.value(kSchemaKey) != QJsonValue(kSetupFileSchema)) {
            return std::string(kSchemaKey) + ": expected " + std::to_string(kSetupFileSchema) +
                   " (a setup file of another version)";
        }
        // Removed so that RejectUnknown does not report it.
        object.remove(kSchemaKey);
    }
    // The copy starts from the caller's setup, so fields absent from the file keep their current
    // values, and a failure leaves setup untouched.
    TSensorSetup result = setup;
    TSetupFieldSet fields;
    std::string error;
    // given collects every path read; no only filter is applied.
    Reader reader(object, "", error, {&fields, nullptr});
    VisitSetup(reader, result);
    reader.RejectUnknown();
    if (error.empty()) {
        setup = result;
        // given is replaced only on success, with exactly the paths the file supplied.
        if (given != nullptr) {
            *given = std::move(fields);
        }
    }
    return error;
}

void CopySetupFields(const TSensorSetup& from, const TSetupFieldSet& fields, TSensorSetup& to) {
    TSensorSetup source = from;
    // Secrets must be written, or a listed Key or Phrase path would find nothing to copy.
    Writer writer({.ShowSecrets = true});
    VisitSetup(writer, source);
    std::string error;
    // With only set to fields, exactly the listed leaf paths are copied into to, and every other
    // field of to stays as it was. The reader writes into to directly, and the error text is not
    // returned.
    Reader reader(writer.object, "", error, {nullptr, &fields});
    VisitSetup(reader, to);
}

std::vector<TSetupFieldText> SetupFieldTexts(const TSensorSetup& setup) {
    // The visitors take non-const references, so the const setup is copied first.
    TSensorSetup copy = setup;
    std::vector<TSetupFieldText> fields;
    // The paths produced match Reader's, so they can be used as TSetupFieldSet entries for
    // CopySetupFields or DiffSetups.
    Lister lister("", fields);
    VisitSetup(lister, copy);
    return fields;
}
