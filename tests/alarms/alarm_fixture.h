/*
 * Helpers for the alarm page tests: builders for kind info, limit records and setups, a guard that
 * restores the temperature display unit, and AlarmPageFixture. The fixture builds a page with
 * CreateAlarmPage from its own copy of the setup, shows and activates it, collects its warnings
 * and counts its ShowPageRequested and Changed signals. Tests look controls up by object name, on
 * the host page or on a channel tab, and drive them through activated signals, clicks and key
 * clicks so that the page's handlers run. Setup() hands out the copy for ReadIntoSetup.
 */
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "alarms/alarm_dual_analog.h"
#include "alarms/alarm_io_view_page.h"
#include "alarms/alarm_page_factory.h"
#include "model/engr_units.h"
#include "model/extended_io.h"

// Sets the temperature display unit for a test and puts the previous one back.
class ScopedTempUnit {
  public:
    // The previous unit is read before the change and put back by the destructor, also when an
    // ASSERT ends the test early.
    explicit ScopedTempUnit(int unit) : previous_(TempDisplayUnit()) { SetTempDisplayUnit(unit); }
    ~ScopedTempUnit() { SetTempDisplayUnit(previous_); }

  private:
    int previous_;
};

inline TSensorKindInfo Kind(int kind, int32_t eng1, int32_t eng2 = kEngrNone,
                            uint8_t advanced = 0) {
    TSensorKindInfo info;
    info.Kind = static_cast<uint8_t>(kind);
    info.EngEnum1 = eng1;
    info.EngEnum2 = eng2;
    info.IsAdvancedOptions = advanced;
    return info;
}

// ioNo defaults to 0; tests copy the page's IONo into the expected record before comparing.
inline TAlarmChannelInfo Limits(bool highOn, double high, int highSpan, bool lowOn, double low,
                                int lowSpan, int ioNo = 0) {
    TAlarmChannelInfo info;
    info.IONo = ioNo;
    info.HighEnable = highOn;
    info.HighValue = high;
    info.HighSpan = highSpan;
    info.LowEnable = lowOn;
    info.LowValue = low;
    info.LowSpan = lowSpan;
    return info;
}

// A sensor setup whose channel types and scaling the page reads.
inline TSensorSetup SetupFor(const TSensorKindInfo& kind) {
    TSensorSetup setup;
    setup.SensorKind = kind;
    return setup;
}

inline void ScaleChannel(TSensorSetup& setup, int channel, uint8_t ioType, double convScale,
                         double convOffset, int decimals, const std::string& units) {
    setup.AdvancedSetup.ExIOType[channel - 1] = ioType;
    TOEMAdvEngr& x = setup.AdvancedSetup.ExChannel[channel - 1];
    // EngrScale is 0.0001 on every channel scaled this way; only conversion scale, offset,
    // decimals and units vary.
    x.EngrScale = 0.0001;
    x.ConvScale = convScale;
    x.ConvOffset = convOffset;
    x.Decimals = decimals;
    x.Units = units;
}

// An alarm page in a shown, active window, with its warning boxes and requests recorded.
class AlarmPageFixture {
  public:
    // The setup must be complete before the page is made: the pages read its channel types.
    explicit AlarmPageFixture(const TSensorSetup& setup) : setup_(setup) {
        // The page's warning callback appends each text to warnings_ for TakeWarnings.
        page_ = CreateAlarmPage(setup_.SensorKind, setup_,
                                [this](const QString& text) { warnings_ << text; });
        // With no page made, page_ stays null: only PagePointer, Setup, TakeWarnings and the
        // counters may be used then.
        if (page_ == nullptr) {
            return;
        }
        QObject::connect(page_.get(), &TAlarmInfo::ShowPageRequested, [this] { ++showRequests_; });
        QObject::connect(page_.get(), &TAlarmInfo::Changed, [this] { ++changes_; });
        page_->show();
        // Activation lets setFocus and the key clicks of Type reach the page.
        QApplication::setActiveWindow(page_.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(page_.get()));
    }

    TAlarmInfo& Page() { return *page_; }
    TAlarmInfo* PagePointer() { return page_.get(); }
    TSensorSetup& Setup() { return setup_; }
    // Hands back the warnings gathered so far and empties the list, so each check sees only new
    // ones.
    QStringList TakeWarnings() { return std::exchange(warnings_, {}); }
    int ShowRequests() const { return showRequests_; }
    int Changes() const { return changes_; }

    QTabWidget* Tabs() { return page_->findChild<QTabWidget*>("pcAlarm"); }
    // The channel page on tab n (1 or 2).
    TAlarmIOViewPage* Channel(int n) {
        auto* host = qobject_cast<TfrmAlrmDualAnalog*>(page_.get());
        // Null when the page is not a TfrmAlrmDualAnalog; Control would then dereference it.
        return host != nullptr ? host->Page(n) : nullptr;
    }
    template <class W>
    W* Control(int channel, const char* name) {
        W* control = Channel(channel)->findChild<W*>(name);
        // EXPECT rather than ASSERT: a missing control fails the test and returns null to the
        // caller.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    template <class W>
    W* HostControl(const char* name) {
        W* control = page_->findChild<W*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Input as the user gives it.
    void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // Selecting all and deleting clears the old text, so the typed text replaces it.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void Pick(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only on a user's pick; emitting
        // it runs handlers connected to activated.
        emit list->activated(index);
    }
    void PickText(QComboBox* list, const QString& text) {
        const int index = list->findText(text);
        // ASSERT returns from PickText only; the calling test goes on after the failure.
        ASSERT_GE(index, 0) << text.toStdString();
        Pick(list, index);
    }
    void Check(QAbstractButton* box, bool checked) {
        if (box->isChecked() != checked) {
            // click rather than setChecked, so the button's click handlers run; nothing happens
            // when it already has the wanted state.
            box->click();
        }
    }

  private:
    TSensorSetup setup_;
    std::unique_ptr<TAlarmInfo> page_;
    QStringList warnings_;
    int showRequests_ = 0;
    int changes_ = 0;
};
