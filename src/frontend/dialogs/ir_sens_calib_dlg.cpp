/*
 * Builds the calibration dialog in code: an instruction label above the Start Calibration and
 * Cancel buttons. StartCalibration disables both buttons, runs the start callback synchronously,
 * and passes any non-empty error text to showError before enabling the buttons again.
 */
#include "frontend/dialogs/ir_sens_calib_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kInstructions =
    "This procedure will allow you to calibrate the Ostrel\r\nProximity Attention Sensor with the "
    "cover on.  Please\r\nfollow these steps:\r\n\r\n    1.  With Config Cable connected to the "
    "Ostrel, click\r\n         the Start Calibration button.\r\n    2.  Ostrel will start "
    "blinking the LED.\r\n    3.  You have 15 seconds to:\r\n           a. Disconnect the USB "
    "Config cable.\r\n           b. Place the cover.\r\n           c. Place your hand over the "
    "Proximity Sensor\r\n                on the cover.\r\n           d. Wait for LED to stop "
    "blinking.\r\n    4.  3 beeps - success; warble sound - error\r\n    5.  Wait 10 seconds; do "
    "a hand wave test.";
}  // namespace

TfrmIRSensCalib::TfrmIRSensCalib(StartFn start, ShowErrorFn showError, QWidget* parent)
    : QDialog(parent),
      start_(std::move(start)),
      showError_(std::move(showError)),
      btnStartCalib_(new QPushButton("Start Calibration", this)),
      btnCancel_(new QPushButton("Cancel", this)) {
    setObjectName("frmIRSensCalib");
    setWindowTitle("Calibrate Proximity Attention Sensor");
    // The instructions use CRLF breaks, which are turned into "\n" for the label.
    auto* text = new QLabel(QString(kInstructions).replace("\r\n", "\n"), this);
    btnStartCalib_->setObjectName("btnStartCalib");
    btnStartCalib_->setAccessibleName("Start Calibration");
    btnCancel_->setObjectName("btnCancel");
    btnCancel_->setAccessibleName("Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnStartCalib_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    connect(btnStartCalib_, &QPushButton::clicked, this, [this] { StartCalibration(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmIRSensCalib::StartCalibration() {
    // Both buttons stay disabled for the whole synchronous start call, so neither can be pressed
    // again while it runs.
    btnStartCalib_->setEnabled(false);
    btnCancel_->setEnabled(false);
    // A missing callback counts as success, just as an empty error text does.
    const std::string error = start_ ? start_() : std::string();
    if (!error.empty() && showError_) {
        // The error callback is optional; without it, errors go unreported.
        showError_(error);
    }
    btnStartCalib_->setEnabled(true);
    btnCancel_->setEnabled(true);
}
