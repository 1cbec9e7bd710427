/*
 * Builds the Adjustments page and carries values between its controls and the adjustment record.
 * ShowParms fills the controls from a TAdjustParms, Values reads them back as raw choices and
 * texts, and Reset puts the page's own defaults. The On/Off buttons enable or disable the whole
 * auto-calibration panel. Default stashes what the three edits hold in adjustedBackground_,
 * adjustedFrequency_ and adjustedStartup_ and shows the default constants read-only; Adjust puts
 * the stash back and makes the edits editable. SetChosen runs a button's handler after checking
 * it, so code and clicks take the same path.
 */
#include "element/window/adjustments_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "element/window/calib_record_view.h"

namespace {
constexpr int kFourthAltitudeRow = 3;  // "500" feet

// One decimal with the locale's separator: 7 days show as "7.0" or "7,0".
QString IntervalText(double days) {
    return QString::fromStdString(FormatInterval(days, QLocale()));
}

// A typed number, or the fallback when it does not read as one.
double NumberOr(const QString& text, double fallback) {
    double value = 0.0;
    return ReadPageDecimal(text.toStdString(), QLocale(), value) ? value : fallback;
}

// The fallback also comes back for a decimal such as "4.5", which ReadPageInteger does not take.
int32_t IntegerOr(const QString& text, int32_t fallback) {
    int32_t value = 0;
    return ReadPageInteger(text.toStdString(), value) ? value : fallback;
}

QLineEdit* NumberEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(80);
    return edit;
}

QRadioButton* Radio(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}
}  // namespace

TAdjustmentsPage::TAdjustmentsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsAdjustments");
    BuildControls();
}

void TAdjustmentsPage::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* range = new QGroupBox("Sensor Range", this);
    auto* rangeLayout = new QHBoxLayout(range);
    // Ids 0 to 2 make checkedId the SensorRange value directly; with no button checked it gives
    // -1, which equals kNoChoice.
    rangeGroup_ = new QButtonGroup(this);
    const char* rangeNames[3] = {"rbSR2000", "rbSR5000", "rbSR10000"};
    const char* rangeCaptions[3] = {" 0-2,000 ppm", " 0-5,000 ppm", " 0-10,000 ppm"};
    for (int i = 0; i < 3; ++i) {
        rbSR_[i] = Radio(range, rangeNames[i], rangeCaptions[i]);
        rangeGroup_->addButton(rbSR_[i], i);
        rangeLayout->addWidget(rbSR_[i]);
        // clicked is not emitted by setChecked, so SetChosen does not mark the page modified.
        connect(rbSR_[i], &QRadioButton::clicked, this, &TAdjustmentsPage::Modified);
    }
    layout->addWidget(range);

    auto* autoCal = new QGroupBox("Background Auto Calibration", this);
    auto* autoCalLayout = new QVBoxLayout(autoCal);
    auto* onOff = new QHBoxLayout;
    auto* onOffGroup = new QButtonGroup(this);
    rbOn_ = Radio(autoCal, "rbBckgndAutoCalOn", "On");
    rbOff_ = Radio(autoCal, "rbBckgndAutoCalOff", "Off");
    onOffGroup->addButton(rbOn_);
    onOffGroup->addButton(rbOff_);
    onOff->addWidget(rbOn_);
    onOff->addWidget(rbOff_);
    onOff->addStretch();
    autoCalLayout->addLayout(onOff);

    // One container holds the Default/Adjust buttons, the three edits and the note, so
    // SetAutoCalControlsEnabled switches them all with one call.
    autoCalSettings_ = new QWidget(autoCal);
    auto* settingsGrid = new QGridLayout(autoCalSettings_);
    auto* settingsGroup = new QButtonGroup(this);
    rbDefault_ = Radio(autoCalSettings_, "rbAutoCalSettingsDefault", "Default");
    rbAdjust_ = Radio(autoCalSettings_, "rbAutoCalSettingsAdjust", "Adjust");
    settingsGroup->addButton(rbDefault_);
    settingsGroup->addButton(rbAdjust_);
    settingsGrid->addWidget(rbDefault_, 0, 0);
    settingsGrid->addWidget(rbAdjust_, 0, 1);
    // Each row holds the address of its member pointer, so the loop stores the new edit in that
    // member.
    struct EditRow {
        QLineEdit** edit;
        const char* name;
        const char* caption;
        const char* unit;
    } rows[] = {{&edAssumedBckgnd_, "edAssumedBckgnd", "Assumed &Background:", "ppm"},
                {&edAutoCalFreq_, "edAutoCalFreq", "Auto Calibration &Frequency:", "days"},
                {&edStartupAutoCalIntv_, "edStartupAutoCalIntv",
                 "&Startup Auto Calibration Interval:", "days"}};
    // Row 0 holds the Default and Adjust buttons.
    int row = 1;
    for (const EditRow& r : rows) {
        *r.edit = NumberEdit(autoCalSettings_, r.name);
        auto* caption = new QLabel(r.caption, autoCalSettings_);
        caption->setBuddy(*r.edit);
        settingsGrid->addWidget(caption, row, 0);
        settingsGrid->addWidget(*r.edit, row, 1);
        settingsGrid->addWidget(new QLabel(r.unit, autoCalSettings_), row, 2);
        // textEdited ignores setText, so the page's own writes into the edits do not mark it
        // modified.
        connect(*r.edit, &QLineEdit::textEdited, this, &TAdjustmentsPage::Modified);
        ++row;
    }
    auto* note =
        new QLabel("Note: Background Auto Calibration only functions when sensor is line powered.",
                   autoCalSettings_);
    note->setWordWrap(true);
    settingsGrid->addWidget(note, row, 0, 1, 3);
    autoCalLayout->addWidget(autoCalSettings_);
    layout->addWidget(autoCal);

    // On and Off run their handler and then report a change; Default and Adjust, wired below, only
    // run theirs and emit no Modified.
    connect(rbOn_, &QRadioButton::clicked, this, [this] {
        AutoCalOnClick();
        emit Modified();
    });
    connect(rbOff_, &QRadioButton::clicked, this, [this] {
        AutoCalOffClick();
        emit Modified();
    });
    connect(rbDefault_, &QRadioButton::clicked, this, &TAdjustmentsPage::DefaultClick);
    connect(rbAdjust_, &QRadioButton::clicked, this, &TAdjustmentsPage::AdjustClick);

    auto* filter = new QGroupBox("Signal Filtering", this);
    auto* filterGrid = new QGridLayout(filter);
    tbSignalFilter_ = new QSlider(Qt::Horizontal, filter);
    tbSignalFilter_->setObjectName("tbSignalFilter");
    tbSignalFilter_->setAccessibleName("Signal Filtering");
    // QSlider clamps setValue to this range, so ShowParms can show no filtering below 1 or above
    // 64.
    tbSignalFilter_->setRange(1, 64);
    edSignalFilter_ = new QLineEdit(filter);
    edSignalFilter_->setObjectName("edSignalFilter");
    edSignalFilter_->setAccessibleName("Signal Filtering position");
    edSignalFilter_->setReadOnly(true);
    edSignalFilter_->setMaximumWidth(50);
    filterGrid->addWidget(tbSignalFilter_, 0, 0, 1, 3);
    filterGrid->addWidget(edSignalFilter_, 0, 3);
    filterGrid->addWidget(new QLabel("Realtime\n(fastest)", filter), 1, 0, Qt::AlignLeft);
    filterGrid->addWidget(new QLabel("32 sec\n(recommended default)", filter), 1, 1,
                          Qt::AlignHCenter);
    filterGrid->addWidget(new QLabel("1 min\n(slowest)", filter), 1, 2, Qt::AlignRight);
    // valueChanged follows every change, whether from the user or from setValue, and keeps the
    // read-only edit in step.
    connect(tbSignalFilter_, &QSlider::valueChanged, this,
            [this](int position) { edSignalFilter_->setText(QString::number(position)); });
    // actionTriggered comes from mouse or keyboard actions on the slider, not from setValue.
    connect(tbSignalFilter_, &QSlider::actionTriggered, this, &TAdjustmentsPage::Modified);
    layout->addWidget(filter);

    auto* place = new QGridLayout;
    cbAltitude_ = new QComboBox(this);
    cbAltitude_->setObjectName("cbAltitude");
    // The row index matches the table index that SelectNearestAltitude returns, and each item
    // carries the row's Value as its data.
    for (const TAltitudeRow& altitude : kAltitudeTable) {
        cbAltitude_->addItem(altitude.Feet, altitude.Value);
    }
    auto* altitudeCaption = new QLabel("&Altitude:", this);
    altitudeCaption->setBuddy(cbAltitude_);
    place->addWidget(altitudeCaption, 0, 0);
    place->addWidget(cbAltitude_, 0, 1);
    place->addWidget(new QLabel("feet", this), 0, 2);
    // activated fires only for a user choice, not for setCurrentIndex.
    connect(cbAltitude_, &QComboBox::activated, this, &TAdjustmentsPage::Modified);
    edOutsideAirLevel_ = NumberEdit(this, "edOutsideAirLevel");
    auto* outsideCaption = new QLabel("&Outside Level is", this);
    outsideCaption->setBuddy(edOutsideAirLevel_);
    place->addWidget(outsideCaption, 1, 0);
    place->addWidget(edOutsideAirLevel_, 1, 1);
    place->addWidget(new QLabel("ppm", this), 1, 2);
    connect(edOutsideAirLevel_, &QLineEdit::textEdited, this, &TAdjustmentsPage::Modified);
    place->setColumnStretch(3, 1);
    layout->addLayout(place);

    auto* recordBox = new QGroupBox("Adjustment Record", this);
    auto* recordGrid = new QGridLayout(recordBox);
    record_ = new TCalibRecordView(recordBox, recordGrid, 0, "Adjust");
    connect(record_, &TCalibRecordView::Edited, this, &TAdjustmentsPage::Modified);
    layout->addWidget(recordBox);

    auto* buttons = new QHBoxLayout;
    btUpdate_ = new QPushButton("&Update", this);
    btUpdate_->setObjectName("btAdjustUpdate");
    btRetrieve_ = new QPushButton("R&etrieve", this);
    btRetrieve_->setObjectName("btAdjustRetrieve");
    buttons->addStretch();
    buttons->addWidget(btUpdate_);
    buttons->addWidget(btRetrieve_);
    layout->addLayout(buttons);
    layout->addStretch();
    // The page does no updating or retrieving itself; the clicks go out as signals.
    connect(btUpdate_, &QPushButton::clicked, this, &TAdjustmentsPage::UpdateClicked);
    connect(btRetrieve_, &QPushButton::clicked, this, &TAdjustmentsPage::RetrieveClicked);
}

// Order matters here. Off disables the panel, then Default runs DefaultClick, which stashes what
// the edits held before the reset and writes the default constants. The texts set next replace
// those constants in the edits, which DefaultClick has left read-only.
void TAdjustmentsPage::Reset() {
    cbAltitude_->setCurrentIndex(kFourthAltitudeRow);
    SetChosen(rbSR_[0]);
    SetChosen(rbOff_);
    SetChosen(rbDefault_);
    edAssumedBckgnd_->setText("450");
    edAutoCalFreq_->setText("0.0");
    edStartupAutoCalIntv_->setText("0.0");
    // valueChanged fires only on a change, so when the slider already stands at 32 the edit is
    // filled here.
    tbSignalFilter_->setValue(32);
    edSignalFilter_->setText("32");
    edOutsideAirLevel_->setText("450");
    record_->Clear();
}

// setChecked emits no clicked signal, so the chosen button's handler is called by hand.
void TAdjustmentsPage::SetChosen(QRadioButton* button) {
    button->setChecked(true);
    if (button == rbOn_) {
        AutoCalOnClick();
    } else if (button == rbOff_) {
        AutoCalOffClick();
    } else if (button == rbDefault_) {
        DefaultClick();
    } else if (button == rbAdjust_) {
        AdjustClick();
    }
}

void TAdjustmentsPage::ShowParms(const TAdjustParms& parms) {
    // Ranges above 2 show the first button.
    SetChosen(rbSR_[parms.SensorRange <= 2 ? parms.SensorRange : 0]);
    // On/Off comes first, so AutoCalOnClick still sees the previous Default/Adjust choice and, if
    // it was Default, runs DefaultClick once more.
    SetChosen(parms.BackgroundAutoCal ? rbOn_ : rbOff_);
    // For an adjusted record the stash is filled before AdjustClick, which then shows it. For a
    // default record, DefaultClick stashes the edits' previous texts. In both cases the lines
    // below then write the record's own values into the edits, also when they are read-only under
    // Default.
    if (parms.AutoCalSettings == 1) {
        adjustedBackground_ = parms.AssumedBackground;
        adjustedFrequency_ = parms.AutoCalFrequency;
        adjustedStartup_ = parms.StartupAutoCalInterval;
        SetChosen(rbAdjust_);
    } else {
        SetChosen(rbDefault_);
    }
    edAssumedBckgnd_->setText(QString::number(parms.AssumedBackground));
    edAutoCalFreq_->setText(IntervalText(parms.AutoCalFrequency));
    edStartupAutoCalIntv_->setText(IntervalText(parms.StartupAutoCalInterval));
    tbSignalFilter_->setValue(parms.SignalFiltering);
    edSignalFilter_->setText(QString::number(tbSignalFilter_->value()));
    // An altitude outside the table gives -1, which leaves the combo box without a current item;
    // Values then reads -1, the page values' kNoChoice.
    cbAltitude_->setCurrentIndex(SelectNearestAltitude(parms.Altitude));
    edOutsideAirLevel_->setText(QString::number(parms.OutsideLevel));
}

// Texts are passed on as typed; reading them and falling back to defaults is left to
// ReadAdjustParms.
TAdjustPageValues TAdjustmentsPage::Values() const {
    TAdjustPageValues values;
    values.SensorRange = rangeGroup_->checkedId();
    values.BackgroundAutoCal = rbOn_->isChecked() ? 1 : rbOff_->isChecked() ? 0 : kNoChoice;
    values.AutoCalSettings = rbDefault_->isChecked() ? 0 : rbAdjust_->isChecked() ? 1 : kNoChoice;
    values.AssumedBackground = edAssumedBckgnd_->text().toStdString();
    values.AutoCalFrequency = edAutoCalFreq_->text().toStdString();
    values.StartupAutoCalInterval = edStartupAutoCalIntv_->text().toStdString();
    values.SignalFiltering = tbSignalFilter_->value();
    values.AltitudeRow = cbAltitude_->currentIndex();
    values.OutsideLevel = edOutsideAirLevel_->text().toStdString();
    values.CalibratedBy = record_->CalibratedBy().toStdString();
    values.NextCalibrationChecked = record_->NextCalibrationTicked();
    values.NextCalibration = record_->NextCalibration();
    return values;
}

void TAdjustmentsPage::SetButtonsEnabled(bool enabled) {
    btUpdate_->setEnabled(enabled);
    btRetrieve_->setEnabled(enabled);
}

// With Default checked the defaults are applied again, and DefaultClick stashes whatever the edits
// show at that moment.
void TAdjustmentsPage::AutoCalOnClick() {
    SetAutoCalControlsEnabled(true);
    if (rbDefault_->isChecked()) {
        DefaultClick();
    }
}

void TAdjustmentsPage::AutoCalOffClick() {
    SetAutoCalControlsEnabled(false);
}

// The stash reads the edits before they are overwritten. An edit that does not read stashes the
// default instead, so "abc" in the background edit stashes kDefaultAssumedBackground.
void TAdjustmentsPage::DefaultClick() {
    adjustedBackground_ = IntegerOr(edAssumedBckgnd_->text(), kDefaultAssumedBackground);
    adjustedFrequency_ = NumberOr(edAutoCalFreq_->text(), kDefaultAutoCalFrequency);
    adjustedStartup_ = NumberOr(edStartupAutoCalIntv_->text(), kDefaultStartupAutoCalInterval);
    edAssumedBckgnd_->setText(QString::number(kDefaultAssumedBackground));
    edAutoCalFreq_->setText(QString::number(kDefaultAutoCalFrequency));
    edStartupAutoCalIntv_->setText(QString::number(kDefaultStartupAutoCalInterval));
    SetIntervalEditsReadOnly(true);
}

// The stash shows intervals with one decimal, while DefaultClick writes the constants with
// QString::number.
void TAdjustmentsPage::AdjustClick() {
    edAssumedBckgnd_->setText(QString::number(adjustedBackground_));
    edAutoCalFreq_->setText(IntervalText(adjustedFrequency_));
    edStartupAutoCalIntv_->setText(IntervalText(adjustedStartup_));
    SetIntervalEditsReadOnly(false);
}

void TAdjustmentsPage::SetAutoCalControlsEnabled(bool enabled) {
    autoCalSettings_->setEnabled(enabled);
}

// The edits are made read-only rather than disabled, so the texts stay visible and Values still
// collects them.
void TAdjustmentsPage::SetIntervalEditsReadOnly(bool readOnly) {
    for (QLineEdit* edit : {edAssumedBckgnd_, edAutoCalFreq_, edStartupAutoCalIntv_}) {
        edit->setReadOnly(readOnly);
    }
}
