// The update's script builders behind the checks every Update makes: a setup file laid over
// a sensor's setup, checked as the tool checks it, then built into the sensor writes and the
// radio's command sequence. Whatever the file says, no command line may carry a line end or
// another control character: a CR inside a radio command ends it and runs the rest as a
// command of its own. The only control character a radio command may hold is the announced
// blank substitute, in place of a blank.
//
// Input: one byte choosing the radio's firmware version and the radio, then the setup file.
#include "codecs/radio_update.h"
#include "codecs/sensor_update.h"
#include "engine/cmd_info.h"
#include "fuzz_lines.h"
#include "model/radio_type.h"
#include "operations/sensor_operations.h"
#include "operations/setup_file.h"

namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

void CheckCommandLines(const TCmdScript& script, int version, char substitute) {
    for (const auto& item : script) {
        if (item->Kind != TCmdKind::Radio && item->Kind != TCmdKind::Sensor &&
            item->Kind != TCmdKind::SensorTolerant) {
            continue;
        }
        for (const char ch : item->Cmd) {
            const auto c = static_cast<unsigned char>(ch);
            const bool substituted =
                item->Kind == TCmdKind::Radio && version >= 8 && ch == substitute;
            if (IsControl(c) && !substituted) {
                __builtin_trap();
            }
        }
    }
}

// The setup a Retrieve of a Wi-Fi temperature sensor with logging would read.
TSensorSetup SensorAsRead(int radioType) {
    TSensorSetup setup;
    setup.DeviceType = TDeviceType::UsbProgrammer;
    setup.SensorKind.Kind = skTemperature;
    setup.SensorKind.EngEnum1 = 70;
    setup.SensorKind.Logging = true;
    setup.SensorKind.RadioType = static_cast<uint8_t>(radioType);
    setup.TransmitPeriod = 600;
    setup.LoggingPeriod = 300;
    setup.NoTries = 3;
    setup.Network.IsDynamic = true;
    setup.Network.Destination = "192.168.1.10";
    setup.Network.DestinationPort = "6767";
    setup.Network.SSID = "PlantFloor";
    setup.Network.AuthenType = atWPA2PSK;
    setup.Network.Phrase = "correct horse";
    return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > kMaxFuzzInput) {
        return 0;
    }
    const int version = data[0] % kFuzzFirmwareVersions;
    const int radioType = (data[0] / kFuzzFirmwareVersions) % 2 == 0 ? rtWifi : rtDigiXSC;
    const std::string json = InputText(data + 1, size - 1);

    TSetupFile file;
    if (ReadSetupFile(json, radioType, file).Failed()) {
        return 0;
    }
    const TSensorSetup asRead = SensorAsRead(radioType);
    TUpdateRequest request;
    request.RadioType = radioType;
    // A control character as the blank substitute, as the default BEL is, but one that no
    // other text would bring: it alone may stand in a radio command.
    request.Settings.Codec.SubstituteChar = 0x1F;
    ApplySetupFile(file, asRead, request);
    if (ValidateUpdateRequest(request).Failed()) {
        return 0;
    }

    const TCodecSettings& settings = request.Settings.Codec;
    TSensorSetup setup = request.Setup;
    TCmdScript script;
    if (!BuildSensorUpdate(setup, script, request.DeviceType, version, true, "00:11:22:33:44:55",
                           setup.Network.ConnectWindow)
             .empty()) {
        return 0;
    }
    const int level = setup.SensorKind.IsAdvancedOptions;
    if (level != 0 && !BuildAdvancedUpdate(level, setup.AdvancedSetup, script).empty()) {
        return 0;
    }
    if (radioType == rtWifi) {
        TWifiRadioFacts radio;
        radio.FirmwareVersion = version;
        radio.NewerFirmware = true;
        BuildWifiRadioUpdate(setup, script, "C4B3A2E0", radio, settings, true);
    } else {
        BuildDigiRadioUpdate(script, "C4B3A2E0", settings);
    }
    CheckCommandLines(script, version, static_cast<char>(settings.SubstituteChar));
    return 0;
}
