// The ends of the window's operations against the virtual sensor: whatever fails inside an
// end, the window is usable again (menus, the buttons the operation disabled, presence polling)
// and the failure goes to the ".err" file instead of locking the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <functional>
#include <stdexcept>

#include "core/unhandled_exception.h"
#include "frontend/status_bar.h"
#include "sensor_window.h"
#include "user_input.h"

namespace {

bool MenusEnabled(TfrmMain& window) {
    for (QAction* menu : window.menuBar()->actions()) {
        if (!menu->isEnabled()) {
            return false;
        }
    }
    return true;
}

// What reached the ".err" file while it lives.
class UnhandledExceptions {
  public:
    UnhandledExceptions() {
        SetUnhandledExceptionSink([this](const std::string& className, const std::string& message) {
            Reported.push_back(className + ": " + message);
        });
    }
    ~UnhandledExceptions() { SetUnhandledExceptionSink(nullptr); }
    std::vector<std::string> Reported;
};

const char* const kRadioSilent =
    R"({"base": "wifi-temperature",
        "faults": [{"kind": "no-command-mode", "target": "radio", "probability": 1}]})";

void Retrieve(SensorWindow& sensor) {
    sensor.Press("btRetrieve");
    sensor.TakeBoxes();
}

}  // namespace

// Each end of an operation shows its outcome in a box (or beeps); here that step throws. The
// window must come back all the same: the end of every operation on the Setup, Status, Info and
// Tools pages, after a success and after a task error.
TEST(MainWindowEnds, EveryEndRestoresTheWindowWhenAStepInsideItThrows) {
    struct Case {
        const char* name;
        const char* scenario;
        QString settings;
        std::function<void(SensorWindow&)> prepare;
        const char* button;  // starts the operation
        QString failingBox;  // the start of the box (or beep) that throws
    };
    const auto retrieve = [](SensorWindow& sensor) { Retrieve(sensor); };
    const auto nothing = [](SensorWindow&) {};
    const Case cases[] = {
        {"Retrieve finished", "wifi-temperature", "", nothing, "btRetrieve",
         "Information: Sensor Parameters Retrieved!"},
        {"Retrieve error", kRadioSilent, "", nothing, "btRetrieve", "Error: "},
        {"Update finished", "wifi-temperature", "", retrieve, "btUpdate",
         "Information: Configured!"},
        {"Update error", "wifi-password", "EnablePassword=1\n",
         [](SensorWindow& sensor) {
             Retrieve(sensor);
             Type(sensor.Window(), "edCurrentPassword", "wrong1");
         },
         "btUpdate", "Error: "},
        {"Status error", kRadioSilent, "", nothing, "btStatusGet", "Error: "},
        {"Info error", kRadioSilent, "", nothing, "btInfoGet", "Error: "},
        {"Find Networks without networks", "wifi-no-networks", "", retrieve, "btSSIDGet",
         "Information: No Networks Found!"},
        {"Find Networks error", kRadioSilent, "", nothing, "btSSIDGet", "Error: "},
        {"Ping error", kRadioSilent, "",
         [](SensorWindow& sensor) { Type(sensor.Window(), "edIPAddress", "10.0.0.1"); }, "btPing",
         "Error: "},
        {"Destination test error", kRadioSilent, "", nothing, "btContactDest", "Beep: warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnhandledExceptions unhandled;
        SensorWindow sensor(c.scenario);
        sensor.WriteSettings("QuickHelp=0\n" + c.settings);
        TfrmMain& window = sensor.Show();
        c.prepare(sensor);
        bool thrown = false;
        sensor.Fixture.Messages.OnShown = [&](const QString& shown) {
            if (!thrown && shown.startsWith(c.failingBox)) {
                thrown = true;
                throw std::runtime_error("the box could not be shown");
            }
        };
        Find<QAbstractButton>(window, c.button)->click();
        ASSERT_TRUE(WaitFor([&] { return thrown && !window.OperationRunning(); }, 120000))
            << sensor.TakeBoxes().join(" | ").toStdString();
        sensor.Fixture.Messages.OnShown = nullptr;

        EXPECT_EQ(unhandled.Reported,
                  std::vector<std::string>{"std::runtime_error: the box could not be shown"});
        EXPECT_TRUE(MenusEnabled(window));
        EXPECT_TRUE(Find<QWidget>(window, "btRetrieve")->isEnabled());
        EXPECT_TRUE(Find<QWidget>(window, c.button)->isEnabled());
        EXPECT_TRUE(Find<QTabWidget>(window, "pcMain")->tabBar()->isEnabled());
        EXPECT_FALSE(window.StatusPanels().ProgressShown());
        EXPECT_EQ(window.StatusPanels().PanelText(1), "");
        EXPECT_FALSE(window.Pump().HasIdleHandler());
        EXPECT_TRUE(window.IdleTimer().isActive()) << "presence polling";
    }
}

// A saved setup is compared with the pages after a network was chosen from a scan; an alarm
// field that reads as no number matches no saved value instead of stopping the comparison
// half-way (which left the menus and the Setup page's buttons disabled for good).
TEST(MainWindowEnds, AnUnreadableAlarmFieldMatchesNoSavedSetup) {
    UnhandledExceptions unhandled;
    SensorWindow sensor("wifi-temperature");
    sensor.WriteSettings("QuickHelp=0\n");
    TfrmMain& window = sensor.Show();
    Retrieve(sensor);
    PickText(window, "cbChannel", "Auto Find");
    Find<QComboBox>(window, "cbTemplate")->setEditText("Line 4");
    Find<QToolButton>(window, "sbSaveSettings")->click();
    ASSERT_EQ(sensor.TakeBoxes(), QStringList());
    ASSERT_EQ(window.StatusPanels().PanelText(2), "");
    Type(window, "edHysteresis", "");

    WhenDialogOpens([](QDialog& dialog) {
        auto* grid = Find<QTableWidget>(dialog, "sgNetworks");
        ASSERT_GT(grid->rowCount(), 0);
        grid->selectRow(0);
    });
    Find<QPushButton>(window, "btSSIDGet")->click();
    ASSERT_TRUE(WaitFor([&] { return !window.OperationRunning(); }, 120000));

    EXPECT_EQ(unhandled.Reported, std::vector<std::string>());
    EXPECT_EQ(Find<QComboBox>(window, "cbTemplate")->currentIndex(), -1);
    EXPECT_EQ(window.StatusPanels().PanelText(2), "Modified");
    EXPECT_TRUE(MenusEnabled(window));
    for (const char* button : {"btRetrieve", "btUpdate", "btSSIDGet", "btAutoFind"}) {
        EXPECT_TRUE(Find<QWidget>(window, button)->isEnabled()) << button;
    }
    EXPECT_TRUE(window.IdleTimer().isActive());
}
