#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/task_pump.h"
#include "element/element_operation.h"
#include "element/element_records.h"
#include "engine/error_texts.h"
#include "frontend/help_pages.h"
#include "frontend/responsive_clock.h"
#include "frontend/user_messages.h"
#include "model/device_type.h"

class IFtdiDriver;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TAboutWindow;
class TAdjustmentsPage;
class TCalibrationPage;
class TMainStatusBar;
class TMediaUSB;
class TFindUSBTask;
class TCheckUSB;
class TCarbelinSettings;
class TElementCmdRespTask;
class TExWifiModemTask;
class TReadingsCollection;
class TReadingsPage;
struct TPageCheck;

namespace carbelin {

struct TfrmMainServices {
    using DriverFactory = std::function<std::shared_ptr<IFtdiDriver>()>;
    // The file the readings are saved to; empty when the user cancelled.
    using SaveFileChooser = std::function<QString(QWidget* owner, const QString& proposed)>;
    // The name for a new adjustment set; empty when the user cancelled.
    using NameAsker = std::function<QString(QWidget* owner)>;
    IUserMessages* Messages = nullptr;
    DriverFactory CreateDriver;
    SaveFileChooser ChooseSaveFile;
    NameAsker AskSetName;
    THelpPages::Opener OpenUrl;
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
    bool OperationRunning() const { return !operationName_.empty(); }
    bool ReadingsRunning() const { return readingsRunning_; }
    bool AdjustModified() const { return adjustModified_; }
    const std::string& DataFolder() const { return dataFolder_; }
    const std::string& SetupFolder() const { return setupFolder_; }
    QString PanelText(int panel) const;
    int SplashTimeMs() const;
    const TReadingsCollection& Readings() const { return *readings_; }
    TReadingsPage& ReadingsPage() const { return *readingsPage_; }
    // Tests stop it and tick by hand in virtual time.
    QTimer& ReadingsTimer() { return readingsTimer_; }

    void OnSearchStarted();
    void OnDeviceFound(TDeviceType kind);
    void OnDeviceLost();
    void ResumeDevicePolling();
    void SuspendDevicePolling();
    void SetMenusEnabled(bool enabled);
    void BringToFront();

    // Readings (Start, Stop, Clear, the readings timer's tick, Save).
    void StartReadings(bool resume);
    void StopReadings(bool closePassThrough);
    void ResetReadings();
    void ReadingsTimerTick();
    void SaveReadings();

    // The operations' buttons (asking first when readings run).
    void btAdjustRetrieveClick();
    void btAdjustUpdateClick();
    void btCalibrateClick();
    void btCalibRetrieveClick();
    void btInfoGetClick();

    // File > New and the adjustment sets.
    void ResetAdjustmentsPage();
    void RebuildAdjustmentSetMenus();
    void OpenAdjustmentSet(const QString& name);
    void SaveAdjustmentSet(const QString& name);
    void SaveNewAdjustmentSet();
    void DeleteAdjustmentSet(const QString& name);

    static constexpr const char* kProductVersion = "1.0Z";

  protected:
    void showEvent(QShowEvent* event) override;
    // Closing with readings not yet saved asks first.
    void closeEvent(QCloseEvent* event) override;

  private:
    // One element operation: its names and texts, its script, what its success decodes.
    struct TOperation {
        std::string Name;
        QString Status;
        TElementScriptBuilder Build;
        // An update's check of its result before its record is written.
        std::function<std::string(const std::vector<std::string>& replies)> ResultCheck;
        bool QueryRadio = false;
        // Steps that the progress bar does not count (the pass-through's opening and close).
        int UncountedSteps = 1;
        std::function<void(bool)> EnableButtons;
        // The success path's decoding and display; an error text takes the error path.
        std::function<std::string()> Decode;
        QString DoneStatus;
        QString DoneMessage;
        // Readings this operation suspended, resumed after its success.
        bool ResumeReadings = false;
        // In place of the success path above (the readings' start).
        std::function<void()> Finished;
    };
    static constexpr const char* kReadingsOperation = "Readings";

    void BuildControls();
    void BuildMenus();
    void FormCreate();
    void FormShow();
    void ResetAllPages();
    bool CreateDeviceLink(const TfrmMainServices::DriverFactory& createDriver);
    void FailStartup(const QString& text);
    void ExploreFolder(const std::string& folder);
    void StartDetection();
    void PageChanging(int index);
    void PageChanged(int index);
    // File > New, Open, Save, Delete and Rename belong to the Adjustments page.
    void EnableAdjustmentSetMenus(bool enabled);
    void UpdateModifiedPanel(bool show);
    void SetAdjustModified(bool modified);
    void ShowHelpContext();

    void RunOperation(TOperation operation);
    void StartPump();
    void StopElementTask();
    void OperationFailed(const TError& error, bool stopTask);
    void ShowFailure(const std::string& name, const TError& error);
    void OperationSucceeded();
    void FinishOperationUi();
    void InfoRetrieve(bool askFirst);
    void AdjustRetrieve(bool askFirst);
    void SuspendReadings();
    bool ShowCheck(const TPageCheck& check, QWidget* page);
    bool ValidateAdjustments(bool update);
    bool ValidateCalibration();
    TAdjustParms ReadAdjustParms() const;
    // Saves the page as the named set and says so; false (and why) when it could not.
    bool StoreAdjustmentSet(const QString& name);
    // True when no reading would be lost, or the user agreed to lose the unsaved ones.
    bool ConfirmDiscardReadings();
    void ReadingsStarted();
    void ShowReading();
    void ReadingsFailed(const std::string& error);
    // The readings' clock: the wall-clock time at start-up moved on by the program's clock,
    // so that readings in virtual time get virtual times.
    TElementDateTime Now() const;

    IUserMessages& messages_;
    TfrmMainServices services_;
    TTaskPump pump_;
    QTimer idleTimer_;
    QTimer readingsTimer_;
    TResponsiveClock responsiveClock_;
    THelpPages help_;

    std::unique_ptr<TCarbelinSettings> settings_;
    std::shared_ptr<IFtdiDriver> driver_;
    std::unique_ptr<TMediaUSB> medium_;
    std::unique_ptr<TFindUSBTask> findTask_;
    std::unique_ptr<TCheckUSB> checkUSB_;
    std::unique_ptr<TExWifiModemTask> radioTask_;
    std::unique_ptr<TElementCmdRespTask> elementTask_;
    std::unique_ptr<TReadingsCollection> readings_;

    QTabWidget* pcMain_ = nullptr;
    TReadingsPage* readingsPage_ = nullptr;
    TAdjustmentsPage* adjustmentsPage_ = nullptr;
    TCalibrationPage* calibrationPage_ = nullptr;
    QWidget* tsInfo_ = nullptr;
    QLineEdit* edSensorSerialNumber_ = nullptr;
    QLineEdit* edSensorFWVer_ = nullptr;
    QLineEdit* edRadioFWVer_ = nullptr;
    QLineEdit* edElementFWVer_ = nullptr;
    QPushButton* btInfoGet_ = nullptr;
    TMainStatusBar* status_ = nullptr;
    TAboutWindow* about_ = nullptr;
    QMenu* mnFile_ = nullptr;
    QAction* mnNew_ = nullptr;
    QMenu* mnOpen_ = nullptr;
    QMenu* mnSave_ = nullptr;
    QMenu* mnDelete_ = nullptr;
    QMenu* mnRename_ = nullptr;
    QAction* mnExploreData_ = nullptr;
    QAction* mnExploreSetup_ = nullptr;

    std::string dataFolder_;
    std::string setupFolder_;
    bool terminationRequested_ = false;
    bool shown_ = false;
    bool connected_ = false;
    bool readingsRunning_ = false;
    bool adjustModified_ = false;
    int previousPage_ = 0;
    bool revertingPage_ = false;
    TOperation operation_;
    std::string operationName_;
    TDeviceType deviceKind_ = TDeviceType::None;
    TAdjustParms adjustParms_;
    TSensCalibInfo adjustRecord_;
    TSensCalibInfo calibRecord_;
    TCalibCommand calibCommand_;
    TInfoParms info_;
    TElementDateTime startWallTime_ = 0.0;
    int64_t startClockMs_ = 0;
};

}  // namespace carbelin
