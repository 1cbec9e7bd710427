// Saved sensor setups (templates) and saved network setups: the two boxes, the File menu's
// New, Save and Delete items, and the recognition of the saved setup the pages show.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>
#include <algorithm>

#include "alarms/alarm_info.h"
#include "frontend/main_window.h"
#include "frontend/pages/ccx_page.h"
#include "frontend/pages/network_page.h"
#include "frontend/pages/sensor_page.h"
#include "frontend/status_bar.h"
#include "model/hex_fields.h"
#include "model/radio_type.h"
#include "model/setup_match.h"
#include "storage/ini_file.h"
#include "storage/quorvane_settings.h"
#include "storage/saved_setups.h"
#include "ui_main_window.h"

namespace {

// A menu caption shows the name as it is ("&" is no hot-key mark in a setup name).
QString MenuCaption(const std::string& name) {
    // Qt reads a single "&" as a hot-key mark. Doubling it shows the name unchanged, e.g. "A&B"
    // becomes "A&&B" and displays as "A&B".
    return QString::fromStdString(name).replace('&', "&&");
}

// A name of only spaces comes back empty, so it counts as no name.
std::string TypedName(const QComboBox& box) {
    return box.currentText().trimmed().toStdString();
}

}  // namespace

void TfrmMain::ConnectTemplates() {
    QComboBox* sensorList = ui_->cbTemplate;
    connect(sensorList, &QComboBox::activated, this, &TfrmMain::cbTemplateSelect);
    // textEdited fires only on typing by the user. The setEditText calls in this file therefore do
    // not mark the pages modified.
    connect(sensorList->lineEdit(), &QLineEdit::textEdited, this, [this] { MarkModified(); });
    connect(ui_->sbSaveSettings, &QToolButton::clicked, this, &TfrmMain::FileSave1Execute);
    connect(ui_->mnFileSaveItem, &QAction::triggered, this, &TfrmMain::FileSave1Execute);
    connect(ui_->FileNewItem, &QAction::triggered, this, &TfrmMain::FileNew1Execute);
    connect(ui_->mnCompareItem, &QAction::triggered, this, &TfrmMain::mnCompareClick);
    connect(pages_.Network->NetworkTemplateList(), &QComboBox::activated, this,
            &TfrmMain::cbNetworkTemplateSelect);
    connect(pages_.Network->SaveNetworkButton(), &QToolButton::clicked, this,
            &TfrmMain::sbSaveNetworkClick);
}

TSavedSetupContext TfrmMain::SavedSetupContext() {
    // With nothing connected, setups are read and saved as the USB programmer's. The default
    // channel masks come from the settings each time the context is built.
    return {.ConnectedDevice =
                deviceKind_ == TDeviceType::None ? TDeviceType::UsbProgrammer : deviceKind_,
            .RadioType = radioType_,
            .NetworkPageInUse = NetworkTabShown(),
            .EnableEnterprise = settings_->ReadEnableEnterprise(),
            .DefaultChannelMask = ParseChannelMask(settings_->ReadChannelMask()),
            .DefaultCCXChannelMask = ParseChannelMask(settings_->ReadCCXChannelMask())};
}

TSetupMatchContext TfrmMain::MatchContext(TIniFile& file, const std::string& name) {
    const TSensorPage::TListsInUse lists = pages_.Sensor->ListsInUse();
    return {.RadioType = radioType_,
            .TriesEnabled = lists.TriesEnabled,
            .TransmitPeriodSelected = lists.TransmitPeriodSelected,
            .LoggingListEnabled = lists.LoggingListEnabled,
            .LoggingSelected = lists.LoggingSelected,
            .EnableCCX = settings_->ReadEnableCCX(),
            .StoredSupportsCCX = file.ValueExists(name, "CCXEnable")};
}

// ---- Lists ----

void TfrmMain::ReloadSetupLists(bool byDeviceKind) {
    // Records which device kind the lists were built for.
    setupListsKind_ = deviceKind_;
    TIniFile& file = settings_->SettingsFile();
    templates_ = ListSensorSetups(file);
    // Without byDeviceKind every saved setup is listed. With it, only those saved for this device
    // kind and radio type are kept.
    if (byDeviceKind) {
        std::erase_if(templates_, [this](const TSensorSetupEntry& entry) {
            return entry.DeviceType != deviceKind_ || entry.RadioType != radioType_;
        });
    }
    QComboBox& list = *ui_->cbTemplate;
    list.clear();
    for (const TSensorSetupEntry& entry : templates_) {
        list.addItem(QString::fromStdString(entry.Name));
    }
    // No item is selected and the name is empty until the last template, if any, is loaded below.
    list.setCurrentIndex(-1);
    list.setEditText(QString());
    RebuildDeleteSensorMenu();

    // The last template is remembered per device kind. When it is not in the list, the sensor kind
    // labels are cleared instead.
    const int last = TemplateIndex(settings_->ReadLastTemplate(deviceKind_));
    if (last < 0) {
        ui_->lbSensorKind->clear();
        ui_->lbSensorKindLogging->hide();
    } else {
        list.setCurrentIndex(last);
        LoadSensorSetup(templates_[static_cast<size_t>(last)].Name);
    }
    // After a reload the pages count as unmodified, whether or not the last template could be
    // read.
    ui_->mnFileSaveItem->setEnabled(false);
    ui_->sbSaveSettings->setEnabled(false);
    status_->SetPanelText(2, QString());
    // The network list is only rebuilt while the Network tab is in use.
    if (NetworkTabShown()) {
        ReloadNetworkSetups();
    }
}

void TfrmMain::ReloadNetworkSetups() {
    QComboBox& list = *pages_.Network->NetworkTemplateList();
    list.clear();
    for (const std::string& name : ListNetworkSetups(settings_->NetworksFile())) {
        list.addItem(QString::fromStdString(name));
    }
    list.setEditText(QString());
    SelectMatchingNetworkSetup();
    RebuildDeleteNetworkMenu();
}

// Linear search that returns the first equal name, or -1. The index is also the box's index,
// because both are filled from templates_ in the same order.
int TfrmMain::TemplateIndex(const std::string& name) const {
    const auto found = std::find_if(templates_.begin(), templates_.end(),
                                    [&name](const TSensorSetupEntry& e) { return e.Name == name; });
    return found == templates_.end() ? -1 : static_cast<int>(found - templates_.begin());
}

void TfrmMain::RebuildDeleteSensorMenu() {
    std::vector<std::string> names;
    for (const TSensorSetupEntry& entry : templates_) {
        names.push_back(entry.Name);
    }
    RebuildDeleteMenu(*ui_->FileDeleteItem, names, &TfrmMain::DeleteSensorSetup);
}

void TfrmMain::RebuildDeleteNetworkMenu() {
    RebuildDeleteMenu(*ui_->mnDeleteNetworkSetup, ListNetworkSetups(settings_->NetworksFile()),
                      &TfrmMain::DeleteNetworkSetup);
}

void TfrmMain::RebuildDeleteMenu(QMenu& menu, const std::vector<std::string>& names,
                                 void (TfrmMain::*remove)(const std::string&)) {
    menu.clear();
    for (const std::string& name : names) {
        // The name is captured by value, since the names vector may be a temporary list. Each
        // action calls the given delete member with its own name.
        menu.addAction(MenuCaption(name), this, [this, remove, name] { (this->*remove)(name); });
    }
    // A menu with no setups is disabled.
    menu.setEnabled(!names.empty());
}

// ---- Loading ----

bool TfrmMain::LoadSensorSetup(const std::string& name) {
    TIniFile& file = settings_->SettingsFile();
    // The identity is applied before the read, so the pages are laid out for the stored sensor
    // even if reading then fails.
    ApplySensorIdentity(ReadSetupIdentity(file, name));
    // The fields a saved setup does not keep stay as the window has them.
    TSensorSetup loaded = setup_;
    // On a failed read, setup_ and the pages keep their values and false is returned.
    if (!ReadSensorSetup(file, name, loaded, SavedSetupContext())) {
        return false;
    }
    setup_ = loaded;
    ShowSetupOnPages();
    if (alarmPage_) {
        alarmPage_->LoadFromSetupSection(file, name);
    }
    return true;
}

void TfrmMain::cbTemplateSelect(int index) {
    // Guards against an activated index outside templates_.
    if (index < 0 || index >= static_cast<int>(templates_.size())) {
        return;
    }
    // A loaded setup leaves nothing to save. A failed load leaves the pages modified.
    if (LoadSensorSetup(templates_[static_cast<size_t>(index)].Name)) {
        ui_->mnFileSaveItem->setEnabled(false);
        ui_->sbSaveSettings->setEnabled(false);
        status_->SetPanelText(2, QString());
        KeepPagesAsSaved();
    } else {
        MarkModified();
    }
    if (NetworkTabShown()) {
        SelectMatchingNetworkSetup();
    }
}

void TfrmMain::cbNetworkTemplateSelect(int index) {
    QComboBox& list = *pages_.Network->NetworkTemplateList();
    const std::string name = list.itemText(index).toStdString();
    // An empty name, e.g. from an index past the list, changes nothing.
    if (name.empty()) {
        return;
    }
    // Starting from the pages as shown, only the network part is replaced. A failed read still
    // marks the pages modified.
    TSensorSetup shown = CollectPages();
    if (ReadNetworkSetup(settings_->NetworksFile(), name, shown.Network, SavedSetupContext())) {
        pages_.Network->ShowSetup(shown);
        pages_.Ccx->ShowSetup(shown);
    }
    MarkModified();
    // The chosen network setup is already saved, so its Save button is turned off.
    pages_.Network->SaveNetworkButton()->setEnabled(false);
}

// ---- Saving ----

void TfrmMain::FileSave1Execute() {
    if (OperationRunning()) {
        return;
    }
    TSensorSetup collected = CollectPages();
    // Nothing is stored unless every page passes validation.
    if (!ValidatePages(collected)) {
        return;
    }
    const std::string name = TypedName(*ui_->cbTemplate);
    if (!AcceptSetupName(name, true, "Must specify a name for the setup.", ui_->tbSetup,
                         ui_->cbTemplate)) {
        return;
    }
    // The window's sensor kind is saved with the setup. setup_ takes the collected values even if
    // the write below fails.
    collected.SensorKind = sensorKind_;
    setup_ = collected;
    TIniFile& file = settings_->SettingsFile();
    // The setup and its alarm keys reach the file together.
    TIniWriteBatch batch(file);
    bool saved = WriteSensorSetup(file, name, setup_, SavedSetupContext());
    if (saved && alarmPage_) {
        saved = alarmPage_->SaveToSetupSection(file, name);
    }
    // On a failed commit or write, the Save items stay enabled and the lists are left unchanged.
    if (!batch.Commit() || !saved) {
        messages_.Warning(this, QString::fromStdString("Cannot write " + file.FileName()));
        return;
    }
    ui_->mnFileSaveItem->setEnabled(false);
    ui_->sbSaveSettings->setEnabled(false);
    status_->SetPanelText(2, QString());
    // A new name is appended to both templates_ and the box, which keeps their indices equal. It
    // is stored under the context's device, so the USB programmer when nothing is connected.
    if (TemplateIndex(name) < 0) {
        templates_.push_back({name, SavedSetupContext().ConnectedDevice, radioType_});
        ui_->cbTemplate->addItem(QString::fromStdString(name));
    }
    ui_->cbTemplate->setCurrentIndex(TemplateIndex(name));
    RebuildDeleteSensorMenu();
    // Remembered under deviceKind_ itself, not the mapped device of the context.
    settings_->WriteLastTemplate(name, deviceKind_);
    KeepPagesAsSaved();
}

void TfrmMain::sbSaveNetworkClick() {
    if (OperationRunning()) {
        return;
    }
    const TSensorSetup collected = CollectPages();
    // Only the network and option values are checked here, not the whole set of pages.
    const TSetupRuleFailure failure =
        ValidateNetworkAndOptionValues(collected, ValidationContext());
    if (failure.Failed()) {
        ShowValidationFailure(failure);
        return;
    }
    QComboBox& list = *pages_.Network->NetworkTemplateList();
    const std::string name = TypedName(list);
    if (!AcceptSetupName(name, false, "Must specify a name for the network setup.", ui_->tsNetwork,
                         &list)) {
        return;
    }
    TIniFile& file = settings_->NetworksFile();
    if (!WriteNetworkSetup(file, name, collected.Network)) {
        messages_.Warning(this, QString::fromStdString("Cannot write " + file.FileName()));
        return;
    }
    pages_.Network->SaveNetworkButton()->setEnabled(false);
    // The name is added only if new, then selected either way.
    if (list.findText(QString::fromStdString(name)) < 0) {
        list.addItem(QString::fromStdString(name));
    }
    list.setCurrentIndex(list.findText(QString::fromStdString(name)));
    RebuildDeleteNetworkMenu();
}

// An empty name gets the caller's text. Otherwise a non-empty SetupNameError becomes "Setup name:
// <error>.". On a problem, the Setup page and, for a network setup, its tab are shown before the
// warning, and focus goes to the name box.
bool TfrmMain::AcceptSetupName(const std::string& name, bool sensorSetup, const char* emptyText,
                               QWidget* tab, QWidget* focus) {
    QString problem;
    if (name.empty()) {
        problem = emptyText;
    } else if (const std::string error = SetupNameError(name, sensorSetup); !error.empty()) {
        problem = QString::fromStdString("Setup name: " + error + ".");
    }
    if (problem.isEmpty()) {
        return true;
    }
    if (tab == ui_->tbSetup) {
        ShowMainPage(ui_->tbSetup);
    } else {
        ShowMainPage(ui_->tbSetup);
        ShowSetupTab(tab);
    }
    messages_.Warning(this, problem);
    focus->setFocus();
    return false;
}

void TfrmMain::SaveTemplateAtShutdown() {
    const std::string name = TypedName(*ui_->cbTemplate);
    // An empty or invalid name means nothing is written at shutdown, and no message is shown.
    if (name.empty() || !SetupNameError(name, true).empty()) {
        return;
    }
    TIniFile& file = settings_->SettingsFile();
    TSavedSetupContext context = SavedSetupContext();
    // A saved setup keeps the device kind it was saved for, also once the cable has gone:
    // under another kind it would leave its own list.
    for (const TSensorSetupEntry& entry : ListSensorSetups(file)) {
        // With duplicate names the last entry's device type is the one used.
        if (entry.Name == name) {
            context.ConnectedDevice = entry.DeviceType;
        }
    }
    // Writes setup_ as last collected or loaded, not a fresh read of the pages.
    WriteSensorSetup(file, name, setup_, context);
    settings_->WriteLastTemplate(name, context.ConnectedDevice);
}

void TfrmMain::FileNew1Execute() {
    // New is ignored while an operation runs.
    if (!OperationRunning()) {
        ClearSettingsPages();
    }
}

// ---- Deleting ----

void TfrmMain::DeleteSensorSetup(const std::string& name) {
    // In use means it is the name now typed in the box, whether or not it is selected.
    const bool inUse = TypedName(*ui_->cbTemplate) == name;
    if (!ConfirmDelete(name, inUse)) {
        return;
    }
    if (inUse) {
        ClearSettingsPages();
        ui_->cbTemplate->setEditText(QString());
    }
    // The entry is removed from templates_ and the box at the same index, keeping the two aligned.
    if (const int index = TemplateIndex(name); index >= 0) {
        templates_.erase(templates_.begin() + index);
        ui_->cbTemplate->removeItem(index);
    }
    // The lists are already updated even when the file cannot be written.
    if (!DeleteSavedSetup(settings_->SettingsFile(), name)) {
        messages_.Warning(
            this, QString::fromStdString("Cannot write " + settings_->SettingsFile().FileName()));
    }
    RebuildDeleteSensorMenu();
}

void TfrmMain::DeleteNetworkSetup(const std::string& name) {
    QComboBox& list = *pages_.Network->NetworkTemplateList();
    const bool inUse = TypedName(list) == name;
    if (!ConfirmDelete(name, inUse)) {
        return;
    }
    if (inUse) {
        list.setCurrentIndex(-1);
        list.setEditText(QString());
    }
    list.removeItem(list.findText(QString::fromStdString(name)));
    if (!DeleteSavedSetup(settings_->NetworksFile(), name)) {
        messages_.Warning(
            this, QString::fromStdString("Cannot write " + settings_->NetworksFile().FileName()));
    }
    RebuildDeleteNetworkMenu();
}

bool TfrmMain::ConfirmDelete(const std::string& name, bool inUse) {
    // For a setup named Plant this reads "\"Plant\" is in use.  Delete anyways?" when in use, or
    // else "Delete \"Plant\"".
    const QString quoted = "\"" + QString::fromStdString(name) + "\"";
    return messages_.Question(this,
                              inUse ? quoted + " is in use.  Delete anyways?" : "Delete " + quoted);
}

// ---- Matching ----

int TfrmMain::FindMatchingSensorSetup() {
    // The box is emptied first, so with no match it shows no name.
    ui_->cbTemplate->setCurrentIndex(-1);
    ui_->cbTemplate->setEditText(QString());
    const TSensorSetup pages = CollectPages();
    TIniFile& file = settings_->SettingsFile();
    // The settings behind the reading and the matching are read once for all setups.
    const TSavedSetupContext context = SavedSetupContext();
    const TDeviceType device = context.ConnectedDevice;
    for (size_t i = 0; i < templates_.size(); ++i) {
        const TSensorSetupEntry& entry = templates_[i];
        if (entry.DeviceType != device || entry.RadioType != radioType_) {
            continue;
        }
        // Each candidate starts from the pages, so fields a saved setup does not keep compare
        // equal.
        TSensorSetup stored = pages;
        if (!ReadSensorSetup(file, entry.Name, stored, context, true) ||
            !SensorSetupMatches(pages, stored, MatchContext(file, entry.Name))) {
            continue;
        }
        // When an alarm page exists, its keys must match the stored section too.
        if (alarmPage_ && !alarmPage_->SameAsSetupSection(file, entry.Name)) {
            continue;
        }
        // The first match wins; its index fits the box because both follow templates_.
        return static_cast<int>(i);
    }
    return -1;
}

int TfrmMain::FindMatchingNetworkSetup() {
    const TSensorSetup pages = CollectPages();
    TIniFile& file = settings_->NetworksFile();
    // The index returned follows this list, and ReloadNetworkSetups fills the box from the same
    // list.
    const std::vector<std::string> names = ListNetworkSetups(file);
    const TSavedSetupContext context = SavedSetupContext();
    for (size_t i = 0; i < names.size(); ++i) {
        TWifiNetworkSetup stored = pages.Network;
        ReadNetworkSetup(file, names[i], stored, context);
        if (NetworkPartsEqual(pages.Network, stored, MatchContext(file, names[i]))) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TfrmMain::SelectMatchingNetworkSetup() {
    const int match = FindMatchingNetworkSetup();
    pages_.Network->NetworkTemplateList()->setCurrentIndex(match);
    // With no matching network setup, there is something new to save.
    pages_.Network->SaveNetworkButton()->setEnabled(match < 0);
}

void TfrmMain::MatchTemplates() {
    const int match = FindMatchingSensorSetup();
    ui_->cbTemplate->setCurrentIndex(match);
    // No matching saved setup means the pages are modified: Save is enabled and panel 2 reads
    // "Modified".
    const bool modified = match < 0;
    ui_->mnFileSaveItem->setEnabled(modified);
    ui_->sbSaveSettings->setEnabled(modified);
    status_->SetPanelText(2, modified ? "Modified" : QString());
    if (NetworkTabShown()) {
        SelectMatchingNetworkSetup();
    }
}
