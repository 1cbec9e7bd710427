/*
 * Builds Carbelin's about window and its acknowledgements dialog. The about window stacks the
 * title, the version, a help text and a details label. ShowAsSplash shows the window and starts a
 * single-shot timer whose timeout hides it; a mouse press stops the timer and hides the window at
 * once.
 */
#include "element/window/about_window.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TAboutWindow::TAboutWindow(const QString& version, QWidget* parent)
    : QDialog(parent), details_(new QLabel(this)) {
    setObjectName("frmAbout");
    setWindowTitle("About Carbelin");
    // Stays above other windows, also while it serves as the splash.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("<b>Carbelin</b>", this);
    title->setAlignment(Qt::AlignCenter);
    auto* versionLabel = new QLabel("Version " + version, this);
    versionLabel->setObjectName("lbVersion");
    versionLabel->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(
        "Reads, charts and calibrates the CO2 element of a wireless sensor.\n"
        "Connect the sensor with the USB programming cable and switch it to "
        "configuration mode.\nFor help, cables and service, contact your sensor supplier.",
        this);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(versionLabel);
    layout->addWidget(text);
    details_->setObjectName("lbDetails");
    details_->setAlignment(Qt::AlignCenter);
    layout->addWidget(details_);
    splashTimer_.setSingleShot(true);
    connect(&splashTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void TAboutWindow::ShowAsSplash(int ms) {
    splashMs_ = ms;
    show();
    // QTimer::start restarts a running timer, so a second call counts ms afresh.
    splashTimer_.start(ms);
}

void TAboutWindow::SetDetails(const QString& details) {
    details_->setText(details);
}

void TAboutWindow::mousePressEvent(QMouseEvent*) {
    // Stopping the timer keeps a pending timeout from hiding the window when it is shown again
    // later.
    splashTimer_.stop();
    hide();
}

TAcknowledgementsDialog::TAcknowledgementsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAcknowledgements");
    setWindowTitle("Acknowledgements");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel("Built with Qt, QCustomPlot and SimpleIni; thanks to their authors.", this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK accepts, and so closes, the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
