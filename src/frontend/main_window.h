#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/task_pump.h"
#include "engine/error_texts.h"
#include "frontend/companion_programs.h"
#include "frontend/dialogs/discover_options.h"
#include "frontend/pages/setup_page.h"
#include "frontend/pages/setup_pages.h"
#include "frontend/responsive_clock.h"
#include "frontend/user_messages.h"
#include "codecs/setup_validation.h"
#include "model/device_type.h"
#include "model/sensor_setup.h"
#include "model/setup_match.h"
#include "operations/radio_type_search.h"
#include "storage/saved_setups.h"

class IFtdiDriver;
class QAction;
class QMenu;
class QPushButton;
class TIniFile;
class TMediaUSB;
class TFindUSBTask;
class TCheckUSB;
class TModemTask;
class TCmdRespTask;
class TQuorvaneSettings;
class TSensorOperations;
class TAlarmInfo;
class TQueryOperations;
class TStatusPage;
class TInfoPage;
struct TQueryOutcome;
struct TQueryRequest;
struct TOperationObserver;
struct TStatusOutcome;
struct TInfoOutcome;
struct TScanOutcome;
struct TControlCheck;
struct TRetrieveOutcome;
struct TUpdateOutcome;
struct TToolsState;
struct TPingOutcome;
struct TContactOutcome;
struct TCycleOutcome;
struct TAdvancedToolsRequest;
enum class TPingTarget;
class TAdvancedTools;
class TfrmToolsAdvanced;
class QLabel;
class QLineEdit;

namespace Ui {
class frmMain;
}
class TMainStatusBar;
class THelpPages;
class TCloseGuard;

// What the main window is given by the program: its boxes, its help and the device backend
// chosen on the command line. CreateDriver may throw when the driver is not usable.
struct TfrmMainServices {
    using DriverFactory = std::function<std::shared_ptr<IFtdiDriver>()>;
    IUserMessages* Messages = nullptr;
    THelpPages* Help = nullptr;
    DriverFactory CreateDriver;
    TDesktopServices Desktop;
};

// Quorvane's main window. It owns, for the whole run, the serial medium, detection, the
// presence checker, the radio task and the three command tasks; the task pump's idle slot
// belongs to detection while no device is open, to nobody while a device is idle (IdleTimer
// polls its presence) and to one command task while an operation runs.
class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmMain(const TfrmMainServices& services, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Start-up failed with an error box; the program is to end without showing the window.
    bool TerminationRequested() const { return terminationRequested_; }

    // Detection's notifications and the device-lost handler.
    void OnSearchStarted();
    void OnDeviceFound(TDeviceType kind);
    void OnDeviceLost();
    // A device is there but cannot be opened: the reason in panel 0 and the log; "" when
    // that device left and the search goes on.
    void OnDeviceOpenFailed(const std::string& reason);
    // Connected and idle: the pump stops and IdleTimer polls the device once a second.
    void ResumeDevicePolling();
    void SuspendDevicePolling();
    // Panel 0 from `connected` and the device kind.
    void RefreshDeviceStatusText();
    void StopTaskPump();

    // Another start of the program asked this one to come to the front (restored when
    // minimised).
    void BringToFront();
    // A message from another process of the same user (the program's local server accepts
    // no other peer): "Quorvane StartUpdateTaskClearLog" asks for an Update.
    void OnInstanceMessage(const QByteArray& message);

    // Shows the text in an error box from the event loop, not from inside the caller (a task
    // callback), then clears panel 1.
    void PostErrorMessage(const QString& text);

    bool Connected() const { return connected_; }
    TDeviceType DeviceKind() const { return deviceKind_; }
    bool RetrieveRequired() const { return retrieveRequired_; }
    const std::string& DataFolder() const { return dataFolder_; }
    const std::string& SetupFolder() const { return setupFolder_; }
    TMainStatusBar& StatusPanels() const { return *status_; }
    const TTaskPump& Pump() const { return pump_; }
    const QTimer& IdleTimer() const { return idleTimer_; }
    // The wait before the connect-time test's next cycle; firing it starts that cycle now.
    const QTimer& ConnectCycleTimer() const;
    void ConnectCycleTimerFired();
    // The medium, for tests and the operations that talk to the sensor.
    TMediaUSB* Medium() const { return medium_.get(); }
    TModemTask* RadioTask() const { return radioTask_.get(); }
    TCmdRespTask* RetrieveTask() const { return retrieveTask_.get(); }
    TCmdRespTask* UpdateTask() const { return updateTask_.get(); }
    TCmdRespTask* ToolTask() const { return toolTask_.get(); }
    int RadioType() const { return radioType_; }
    TQuorvaneSettings* Settings() const { return settings_.get(); }
    // Attempts to reach the radio's command mode, from the settings.
    int CommandModeTries() const;

    // The Celsius or Fahrenheit menu item: the unit every temperature is shown in, stored.
    void SetTemperatureUnit(int unit);

    // Retrieve and Update (the Setup page's buttons).
    void btRetrieveClick();
    void btUpdateClick();
    // An Update once the pages passed validation; also what another process's request runs.
    void BeginUpdate();
    // Every settings control to its empty state (the first step of a Retrieve).
    void ClearSettingsPages();
    // The progress bar in panel 1: shown at 0 of count and stepped once, stepped, hidden.
    void ShowProgress(int count);
    void StepProgress();
    void HideProgress();
    // A page was edited: Save enabled, panel 2 "Modified".
    void MarkModified();
    // A Retrieve or an Update is between its start and its end (or the loss of the device).
    bool OperationRunning() const { return operation_ != TOperation::None; }
    // The setup record the pages show.
    const TSensorSetup& Setup() const { return setup_; }
    // The alarm page, when the sensor kind has one.
    TAlarmInfo* AlarmPage() const { return alarmPage_.get(); }

    // "Advanced Options...": the dialog, and on OK the lists and tabs the options decide.
    void mnAdvancedOptionsClick();
    void ApplyAdvancedOptions();
    // "More": the retrieved network extras.
    void btNetworkMoreClick();
    // "Channels" of the Network tab and of the CCX Blink Mode tab.
    void btAutoFindClick();
    void btnSelectCCXChannelMaskClick();
    void ChannelMaskChosen();
    // "Discover" of the Network tab: the destination chosen among the devices that answer.
    void btDiscoverClick();
    // The Discover window's switches from the command line, and its exchange (tests give
    // theirs).
    void SetDiscovery(const TDiscoverOptions& options, TDiscoveryFactory createExchange);

    // The four top menus together.
    void SetMenusEnabled(bool enabled);
    // The groups and controls that depend on a device.
    void SetEditingEnabled(const TEditingAllowed& allowed);

  signals:
    // Another process asked for an Update (the Update operation starts from here).
    void UpdateRequested();
    // The temperature display unit changed; shown temperatures follow it.
    void TemperatureUnitChanged();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Leaving either save button puts the device text back in panel 0.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    // Creates the medium and looks up the cable; false when the driver failed.
    bool CreateDeviceLink(const TfrmMainServices::DriverFactory& createDriver);
    void StartDetection();
    void CreateCommandTasks();
    void ApplyStartupSettings();
    bool SavedSensorSetupExists() const;
    void FormShow();
    // The pages scroll where the screen (or its scaling) leaves less room than they need.
    void ScrollWhenScreenIsSmall();
    // No larger than its screen's free area, and wholly on it.
    void KeepWithinScreen();
    void FormDestroy();
    void CloseDeviceLink();
    // Error box and end of the program; start-up stops here.
    void FailStartup(const QString& text);
    void ShowErrorMessage(const QString& text);
    void RestoreMinimized();
    void ConnectMenus();
    void ExploreFolder(const std::string& folder);
    // A help page the user asked for that could not be opened gets a warning.
    void ReportHelpOpened(bool opened);
    // Ctrl+Q, F1, F5, Ctrl+S and Ctrl+U in the menus (main_window_keys.cpp).
    void ConnectStandardKeys();
    // The help topic of the page in front; 0 for the contents.
    int HelpTopicInFront() const;
    // Closing asks about unsaved pages and waits for a running operation
    // (main_window_close.cpp).
    void CreateCloseGuard();
    // The pages as they are now count as retrieved, written or saved.
    void KeepPagesAsSaved();
    bool PagesUnsaved() const;
    // After an operation's end: the close the user asked for during it, or after Write.
    void CloseIfPendingAfterOperation();
    QString DeviceFoundText() const;
    // A device of another kind: the Setup page with its first shown tab.
    void ShowFirstSetupTab();

    // The radio type and the tabs it shows (main_window_layout.cpp).
    QAction* RadioTypeItem(int radioType) const;
    void ConnectRadioTypeMenu();
    // One of the five items of Options > RadioType.
    void OnRadioChangeClick(int radioType);
    // The lists, tabs, groups, radio task and caption for a radio type.
    void UseRadioType(int radioType);
    // The layout for the device detection found: radio type, menu, main tabs, and the
    // identity of a counter or a beacon.
    void ApplyDeviceLayout();
    // The pages laid out for a sensor kind (groups, tabs, the kind's name beside the buttons,
    // the alarm page).
    void ApplySensorIdentity(const TSensorKindInfo& kind);
    // A new alarm page for the kind in the Alarm tab (none for kinds without one).
    void RebuildAlarmPage(const TSensorKindInfo& kind);
    // Tab reaches the Setup tab's buttons after the shown page, as they stand to its right.
    void PutSetupButtonsLast();
    // The four main tabs; the first one shown comes to the front.
    void SetMainTabsVisible(bool setup, bool status, bool info, bool tools);
    // The Status page's IP settings and WLAN groups and its "Restart" (Wi-Fi radios).
    void SetStatusGroupsVisible(bool shown);
    // The Tools page's Ping, Destination Test and Test Connect Time groups.
    void SetToolGroupsVisible(bool ping, bool destinationTest, bool connectTest);
    void SelectRadioTask(int radioType);
    // Network or Radio tab by radio type; Password, CCX, ID Info and I/O Definition tabs by
    // the options and the sensor kind.
    void SetSetupTabsVisible();
    // The window's own move to a Setup tab (the Setup page comes to the front); the user's
    // moves are guarded instead: the I/O Definition tab is left only with valid ranges on
    // the channel shown, and a beacon's Sensor tab not at all.
    void ShowSetupTab(QWidget* tab);
    void ConnectSetupTabGuard();
    void OnSetupTabChanged();

    // The option dialogs (main_window_options.cpp).
    void ConnectOptionDialogs();

    // Retrieve and Update (main_window_operations.cpp).
    enum class TOperation { None, Retrieve, Update, Status, Info, Scan, Tool };
    void CreateOperations();
    // An operation's texts in panel 1 and its steps on the progress bar.
    TOperationObserver PanelObserver();
    void StartRetrieveTask();
    void StartUpdateTask();
    // The pump's idle slot goes to the task; waits keep the window painting.
    void BeginOperation(TOperation operation, TCmdRespTask& task);
    void EndOperation();
    // The end of an operation: the pump stops, the progress bar goes, the menus and (by
    // restoreControls) the controls its start disabled come back; then report shows what came
    // of it. However report ends, a step in it that throws included, panel 1 is cleared and
    // the device is polled again.
    void EndOperationWith(const std::function<void()>& restoreControls,
                          const std::function<void()>& report);
    // The device went while an operation ran: the window is usable again.
    void AbandonOperation();
    void RetrieveEnded(const TRetrieveOutcome& outcome);
    void RetrieveFinished(const TRetrieveOutcome& outcome);
    void RetrieveError(const TRetrieveOutcome& outcome);
    // A Retrieve that got no answer on the chosen radio type looks for the type the sensor
    // answers on, with identifications only (main_window_radio_search.cpp); its error box
    // then says which one answered and where to choose it, or that none did.
    bool SearchRadioType(const TRetrieveOutcome& failed);
    void TryNextRadioType();
    void RadioTypeTried(const TRetrieveOutcome& outcome);
    void EndRadioTypeSearch();
    TRadioTypeSearch radioSearch_;
    std::vector<int> radioTypesLeft_;
    // The Retrieve's error on the chosen radio type, whole and as it was shown.
    TError searchedError_;
    std::string searchedShown_;
    void UpdateEnded(const TUpdateOutcome& outcome);
    void UpdateFinished(const TUpdateOutcome& outcome);
    void UpdateError(const TUpdateOutcome& outcome);
    void OnUpdateRequested();
    // The pages' values over the window's setup record.
    TSensorSetup CollectPages() const;
    TValidationContext ValidationContext() const;
    // The first broken rule's tab, focus and warning box; false when the setup failed.
    bool ValidatePages(const TSensorSetup& setup);
    // The rules only the pages' controls can judge (passwords, the I/O ranges as typed),
    // between the option rules and the sensor's lists; false when one failed or the user
    // said No.
    bool ValidatePageControls(const TSensorSetup& setup);
    bool AcceptControlCheck(const TControlCheck& check, QWidget* tab);
    // The Password tab's values take part in an Update (sensors with a login, passwords on).
    bool PasswordsInUse() const;
    void ShowValidationFailure(const TSetupRuleFailure& failure);
    void ShowSetupOnPages();
    // Selects the saved setups equal to the pages; the pages count as modified when none is.
    void MatchTemplates();
    void ShowSensorTransmitPeriod(int seconds);
    bool NetworkTabShown() const;
    // Retrieve, Update and the network buttons that start exchanges.
    void SetOperationButtonsEnabled(bool enabled);
    // Retrieve, Update and the Network tab's "More", "Channels" and "Find Networks" as an
    // operation's start or end leaves them.
    struct TOperationControls {
        bool Retrieve = false;
        bool Update = false;
        bool NetworkTools = false;  // "Channels" and "Find Networks"
        bool MoreShown = false;     // "More"
    };
    void SetOperationControls(const TOperationControls& controls);
    // Retrieve, Update, "Channels" and "Find Networks" as the end of an operation on the
    // Setup page leaves them (only while the device is there), with or without "More".
    std::function<void()> RestoreOperationControls(bool moreShown);
    // The explained error in its box after the warning beep; writtenSoFar: what a failed
    // Update had written, shown after the error.
    void ShowTaskErrorBox(const TError& error, const std::string& shown,
                          const std::string& writtenSoFar = "");

    // Status, Info and Find Networks on the tool task (main_window_queries.cpp).
    void CreateQueries();
    void btStatusGetClick();
    void btStatusRebootClick();
    void btInfoGetClick();
    void btSSIDGetClick();
    void StartStatus(bool restart);
    // What a query needs of the window: device, radio, settings, the report's folder.
    TQueryRequest QueryRequest();
    void StatusEnded(const TStatusOutcome& outcome);
    void InfoEnded(const TInfoOutcome& outcome);
    // The end of a Status or an Info: its results shown (showResults) on its page, brought to
    // the front, or its error in a box; the menus and its page's buttons (restoreControls) on
    // again and the device polled.
    void QueryEnded(const TQueryOutcome& outcome, QWidget* page,
                    const std::function<void()>& restoreControls,
                    const std::function<void()>& showResults);
    void ScanEnded(const TScanOutcome& outcome);
    // The user moved to another main page: Status and Info are asked at once.
    void pcMainChange();
    // The window's own move to a main page (starts no query).
    void ShowMainPage(QWidget* page);
    // Panel 1 reads the text while the beep sounds and the box is up, then it is cleared.
    void ShowOutcomeBox(const char* panelText, TBeep beep,
                        void (IUserMessages::*box)(QWidget*, const QString&),
                        const std::string& text);
    // A warning box when the history misses the operation (see HistoryWarning).
    void ShowHistoryWarning(const char* operation, bool configured,
                            const std::string& historyError);

    // Saved sensor and network setups (main_window_templates.cpp).
    void ConnectTemplates();
    TSavedSetupContext SavedSetupContext();
    TSetupMatchContext MatchContext(TIniFile& file, const std::string& name);
    // Refills both lists and Delete menus (sensor setups of the device kind and radio type
    // only, when byDeviceKind) and loads the device kind's last template.
    void ReloadSetupLists(bool byDeviceKind);
    void ReloadNetworkSetups();
    int TemplateIndex(const std::string& name) const;
    void RebuildDeleteSensorMenu();
    void RebuildDeleteNetworkMenu();
    void RebuildDeleteMenu(QMenu& menu, const std::vector<std::string>& names,
                           void (TfrmMain::*remove)(const std::string&));
    // The saved setup's identity, values and alarm keys onto the pages.
    bool LoadSensorSetup(const std::string& name);
    void cbTemplateSelect(int index);
    void cbNetworkTemplateSelect(int index);
    void FileSave1Execute();
    void sbSaveNetworkClick();
    void FileNew1Execute();
    // An empty or unusable name is refused with a warning on its tab, the box focused.
    bool AcceptSetupName(const std::string& name, bool sensorSetup, const char* emptyText,
                         QWidget* tab, QWidget* focus);
    void SaveTemplateAtShutdown();
    void DeleteSensorSetup(const std::string& name);
    void DeleteNetworkSetup(const std::string& name);
    bool ConfirmDelete(const std::string& name, bool inUse);
    // The index of the first saved setup equal to the pages, or -1.
    int FindMatchingSensorSetup();
    int FindMatchingNetworkSetup();
    void SelectMatchingNetworkSetup();
    // What differs between the pages and the sensor as read or a saved setup
    // (main_window_compare.cpp).
    void mnCompareClick();
    // Companion programs get the cable while they run (main_window_companions.cpp).
    void ConnectCompanionPrograms();
    void btCarbelinClick();
    void btRadioCfgUtilityClick();
    // The Radio tab's button names what it will do: start XCTU or open its download page.
    void RefreshRadioUtilityCaption();
    // A CO2 element and Carbelin installed.
    bool CarbelinOffered(const TSensorKindInfo& kind) const;
    // Releases the cable, runs the program with the window disabled, then searches for the
    // cable again; the button shows "Executing..." meanwhile.
    void RunCompanionProgram(const std::string& path, QPushButton& button, const QString& caption);
    bool OpenDesktopUrl(const QUrl& url);
    // The Tools page and the Advanced Tools dialog (main_window_tools.cpp).
    void CreateTools();
    TPingTarget PingTarget() const;
    QLineEdit* DestinationField() const;
    bool ToolTaskBusy() const;
    void FocusDestination();
    void dbDestinationChange();
    // Ping, Ping From This PC, Contact Destination Host, Start and Advanced.
    void SetToolButtonsEnabled(bool enabled);
    void tbToolsEnter();
    void tbToolsExit();
    void btPingClick();
    // A ping or the destination test on the tool task, the menus and tool buttons off meanwhile.
    void BeginToolQuery(const std::function<void()>& start);
    // Its end: the menus and tool buttons on, then the result shown (showResult) or the
    // explained error in its box, and the device polled.
    void ToolQueryEnded(const TError& taskError, const std::string& error,
                        const std::function<void()>& showResult);
    void PingEnded(const TPingOutcome& outcome);
    void btPingFromPCClick();
    void btContactDestClick();
    void ContactEnded(const TContactOutcome& outcome);
    void ResetConnectTestDisplay();
    std::vector<QLabel*> ConnectTestLabels() const;
    void btnStartConnectTestClick();
    void StartConnectCycle(bool newCycle);
    void ScheduleConnectCycle(int delayMs, bool newCycle);
    void ConnectCycleEnded(const TCycleOutcome& outcome);
    void StopConnectTest();
    TAdvancedToolsRequest AdvancedToolsRequest();
    void btnAdvancedClick();
    bool AdvancedToolAllowed();
    // Runs a maintenance command to its end with a busy cursor, the dialog's tools off.
    std::string RunAdvancedCommand(TfrmToolsAdvanced& dialog, const QString& panelText,
                                   const std::function<std::string()>& command);
    void ShowAdvancedResult(const std::string& error, const QString& success);
    void RunConfirmedCommand(TfrmToolsAdvanced& dialog, const QString& question,
                             const QString& panelText, const std::function<TError()>& command,
                             const QString& success);
    void ResetBaudRate(TfrmToolsAdvanced& dialog);
    void ResetRadio(TfrmToolsAdvanced& dialog);
    void ClearLogBuffer(TfrmToolsAdvanced& dialog);
    void CalibrateRtdChannel(TfrmToolsAdvanced& dialog);
    void CalibrateProximitySensor(TfrmToolsAdvanced& dialog);
    void AdjustContrast(TfrmToolsAdvanced& dialog);
    void SetNumberOfChannels(TfrmToolsAdvanced& dialog);
    // "Send CCX Blink Mode Packet" and the hidden service variants.
    void btTestCCXClick(bool serviceVariant);

    std::unique_ptr<Ui::frmMain> ui_;
    TSetupPages pages_;
    TMainStatusBar* status_ = nullptr;
    IUserMessages& messages_;
    THelpPages& help_;
    TTaskPump pump_;
    QTimer idleTimer_;
    TfrmMainServices::DriverFactory createDriver_;
    TDesktopServices desktop_;
    TDiscoverOptions discoverOptions_;
    TDiscoveryFactory createDiscovery_ = MakeDiscoveryExchange;

    std::unique_ptr<TQuorvaneSettings> settings_;

    std::shared_ptr<IFtdiDriver> driver_;
    std::unique_ptr<TMediaUSB> medium_;
    std::unique_ptr<TFindUSBTask> findTask_;
    std::unique_ptr<TCheckUSB> checkUSB_;
    std::unique_ptr<TModemTask> radioTask_;
    std::unique_ptr<TCmdRespTask> retrieveTask_;
    std::unique_ptr<TCmdRespTask> updateTask_;
    std::unique_ptr<TCmdRespTask> toolTask_;
    std::unique_ptr<TSensorOperations> operations_;
    std::unique_ptr<TQueryOperations> queries_;
    std::unique_ptr<TToolsState> tools_;
    std::unique_ptr<TCloseGuard> closeGuard_;
    // The pages as last retrieved, written, saved or loaded from a saved setup.
    std::optional<TSensorSetup> keptPages_;
    // Hosted in the Alarm tab's panel; replaced when a sensor of another kind is laid out.
    std::unique_ptr<TAlarmInfo> alarmPage_;
    // Hosted in the Status and Info tabs, which own them.
    TStatusPage* statusPage_ = nullptr;
    TInfoPage* infoPage_ = nullptr;
    bool showingMainPage_ = false;
    TResponsiveClock responsiveClock_;
    TOperation operation_ = TOperation::None;
    // The device kind the running operation started with (detection forgets it on a loss).
    TDeviceType operationDevice_ = TDeviceType::None;
    TSensorSetup setup_;
    // The setup as the last Retrieve read it, while the pages still show that sensor: values
    // equal to it pass the list rules, so an Update without edits writes back what was read.
    std::optional<TSensorSetup> asRead_;
    // The saved sensor setups cbTemplate lists, in its order, and the device kind the lists
    // were built for.
    std::vector<TSensorSetupEntry> templates_;
    TDeviceType setupListsKind_ = TDeviceType::None;
    // The sensor the last identification found (the pages are laid out for its kind).
    TSensorKindInfo sensorKind_;
    bool ccxSupported_ = false;
    // The Setup tab on display, and whether a change of it is the user's (guarded).
    QWidget* shownSetupTab_ = nullptr;
    bool guardSetupTabs_ = true;

    bool terminationRequested_ = false;
    bool shown_ = false;
    // No size was kept from an earlier run: the first show sizes the window from its pages.
    bool sizeFromContent_ = false;
    bool outputLogReady_ = false;
    bool connected_ = false;
    bool retrieveRequired_ = false;
    TDeviceType deviceKind_ = TDeviceType::None;
    TDeviceType previousDeviceKind_ = TDeviceType::None;
    int radioType_ = 1;
    std::string dataFolder_;
    std::string setupFolder_;
};
