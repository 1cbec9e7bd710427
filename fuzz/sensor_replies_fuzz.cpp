// The reply list of a Retrieve, Status or Info query through every decoder that reads it.
//
// Input: a first line "device radio firmware newer subtype" (decimal numbers; what is
// missing reads as 0), then one reply per line as the task keeps it. A "%%CODE=data" line
// is framed as the board sends it, with its check digits, and unwrapped by the engine, so
// the decoders see data that passed the CRC check; other lines (radio and Digi replies)
// reach them as they stand.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdio>

#include "engine/sensor_frame.h"
#include "fuzz_lines.h"
#include "codecs/info_decoders.h"
#include "codecs/retrieve_decoders.h"
#include "codecs/status_decoders.h"
#include "codecs/write_echo.h"
#include "model/identity.h"

namespace {

struct THeader {
    int device = 0;
    int radio = 0;
    int firmware = 0;
    int newer = 0;
    int subType = 0;
};

THeader ReadHeader(const std::string& line) {
    THeader h;
    std::sscanf(line.c_str(), "%d %d %d %d %d", &h.device, &h.radio, &h.firmware, &h.newer,
                &h.subType);
    h.device = h.device & 3;
    h.radio = h.radio & 7;
    h.firmware = h.firmware & 31;
    h.subType = h.subType & 7;
    return h;
}

// The line the command task keeps for a board reply carrying data, or the line itself.
std::string AsTaskKeepsIt(const std::string& line) {
    const size_t equals = line.find('=');
    if (line.rfind("%%", 0) != 0 || equals == std::string::npos) {
        return line;
    }
    const std::string command = line.substr(0, equals);
    const std::string data = line.substr(equals + 1);
    const std::string frame = AppendCrc("%%" + data) + "\r";
    // A carriage return in the data ends the frame there; what comes before it is checked as
    // a frame of its own, whose last four characters may happen to be its check digits.
    const bool cut = data.find('\r') != std::string::npos;
    if (!ReplyCrcOk(frame)) {
        if (!cut) {
            __builtin_trap();
        }
        return line;
    }
    const std::string kept = SensorReplyLine(command, frame);
    if (!cut && kept.substr(kept.find('=') + 1) != data) {
        __builtin_trap();
    }
    VerifyWriteEcho(command, kept, 0);
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxFuzzInput) {
        return 0;
    }
    const std::string text = InputText(data, size);
    std::vector<std::string> lines = InputLines(text);
    if (lines.empty()) {
        return 0;
    }
    const THeader header = ReadHeader(lines.front());
    TReplyList replies;
    for (size_t i = 1; i < lines.size(); ++i) {
        ReplyCrcOk(lines[i]);
        replies.push_back(AsTaskKeepsIt(lines[i]));
    }

    const auto deviceType = static_cast<TDeviceType>(header.device);
    const std::string identityPayload = ReplyValue(replies, "%%D0");
    const std::string sensorId = ReplyValue(replies, "%%B0");
    TRetrieveContext context;
    context.DeviceType = deviceType;
    context.Identity = DecodeSensorIdentity(deviceType, identityPayload, sensorId.substr(0, 28),
                                            header.radio, header.newer != 0);
    context.RadioType = header.radio;
    context.FirmwareVersion = header.firmware;
    context.NewerFirmware = header.newer != 0;
    context.SubType = header.subType;
    context.IdentityPayload = identityPayload;
    context.ExtScalingReply = ReplyValue(replies, "%%F6");

    TCodecSettings settings;
    settings.EnableEnterprise = (header.newer & 2) != 0;
    TSensorSetup setup;
    setup.DeviceType = deviceType;
    setup.SensorKind = context.Identity;
    DecodeRetrieve(replies, context, settings, setup);

    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    TWifiStatusInfo wifiStatus;
    DecodeWifiStatus(replies, header.firmware, (header.newer & 4) != 0, now, wifiStatus);
    TDigiStatusInfo digiStatus;
    DecodeDigiStatus(replies, now, digiStatus);
    DecodeBattery(ReplyValue(replies, "%%A0"), now);

    TInfoSources sources;
    sources.DeviceType = deviceType;
    sources.RadioType = header.radio;
    sources.Identity = context.Identity;
    sources.IdentityPayload = identityPayload;
    sources.SensorId = sensorId;
    sources.ExtSetupReply = ReplyValue(replies, "%%F4");
    sources.ImageListRead = (header.newer & 8) != 0;
    DecodeSensorInfo(sources, replies);
    DecodeSerialInfo(sensorId.substr(0, 8));
    DecodeCalibration(ReplyValue(replies, "%%F8"));
    return 0;
}
