#pragma once

#include <QString>
#include <initializer_list>
#include <memory>

#include "frontend/pages/sensor_text.h"
#include "frontend/pages/setup_page.h"
#include "frontend/pages/value_list_box.h"
#include "codecs/codec_settings.h"

class QGroupBox;
class QPushButton;
namespace Ui {
class SensorPage;
}

// The lists of the Sensor tab that show the sensor's own value beside them.
enum class TSensorValueLabel {
    Tries,
    LoggingPeriod,
    DisplayOnTime,
    ProbePollTime,
    LowBattery,
    XmitStop
};

// The Sensor tab: periods, tries, channel types, counter parameters, options, channel names.
class TSensorPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TSensorPage(QWidget* parent = nullptr);
    ~TSensorPage() override;

    // Fills the lists with what the radio type and the settings offer; each list keeps the
    // value it last showed.
    void SetOfferedRanges(int radioType, const TCodecSettings& settings);

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;

    // Hides the sensor values beside these lists (they are no longer what the sensor holds).
    void HideSensorValues(std::initializer_list<TSensorValueLabel> labels);

    // Every group of the page follows the editing state (a device is there to edit for).
    void SetEditingEnabled(bool edit);
    // The groups the sensor kind and the device have (channel types, counter parameters,
    // options, channel names) and the lists that apply to them; also done by ShowSetup.
    void ApplySensorKind(const TSensorKindInfo& kind, TDeviceType device);

    // Which of the lists that a saved setup is matched by are offered and chosen.
    struct TListsInUse {
        bool TriesEnabled = false;
        bool TransmitPeriodSelected = false;
        bool LoggingListEnabled = false;
        bool LoggingSelected = false;
    };
    TListsInUse ListsInUse() const;
    // "Start Carbelin", for sensors with a CO2 element (hidden until the window shows it).
    QPushButton* CarbelinButton() const;

  private:
    // Tries and logging period apply by kind, device and radio type.
    bool TriesInUse() const;
    void ApplyListsInUse();
    void ShowTransmitPeriod(int32_t seconds);
    void ShowTries(const TSensorSetup& setup);
    void ShowLoggingPeriod(const TSensorSetup& setup);
    void ShowAdvancedSetup(const TSensorSetup& setup);
    void CollectAdvancedSetup(TSensorSetup& setup) const;
    void ShowCounterParameters(const TSensorSetup& setup);
    void CollectCounterParameters(TSensorSetup& setup) const;

    std::unique_ptr<Ui::SensorPage> ui_;
    int radioType_ = 0;
    TSensorKindInfo kind_;
    TDeviceType device_ = TDeviceType::UsbProgrammer;
    std::unique_ptr<TValueListBox> transmitPeriod_;
    std::unique_ptr<TValueListBox> tries_;
    std::unique_ptr<TValueListBox> loggingPeriod_;
    std::unique_ptr<TValueListBox> displayOnTime_;
    std::unique_ptr<TValueListBox> probePollTime_;
    std::unique_ptr<TValueListBox> lowBattery_;
    std::unique_ptr<TValueListBox> xmitStop_;
    std::unique_ptr<TValueListBox> channelType1_;
    std::unique_ptr<TValueListBox> channelType2_;
    std::unique_ptr<TSensorTextField> channel1Name_;
    std::unique_ptr<TSensorTextField> channel2Name_;
    // The group time-out as shown (two decimals) and as read, which an unedited field
    // gives back at full resolution.
    QString groupTimeoutText_;
    double groupTimeout_ = 0.0;
};
