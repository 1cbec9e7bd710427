/*
 * Starts the Carbelin window program. It answers --help and --version before any display is
 * needed, then checks the options it shares with Quorvane and refuses the screenshot options. It
 * returns at once when CheckPreviousInstance reports true, and otherwise shows the window. The
 * sensor backend is not built up front: it is made only when the window calls CreateDriver. Option
 * errors exit with 2, and a window that asks to end during construction exits with 1.
 */
#include <cstdio>
#include <stdexcept>

#include "core/app.h"
#include "core/debug_output.h"
#include "core/product.h"
#include "element/window/carbelin_window.h"
#include "frontend/command_line.h"
#include "frontend/guarded_application.h"
#include "frontend/program_identity.h"
#include "frontend/user_messages.h"
#include "sim/backend.h"
#include "sim/scenario.h"

int main(int argc, char* argv[]) {
    // Before the application object, which needs a display.
    switch (EarlyRequest(argc, argv)) {
        case TEarlyRequest::Help:
            std::fputs(WindowHelpText(TWindowProgram::Carbelin).c_str(), stdout);
            return 0;
        case TEarlyRequest::Version:
            std::printf("carbelin %s\n", carbelin::TfrmMain::kProductVersion);
            return 0;
        case TEarlyRequest::None:
            break;
    }
    SetProduct({"Carbelin", "Carbelin", carbelin::TfrmMain::kProductVersion});
    TGuardedApplication application(argc, argv);
    // The same --port and --simulate as Quorvane's.
    QString optionError;
    const TQuorvaneOptions options =
        ParseQuorvaneOptions(QApplication::arguments().mid(1), optionError);
    // The --simulate scenario is loaded here only to check it. The loaded TScenario is thrown away
    // and only the error text is kept.
    if (optionError.isEmpty() && !options.Simulate.isEmpty()) {
        TScenario scenario;
        optionError =
            QString::fromStdString(LoadScenario(options.Simulate.toStdString(), scenario));
    }
    // The screenshot options parse without error but are turned into an error here, so they exit
    // with 2 like any other bad option.
    if (optionError.isEmpty() &&
        (!options.Screenshot.isEmpty() || !options.TabScreenshots.isEmpty())) {
        optionError = "screenshots are Quorvane's";
    }
    if (!optionError.isEmpty()) {
        std::fprintf(stderr, "carbelin: %s\n", optionError.toLocal8Bit().constData());
        return 2;
    }
    if (options.Debug) {
        TurnOnDebugOutput();
    }
    SetProgramIdentity(kCarbelinIdentity);

    TApp app(false, true);
    // When this returns true, the program exits with 0 without making a window.
    if (app.CheckPreviousInstance(true)) {
        return 0;
    }

    TMessageBoxes messages;
    // The virtual sensor lives here, longer than the window that talks to it.
    const TBackendOptions backendOptions{options.Port.toStdString(),
                                         options.Simulate.toStdString()};
    TBackend backend;
    // Each call rebuilds backend with MakeBackend, replacing what it held before. The driver moves
    // into the returned shared_ptr, while the rest of backend stays here. When there is no driver,
    // the call throws with backend.error as its message.
    const auto createDriver = [&backend, &backendOptions]() -> std::shared_ptr<IFtdiDriver> {
        backend = MakeBackend(backendOptions);
        if (!backend.driver) {
            throw std::runtime_error(backend.error);
        }
        return std::shared_ptr<IFtdiDriver>(std::move(backend.driver));
    };
    carbelin::TfrmMainServices services;
    services.Messages = &messages;
    services.CreateDriver = createDriver;
    carbelin::TfrmMain window(services);
    app.SetErrorFolder(window.DataFolder());
    // backend.error is only non-empty when createDriver ran and failed, so it is printed only in
    // that case before the exit with 1.
    if (window.TerminationRequested()) {
        if (!backend.error.empty()) {
            std::fprintf(stderr, "carbelin: %s\n", backend.error.c_str());
        }
        return 1;
    }
    // Activation requests that reach app raise this window through BringToFront.
    QObject::connect(&app, &TApp::ActivationRequested, &window, &carbelin::TfrmMain::BringToFront);
    window.show();
    return QApplication::exec();
}
