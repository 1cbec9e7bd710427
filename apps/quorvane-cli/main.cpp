#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "cli_options.h"
#include "cli_session.h"
#include "core/app.h"
#include "core/debug_output.h"
#include "core/product.h"
#include "core/text_utils.h"
#include "core/unhandled_exception.h"

namespace {
bool debugCategories = false;  // --debug

// Standard error carries the tool's own messages only: the libraries' debugger traces stay out
// (they echo commands, secrets among them). --debug lets the program's logging categories in.
void DropDebugTraces(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool ours = debugCategories && context.category != nullptr &&
                      std::string_view(context.category).starts_with("quorvane.");
    if ((type != QtDebugMsg && type != QtInfoMsg) || ours) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
}
}  // namespace

// quorvane-cli: Retrieve, Update, Status, Info, the network scan and the CO2 element's info and
// readings without a window.
int main(int argc, char* argv[]) {
    qInstallMessageHandler(DropDebugTraces);
    QCoreApplication application(argc, argv);
    SetProduct({"Quorvane", "quorvane-cli", kProgramVersion});
    TCliOptions options;
    const char* environmentPassword = std::getenv("QUORVANE_PASSWORD");
    const std::string usageError =
        ParseCliOptions(argc, argv, options, environmentPassword ? environmentPassword : "");
    if (!usageError.empty()) {
        // One line and where to read more, not the whole page.
        const std::string command =
            options.HelpCommand.empty() ? "quorvane-cli" : "quorvane-cli " + options.HelpCommand;
        std::fprintf(stderr, "quorvane-cli: %s\nsee '%s --help'\n",
                     EscapeControls(usageError, true).c_str(), command.c_str());
        return kExitUsage;
    }
    if (options.Help) {
        std::fputs(CliHelpText(options.HelpCommand).c_str(), stdout);
        return kExitOk;
    }
    if (options.Version) {
        std::printf("quorvane-cli %s\n", kProgramVersion);
        return kExitOk;
    }
    for (const std::string& note : options.Notes) {
        std::fprintf(stderr, "quorvane-cli: %s\n", note.c_str());
    }
    if (options.Debug) {
        debugCategories = true;
        TurnOnDebugOutput();
    }
    // Unhandled errors go to the ".err" file in Quorvane's data folder.
    TApp app(false, true);
    std::string out;
    std::string err;
    int status = kExitFailed;
    try {
        status = RunCliCommand(options, out, err, [](const std::string& text) {
            std::fputs(text.c_str(), stdout);
            std::fflush(stdout);
        });
    } catch (const std::exception& e) {
        // A programming error: reported, never a crash without a word.
        app.LogUnhandledException(ExceptionClassName(e), e.what());
        err = std::string("quorvane-cli: ") + e.what();
        status = kExitFailed;
    }
    std::fputs(out.c_str(), stdout);
    if (!err.empty()) {
        // Errors may quote a file's or a sensor's text.
        std::fprintf(stderr, "%s\n", EscapeControls(err, true).c_str());
    }
    return status;
}
