/*
 * Keeps a contact channel's choices in its limit record and turns that record into sensor writes
 * and setup-section keys. ShowFromSetup keeps a copy of the shown record, and ReadIntoSetup gives
 * that copy back until UserChanged runs; after that it calls the derived page's Encode. The
 * section methods first load the stored record into a scratch setup, so Encode starts from the
 * section's own values.
 */
#include "alarms/alarm_contact_page.h"

#include <cmath>

#include "alarms/alarm_section_keys.h"
#include "codecs/sensor_update.h"

TAlarmContactPage::TAlarmContactPage(int channel, const TSensorKindInfo& kind,
                                     const TSensorSetup& windowSetup, TWarningBox warn,
                                     QWidget* parent)
    : TAlarmIOViewPage(channel, kind, std::move(warn), parent), windowSetup_(&windowSetup) {}

const TOEMAdvEngr& TAlarmContactPage::Scaling() const {
    // Channel is 1-based. Only a pointer to the window's setup is kept, so that setup must outlive
    // the page.
    return windowSetup_->AdvancedSetup.ExChannel[Channel() - 1];
}

void TAlarmContactPage::UserChanged() {
    edited_ = true;
    emit Changed();
}

void TAlarmContactPage::ReadIntoSetup(TSensorSetup& setup) const {
    TAlarmChannelInfo& record = setup.AlarmChannelInfo[Channel() - 1];
    // The target record's IONo is kept, so copying the shown record never changes the channel's
    // I/O number.
    if (hasShown_ && !edited_) {
        const int32_t ioNo = record.IONo;
        record = shown_;
        record.IONo = ioNo;
        return;
    }
    Encode(record);
}

void TAlarmContactPage::AddAlarmCommands(TCmdScript& script, int sensorVersion) const {
    // A fresh setup with only the kind set gives the write builder this page's record and nothing
    // else.
    TSensorSetup fresh;
    fresh.SensorKind = KindInfo();
    ReadIntoSetup(fresh);
    BuildScaledChannelAlarmWrite(script, Channel(), fresh, sensorVersion, Scaling());
}

void TAlarmContactPage::ShowFromSetup(const TSensorSetup& setup) {
    shown_ = setup.AlarmChannelInfo[Channel() - 1];
    hasShown_ = true;
    edited_ = false;
    ShowRecord(shown_);
}

bool TAlarmContactPage::LoadFromSetupSection(TIniFile& ini, const std::string& section) {
    TSensorSetup scratch;
    scratch.AlarmChannelInfo[Channel() - 1] = ReadSectionRecord(ini, section, Channel());
    ShowFromSetup(scratch);
    return true;
}

bool TAlarmContactPage::SaveToSetupSection(TIniFile& ini, const std::string& section) {
    // What the section holds stands for what the page cannot tell (a span without a time).
    TSensorSetup scratch;
    scratch.AlarmChannelInfo[Channel() - 1] = ReadSectionRecord(ini, section, Channel());
    ReadIntoSetup(scratch);
    return WriteSectionRecord(ini, section, Channel(), scratch.AlarmChannelInfo[Channel() - 1],
                              Scaling().Decimals);
}

bool TAlarmContactPage::SameAsSetupSection(TIniFile& ini, const std::string& section) {
    const TAlarmChannelInfo stored = ReadSectionRecord(ini, section, Channel());
    TSensorSetup scratch;
    scratch.AlarmChannelInfo[Channel() - 1] = stored;
    ReadIntoSetup(scratch);
    const TAlarmChannelInfo& page = scratch.AlarmChannelInfo[Channel() - 1];
    // The tolerance is ten units of the last decimal: with 2 decimals it is 10^(1-2) = 0.1.
    const double tolerance = std::pow(10.0, 1 - Scaling().Decimals);
    if (page.HighEnable != stored.HighEnable || page.LowEnable != stored.LowEnable) {
        return false;
    }
    // The negated <= also counts a NaN difference as unequal.
    if (page.HighEnable && (!(std::fabs(page.HighValue - stored.HighValue) <= tolerance) ||
                            page.HighSpan != stored.HighSpan)) {
        return false;
    }
    return !page.LowEnable || (std::fabs(page.LowValue - stored.LowValue) <= tolerance &&
                               page.LowSpan == stored.LowSpan);
}
