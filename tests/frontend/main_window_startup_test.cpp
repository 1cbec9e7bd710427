// Start-up with the settings file: its errors, the values start-up takes from it, and the
// first-run quick help.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <tuple>

#include "core/temp_folder.h"
#include "device/device_ids.h"
#include "frontend/status_bar.h"
#include "model/engr_units.h"
#include "storage/quorvane_settings.h"
#include "wait.h"
#include "window_fixture.h"

namespace {

// The parent folder is created first, so a path under a folder that does not exist yet still
// opens. An ASSERT failure returns only from this helper.
void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile destructor closes the file when the helper returns, so the content is on disk
    // before the window starts.
    file.write(content);
}

QString SettingsPath(const WindowFixture& fixture) {
    // The settings file lives in the fixture's setup folder.
    return QString::fromStdString(fixture.SetupFolder()) + "/QuorvaneCfg.INI";
}

TEST(MainWindowStartup, QuickHelpOpensOnTheFirstRunOnlyAndHoldsUpdateBack) {
    WindowFixture fixture;
    // A help page is written so the quick help has something to open.
    WriteFile(fixture.Root() + "/help/topic-86.html", "<html></html>");
    // Plugging in a USB programmer lets Connected become true, which enables the buttons checked
    // below.
    fixture.Driver->PlugIn(std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)), nullptr);

    TfrmMain& first = fixture.Show();
    // On a first run a Retrieve is required, so Update stays disabled while Retrieve is enabled.
    EXPECT_TRUE(first.RetrieveRequired());
    EXPECT_EQ(fixture.OpenedHelp, QStringList({"topic-86.html"}));
    // After quick help has been shown once, the settings no longer ask for it.
    EXPECT_FALSE(first.Settings()->ReadQuickHelp());
    ASSERT_TRUE(WaitFor([&] { return first.Connected(); }));
    EXPECT_TRUE(first.findChild<QPushButton*>("btRetrieve")->isEnabled());
    EXPECT_FALSE(first.findChild<QPushButton*>("btUpdate")->isEnabled());
    // Destroy and then Show on the same fixture make the second window read the settings file that
    // the first one wrote.
    fixture.Destroy();

    TfrmMain& second = fixture.Show();
    EXPECT_FALSE(second.RetrieveRequired());
    // The count stays at 1, so the help opened only on the first run.
    EXPECT_EQ(fixture.OpenedHelp.size(), 1);
    ASSERT_TRUE(WaitFor([&] { return second.Connected(); }));
    EXPECT_TRUE(second.findChild<QPushButton*>("btUpdate")->isEnabled());
    EXPECT_TRUE(fixture.Messages.Shown.isEmpty());
}

TEST(MainWindowStartup, MissingQuickHelpPageIsNoError) {
    WindowFixture fixture;
    TfrmMain& window = fixture.Show();
    EXPECT_TRUE(window.RetrieveRequired());
    EXPECT_TRUE(fixture.OpenedHelp.isEmpty());
    EXPECT_TRUE(fixture.Messages.Shown.isEmpty());
    // Even with no page to open, quick help counts as shown.
    EXPECT_FALSE(window.Settings()->ReadQuickHelp());
}

TEST(MainWindowStartup, SetupFolderThatCannotBeCreatedEndsStartUp) {
    WindowFixture fixture;
    // A plain file named blocker stands where a folder is needed, so the setup folder beneath it
    // cannot be made.
    WriteFile(fixture.Root() + "/blocker", "");
    const QByteArray setupFolder = (fixture.Root() + "/blocker/setup").toUtf8();
    // ScopedEnv points the setup folder at the blocked path only for the lifetime of env.
    ScopedEnv env("QUORVANE_SETUP_DIR", setupFolder);

    // Create is used instead of Show because start-up is expected to stop.
    TfrmMain& window = fixture.Create();
    EXPECT_TRUE(window.TerminationRequested());
    EXPECT_EQ(fixture.Messages.Shown,
              QStringList({"Error: Cannot create folder: " + QString(setupFolder)}));
    // Medium stays null, so start-up ended before it set one up.
    EXPECT_EQ(window.Medium(), nullptr);
}

TEST(MainWindowStartup, BaudAndDebugLogComeFromTheSettings) {
    WindowFixture fixture;
    WriteFile(SettingsPath(fixture), "[Settings]\r\nBaud=9600\r\nDebugLog=0\r\n");
    const int cable = fixture.Driver->PlugIn(
        std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)), nullptr);

    TfrmMain& window = fixture.Show();
    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    // Baud=9600 in the settings file reaches the cable as 9600.
    EXPECT_EQ(fixture.Driver->BaudOf(cable), 9600u);
    // With DebugLog=0, the output log is read back empty.
    EXPECT_EQ(TempFolder::Read(fixture.DataFolder() + "/OutputLog.txt"), "");
}

TEST(MainWindowStartup, RetrieveFirstOnlyWithoutASavedSetup) {
    WindowFixture fixture;
    WriteFile(SettingsPath(fixture),
              "[Settings]\r\nQuickHelp=0\r\n[Lab sensor]\r\nRadioType=1\r\n");
    TfrmMain& window = fixture.Create();
    EXPECT_EQ(window.StatusPanels().PanelText(1), "");
}

TEST(MainWindowStartup, EnterpriseAuthenticationOnlyWhenEnabled) {
    const QStringList personal = {"None", "WEP-128", "WPA-PSK", "WPA2-PSK"};
    // If the key is missing or set to 0, the list has the four personal types. Only
    // EnableEnterprise=1 adds PEAP.
    const std::pair<QByteArray, QStringList> cases[] = {
        {"", personal},
        {"EnableEnterprise=0\r\n", personal},
        {"EnableEnterprise=1\r\n", personal + QStringList{"WPA2-Enterprise (PEAP)"}},
    };
    for (const auto& [line, items] : cases) {
        SCOPED_TRACE(line.toStdString());
        WindowFixture fixture;
        // A file that has run before keeps its own "EnableEnterprise".
        WriteFile(SettingsPath(fixture), "[Settings]\r\nFirstTimeAt=01/02/26 10:00:00\r\n" + line);
        TfrmMain& window = fixture.Create();
        auto* list = window.findChild<QComboBox*>("cbAuthenType");
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) {
            shown << list->itemText(i);
        }
        EXPECT_EQ(shown, items);
    }
}

// The process-wide unit table and display unit go back to the built-in state afterwards.
class UnitStateGuard {
  public:
    // The destructor runs even when an ASSERT ends the test early, so a failure does not leak unit
    // state into later tests either.
    ~UnitStateGuard() {
        WorkingEngrTable().Reset();
        SetTempDisplayUnit(kFahrenheit);
    }
};

TEST(MainWindowStartup, TemperatureUnitFollowsTheSettings) {
    UnitStateGuard guard;
    // Missing and 2 mean Fahrenheit, and 1 means Celsius. An out-of-range 7 falls back to
    // Fahrenheit.
    const std::tuple<QByteArray, const char*, int> cases[] = {
        {"", "mnFarhen", kFahrenheit},
        {"TempUnits=1\r\n", "mnCelcius", kCelsius},
        {"TempUnits=2\r\n", "mnFarhen", kFahrenheit},
        {"TempUnits=7\r\n", "mnFarhen", kFahrenheit},
    };
    for (const auto& [line, checked, unit] : cases) {
        SCOPED_TRACE(line.toStdString());
        WindowFixture fixture;
        // The display unit is first set to the opposite of the expected one, so a pass proves that
        // start-up set it.
        SetTempDisplayUnit(unit == kCelsius ? kFahrenheit : kCelsius);
        WriteFile(SettingsPath(fixture), "[Settings]\r\n" + line);
        TfrmMain& window = fixture.Create();
        EXPECT_TRUE(window.findChild<QAction*>(checked)->isChecked());
        EXPECT_EQ(TempDisplayUnit(), unit);
    }
}

TEST(MainWindowStartup, TheUnitsFileIsLoadedAndTheUnitMenuChangesAndStoresTheUnit) {
    UnitStateGuard guard;
    WindowFixture fixture;
    WriteFile(SettingsPath(fixture), "[Settings]\r\nTempUnits=2\r\n");
    // A Celsius entry of the site's own, shown in the display unit.
    WriteFile(QString::fromStdString(fixture.SetupFolder()) + "/ENUMENGR.INI",
              "[Enumerated Engineering Units]\r\n90=0,0,1000,100,C,1,Bath\r\n");
    TfrmMain& window = fixture.Show();
    // Code 90 exists only because ENUMENGR.INI was loaded at start-up.
    ASSERT_EQ(FindEngrEnum(90).Code, 90);
    EXPECT_EQ(FindEngrEnum(90).Name, "Bath");
    // With TempUnits=2 the display is in Fahrenheit: 100 C * 9/5 + 32 = 212.
    EXPECT_DOUBLE_EQ(ToDisplayTemperature(90, 100.0), 212.0);

    QSignalSpy changed(&window, &TfrmMain::TemperatureUnitChanged);
    auto* celsius = window.findChild<QAction*>("mnCelcius");
    auto* fahrenheit = window.findChild<QAction*>("mnFarhen");
    celsius->trigger();
    EXPECT_TRUE(celsius->isChecked());
    EXPECT_FALSE(fahrenheit->isChecked());
    EXPECT_EQ(TempDisplayUnit(), kCelsius);
    EXPECT_DOUBLE_EQ(ToDisplayTemperature(90, 100.0), 100.0);
    // The literal is split because hex escapes are greedy. Without the split, the C would be read
    // as part of the escape.
    EXPECT_EQ(DisplayUnits(90),
              "\xC2\xB0"
              "C");
    // Choosing Celsius emits TemperatureUnitChanged exactly once and stores the choice as
    // TempUnits=1.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(TempFolder::Read(SettingsPath(fixture).toStdString()).find("TempUnits=1\r\n"),
              std::string::npos);

    // The next start takes the stored unit.
    fixture.Destroy();
    // The unit is reset before the window is made again, so Celsius afterwards can only come from
    // the stored setting.
    SetTempDisplayUnit(kFahrenheit);
    TfrmMain& again = fixture.Create();
    EXPECT_TRUE(again.findChild<QAction*>("mnCelcius")->isChecked());
    EXPECT_EQ(TempDisplayUnit(), kCelsius);

    // Switching back stores TempUnits=2 and unchecks Celsius.
    again.findChild<QAction*>("mnFarhen")->trigger();
    EXPECT_EQ(TempDisplayUnit(), kFahrenheit);
    EXPECT_FALSE(again.findChild<QAction*>("mnCelcius")->isChecked());
    EXPECT_NE(TempFolder::Read(SettingsPath(fixture).toStdString()).find("TempUnits=2\r\n"),
              std::string::npos);
}

}  // namespace
