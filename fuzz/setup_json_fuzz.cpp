// The command-line tool's setup file: read and checked, laid over a setup, and the setup's
// JSON form, which must read back as the same setup.
#include "fuzz_lines.h"
#include "model/radio_type.h"
#include "model/setup_json.h"
#include "operations/setup_file.h"

namespace {

void CheckRoundTrip(const TSensorSetup& setup) {
    TSetupJsonOptions withSecrets;
    withSecrets.ShowSecrets = true;
    const std::string written = SensorSetupToJson(setup, withSecrets);
    TSensorSetup readBack;
    if (!SensorSetupFromJson(written, readBack).empty() ||
        SensorSetupToJson(readBack, withSecrets) != written) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxFuzzInput) {
        return 0;
    }
    const std::string json = InputText(data, size);

    TSensorSetup setup;
    TSetupFieldSet given;
    if (SensorSetupFromJson(json, setup, &given).empty()) {
        CheckRoundTrip(setup);
        SetupFieldTexts(setup);
    }

    for (const int radioType : {rtWifi, rtDigiXSC, rtNone}) {
        TSetupFile file;
        if (ReadSetupFile(json, radioType, file).Failed()) {
            continue;
        }
        TUpdateRequest request;
        ApplySetupFile(file, TSensorSetup{}, request);
    }
    return 0;
}
