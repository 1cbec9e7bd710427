/*
 * Shows a Digi modem's retrieved address, hop table and power level as read-only text. The text
 * sits in a group that stays hidden until ShowSetup fills it for that radio type. ClearPage and
 * HideRetrievedParameters hide the group again.
 */
#include "frontend/pages/radio_page.h"

#include "model/radio_type.h"
#include "ui_radio_page.h"

namespace {

// The values stand in a column after three blanks.
const QString kIndent = "   ";

}  // namespace

// Level 0 gives "15 mW" and level 4 gives "250 mW". A negative level, or 5 and above, gives an
// empty text.
QString DigiPowerLevelText(int level) {
    static const char* const kLevels[] = {"15 mW", "32 mW", "63 mW", "125 mW", "250 mW"};
    return level >= 0 && level < 5 ? QString(kLevels[level]) : QString();
}

TRadioPage::TRadioPage(QWidget* parent)
    : TSetupPage(parent), ui_(std::make_unique<Ui::RadioPage>()) {
    ui_->setupUi(this);
    ClearPage();
}

TRadioPage::~TRadioPage() = default;

void TRadioPage::ShowSetup(const TSensorSetup& setup) {
    // For any other radio type the group stays as ClearPage left it.
    if (radioType_ != rtDigiXSC) {
        return;
    }
    // The address shows as four upper-case hex digits, zero-padded: 0x1A gives "   001A".
    ui_->lbsRadioAddressValue->setText(
        kIndent + QString("%1").arg(setup.DigiAddress, 4, 16, QChar('0')).toUpper());
    ui_->lbsHopTableValue->setText(kIndent + QString::number(setup.DigiHopTable));
    const QString power = DigiPowerLevelText(setup.DigiPowerLevel);
    // An unknown power level leaves the label empty, without the indent.
    ui_->lbsPowerLevel->setText(power.isEmpty() ? QString() : kIndent + power);
    ui_->gbRadioParms->show();
}

// Nothing on this tab is edited.
void TRadioPage::CollectSetup(TSensorSetup&) const {}

void TRadioPage::HideRetrievedParameters() {
    ui_->gbRadioParms->hide();
}

void TRadioPage::ClearPage() {
    ui_->lbsRadioAddressValue->clear();
    ui_->lbsHopTableValue->clear();
    ui_->lbsPowerLevel->clear();
    ui_->gbRadioParms->hide();
}

bool TRadioPage::FocusField(TSetupField) {
    return false;
}

QPushButton* TRadioPage::RadioUtilityButton() const {
    return ui_->btRadioCfgUtility;
}
