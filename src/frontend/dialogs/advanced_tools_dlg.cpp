/*
 * Builds a column of seven buttons that stay hidden until the owner calls SetAction. A click calls
 * the stored action with the dialog itself, so the action can, for example, switch the buttons off
 * while it runs. kNames and kCaptions are indexed by TTool, so they must follow the enum's order
 * and hold kToolCount entries each.
 */
#include "frontend/dialogs/advanced_tools_dlg.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kButtonSpacing = 40;
const char* const kNames[] = {"btnResetBaudRate",       "btnResetRadio",    "btnClearLog",
                              "btnCalibrateRTDChannel", "btnIRSensorCalib", "btnAdjustContrast",
                              "btnSetNoChannels"};
const char* const kCaptions[] = {"Reset Baud Rate ...",
                                 "Reset Radio ...",
                                 "Clear Log Buffer ...",
                                 "Calibrate RTD Channel ...",
                                 "Proximity Sensor Calibration...",
                                 "Adjust Display Contrast...",
                                 "Set Number of Channels..."};
}  // namespace

TfrmToolsAdvanced::TfrmToolsAdvanced(QWidget* parent) : QDialog(parent) {
    setObjectName("frmToolsAdvanced");
    setWindowTitle("Advanced Tools");
    auto* layout = new QVBoxLayout(this);
    // Leaves 15 pixels between buttons that are at least 25 high.
    layout->setSpacing(kButtonSpacing - 25);
    for (int tool = 0; tool < kToolCount; ++tool) {
        auto* button = new QPushButton(kCaptions[tool], this);
        button->setObjectName(kNames[tool]);
        button->setAccessibleName(QString(kCaptions[tool]).remove("...").trimmed());
        button->setMinimumHeight(25);
        // Above the RTD button a hidden button leaves its place empty.
        if (tool < CalibrateRtdChannel) {
            QSizePolicy policy = button->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            button->setSizePolicy(policy);
        }
        button->hide();
        // The action is looked up when the button is clicked, so a later SetAction replaces it. An
        // empty action does nothing.
        connect(button, &QPushButton::clicked, this, [this, tool] {
            if (actions_[tool]) {
                actions_[tool](*this);
            }
        });
        layout->addWidget(button);
        buttons_[tool] = button;
    }
    layout->addStretch();
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("btnOK");
    ok->setAccessibleName("OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
}

void TfrmToolsAdvanced::SetAction(TTool tool, Action action, bool shown) {
    actions_[tool] = std::move(action);
    // Visible only with a non-empty action and shown set; passing an empty action hides the
    // button.
    buttons_[tool]->setVisible(actions_[tool] != nullptr && shown);
}

void TfrmToolsAdvanced::SetToolButtonsEnabled(bool enabled) {
    // The six tools that talk to the sensor; the proximity one runs in its own dialog.
    for (int tool = 0; tool < kToolCount; ++tool) {
        // The proximity button stays enabled.
        if (tool != ProximitySensorCalibration) {
            buttons_[tool]->setEnabled(enabled);
        }
    }
}
