// File > New, Open, Save and Delete: named sets of the Adjustments page kept on the PC.
#include <QMenu>

#include "element/adjustment_sets.h"
#include "element/element_time.h"
#include "element/window/adjustments_page.h"
#include "element/window/calib_record_view.h"
#include "element/window/carbelin_window.h"
#include "storage/carbelin_settings.h"

namespace carbelin {

void TfrmMain::RebuildAdjustmentSetMenus() {
    std::vector<std::string> names = TAdjustmentSets(settings_->AdjustmentsFile()).Names();
    for (QMenu* menu : {mnOpen_, mnSave_, mnDelete_, mnRename_}) {
        menu->clear();
    }
    QAction* saveNew = mnSave_->addAction("New..");
    saveNew->setObjectName("mnSaveNew");
    connect(saveNew, &QAction::triggered, this, &TfrmMain::SaveNewAdjustmentSet);
    for (const std::string& stored : names) {
        const QString name = QString::fromStdString(stored);
        connect(mnOpen_->addAction(name), &QAction::triggered, this,
                [this, name] { OpenAdjustmentSet(name); });
        connect(mnSave_->addAction(name), &QAction::triggered, this,
                [this, name] { SaveAdjustmentSet(name); });
        connect(mnDelete_->addAction(name), &QAction::triggered, this,
                [this, name] { DeleteAdjustmentSet(name); });
        mnRename_->addAction(name);  // renaming is not offered
    }
    for (QMenu* menu : {mnOpen_, mnDelete_, mnRename_}) {
        menu->setEnabled(!names.empty());
    }
}

void TfrmMain::OpenAdjustmentSet(const QString& name) {
    if (!TAdjustmentSets(settings_->AdjustmentsFile()).Load(name.toStdString(), adjustParms_)) {
        messages_.Error(this, "Cannot open the adjustment set \"" + name + "\"!");
        return;
    }
    adjustmentsPage_->ShowParms(adjustParms_);
    // A set has no record of its own: it shows one made now, due now, by nobody yet.
    TSensCalibInfo shown;
    shown.Valid = true;
    shown.CalibratedAt = ElementNow();
    shown.NextCalibration = shown.CalibratedAt;
    adjustmentsPage_->Record().ShowRecord(shown);
    SetAdjustModified(false);
}

bool TfrmMain::StoreAdjustmentSet(const QString& name) {
    adjustParms_ = ReadAdjustParms();
    const std::string error =
        TAdjustmentSets(settings_->AdjustmentsFile()).Save(name.toStdString(), adjustParms_);
    if (!error.empty()) {
        messages_.Error(this, QString::fromStdString(error));
        return false;
    }
    messages_.Information(this, "Adjustment Parameters saved at \"" + name + "\"!");
    return true;
}

void TfrmMain::SaveAdjustmentSet(const QString& name) {
    if (ValidateAdjustments(false) && StoreAdjustmentSet(name)) {
        SetAdjustModified(false);
    }
}

void TfrmMain::SaveNewAdjustmentSet() {
    if (!ValidateAdjustments(false)) {
        return;
    }
    const QString name = services_.AskSetName(this);
    if (!name.isEmpty() && StoreAdjustmentSet(name)) {
        RebuildAdjustmentSetMenus();
    }
}

void TfrmMain::DeleteAdjustmentSet(const QString& name) {
    // Deleting asks nothing; a file that cannot be written keeps the set, and the menus say so.
    TAdjustmentSets(settings_->AdjustmentsFile()).Delete(name.toStdString());
    RebuildAdjustmentSetMenus();
}

}  // namespace carbelin
