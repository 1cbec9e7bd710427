// Start-up with the settings file: its errors, the values start-up takes from it, and the
// first-run quick help.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "core/temp_folder.h"
#include "device/device_ids.h"
#include "frontend/status_bar.h"
#include "storage/quorvane_settings.h"
#include "wait.h"
#include "window_fixture.h"

namespace {

void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QString SettingsPath(const WindowFixture& fixture) {
    return QString::fromStdString(fixture.SetupFolder()) + "/QuorvaneCfg.INI";
}

TEST(MainWindowStartup, QuickHelpOpensOnTheFirstRunOnlyAndHoldsUpdateBack) {
    WindowFixture fixture;
    WriteFile(fixture.Root() + "/help/topic-86.html", "<html></html>");
    fixture.Driver->PlugIn(std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)), nullptr);

    TfrmMain& first = fixture.Show();
    EXPECT_TRUE(first.RetrieveRequired());
    EXPECT_EQ(fixture.OpenedHelp, QStringList({"topic-86.html"}));
    EXPECT_FALSE(first.Settings()->ReadQuickHelp());
    ASSERT_TRUE(WaitFor([&] { return first.Connected(); }));
    EXPECT_TRUE(first.findChild<QPushButton*>("btRetrieve")->isEnabled());
    EXPECT_FALSE(first.findChild<QPushButton*>("btUpdate")->isEnabled());
    fixture.Destroy();

    TfrmMain& second = fixture.Show();
    EXPECT_FALSE(second.RetrieveRequired());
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
    EXPECT_FALSE(window.Settings()->ReadQuickHelp());
}

TEST(MainWindowStartup, SetupFolderThatCannotBeCreatedEndsStartUp) {
    WindowFixture fixture;
    WriteFile(fixture.Root() + "/blocker", "");
    const QByteArray setupFolder = (fixture.Root() + "/blocker/setup").toUtf8();
    ScopedEnv env("QUORVANE_SETUP_DIR", setupFolder);

    TfrmMain& window = fixture.Create();
    EXPECT_TRUE(window.TerminationRequested());
    EXPECT_EQ(fixture.Messages.Shown,
              QStringList({"Error: Cannot create folder: " + QString(setupFolder)}));
    EXPECT_EQ(window.Medium(), nullptr);
}

TEST(MainWindowStartup, BaudAndDebugLogComeFromTheSettings) {
    WindowFixture fixture;
    WriteFile(SettingsPath(fixture), "[Settings]\r\nBaud=9600\r\nDebugLog=0\r\n");
    const int cable = fixture.Driver->PlugIn(
        std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)), nullptr);

    TfrmMain& window = fixture.Show();
    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    EXPECT_EQ(fixture.Driver->BaudOf(cable), 9600u);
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

TEST(MainWindowStartup, TemperatureUnitMenuFollowsTheSettings) {
    const std::pair<QByteArray, const char*> cases[] = {
        {"", "mnFarhen"},
        {"TempUnits=1\r\n", "mnCelcius"},
        {"TempUnits=2\r\n", "mnFarhen"},
    };
    for (const auto& [line, checked] : cases) {
        SCOPED_TRACE(checked);
        WindowFixture fixture;
        WriteFile(SettingsPath(fixture), "[Settings]\r\n" + line);
        TfrmMain& window = fixture.Create();
        EXPECT_TRUE(window.findChild<QAction*>(checked)->isChecked());
    }
}

}  // namespace
