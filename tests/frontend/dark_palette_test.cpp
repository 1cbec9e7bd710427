// Under a dark theme every tinted panel, value and dialog keeps its text readable: the alarm
// pages of the real window after a Retrieve, the network extras and the contrast dialog.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTabWidget>

#include "frontend/dialogs/adjust_contrast_dlg.h"
#include "frontend/dialogs/network_more_dlg.h"
#include "sensor_window.h"
#include "support/drawn_contrast.h"

namespace {

// Every shown label with a text among the widget and its children.
QList<QLabel*> ShownLabels(QWidget& widget) {
    // findChildren searches the whole tree, so labels in nested panels are included. The widget
    // itself is added when it is a label, which lets ExpectReadable be called on a single value
    // label.
    QList<QLabel*> labels = widget.findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(&widget)) {
        labels << self;
    }
    // Hidden labels, blank labels and labels under 4 pixels wide are dropped, since they draw no
    // text worth measuring.
    labels.removeIf([](QLabel* label) {
        return !label->isVisible() || label->text().trimmed().isEmpty() || label->width() < 4;
    });
    return labels;
}

void ExpectReadable(QWidget& widget) {
    const QList<QLabel*> labels = ShownLabels(widget);
    // An empty list fails, so a panel that shows nothing cannot pass by having nothing to check.
    EXPECT_FALSE(labels.isEmpty()) << widget.objectName().toStdString();
    for (QLabel* label : labels) {
        // DrawnColours gives the colours the label is drawn with. On failure the message names the
        // widget, the label and its text, and prints those colours.
        const TDrawnColours drawn = DrawnColours(*label);
        EXPECT_GE(drawn.Contrast(), kReadableContrast)
            << widget.objectName().toStdString() << " / " << label->objectName().toStdString()
            << " \"" << label->text().toStdString() << "\": " << ::testing::PrintToString(drawn);
    }
}

TEST(DarkPalette, AlarmPagesKeepTheirTextReadable) {
    for (const char* scenario : {"wifi-analog", "wifi-dual-analog", "wifi-analog-counter"}) {
        SCOPED_TRACE(scenario);
        // The dark palette object is made inside the loop, so each scenario gets its own before
        // its window is built.
        const ScopedAppPalette dark(DarkPalette());
        SensorWindow sensor(scenario);
        sensor.WriteSettings("QuickHelp=0\n");
        TfrmMain& window = sensor.Show();
        // Retrieve is pressed before the alarm tab is chosen, as the page comment above describes.
        // processEvents then lets the tab change show and lay out the panels.
        sensor.Press("btRetrieve");
        window.findChild<QTabWidget*>("pcSetup")->setCurrentWidget(
            window.findChild<QWidget*>("tsAlarm"));
        QApplication::processEvents();
        int panels = 0;
        for (const char* name : {"plIOAlarmAnalogName", "plIOAlarmParms"}) {
            for (QWidget* panel : window.findChildren<QWidget*>(name)) {
                if (panel->isVisible()) {
                    ++panels;
                    ExpectReadable(*panel);
                }
            }
        }
        // At least one visible panel is required; otherwise the loop would have checked nothing.
        EXPECT_GT(panels, 0);
    }
}

TEST(DarkPalette, TintedDialogsKeepTheirTextReadable) {
    const ScopedAppPalette dark(DarkPalette());
    TWifiNetworkSetup network;
    network.ConnectWindow = 2.5;
    TNetworkMoreDlg more(network, 10);
    more.show();
    TfrmAdjustContrast contrast([](int) {});
    contrast.show();
    // Both dialogs are shown and events are processed so their labels are visible and have real
    // widths before ShownLabels filters them.
    QApplication::processEvents();
    for (const char* value : {"lbConnectWindowValue", "lbDataRateValue"}) {
        ExpectReadable(*more.findChild<QLabel*>(value));
    }
    // The whole contrast dialog is checked, while only the two named value labels of the network
    // dialog are checked.
    ExpectReadable(contrast);
}

}  // namespace
