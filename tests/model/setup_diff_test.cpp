// Differences between two setups: each field found on its own, secrets never shown.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "model/setup_diff.h"
#include "model/setup_json.h"

namespace {

TSensorSetup Base() {
    TSensorSetup s;
    s.DeviceType = TDeviceType::UsbProgrammer;
    s.SensorKind.Kind = skHumidityTemperature;
    s.Network.SSID = "Plant";
    s.Network.Phrase = "secret phrase";
    s.Network.ConnectWindow = 4.5;
    s.TransmitPeriod = 300;
    s.AlarmChannelInfo[1].HighValue = 85.5;
    s.AdvancedSetup.ChannelDesc = {"K\xC3\xBChlraum", "Ofen"};
    return s;
}

// Every leaf of the JSON form changed: texts get a letter more, flags flip, numbers move
// by one (or a half, for fractions) within their ranges.
QJsonValue Changed(const QJsonValue& value) {
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            it.value() = Changed(it.value());
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            array[i] = Changed(array[i]);
        }
        return array;
    }
    if (value.isBool()) {
        return !value.toBool();
    }
    if (value.isString()) {
        return value.toString() + "x";
    }
    const double number = value.toDouble();
    if (std::trunc(number) != number) {
        return number + 0.5;
    }
    return number == 0 ? 1.0 : number - 1;
}

TSensorSetup EveryFieldChanged(const TSensorSetup& base) {
    const QJsonDocument json = QJsonDocument::fromJson(
        QByteArray::fromStdString(SensorSetupToJson(base, {.ShowSecrets = true})));
    // The form's version is no field of the setup.
    QJsonObject fields = json.object();
    fields.remove("schema");
    TSensorSetup other;
    const std::string text = QJsonDocument(Changed(fields).toObject()).toJson().toStdString();
    EXPECT_EQ(SensorSetupFromJson(text, other), "");
    return other;
}

}  // namespace

TEST(SetupDiff, FindsEachFieldOnItsOwn) {
    const TSensorSetup base = Base();
    const TSensorSetup other = EveryFieldChanged(base);
    const std::vector<TSetupFieldText> fields = SetupFieldTexts(base);
    ASSERT_EQ(DiffSetups(base, other).size(), fields.size()) << "every field must differ";
    EXPECT_TRUE(DiffSetups(base, base).empty());
    for (const TSetupFieldText& field : fields) {
        TSensorSetup changed = base;
        CopySetupFields(other, {field.Path}, changed);
        const std::vector<TSetupDifference> differences = DiffSetups(base, changed);
        ASSERT_EQ(differences.size(), 1u) << field.Path;
        EXPECT_EQ(differences[0].Path, field.Path);
        if (!field.Secret) {
            EXPECT_EQ(differences[0].Left, field.Text);
        }
    }
}

TEST(SetupDiff, TextsAndSecrets) {
    TSensorSetup left = Base();
    TSensorSetup right = Base();
    right.Network.Phrase = "other phrase!";
    right.Network.Key = "0123456789";
    right.AdvancedSetup.ChannelDesc[0] = "Ofen 2";
    right.Network.ConnectWindow = 5;
    const std::vector<TSetupDifference> differences = DiffSetups(left, right);
    ASSERT_EQ(differences.size(), 4u);
    const std::string text = DifferencesText(differences);
    // A secret shows as the same stars whatever its length.
    EXPECT_EQ(text,
              "Network.Key:  -> ********\n"
              "Network.Phrase: ******** -> ********\n"
              "Network.ConnectWindow: 4.5 -> 5\n"
              "AdvancedSetup.ChannelDesc[0]: K\xC3\xBChlraum -> Ofen 2\n");
    EXPECT_EQ(text.find("secret"), std::string::npos);

    const TSetupFieldSet only{"Network.ConnectWindow"};
    ASSERT_EQ(DiffSetups(left, right, &only).size(), 1u);
}

// A text the sensor holds reaches the terminal with its control characters escaped: no
// title change, no cleared screen, no line that pretends to be another field.
TEST(SetupDiff, ControlCharactersAreEscaped) {
    TSensorSetup left = Base();
    left.Network.SSID = "Plant\x1B]0;owned\x07";
    left.IDUser = "\x1B[2J\r\nTransmit";
    left.AdvancedSetup.SensorDesc =
        "Desc\xC2\x9B"
        "31m";  // the C1 introducer in UTF-8
    TSensorSetup right = Base();
    const std::string text = DifferencesText(DiffSetups(left, right));
    EXPECT_EQ(text,
              "Network.SSID: Plant\\x1B]0;owned\\x07 -> Plant\n"
              "IDUser: \\x1B[2J\\x0D\\x0ATransmit -> \n"
              "AdvancedSetup.SensorDesc: Desc\\x9B31m -> \n");
}
