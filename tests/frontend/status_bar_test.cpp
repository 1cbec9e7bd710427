// The status panels as a screen reader finds them: each keeps its name and tells its text.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>

#include "device/device_ids.h"
#include "frontend/status_bar.h"
#include "wait.h"
#include "window_fixture.h"

namespace {

// Reads one text from the widget's accessible interface, or returns an empty string when Qt gives
// no interface.
QString Accessible(QWidget* widget, QAccessible::Text text) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(text) : QString();
}

TEST(MainStatusBar, EachPanelTellsItsTextToScreenReadersAndKeepsItCurrent) {
    WindowFixture fixture;
    // A USB programmer is plugged in so the device panel can report it as found once the window
    // connects.
    fixture.Driver->PlugIn(std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)), nullptr);
    TfrmMain& window = fixture.Show();
    ASSERT_TRUE(WaitFor([&] { return window.Connected(); }));
    TMainStatusBar& panels = window.StatusPanels();
    // The texts the window gave them: the device found, the operation, "Modified".
    panels.SetPanelText(1, "Parameters Read");
    panels.SetPanelText(2, "Modified");

    const char* const names[] = {"Device status", "Operation status", "Modified status"};
    const char* const shown[] = {"Found USB Programmer", "Parameters Read", "Modified"};
    for (int panel = 0; panel < TMainStatusBar::kPanelCount; ++panel) {
        SCOPED_TRACE(panel);
        auto* label = window.findChild<QLabel*>(QString("MainStatusBarPanel%1").arg(panel));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(Accessible(label, QAccessible::Name), names[panel]);
        EXPECT_EQ(Accessible(label, QAccessible::Description), shown[panel]);

        // Emptying a panel's text empties its accessible description, while its name stays.
        panels.SetPanelText(panel, "");
        EXPECT_EQ(Accessible(label, QAccessible::Description), "");
        EXPECT_EQ(Accessible(label, QAccessible::Name), names[panel]);
    }
}

}  // namespace
