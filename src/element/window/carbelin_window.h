#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/task_pump.h"
#include "element/element_records.h"
#include "frontend/user_messages.h"
#include "model/device_type.h"

class IFtdiDriver;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TMediaUSB;
class TFindUSBTask;
class TCheckUSB;
class TCarbelinSettings;
class TElementCmdRespTask;
class TExWifiModemTask;
class TSerialBuffer;

namespace carbelin {

struct TfrmMainServices {
    using DriverFactory = std::function<std::shared_ptr<IFtdiDriver>()>;
    IUserMessages* Messages = nullptr;
    DriverFactory CreateDriver;
};

// Carbelin's main window: detection of the programmer cable, the element task over it and
// the pages of the element operations.
class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmMain(const TfrmMainServices& services, QWidget* parent = nullptr);
    ~TfrmMain() override;

    bool TerminationRequested() const { return terminationRequested_; }
    bool Connected() const { return connected_; }
    TDeviceType DeviceKind() const { return deviceKind_; }
    bool OperationRunning() const { return operationRunning_; }
    const std::string& DataFolder() const { return dataFolder_; }
    const std::string& SetupFolder() const { return setupFolder_; }
    QString PanelText(int panel) const;

    void OnSearchStarted();
    void OnDeviceFound(TDeviceType kind);
    void OnDeviceLost();
    void ResumeDevicePolling();
    void SuspendDevicePolling();
    void SetMenusEnabled(bool enabled);
    void BringToFront();

    // The Info page's "Get".
    void btInfoGetClick();

    static constexpr const char* kProductVersion = "1.0Z";

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    void FormCreate();
    void FormShow();
    bool CreateDeviceLink(const TfrmMainServices::DriverFactory& createDriver);
    void FailStartup(const QString& text);
    void ExploreFolder(const std::string& folder);
    void StartDetection();
    void pcMainChange();

    void BeginOperation(const std::string& name, const QString& statusText);
    void EndOperation();
    void InfoEnded(const std::string& error);
    void ShowTaskError(const std::string& error);

    IUserMessages& messages_;
    TfrmMainServices::DriverFactory createDriver_;
    TTaskPump pump_;
    QTimer idleTimer_;

    std::unique_ptr<TCarbelinSettings> settings_;
    std::shared_ptr<IFtdiDriver> driver_;
    std::unique_ptr<TMediaUSB> medium_;
    std::unique_ptr<TFindUSBTask> findTask_;
    std::unique_ptr<TCheckUSB> checkUSB_;
    std::unique_ptr<TExWifiModemTask> radioTask_;
    std::unique_ptr<TElementCmdRespTask> elementTask_;
    std::unique_ptr<TSerialBuffer> lineBuffer_;

    QTabWidget* pcMain_ = nullptr;
    QWidget* tsInfo_ = nullptr;
    QLineEdit* edSensorSerialNumber_ = nullptr;
    QLineEdit* edSensorFWVer_ = nullptr;
    QLineEdit* edRadioFWVer_ = nullptr;
    QLineEdit* edElementFWVer_ = nullptr;
    QPushButton* btInfoGet_ = nullptr;
    QLabel* panels_[3] = {nullptr, nullptr, nullptr};
    QAction* mnExploreData_ = nullptr;
    QAction* mnExploreSetup_ = nullptr;

    std::string dataFolder_;
    std::string setupFolder_;
    bool terminationRequested_ = false;
    bool shown_ = false;
    bool connected_ = false;
    bool operationRunning_ = false;
    std::string operationName_;
    TDeviceType deviceKind_ = TDeviceType::None;
    TInfoParms info_;
};

}  // namespace carbelin
