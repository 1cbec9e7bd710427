#include <QDeadlineTimer>
#include <QTimer>
#include <cstdio>

#include "core/app.h"
#include "core/product.h"
#include "device/device_ids.h"
#include "device/serial_port_driver.h"
#include "frontend/command_line.h"
#include "frontend/guarded_application.h"
#include "frontend/help_pages.h"
#include "frontend/main_window.h"
#include "frontend/user_messages.h"

namespace {
// Waits for a device (at most a few seconds), saves a picture of the window and ends.
void ScheduleScreenshot(TfrmMain& window, const QString& file) {
    constexpr int kPollMs = 200;
    constexpr int kSettleMs = 500;
    constexpr int kGiveUpMs = 15000;
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window,
                     [&window, poll, file, giveUp = QDeadlineTimer(kGiveUpMs)] {
                         if (!window.Connected() && !giveUp.hasExpired()) {
                             return;
                         }
                         poll->stop();
                         QTimer::singleShot(kSettleMs, &window, [&window, file] {
                             const bool saved = window.grab().save(file);
                             std::fprintf(stderr, "%s %s\n", saved ? "Saved" : "Could not save",
                                          file.toLocal8Bit().constData());
                             window.close();
                         });
                     });
    poll->start(kPollMs);
}
}  // namespace

int main(int argc, char* argv[]) {
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
    TGuardedApplication application(argc, argv);
    QString optionError;
    const TQuorvaneOptions options =
        ParseQuorvaneOptions(QApplication::arguments().mid(1), optionError);
    if (!optionError.isEmpty()) {
        std::fprintf(stderr, "quorvane: %s\n", optionError.toLocal8Bit().constData());
        return 2;
    }

    TApp app(false, true);
    if (app.CheckPreviousInstance(true)) {
        return 0;
    }
    QApplication::setApplicationDisplayName("Quorvane");

    TMessageBoxes messages;
    THelpPages help(THelpPages::DefaultFolder());
    const auto createDriver = [&options]() -> std::shared_ptr<IFtdiDriver> {
        if (!options.Port.isEmpty()) {
            return std::make_shared<TSerialPortDriver>(
                options.Port.toStdString(),
                std::string(DeviceSerialNumber(TDeviceType::UsbProgrammer)));
        }
        return std::make_shared<TSerialPortDriver>();
    };
    TfrmMain window({&messages, &help, createDriver});
    if (window.TerminationRequested()) {
        return 1;
    }
    QObject::connect(&app, &TApp::ActivationRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });
    QObject::connect(&app, &TApp::MessageReceived, &window, &TfrmMain::OnInstanceMessage);
    window.show();
    if (!options.Screenshot.isEmpty()) {
        ScheduleScreenshot(window, options.Screenshot);
    }
    return QApplication::exec();
}
