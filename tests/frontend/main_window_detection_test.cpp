// Detection as the window shows it: searching, found, lost and found again, the pump's
// states, the driver failing at start-up, and the shutdown that closes the medium.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTabWidget>
#include <cerrno>
#include <stdexcept>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/temp_folder.h"
#include "device/device_ids.h"
#include "frontend/status_bar.h"
#include "wait.h"
#include "window_fixture.h"

namespace {

// Panel 0's exact text while the window searches for a device; the tests compare against it word
// for word, so any change to the window's wording must be made here too.
const QString kLooking = "Looking for Sensor or USB Programmer...";

// Every text panel 0 shows from now on.
class PanelZeroRecorder {
  public:
    // Only changes emitted after construction are recorded, so a text set earlier is not in Texts.
    // The status bar is the connection's context object, so the connection ends when the status
    // bar is destroyed.
    explicit PanelZeroRecorder(TfrmMain& window) {
        QObject::connect(&window.StatusPanels(), &TMainStatusBar::PanelTextChanged,
                         &window.StatusPanels(), [this](int panel, const QString& text) {
                             // Panels 1 and 2 also emit this signal; they are ignored here.
                             if (panel == 0) {
                                 Texts << text;
                             }
                         });
    }
    // Appended in emission order with nothing merged, so a text emitted twice appears twice.
    QStringList Texts;
};

int PlugIn(TVirtualFtdiDriver& driver, TDeviceType kind) {
    // Returns the driver's handle for the new cable; Pull, IsOpen and RefuseOpen take this handle
    // later.
    return driver.PlugIn(std::string(DeviceSerialNumber(kind)), nullptr);
}

TEST(MainWindowDetection, MissingCableKeepsSearchingWithoutAnError) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Show();
    ASSERT_TRUE(WaitFor([&] { return window.StatusPanels().PanelText(0) == kLooking; }));
    // The predicate is never true, so this waits the full 300 and then returns false, which is
    // ignored. It gives detection time to run before the checks below.
    WaitFor([] { return false; }, 300);

    EXPECT_EQ(window.StatusPanels().PanelText(0), kLooking);
    EXPECT_FALSE(window.Connected());
    // While searching, the pump's idle handler and process timer drive detection and the window's
    // own idle timer is off; the found case below reverses all three.
    EXPECT_TRUE(window.Pump().HasIdleHandler());
    EXPECT_TRUE(window.Pump().ProcTimerEnabled());
    EXPECT_FALSE(window.IdleTimer().isActive());
    EXPECT_FALSE(window.findChild<QPushButton*>("btRetrieve")->isEnabled());
    // A missing cable is an ordinary state, not an error, so no box may appear.
    EXPECT_TRUE(fixture.Messages.Shown.isEmpty());
}

TEST(MainWindowDetection, FoundLostAndFoundAgainWithThePumpStates) {
    WindowFixture fixture;
    // The cable is plugged in before the window exists, so the very first search finds it.
    const int cable = PlugIn(*fixture.Driver, TDeviceType::UsbProgrammer);
    // Create does not show the window, so the recorder and the tab choices below are in place
    // before detection starts (it starts at show below), and the recorder catches the first
    // kLooking.
    TfrmMain& window = fixture.Create();
    PanelZeroRecorder panel(window);
    // A device of a new kind brings the Setup page forward.
    window.findChild<QTabWidget*>("pcMain")->setCurrentIndex(2);
    window.findChild<QTabWidget*>("pcSetup")->setCurrentIndex(3);
    window.show();

    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    EXPECT_EQ(window.DeviceKind(), TDeviceType::UsbProgrammer);
    EXPECT_FALSE(window.Pump().HasIdleHandler());
    EXPECT_FALSE(window.Pump().ProcTimerEnabled());
    // Once a device is found, the pump stops and the window's 1000 ms idle timer takes over
    // presence polling.
    EXPECT_TRUE(window.IdleTimer().isActive());
    EXPECT_EQ(window.IdleTimer().interval(), 1000);
    EXPECT_TRUE(window.findChild<QPushButton*>("btRetrieve")->isEnabled());
    EXPECT_TRUE(fixture.Driver->IsOpen(cable));

    EXPECT_EQ(window.findChild<QTabWidget*>("pcMain")->currentWidget()->objectName(), "tbSetup");
    EXPECT_EQ(window.findChild<QTabWidget*>("pcSetup")->currentWidget()->objectName(), "tsNetwork");

    fixture.Driver->Pull(cable);
    // Waits for four texts (kLooking, Found, Disconnected, kLooking) rather than for Connected()
    // to turn false, so the search has restarted before the pump states are checked.
    ASSERT_TRUE(WaitFor([&] { return panel.Texts.size() >= 4; }));
    EXPECT_FALSE(window.Connected());
    EXPECT_TRUE(window.Pump().HasIdleHandler());
    EXPECT_TRUE(window.Pump().ProcTimerEnabled());
    EXPECT_FALSE(window.IdleTimer().isActive());
    EXPECT_FALSE(window.findChild<QPushButton*>("btRetrieve")->isEnabled());

    // Plugging in again gives a new handle, and that handle is the one that must be open.
    const int again = PlugIn(*fixture.Driver, TDeviceType::UsbProgrammer);
    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    EXPECT_TRUE(fixture.Driver->IsOpen(again));
    EXPECT_EQ(panel.Texts,
              QStringList({kLooking, "Found USB Programmer", "USB Programmer Disconnected",
                           kLooking, "Found USB Programmer"}));
    EXPECT_TRUE(fixture.Messages.Shown.isEmpty());
}

size_t Occurrences(const std::string& text, const std::string& part) {
    // Matches may overlap because the next search starts one character after the last match. For
    // example, "abab" with "ab" finds 0, then 2, then npos, giving 2. An empty part gives
    // text.size() + 1.
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(MainWindowDetection, APortThatCannotBeOpenedIsNotFoundAndTheReasonIsSaidOnce) {
    // The text expected both in panel 0 and in the log when opening /dev/ttyUSB0 fails with
    // EACCES.
    const QString denied =
        "Permission denied on /dev/ttyUSB0: add yourself to the dialout group, then log in again";
    // Declared before the fixture, so the window is destroyed before ScopedClock gives up the
    // clock. The waits below read this clock's program time.
    VirtualClock clock;
    ScopedClock scopedClock(clock);
    WindowFixture fixture;
    const int cable = PlugIn(*fixture.Driver, TDeviceType::UsbProgrammer);
    // The cable is present, but every attempt to open it fails with EACCES on this path.
    fixture.Driver->RefuseOpen(cable, "/dev/ttyUSB0", EACCES);
    TfrmMain& window = fixture.Create();
    PanelZeroRecorder panel(window);
    window.show();

    // Five seconds of the program's time: far beyond the one-second presence poll.
    ASSERT_TRUE(WaitFor([&] { return clock.NowMs() >= 5000; }));
    EXPECT_FALSE(window.Connected());
    // Only two texts in five seconds: the reason is shown once rather than once per poll, and
    // nothing is reported as found.
    EXPECT_EQ(panel.Texts, QStringList({kLooking, denied}));
    std::string log = TempFolder::Read(fixture.DataFolder() + "/OutputLog.txt");
    EXPECT_EQ(Occurrences(log, denied.toStdString()), 1u) << log;
    EXPECT_EQ(log.find("Found USB Programmer"), std::string::npos) << log;
    // Leaving a save button keeps the reason.
    QEvent leave(QEvent::Leave);
    // Leaving a save button refreshes panel 0 (see the last leave test), and here that refresh
    // must restore the reason, not kLooking.
    QApplication::sendEvent(window.findChild<QWidget*>("sbSaveSettings"), &leave);
    EXPECT_EQ(window.StatusPanels().PanelText(0), denied);
    panel.Texts.clear();

    // The cable leaves: searching again; it comes back usable: found.
    fixture.Driver->Pull(cable);
    ASSERT_TRUE(WaitFor([&] { return window.StatusPanels().PanelText(0) == kLooking; }));
    // A fresh cable with no refusal set, so this one can be opened.
    PlugIn(*fixture.Driver, TDeviceType::UsbProgrammer);
    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    EXPECT_EQ(panel.Texts, QStringList({kLooking, "Found USB Programmer"}));
    log = TempFolder::Read(fixture.DataFolder() + "/OutputLog.txt");
    // Still exactly once: recovering does not log the reason again.
    EXPECT_EQ(Occurrences(log, denied.toStdString()), 1u) << log;
    EXPECT_TRUE(fixture.Messages.Shown.isEmpty());
}

// A cable that another program holds, by its lock (another quorvane-cli) or by reading the
// port without one (a terminal program), is no lost cable: the status bar names the holder,
// the window stays searching, and takes the cable once it is let go.
TEST(MainWindowDetection, ACableInUseNamesItsHolderUntilItIsLetGo) {
    // locked chooses how the cable is held: through the holder's lock (SetOpenedElsewhere) or
    // through a refused open that names the holder (RefuseOpen). said is the status text expected
    // for that holder.
    const struct {
        const char* what;
        bool locked;
        TOpenFailure holder;
        QString said;
    } cases[] = {
        {"another quorvane-cli",
         true,
         {.Path = "/dev/ttyUSB0",
          .SystemError = EBUSY,
          .HolderProgram = "quorvane-cli",
          .HolderPid = 4242},
         "Device busy on /dev/ttyUSB0: in use by quorvane-cli (process 4242)"},
        {"a terminal program without a lock",
         false,
         {.Path = "/dev/ttyUSB0", .SystemError = EBUSY, .HolderProgram = "cat", .HolderPid = 77},
         "Device busy on /dev/ttyUSB0: in use by cat (process 77)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualClock clock;
        ScopedClock scopedClock(clock);
        WindowFixture fixture;
        const int cable = PlugIn(*fixture.Driver, TDeviceType::UsbProgrammer);
        if (c.locked) {
            fixture.Driver->SetOpenedElsewhere(cable, true, c.holder);
        } else {
            fixture.Driver->RefuseOpen(cable, c.holder);
        }
        TfrmMain& window = fixture.Create();
        PanelZeroRecorder panel(window);
        window.show();

        ASSERT_TRUE(WaitFor([&] { return clock.NowMs() >= 3000; }));
        EXPECT_FALSE(window.Connected());
        EXPECT_EQ(panel.Texts, QStringList({kLooking, c.said}));
        const std::string log = TempFolder::Read(fixture.DataFolder() + "/OutputLog.txt");
        EXPECT_EQ(Occurrences(log, c.said.toStdString()), 1u) << log;

        // Both holds are released whichever one the case set: the lock is dropped, and the refusal
        // is reset with an empty path and errno 0.
        fixture.Driver->SetOpenedElsewhere(cable, false);
        fixture.Driver->RefuseOpen(cable, "", 0);
        ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
        EXPECT_EQ(panel.Texts.last(), "Found USB Programmer");
        // A busy cable was never connected, so losing it must never be reported.
        EXPECT_FALSE(panel.Texts.join("|").contains("Disconnected"))
            << panel.Texts.join("|").toStdString();
        EXPECT_TRUE(fixture.Messages.Shown.isEmpty());
    }
}

TEST(MainWindowDetection, DeviceKindNamesTheStatusWhileTheLogSaysUsbProgrammer) {
    const std::pair<TDeviceType, QString> cases[] = {
        {TDeviceType::UsbProgrammer, "Found USB Programmer"},
        {TDeviceType::Counter, "Found Counter"},
        {TDeviceType::Beacon, "Found Beacon"},
    };
    for (const auto& [kind, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        WindowFixture fixture;
        PlugIn(*fixture.Driver, kind);
        TfrmMain& window = fixture.Show();
        ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
        EXPECT_EQ(window.DeviceKind(), kind);
        EXPECT_EQ(window.StatusPanels().PanelText(0), text);
        const std::string log = TempFolder::Read(fixture.DataFolder() + "/OutputLog.txt");
        EXPECT_NE(log.find("Found USB Programmer"), std::string::npos);
        EXPECT_EQ(log.find("Found Counter"), std::string::npos);
    }
}

TEST(MainWindowDetection, SearchRestoresAMinimizedWindow) {
    WindowFixture fixture;
    const int cable = PlugIn(*fixture.Driver, TDeviceType::UsbProgrammer);
    TfrmMain& window = fixture.Show();
    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    // The window is minimized only after it connects, so only the search that starts after the
    // Pull can restore it.
    window.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(window.isMinimized());

    fixture.Driver->Pull(cable);
    ASSERT_TRUE(WaitFor([&] { return window.StatusPanels().PanelText(0) == kLooking; }));
    EXPECT_FALSE(window.isMinimized());
}

TEST(MainWindowDetection, AnotherStartRestoresAMinimizedWindow) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Show();
    window.setWindowState(Qt::WindowMinimized);
    // BringToFront must both un-minimize the window and keep it visible.
    window.BringToFront();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST(MainWindowDetection, DriverFailureIsShownOnceAndEndsStartUp) {
    WindowFixture fixture;
    // A driver factory that throws, so the driver fails during Create.
    fixture.CreateDriver = []() -> std::shared_ptr<IFtdiDriver> {
        throw std::runtime_error("no driver");
    };
    TfrmMain& window = fixture.Create();
    EXPECT_TRUE(window.TerminationRequested());
    EXPECT_EQ(fixture.Messages.Shown,
              QStringList({"Error: USB Drivers not properly installed.  Please exit and then "
                           "connect USB Wifi Programming cable!  Restart this program!"}));
    fixture.Destroy();
    EXPECT_EQ(fixture.Messages.Shown.size(), 1);
    const std::string log = TempFolder::Read(fixture.DataFolder() + "/OutputLog.txt");
    EXPECT_NE(log.find("USB driver: no driver"), std::string::npos) << log;
    EXPECT_NE(log.find("Exiting Quorvane    Version 2.18"), std::string::npos) << log;
    // No medium was ever opened, so no close line is logged.
    EXPECT_EQ(log.find("Close USB Programmer"), std::string::npos) << log;
}

TEST(MainWindowDetection, ShutdownClosesTheMediumAfterTheExitLine) {
    WindowFixture fixture;
    const int cable = PlugIn(*fixture.Driver, TDeviceType::UsbProgrammer);
    TfrmMain& window = fixture.Show();
    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    // close() returns true, meaning the window accepted being closed.
    ASSERT_TRUE(window.close());

    fixture.Destroy();
    EXPECT_FALSE(fixture.Driver->IsOpen(cable));
    const std::string log = TempFolder::Read(fixture.DataFolder() + "/OutputLog.txt");
    const auto exiting = log.find("Exiting Quorvane    Version 2.18");
    const auto closing = log.find("Close USB Programmer");
    ASSERT_NE(exiting, std::string::npos);
    ASSERT_NE(closing, std::string::npos);
    // Compares the positions found in the log, so the exit line must be written before the medium
    // is closed.
    EXPECT_LT(exiting, closing);
}

TEST(MainWindowDetection, LeavingASaveButtonRefreshesTheDeviceText) {
    WindowFixture fixture;
    PlugIn(*fixture.Driver, TDeviceType::Counter);
    TfrmMain& window = fixture.Create();
    for (const char* button : {"sbSaveSettings", "sbSaveNetwork"}) {
        SCOPED_TRACE(button);
        // Stands in for the hover text a save button puts in panel 0.
        window.StatusPanels().SetPanelText(0, "Save Settings.");
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(window.findChild<QWidget*>(button), &leave);
        // Before the window is shown and detection has run, leaving a button restores kLooking,
        // not the start-up text "Attach Sensor or USB Programmer".
        EXPECT_EQ(window.StatusPanels().PanelText(0), kLooking);
    }
    window.show();
    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    window.StatusPanels().SetPanelText(0, "Save Settings.");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window.findChild<QWidget*>("sbSaveSettings"), &leave);
    // Once connected, the refresh gives the found device's text instead.
    EXPECT_EQ(window.StatusPanels().PanelText(0), "Found Counter");
}

TEST(MainWindowDetection, ErrorMessageIsShownFromTheEventLoop) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Create();
    window.StatusPanels().SetPanelText(1, "Working");
    window.PostErrorMessage("Cannot reset radio");
    EXPECT_TRUE(fixture.Messages.Shown.isEmpty());

    ASSERT_TRUE(WaitFor([&] { return !fixture.Messages.Shown.isEmpty(); }));
    EXPECT_EQ(fixture.Messages.Shown, QStringList({"Error: Cannot reset radio"}));
    // Showing the box also clears panel 1's busy text.
    EXPECT_EQ(window.StatusPanels().PanelText(1), "");
}

}  // namespace
