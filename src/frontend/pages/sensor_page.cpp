/*
 * Shows and collects the sensor tab's periods, tries, counter parameters and advanced options,
 * through TValueListBox wrappers that pair list items with stored values. SetOfferedRanges fills
 * the radio-dependent lists. ShowSetup clears the page, applies the sensor kind and device to show
 * or enable groups, then selects each stored value or shows it as text beside its list.
 * CollectSetup writes into the given setup only the values that the kind and device own, and keeps
 * the rest. kind_, device_ and radioType_ are shared by ApplySensorKind, SetOfferedRanges and
 * TriesInUse to decide which lists are usable.
 */
#include "frontend/pages/sensor_page.h"

#include "frontend/pages/user_edits.h"
#include "codecs/setup_validation.h"
#include "model/radio_type.h"
#include "model/value_lists.h"
#include "ui_sensor_page.h"

namespace {

// The Tries list's widths: the Digi radios' items are long texts.
constexpr int kTriesWideWidth = 145;
constexpr int kTriesNarrowWidth = 50;

const TSelectionTable& ChannelTypeTable() {
    static const TSelectionTable table = {{"Thermistor", 0}, {"RTD (1000 ohm)", 1}};
    return table;
}

// Returns the first matching position, or -1 when the value is absent.
int IndexOf(const std::vector<int32_t>& values, int32_t value) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A list that applies only when a stored value is set: 0 (or a list that does not apply)
// leaves it disabled without selection.
void ShowWhenSet(TValueListBox& list, int32_t value, bool applies) {
    // Example: a stored 0 disables the list and shows no item. A stored 30 with applies true
    // enables the list and selects through ShowNearest.
    const bool set = applies && value != 0;
    list.Box()->setEnabled(set);
    if (set) {
        list.ShowNearest(value);
    } else {
        list.Show(value, -1, {});
    }
}

// General and counter-C kinds never use tries, and neither does a counter device that does not
// log. For these, ShowSetup shows the stored tries without a selection and skips the logging
// period.
bool NoTriesKind(const TSensorKindInfo& kind, TDeviceType device) {
    return kind.Kind == skGeneral || kind.Kind == skCounterC ||
           (device == TDeviceType::Counter && !kind.Logging);
}

}  // namespace

TSensorPage::TSensorPage(QWidget* parent)
    : TSetupPage(parent), ui_(std::make_unique<Ui::SensorPage>()) {
    ui_->setupUi(this);
    // The wrappers must exist before Fill and SetOfferedRanges use them.
    transmitPeriod_ =
        std::make_unique<TValueListBox>(ui_->cbTransmitPeriod, ui_->lbTransmitPeriodSensor);
    tries_ = std::make_unique<TValueListBox>(ui_->cbNoSensorReports, ui_->lbNoSensorReports);
    loggingPeriod_ = std::make_unique<TValueListBox>(ui_->cbLoggingPeriod, ui_->lbLogPeriodSensor);
    displayOnTime_ = std::make_unique<TValueListBox>(ui_->cbDisplayOnTime, ui_->lbDisplayOnTimeOv);
    probePollTime_ =
        std::make_unique<TValueListBox>(ui_->cbBrandlePolltime, ui_->lbBrandlePolltimeOv);
    lowBattery_ = std::make_unique<TValueListBox>(ui_->cbLowBattery, ui_->lbLowBattery);
    xmitStop_ = std::make_unique<TValueListBox>(ui_->cbXmitStop, ui_->lbXmitStop);
    channelType1_ = std::make_unique<TValueListBox>(ui_->cbChannelType1, nullptr);
    channelType2_ = std::make_unique<TValueListBox>(ui_->cbChannelType2, nullptr);
    channel1Name_ = std::make_unique<TSensorTextField>(ui_->edChannel1Name);
    channel2Name_ = std::make_unique<TSensorTextField>(ui_->edChannel2Name);

    // These tables do not depend on the radio and fill once. The radio-dependent lists are filled
    // for a Wi-Fi radio with default settings until the owner calls SetOfferedRanges.
    displayOnTime_->Fill(DisplayOnTimeTable());
    lowBattery_->Fill(BatteryTable());
    xmitStop_->Fill(BatteryTable());
    channelType1_->Fill(ChannelTypeTable());
    channelType2_->Fill(ChannelTypeTable());
    SetOfferedRanges(rtWifi, TCodecSettings{});
    ui_->btCarbelin->hide();
    // Shown for the sensor kinds and devices that have them.
    for (QWidget* group : {ui_->gbChannelDefinitions, ui_->gbCounterParameter, ui_->gbSensorOptions,
                           ui_->gbChannelNames}) {
        group->hide();
        group->setEnabled(false);
    }
    WatchUserEdits(this, [this] { emit Modified(); });
}

TSensorPage::~TSensorPage() = default;

// Only the listed wrappers' sensor-value labels can be hidden here; the transmit period's label is
// not among the choices.
void TSensorPage::HideSensorValues(std::initializer_list<TSensorValueLabel> labels) {
    for (TSensorValueLabel label : labels) {
        switch (label) {
            case TSensorValueLabel::Tries:
                tries_->HideSensorValue();
                break;
            case TSensorValueLabel::LoggingPeriod:
                loggingPeriod_->HideSensorValue();
                break;
            case TSensorValueLabel::DisplayOnTime:
                displayOnTime_->HideSensorValue();
                break;
            case TSensorValueLabel::ProbePollTime:
                probePollTime_->HideSensorValue();
                break;
            case TSensorValueLabel::LowBattery:
                lowBattery_->HideSensorValue();
                break;
            case TSensorValueLabel::XmitStop:
                xmitStop_->HideSensorValue();
                break;
        }
    }
}

void TSensorPage::SetEditingEnabled(bool edit) {
    for (QWidget* group : {ui_->gbSensor, ui_->gbChannelDefinitions, ui_->gbCounterParameter,
                           ui_->gbSensorOptions, ui_->gbChannelNames}) {
        group->setEnabled(edit);
    }
}

void TSensorPage::ApplySensorKind(const TSensorKindInfo& kind, TDeviceType device) {
    kind_ = kind;
    device_ = device;
    // Channel definitions show only for the two analog-B kinds, and the second channel type is
    // usable only for the dual one.
    ui_->gbChannelDefinitions->setVisible(kind.Kind == skAnalogB || kind.Kind == skDualAnalogB);
    ui_->lbChannelType2Caption->setEnabled(kind.Kind == skDualAnalogB);
    ui_->cbChannelType2->setEnabled(kind.Kind == skDualAnalogB);

    const bool counter = device == TDeviceType::Counter;
    const bool beacon = device == TDeviceType::Beacon;
    // A beacon has no periods or tries of its own.
    ui_->gbSensor->setVisible(!beacon);
    ui_->gbCounterParameter->setVisible(counter || beacon);
    ui_->gbDirection->setEnabled(counter || beacon);
    ui_->gbPower->setEnabled(beacon);
    ui_->lbGroupTimeoutCaption->setEnabled(counter);
    ui_->edGroupTimeout->setEnabled(counter);

    // The level decides the options: 0 hides the group, 1 shows the attention and stop-transmit
    // controls, and 2 shows the channel names.
    const int level = kind.IsAdvancedOptions;
    ui_->gbSensorOptions->setVisible(level != 0);
    for (QWidget* control :
         {static_cast<QWidget*>(ui_->cbEnableAttSensor),
          static_cast<QWidget*>(ui_->lbXmitStopCaption), static_cast<QWidget*>(ui_->cbXmitStop)}) {
        control->setVisible(level == 1);
    }
    // With the stop-transmit list hidden, its sensor-value label is hidden too.
    if (level != 1) {
        xmitStop_->HideSensorValue();
    }
    ui_->gbChannelNames->setVisible(level == 2);
    // A single-channel sensor names its one channel.
    const bool secondName = kind.Kind != skExtendedSingle;
    ui_->lbChannel2NameCaption->setVisible(secondName);
    ui_->edChannel2Name->setVisible(secondName);
    // The tries and logging lists depend on the kind just stored.
    ApplyListsInUse();
}

bool TSensorPage::TriesInUse() const {
    // Example: with rtNone, tries are never in use. With a radio, a logging kind uses them unless
    // NoTriesKind rules the kind or device out.
    return radioType_ != rtNone && kind_.Logging && !NoTriesKind(kind_, device_);
}

QPushButton* TSensorPage::CarbelinButton() const {
    return ui_->btCarbelin;
}

TSensorPage::TListsInUse TSensorPage::ListsInUse() const {
    // -1 means a list has no selection.
    return {.TriesEnabled = TriesInUse(),
            .TransmitPeriodSelected = ui_->cbTransmitPeriod->currentIndex() >= 0,
            .LoggingListEnabled = kind_.Logging,
            .LoggingSelected = ui_->cbLoggingPeriod->currentIndex() >= 0};
}

void TSensorPage::ApplyListsInUse() {
    ui_->cbNoSensorReports->setEnabled(TriesInUse());
    ui_->lbLoggingPeriodCaption->setEnabled(kind_.Logging);
    ui_->cbLoggingPeriod->setEnabled(kind_.Logging);
}

void TSensorPage::SetOfferedRanges(int radioType, const TCodecSettings& settings) {
    // radioType_ is stored first because TriesInUse reads it in ApplyListsInUse at the end.
    radioType_ = radioType;
    transmitPeriod_->Fill(
        EntriesWithValues(TransmitPeriodTable(), OfferedTransmitPeriods(radioType, settings)));
    // Without a radio the sensor does not transmit: the longest period, not to be changed.
    const bool noRadio = radioType == rtNone;
    ui_->cbTransmitPeriod->setEnabled(!noRadio);
    if (noRadio) {
        ui_->cbTransmitPeriod->setCurrentIndex(ui_->cbTransmitPeriod->count() - 1);
    }
    loggingPeriod_->Fill(
        EntriesWithValues(LoggingPeriodTable(), OfferedLoggingPeriods(radioType, settings)));
    // The probe poll times depend on the settings only, not on the radio.
    probePollTime_->Fill(EntriesWithValues(ProbePollTimeTable(), OfferedProbePollTimes(settings)));
    tries_->Fill(TriesTable(radioType, settings.MaxNumTries));
    // Radios for which TriesWaitForAck holds get the wider list.
    ui_->cbNoSensorReports->setFixedWidth(TriesWaitForAck(radioType) ? kTriesWideWidth
                                                                     : kTriesNarrowWidth);
    // Without a radio nothing is sent, so nothing is tried again.
    if (noRadio) {
        tries_->Clear();
    }
    ApplyListsInUse();
}

void TSensorPage::ShowSetup(const TSensorSetup& setup) {
    // Nothing of a sensor shown before may stand in for a value this one does not show.
    ClearPage();
    // The kind is applied before any value, so TriesInUse, read by ShowTries, sees this sensor's
    // kind and device.
    ApplySensorKind(setup.SensorKind, setup.DeviceType);
    // A beacon's transmit period stays cleared, since its sensor group is hidden.
    if (setup.DeviceType != TDeviceType::Beacon) {
        ShowTransmitPeriod(setup.TransmitPeriod);
    }
    ShowCounterParameters(setup);
    if (NoTriesKind(setup.SensorKind, setup.DeviceType)) {
        tries_->Show(setup.NoTries, -1, {});
    } else {
        ShowTries(setup);
        ShowLoggingPeriod(setup);
    }
    channelType1_->Show(setup.TempChannel1Type,
                        IndexOfValue(ChannelTypeTable(), setup.TempChannel1Type), {});
    channelType2_->Show(setup.TempChannel2Type,
                        IndexOfValue(ChannelTypeTable(), setup.TempChannel2Type), {});
    // Advanced options stay as ClearPage left them for a kind at level 0.
    if (setup.SensorKind.IsAdvancedOptions != 0) {
        ShowAdvancedSetup(setup);
    }
}

void TSensorPage::ShowTransmitPeriod(int32_t seconds) {
    const std::vector<int32_t> values = transmitPeriod_->ItemValues();
    const int index = IndexAtOrBelow(seconds, values);
    // Example: with items 60 and 300, a stored 300 selects its item with no text. A stored 120
    // passes the index IndexAtOrBelow returns, together with FormatPeriod(120) as text.
    const bool equal = index >= 0 && values[index] == seconds;
    transmitPeriod_->Show(seconds, index,
                          equal ? QString() : QString::fromStdString(FormatPeriod(seconds)));
}

void TSensorPage::ShowTries(const TSensorSetup& setup) {
    const int index = IndexOf(tries_->ItemValues(), setup.NoTries);
    // The Digi lists count the tries after the first send.
    const int shown = TriesWaitForAck(radioType_) ? setup.NoTries - 1 : setup.NoTries;
    // The text appears only when no item matches and tries are in use.
    tries_->Show(setup.NoTries, index,
                 index < 0 && TriesInUse() ? QString::number(shown) : QString());
}

void TSensorPage::ShowLoggingPeriod(const TSensorSetup& setup) {
    // A kind without logging keeps its stored period on item 0, and ApplyListsInUse disables the
    // list.
    if (!setup.SensorKind.Logging) {
        loggingPeriod_->Show(setup.LoggingPeriod, 0, {});
        return;
    }
    const std::vector<int32_t> values = loggingPeriod_->ItemValues();
    // A stored 0 is looked up as kLoggingDisabled only when the offered list ends with that item.
    // Otherwise 0 is looked up as is and, when absent, shown as a formatted period.
    const bool endsWithDisable = !values.empty() && values.back() == kLoggingDisabled;
    const int32_t period =
        setup.LoggingPeriod == 0 && endsWithDisable ? kLoggingDisabled : setup.LoggingPeriod;
    const int index = IndexOf(values, period);
    loggingPeriod_->Show(
        setup.LoggingPeriod, index,
        index < 0 ? QString::fromStdString(FormatPeriod(setup.LoggingPeriod)) : QString());
}

void TSensorPage::ShowCounterParameters(const TSensorSetup& setup) {
    const bool counter = setup.DeviceType == TDeviceType::Counter;
    const bool beacon = setup.DeviceType == TDeviceType::Beacon;
    // Direction belongs to counters and beacons, the group timeout to counters, and power to
    // beacons. Other devices keep the ClearPage defaults.
    if (counter || beacon) {
        ui_->rbFront->setChecked(setup.CounterDirection);
        ui_->rbSide->setChecked(!setup.CounterDirection);
    }
    if (counter) {
        groupTimeout_ = setup.CounterGroupTimeout;
        // The text shown is kept with the value, so CollectCounterParameters can return the exact
        // stored double when the field is untouched. Re-reading the two-decimal text would round
        // it: 1.234 shows as 1.23.
        groupTimeoutText_ = QString::number(setup.CounterGroupTimeout, 'f', 2);
        ui_->edGroupTimeout->setText(groupTimeoutText_);
    }
    if (beacon) {
        ui_->rbHighPower->setChecked(setup.CounterPower);
        ui_->rbLowPower->setChecked(!setup.CounterPower);
    }
}

void TSensorPage::ShowAdvancedSetup(const TSensorSetup& setup) {
    const TOEMAdvSensorSetup& a = setup.AdvancedSetup;
    const int level = setup.SensorKind.IsAdvancedOptions;
    ui_->cbEnableSpeaker->setChecked(a.SpeakerEnable);
    ui_->cbEnableAttSensor->setChecked(a.AttentionEnable);
    ShowWhenSet(*displayOnTime_, a.DisplayOnTime, true);
    ShowWhenSet(*probePollTime_, a.ProbePollTime, setup.SensorKind.EngEnum1 == kProbeHumidityCode);
    ShowWhenSet(*lowBattery_, a.BatteryLow, true);
    ShowWhenSet(*xmitStop_, a.XmitStop, level == 1);
    if (level == 2) {
        channel1Name_->Show(a.ChannelName[0]);
        channel2Name_->Show(a.ChannelName[1]);
    }
}

void TSensorPage::CollectSetup(TSensorSetup& setup) const {
    // A beacon owns only direction and power; every other member of its setup returns as given.
    if (setup.DeviceType == TDeviceType::Beacon) {
        setup.CounterDirection = ui_->rbFront->isChecked();
        setup.CounterPower = ui_->rbHighPower->isChecked();
        return;
    }
    // The argument is the fallback passed to Value: the stored value for periods and channel
    // types, and 0 for tries and the advanced lists.
    setup.TransmitPeriod = transmitPeriod_->Value(setup.TransmitPeriod);
    if (setup.DeviceType == TDeviceType::Counter) {
        CollectCounterParameters(setup);
    }
    setup.NoTries = tries_->Value(0);
    setup.LoggingPeriod = loggingPeriod_->Value(setup.LoggingPeriod);
    setup.TempChannel1Type = static_cast<uint8_t>(channelType1_->Value(setup.TempChannel1Type));
    setup.TempChannel2Type = static_cast<uint8_t>(channelType2_->Value(setup.TempChannel2Type));
    if (setup.SensorKind.IsAdvancedOptions != 0) {
        CollectAdvancedSetup(setup);
    }
}

void TSensorPage::CollectCounterParameters(TSensorSetup& setup) const {
    setup.CounterDirection = ui_->rbFront->isChecked();
    const QString text = ui_->edGroupTimeout->text();
    // Unchanged text returns the exact stored value. Edited text that is not a number becomes 0.
    if (text == groupTimeoutText_) {
        setup.CounterGroupTimeout = groupTimeout_;
        return;
    }
    bool number = false;
    const double timeout = text.trimmed().toDouble(&number);
    setup.CounterGroupTimeout = number ? timeout : 0.0;
}

void TSensorPage::CollectAdvancedSetup(TSensorSetup& setup) const {
    TOEMAdvSensorSetup& a = setup.AdvancedSetup;
    a.SpeakerEnable = ui_->cbEnableSpeaker->isChecked();
    a.AttentionEnable = ui_->cbEnableAttSensor->isChecked();
    a.DisplayOnTime = static_cast<int16_t>(displayOnTime_->Value(0));
    a.ProbePollTime = static_cast<int16_t>(probePollTime_->Value(0));
    a.BatteryLow = static_cast<uint8_t>(lowBattery_->Value(0));
    // Only first-generation options show the stop-transmit level; the others keep theirs.
    a.XmitStop = static_cast<uint8_t>(xmitStop_->Value(0));
    // Channel names belong to level 2 only; other levels keep the stored names.
    if (setup.SensorKind.IsAdvancedOptions == 2) {
        a.ChannelName[0] = channel1Name_->Value();
        a.ChannelName[1] = channel2Name_->Value();
    }
}

void TSensorPage::ClearPage() {
    for (TValueListBox* list : {transmitPeriod_.get(), tries_.get(), loggingPeriod_.get(),
                                displayOnTime_.get(), probePollTime_.get(), lowBattery_.get(),
                                xmitStop_.get(), channelType1_.get(), channelType2_.get()}) {
        list->Clear();
    }
    // Front direction and high power are the blank state.
    ui_->rbFront->setChecked(true);
    ui_->rbHighPower->setChecked(true);
    // Emptied so that no earlier sensor's text can match the field and pass its timeout off as
    // unchanged.
    groupTimeoutText_.clear();
    groupTimeout_ = 0.0;
    ui_->edGroupTimeout->clear();
    ui_->cbEnableSpeaker->setChecked(false);
    ui_->cbEnableAttSensor->setChecked(false);
    channel1Name_->Clear();
    channel2Name_->Clear();
}

bool TSensorPage::FocusField(TSetupField field) {
    QWidget* control = nullptr;
    switch (field) {
        case TSetupField::TransmitPeriod:
            control = ui_->cbTransmitPeriod;
            break;
        case TSetupField::Tries:
            control = ui_->cbNoSensorReports;
            break;
        case TSetupField::LoggingPeriod:
            control = ui_->cbLoggingPeriod;
            break;
        case TSetupField::GroupTimeout:
            control = ui_->edGroupTimeout;
            break;
        case TSetupField::DisplayOnTime:
            control = ui_->cbDisplayOnTime;
            break;
        case TSetupField::ProbePollTime:
            control = ui_->cbBrandlePolltime;
            break;
        case TSetupField::BatteryLow:
            control = ui_->cbLowBattery;
            break;
        case TSetupField::XmitStop:
            control = ui_->cbXmitStop;
            break;
        // Only the first channel's name field takes the focus for ChannelName.
        case TSetupField::ChannelName:
            control = ui_->edChannel1Name;
            break;
        // A field of another page returns false so the caller can try the next page.
        default:
            return false;
    }
    control->setFocus();
    return true;
}
