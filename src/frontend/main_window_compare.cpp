// "Compare with Sensor...": the pages against the sensor as last retrieved and against the
// saved setups of this device kind and radio type.
#include "frontend/dialogs/compare_dlg.h"
#include "frontend/main_window.h"
#include "storage/ini_file.h"
#include "storage/quorvane_settings.h"
#include "storage/saved_setups.h"
#include "ui_main_window.h"

void TfrmMain::mnCompareClick() {
    if (OperationRunning()) {
        return;
    }
    const TSensorSetup pages = CollectPages();
    std::vector<TCompareReference> references;
    if (asRead_) {
        references.push_back({"Sensor (last Retrieve)", *asRead_});
    }
    TIniFile& file = settings_->SettingsFile();
    const TSavedSetupContext context = SavedSetupContext();
    for (const TSensorSetupEntry& entry : templates_) {
        // Read over the pages: the fields a saved setup does not keep show no difference.
        TSensorSetup saved = pages;
        if (ReadSensorSetup(file, entry.Name, saved, context, true)) {
            // Defaults the reading gives for keys this kind of setup does not write.
            if (!file.ValueExists(entry.Name, "CounterPower")) {
                saved.CounterPower = pages.CounterPower;
            }
            if (!file.ValueExists(entry.Name, "CCXChannelMask")) {
                saved.Network.CCXChannelMask = pages.Network.CCXChannelMask;
            }
            references.push_back(
                {"Saved setup \"" + QString::fromStdString(entry.Name) + "\"", saved});
        }
    }
    if (references.empty()) {
        messages_.Information(this, "Retrieve the sensor's settings or save a setup first.");
        return;
    }
    TCompareDlg dialog(pages, std::move(references), this);
    dialog.exec();
}
