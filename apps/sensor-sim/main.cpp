// sensor-sim: serves a simulated sensor on a pseudo-terminal, so that any serial program
// (Quorvane with --port PATH, a script) can talk to it.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "sim/pty_link.h"
#include "sim/scenario.h"
#include "sim/virtual_sensor.h"

namespace {

// Set by the signal handler and passed to Serve, which can then see a stop request from outside
// the handler.
std::atomic<bool> stopRequested{false};

// Only sets the flag, so the serve loop can end and the terminal is closed and the state written
// afterwards.
void RequestStop(int) {
    stopRequested = true;
}

// Prefixes the program name and gives exit code 1.
int Fail(const std::string& text) {
    std::fprintf(stderr, "sensor-sim: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("sensor-sim");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Serves a simulated sensor on a pseudo-terminal reached through the path given with "
        "--link. Ends on SIGINT or SIGTERM, or when a pull-cable fault strikes.");
    parser.addHelpOption();
    const QCommandLineOption list("list", "Print the scenarios: a name and a description a line.");
    const QCommandLineOption scenarioOption("scenario",
                                            "The scenario: a preset name or a JSON file.", "NAME");
    const QCommandLineOption link("link", "Create a symbolic link to the terminal at PATH.",
                                  "PATH");
    const QCommandLineOption realtime(
        "realtime", "Pace the bytes at the line rate (10 bit times a byte), as a cable does.");
    const QCommandLineOption stateOut("state-out", "Write the final state as JSON to FILE.",
                                      "FILE");
    parser.addOptions({list, scenarioOption, link, realtime, stateOut});
    parser.process(app);

    // --list is answered before --scenario and --link are required.
    if (parser.isSet(list)) {
        for (const auto& preset : ScenarioPresets()) {
            std::printf("%s %s\n", preset.name.c_str(), preset.description.c_str());
        }
        return 0;
    }
    if (!parser.isSet(scenarioOption) || !parser.isSet(link)) {
        return Fail("--scenario NAME and --link PATH are needed (or --list)");
    }
    TScenario scenario;
    // An empty error string means the scenario loaded.
    if (std::string error = LoadScenario(parser.value(scenarioOption).toStdString(), scenario);
        !error.empty()) {
        return Fail(error);
    }
    TVirtualSensor sensor(scenario);
    // The realtime flag chooses whether bytes are paced at the line rate.
    TPtyLink pty(parser.isSet(realtime));
    if (std::string error = pty.Open(parser.value(link).toStdString()); !error.empty()) {
        return Fail(error);
    }
    // A pull-cable fault closes the terminal, which ends the serve, as the description states.
    sensor.SetCablePuller([&pty] { pty.Close(); });
    // Installed only after the terminal is open, so an interrupt from here on ends through the
    // flag.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::fprintf(stderr, "sensor-sim: %s on %s (%s)\n", scenario.name.c_str(),
                 parser.value(link).toLocal8Bit().constData(), pty.SlavePath().c_str());
    pty.Serve(sensor, stopRequested);
    // Runs however the serve ended; after a cable pull, the terminal has already been closed once.
    pty.Close();
    // The state is written only after serving ends, so it is the final one.
    if (parser.isSet(stateOut)) {
        if (std::string error = sensor.WriteState(parser.value(stateOut).toStdString());
            !error.empty()) {
            return Fail(error);
        }
    }
    return 0;
}
