/*
 * Starts the Quorvane main window. Requests for help or the version are answered before anything
 * that needs a display. Next the options are parsed and any --simulate scenario is checked, and a
 * second start hands over to the running instance. The window is then built around a driver
 * factory it calls at its own start-up; the factory keeps the backend in a local that outlives the
 * window. When screenshot options are given, the automated pictures are scheduled after the window
 * is shown, and the Qt event loop then runs until the window closes.
 */
#include <cstdio>
#include <stdexcept>

#include "core/app.h"
#include "core/debug_output.h"
#include "core/product.h"
#include "frontend/command_line.h"
#include "frontend/dialogs/discover_options.h"
#include "frontend/guarded_application.h"
#include "frontend/help_pages.h"
#include "frontend/main_window.h"
#include "frontend/program_identity.h"
#include "frontend/user_messages.h"
#include "screenshots.h"
#include "sim/backend.h"
#include "sim/scenario.h"

int main(int argc, char* argv[]) {
    // Before the application object, which needs a display.
    switch (EarlyRequest(argc, argv)) {
        case TEarlyRequest::Help:
            std::fputs(WindowHelpText(TWindowProgram::Quorvane).c_str(), stdout);
            return 0;
        case TEarlyRequest::Version:
            std::printf("quorvane %s\n", kProgramVersion);
            return 0;
        case TEarlyRequest::None:
            break;
    }
    SetProduct({"Quorvane", "Quorvane", kProgramVersion});
    TGuardedApplication application(argc, argv);
    QString optionError;
    const TQuorvaneOptions options =
        ParseQuorvaneOptions(QApplication::arguments().mid(1), optionError);
    // The scenario is loaded only to validate the name; LoadScenario returns empty text on
    // success, and the loaded scenario is thrown away here.
    if (optionError.isEmpty() && !options.Simulate.isEmpty()) {
        // An unknown scenario is a mistake on the command line, not a driver fault.
        TScenario scenario;
        optionError =
            QString::fromStdString(LoadScenario(options.Simulate.toStdString(), scenario));
    }
    if (!optionError.isEmpty()) {
        std::fprintf(stderr, "quorvane: %s\n", optionError.toLocal8Bit().constData());
        // Exit code 2 marks command-line mistakes; start-up failures below return 1.
        return 2;
    }
    if (options.Debug) {
        TurnOnDebugOutput();
    }
    SetProgramIdentity(kQuorvaneIdentity);

    TApp app(false, true);
    // When CheckPreviousInstance reports another instance, this start ends with 0 instead of
    // opening a second window.
    if (app.CheckPreviousInstance(true)) {
        return 0;
    }

    TMessageBoxes messages;
    THelpPages help(THelpPages::DefaultFolder());
    // The window creates the driver at its start-up; a virtual sensor lives here, longer than
    // the window that talks to it.
    const TBackendOptions backendOptions{options.Port.toStdString(),
                                         options.Simulate.toStdString()};
    TBackend backend;
    // Captures backend and backendOptions by reference, so both are declared before the window
    // that calls this. On failure it throws with backend.error, and that text stays in backend so
    // that the TerminationRequested branch can print it.
    const auto createDriver = [&backend, &backendOptions]() -> std::shared_ptr<IFtdiDriver> {
        backend = MakeBackend(backendOptions);
        if (!backend.driver) {
            throw std::runtime_error(backend.error);
        }
        // Ownership of the driver moves into the shared pointer, which leaves backend.driver empty
        // while backend keeps the rest of what MakeBackend built.
        return std::shared_ptr<IFtdiDriver>(std::move(backend.driver));
    };
    TfrmMain window({&messages, &help, createDriver, TDesktopServices{}});
    window.SetDiscovery(DiscoverOptionsFromArguments(options.Other), MakeDiscoveryExchange);
    app.SetErrorFolder(window.DataFolder());
    // Prints the backend's error, if the factory recorded one; a termination request with no such
    // error still ends with 1.
    if (window.TerminationRequested()) {
        if (!backend.error.empty()) {
            std::fprintf(stderr, "quorvane: %s\n", backend.error.c_str());
        }
        return 1;
    }
    // Activations and messages from later starts are routed to this window through TApp.
    QObject::connect(&app, &TApp::ActivationRequested, &window, &TfrmMain::BringToFront);
    QObject::connect(&app, &TApp::MessageReceived, &window, &TfrmMain::OnInstanceMessage);
    window.show();
    if (!options.Screenshot.isEmpty()) {
        ScheduleScreenshot(window, options.Screenshot);
    }
    if (!options.TabScreenshots.isEmpty()) {
        ScheduleTabScreenshots(window, options.TabScreenshots);
    }
    return QApplication::exec();
}
