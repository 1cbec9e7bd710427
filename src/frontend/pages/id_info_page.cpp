/*
 * Shows and collects the sensor's user and location texts and, for sensors with advanced options,
 * its sensor and channel descriptions. Each line edit is wrapped in a TSensorTextField that
 * converts between the setup's strings and the edit. ShowSetup clears every field before filling
 * only the groups the sensor kind has. CollectSetup writes back only those same groups and leaves
 * the rest of the setup untouched.
 */
#include "frontend/pages/id_info_page.h"

#include "frontend/pages/user_edits.h"
#include "ui_id_info_page.h"

TIDInfoPage::TIDInfoPage(QWidget* parent)
    : TSetupPage(parent), ui_(std::make_unique<Ui::IDInfoPage>()) {
    ui_->setupUi(this);
    idUser_ = std::make_unique<TSensorTextField>(ui_->edIDUser);
    idLocation_ = std::make_unique<TSensorTextField>(ui_->edIDLocation);
    for (QLineEdit* edit : {ui_->edSensorDesc, ui_->edSensorChDesc1, ui_->edSensorChDesc2}) {
        // The order is fixed: index 0 is the sensor, 1 and 2 are the channels, as ShowSetup and
        // CollectSetup index them. These fields use the Utf8 form, unlike user and location.
        descriptions_.push_back(std::make_unique<TSensorTextField>(edit, TTextForm::Utf8));
    }
    // Shown for sensors with advanced options.
    ui_->gbOEMSensorDesc->hide();
    // The group stays disabled until SetEditingEnabled turns it on.
    ui_->gbOEMSensorDesc->setEnabled(false);
    WatchUserEdits(this, [this] { emit Modified(); });
}

TIDInfoPage::~TIDInfoPage() = default;

void TIDInfoPage::ShowSetup(const TSensorSetup& setup) {
    // Clearing first keeps a previous sensor's texts from showing when this sensor lacks a group.
    ClearPage();
    if (setup.SensorKind.Logging) {
        idUser_->Show(setup.IDUser);
        idLocation_->Show(setup.IDLocation);
    }
    // The descriptions belong to sensors with advanced options.
    ui_->gbOEMSensorDesc->setVisible(setup.SensorKind.IsAdvancedOptions != 0);
    if (setup.SensorKind.IsAdvancedOptions != 0) {
        const TOEMAdvSensorSetup& a = setup.AdvancedSetup;
        descriptions_[0]->Show(a.SensorDesc);
        descriptions_[1]->Show(a.ChannelDesc[0]);
        descriptions_[2]->Show(a.ChannelDesc[1]);
    }
}

void TIDInfoPage::CollectSetup(TSensorSetup& setup) const {
    // A non-logging sensor's ID texts in the setup are left as they were.
    if (setup.SensorKind.Logging) {
        setup.IDUser = idUser_->Value();
        setup.IDLocation = idLocation_->Value();
    }
    if (setup.SensorKind.IsAdvancedOptions != 0) {
        TOEMAdvSensorSetup& a = setup.AdvancedSetup;
        a.SensorDesc = descriptions_[0]->Value();
        a.ChannelDesc[0] = descriptions_[1]->Value();
        a.ChannelDesc[1] = descriptions_[2]->Value();
    }
}

void TIDInfoPage::ClearPage() {
    idUser_->Clear();
    idLocation_->Clear();
    for (const auto& description : descriptions_) {
        description->Clear();
    }
}

void TIDInfoPage::SetEditingEnabled(bool edit) {
    ui_->gbIDLocation->setEnabled(edit);
    ui_->gbOEMSensorDesc->setEnabled(edit);
}

bool TIDInfoPage::FocusField(TSetupField field) {
    // Only the user and location edits can take focus here; descriptions return false.
    switch (field) {
        case TSetupField::IDUser:
            ui_->edIDUser->setFocus();
            return true;
        case TSetupField::IDLocation:
            ui_->edIDLocation->setFocus();
            return true;
        default:
            return false;
    }
}
