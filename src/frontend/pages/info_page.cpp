/*
 * Displays sensor identity values fetched elsewhere and passes a click on Get on as GetRequested.
 * ClearInfo empties every value and decides which optional rows show. ShowInfo fills the values
 * from a TSensorInfoView, converting single-byte texts through ByteText.
 */
#include "frontend/pages/info_page.h"

#include "frontend/pages/byte_text.h"
#include "frontend/pages/value_rows.h"
#include "ui_info_page.h"

TInfoPage::TInfoPage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TInfoPage>()) {
    ui_->setupUi(this);
    connect(ui_->btInfoGet, &QPushButton::clicked, this, &TInfoPage::GetRequested);
    // Until the owner clears the page again, the CCX row, the probe row and the calibration group
    // stay hidden.
    ClearInfo(false, true);
}

TInfoPage::~TInfoPage() = default;

void TInfoPage::ClearInfo(bool useDisplayCcx, bool wifiRadio) {
    for (QLineEdit* value :
         {ui_->lbsMAC, ui_->lbiVersion, ui_->lbiSensorVersion, ui_->lbsSensorSerialNo,
          ui_->lbsCCXCodeVersion, ui_->lbsBrandleSerialNo, ui_->lbsCalibrationAt,
          ui_->lbsCalibratedBy, ui_->lbsCalibrationDue}) {
        value->clear();
    }
    ui_->lbsSensorSerialNo->setToolTip("");
    SetValueRowVisible(*this, *ui_->lbsCCXCodeVersion, useDisplayCcx);
    // The CCX row is enabled only when it is shown and the radio is Wi-Fi.
    SetValueRowEnabled(*this, *ui_->lbsCCXCodeVersion, useDisplayCcx && wifiRadio);
    SetValueRowVisible(*this, *ui_->lbsBrandleSerialNo, false);
    ui_->gbCalibration->setVisible(false);
}

void TInfoPage::ShowInfo(const TSensorInfoView& v) {
    // Disabled rows still receive their values; RadioLinesEnabled only greys them out.
    SetValueRowEnabled(*this, *ui_->lbsMAC, v.RadioLinesEnabled);
    SetValueRowEnabled(*this, *ui_->lbiVersion, v.RadioLinesEnabled);
    ui_->lbsMAC->setText(ByteText(v.MAC));
    ui_->lbiVersion->setText(ByteText(v.RadioVersion));
    ui_->lbiSensorVersion->setText(ByteText(v.SensorVersion));
    ui_->lbsSensorSerialNo->setText(ByteText(v.SerialNumber));
    ui_->lbsSensorSerialNo->setToolTip(ByteText(v.SerialHint));
    // The CCX row's visibility stays as the last ClearInfo left it; only its text changes here.
    ui_->lbsCCXCodeVersion->setText(ByteText(v.Info.CCXVersion));
    SetValueRowVisible(*this, *ui_->lbsBrandleSerialNo, v.ProbeSerialShown);
    ui_->lbsBrandleSerialNo->setText(ByteText(v.Info.ProbeSerialNumber));
    ui_->gbCalibration->setVisible(v.CalibrationShown);
    ui_->lbsCalibrationAt->setText(ByteText(v.Info.CalibAt));
    // The calibrating person's name is Unicode text.
    ui_->lbsCalibratedBy->setText(QString::fromStdString(v.Info.CalibBy));
    ui_->lbsCalibrationDue->setText(ByteText(v.Info.NextCalibBy));
}

void TInfoPage::SetGetEnabled(bool enabled) {
    ui_->btInfoGet->setEnabled(enabled);
}
