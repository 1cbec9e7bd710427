/*
 * Shows three calibration methods as framed rows, each with a radio button, and the calibration
 * record below them; the Calibrate and Retrieve buttons are passed on as signals. The radio
 * buttons are not auto-exclusive. Every click goes through SelectCalibMethod, which unchecks all
 * of them, checks the one asked for and refills the value boxes. Highlight then raises and tints
 * the chosen row and enables only that row's controls besides its radio button.
 */
#include "element/window/calibration_page.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "element/window/calib_record_view.h"
#include "frontend/palette_colours.h"

// Shown word-wrapped at the top of the page.
const char* const TCalibrationPage::kDescription =
    "Choose a calibration method. Expose the sensor to the ambient air, or flow the gas "
    "through the flow cap, for 5 to 10 minutes (the longer the better), then press "
    "\"Calibrate\". Set the signal filtering to its default first. Flow calibrations are "
    "valid only with the recommended flow cap and regulator.";

namespace {
// A cream panel on a light theme, a warm dark one on a dark theme.
const QColor kChosenPanelTint(255, 200, 60);

// Trimmed text that parses as a whole number gives that number, and anything else gives kNoValue:
// " 450 " gives 450, while "" and "4.5" give kNoValue.
int32_t IntegerOrNone(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : TCalibrationPage::kNoValue;
}
}  // namespace

TCalibrationPage::TCalibrationPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsCalibration");
    auto* layout = new QVBoxLayout(this);
    auto* description = new QLabel(kDescription, this);
    description->setObjectName("lbCalibDesc");
    description->setWordWrap(true);
    layout->addWidget(description);

    // A row with a null editName shows a fixed 0 label instead of an edit box.
    struct MethodRow {
        const char* name;
        const char* caption;
        const char* editName;
    } rows[3] = {{"rbAmbientAirCalib", "Ambient Air Calibration", "edAmbientAirCalib"},
                 {"rbNitrogenZeroFlow", "Nitrogen Zero Flow Calibration", nullptr},
                 {"rbComparitiveCO2", "Comparative CO2 Value", "edComparitiveCO2"}};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QFrame(this);
        panels_[i]->setAutoFillBackground(true);
        auto* row = new QHBoxLayout(panels_[i]);
        methods_[i] = new QRadioButton(rows[i].caption, panels_[i]);
        methods_[i]->setObjectName(rows[i].name);
        methods_[i]->setAutoExclusive(false);  // none chosen is a state of its own
        row->addWidget(methods_[i]);
        row->addStretch();
        QWidget* value;
        // Only rows 0 and 2 have an edit, so the edit is stored as the ambient box for row 0 and
        // as the comparative box otherwise.
        if (rows[i].editName != nullptr) {
            auto* edit = new QLineEdit(panels_[i]);
            edit->setObjectName(rows[i].editName);
            edit->setAccessibleName(QString(rows[i].caption) + " (ppm)");
            edit->setMaximumWidth(80);
            value = edit;
            (i == 0 ? edAmbientAirCalib_ : edComparitiveCO2_) = edit;
        } else {
            value = new QLabel("0", panels_[i]);
        }
        row->addWidget(value);
        row->addWidget(new QLabel("ppm", panels_[i]));
        layout->addWidget(panels_[i]);
        // A row's method number is its position plus one, the same number Method() reports for a
        // checked row.
        const uint8_t method = static_cast<uint8_t>(i + 1);
        // A click on a non-exclusive radio button toggles it, so a click on the chosen one
        // unchecks it; SelectCalibMethod then checks it again, so a method stays chosen.
        connect(methods_[i], &QRadioButton::clicked, this,
                [this, method] { SelectCalibMethod(method, kNoValue); });
    }

    auto* recordBox = new QGroupBox("Calibration Record", this);
    auto* recordGrid = new QGridLayout(recordBox);
    record_ = new TCalibRecordView(recordBox, recordGrid, 0, "CI");
    layout->addWidget(recordBox);

    auto* buttons = new QHBoxLayout;
    btCalibrate_ = new QPushButton("&Calibrate", this);
    btCalibrate_->setObjectName("btCalibrate");
    btRetrieve_ = new QPushButton("R&etrieve", this);
    btRetrieve_->setObjectName("btCalibRetrieve");
    buttons->addStretch();
    buttons->addWidget(btCalibrate_);
    buttons->addWidget(btRetrieve_);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(btCalibrate_, &QPushButton::clicked, this, &TCalibrationPage::CalibrateClicked);
    connect(btRetrieve_, &QPushButton::clicked, this, &TCalibrationPage::RetrieveClicked);
    Highlight();
}

void TCalibrationPage::SelectCalibMethod(uint8_t method, int32_t value) {
    // selecting_ stops a nested call from rebuilding the page while this one is still filling it.
    if (selecting_) {
        return;
    }
    selecting_ = true;
    for (QRadioButton* button : methods_) {
        button->setChecked(false);
    }
    // Choosing ambient air stores the comparative box's number, and choosing the comparative value
    // stores the ambient box's, before both boxes are cleared. For example, 500 typed for ambient
    // air is kept when the comparative value is chosen and shown again when ambient air is chosen
    // back. Nitrogen zero and cmNone store nothing.
    if (method == cmAmbientAir) {
        rememberedComparative_ = IntegerOrNone(edComparitiveCO2_->text());
    } else if (method == cmCompareValue) {
        rememberedAmbient_ = IntegerOrNone(edAmbientAirCalib_->text());
    }
    edAmbientAirCalib_->clear();
    edComparitiveCO2_->clear();
    // A given value wins over the remembered one; when both are kNoValue the box stays empty.
    const auto fill = [value](QLineEdit* edit, int32_t remembered) {
        const int32_t shown = value != kNoValue ? value : remembered;
        if (shown != kNoValue) {
            edit->setText(QString::number(shown));
        }
    };
    if (method == cmAmbientAir) {
        methods_[0]->setChecked(true);
        fill(edAmbientAirCalib_, rememberedAmbient_);
    } else if (method == cmNitrogenZero) {
        methods_[1]->setChecked(true);
    } else if (method == cmCompareValue) {
        methods_[2]->setChecked(true);
        fill(edComparitiveCO2_, rememberedComparative_);
    }
    Highlight();
    selecting_ = false;
}

uint8_t TCalibrationPage::Method() const {
    for (int i = 0; i < 3; ++i) {
        if (methods_[i]->isChecked()) {
            return static_cast<uint8_t>(i + 1);
        }
    }
    // With no checked button, as after SelectCalibMethod(cmNone, ...), the result is cmNone.
    return cmNone;
}

TCalibPageValues TCalibrationPage::Values() const {
    TCalibPageValues values;
    values.Method = Method();
    values.AmbientLevel = edAmbientAirCalib_->text().toStdString();
    values.CompareValue = edComparitiveCO2_->text().toStdString();
    values.CalibratedBy = record_->CalibratedBy().toStdString();
    values.NextCalibrationChecked = record_->NextCalibrationTicked();
    values.NextCalibration = record_->NextCalibration();
    return values;
}

// Sets the texts only; the chosen method and the remembered values stay as they are.
void TCalibrationPage::SetValueTexts(const QString& ambient, const QString& comparative) {
    edAmbientAirCalib_->setText(ambient);
    edComparitiveCO2_->setText(comparative);
}

void TCalibrationPage::SetButtonsEnabled(bool enabled) {
    btCalibrate_->setEnabled(enabled);
    btRetrieve_->setEnabled(enabled);
}

void TCalibrationPage::Highlight() {
    // Only the chosen method's value can be typed; its panel stands out.
    const uint8_t chosen = Method();
    for (int i = 0; i < 3; ++i) {
        const bool active = chosen == i + 1;
        panels_[i]->setFrameStyle(active ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
        // Each panel starts from the page's palette, so a panel that loses the choice also loses
        // its tint.
        QPalette palette = this->palette();
        if (active) {
            palette.setColor(QPalette::Window, TintedBase(palette, kChosenPanelTint, 0.3));
        }
        panels_[i]->setPalette(palette);
        // findChildren searches all descendants, so the edit, the 0 label and the ppm label follow
        // the choice while the radio button stays clickable.
        for (QWidget* child : panels_[i]->findChildren<QWidget*>()) {
            if (child != methods_[i]) {
                child->setEnabled(active);
            }
        }
    }
}
