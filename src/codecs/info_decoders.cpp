/*
 * Turns the Info query's replies, and what the task gathered, into display texts: versions, the
 * serial number's making data, calibration dates and name, the probe serial and the CCX version.
 * DecodeSensorInfo calls the other decoders and fills both the page's flags and the report record.
 * A piece it cannot read comes out empty or unchanged.
 */
#include "codecs/info_decoders.h"

#include <QDate>
#include <QDateTime>
#include <cstdio>

#include "core/text_utils.h"
#include "engine/sensor_identity.h"
#include "model/extended_io.h"
#include "model/hex_fields.h"
#include "model/radio_type.h"

namespace {

constexpr size_t kRadioVersionLength = 40;
constexpr int kProbeEngrCode = 39;
constexpr const char* kNotSupported = "not supported";

std::string DateFromEpochHex(const std::string& payload, int position) {
    // HexField yields -1 when the eight hex digits cannot be read, and the date is then empty. The
    // seconds count from the Unix epoch in UTC.
    const int64_t seconds = HexField(payload, position, 8, -1);
    if (seconds < 0) {
        return "";
    }
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString("MM/dd/yyyy").toStdString();
}

std::string CcxVersionShown(const TInfoSources& s) {
    // Empty unless the setting asks for it on a Wi-Fi radio. An unread directory or a missing
    // image shows as not supported; otherwise 215 gives "2.15".
    if (!s.UseDisplayCCX || s.RadioType != rtWifi) {
        return "";
    }
    if (!s.ImageListRead || s.CcxImageVersion < 0) {
        return kNotSupported;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%3.2f", s.CcxImageVersion / 100.0);
    return text;
}

}  // namespace

std::string RadioVersionText(const std::string& verReply) {
    // The first marker found wins. Without either marker, the reply's first 40 characters are
    // used, and a shorter reply is taken whole.
    for (const std::string marker : {"Ver ", "Ver: "}) {
        const size_t at = verReply.find(marker);
        if (at != std::string::npos) {
            return verReply.substr(at + marker.size(), kRadioVersionLength);
        }
    }
    return verReply.substr(0, kRadioVersionLength);
}

std::string SensorVersionText(const std::string& payload) {
    int position = 0;
    // The firmware byte sits at position 5 of an FA payload and at 3 of FB or D0. Any other form,
    // or an unreadable byte, returns the payload unchanged; byte 12 gives "v12 (payload)".
    if (StartsWith(payload, "FA")) {
        position = 5;
    } else if (StartsWith(payload, "FB") || StartsWith(payload, "D0")) {
        position = 3;
    }
    const int64_t firmware = position > 0 ? ByteAt(payload, position, -1) : -1;
    if (firmware < 0) {
        return payload;
    }
    return "v" + std::to_string(firmware) + " (" + payload + ")";
}

TSerialInfo DecodeSerialInfo(const std::string& rawSerial) {
    TSerialInfo info;
    if (!StartsWith(rawSerial, "E")) {
        return info;
    }
    const int64_t s = HexField(rawSerial, 1, 8, -1);
    // The eight hex digits from position 1 must carry 0xE in the top four bits and zeros in the
    // lowest two; otherwise the result stays invalid with an empty hint.
    if (s < 0 || ((s >> 28) & 0xF) != 0xE || (s & 3) != 0) {
        return info;
    }
    info.Valid = true;
    // Bits 15-27 count days from the base day, bits 12-14 hold the station less one, and bits 2-11
    // hold the number. For example, 0xE0052014 gives day 10, station 3, number 5.
    info.MfgDate = QDate(2011, 1, 1)
                       .addDays(static_cast<qint64>((s >> 15) & 0x1FFF))
                       .toString("MM/dd/yyyy")
                       .toStdString();
    info.TestStation = static_cast<int>(((s >> 12) & 7) + 1);
    info.SerialNumber = static_cast<int>((s >> 2) & 0x3FF);
    info.Hint = "Serial No Info>>  Mfg Date: " + info.MfgDate +
                "  Test Station: " + std::to_string(info.TestStation) +
                "  Serial Number: " + std::to_string(info.SerialNumber);
    return info;
}

TCalibration DecodeCalibration(const std::string& f8Payload) {
    TCalibration c;
    c.CalibratedAt = DateFromEpochHex(f8Payload, 33);
    c.NextCalibration = DateFromEpochHex(f8Payload, 41);
    // The name is zero-padded to its 30 bytes.
    c.CalibratedBy = HexToSensorText(CharsAt(f8Payload, 49, 60));
    return c;
}

TSensorInfoView DecodeSensorInfo(const TInfoSources& s, const TReplyList& replies) {
    TSensorInfoView view;
    view.Info.DeviceType = s.DeviceType;
    if (s.RadioType == rtWifi) {
        view.RadioLinesEnabled = true;
        view.MAC = s.MacAddress;
        // With no replies the version text is empty. On Wi-Fi the last reply is the "ver" answer
        // that ends the Info script.
        view.RadioVersion = RadioVersionText(replies.empty() ? "" : replies.back());
    }
    view.SensorVersion = SensorVersionText(s.IdentityPayload);
    view.SerialNumber = SensorSerialNumber(s.SensorId, false);
    view.SerialHint = DecodeSerialInfo(SensorSerialNumber(s.SensorId, true)).Hint;

    if (s.Identity.IsAdvancedOptions != 0) {
        TOEMAdvSensorSetup advanced;
        const std::string error =
            DecodeExtendedIO(s.Identity.IsAdvancedOptions, s.ExtSetupReply, advanced);
        // The probe serial shows only when the extended setup decodes without error, the option
        // kind is 1 and the engineering code is 39.
        if (error.empty() && s.Identity.IsAdvancedOptions == 1 &&
            s.Identity.EngEnum1 == kProbeEngrCode) {
            view.ProbeSerialShown = true;
            view.Info.ProbeSerialNumber = advanced.ProbeSerialNumber;
        }
    }
    view.Info.CCXVersion = CcxVersionShown(s);
    // Calibration lines appear only when a %%F8 reply was kept.
    if (HasReply(replies, "%%F8")) {
        const TCalibration c = DecodeCalibration(ReplyValue(replies, "%%F8"));
        view.CalibrationShown = true;
        view.Info.CalibAt = c.CalibratedAt;
        view.Info.CalibBy = c.CalibratedBy;
        view.Info.NextCalibBy = c.NextCalibration;
    }
    return view;
}
