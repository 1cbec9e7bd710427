// Seeded Retrieve and Update operations against virtual sensors whose line corrupts check
// digits, drops, cuts and garbles replies, adds noise in front of replies and anywhere in
// echoes and replies, and now and then pulls the cable. Each operation runs in a child
// process, so a crash or a hang is counted rather than ending the run. Prints a table of how
// the operations ended; fails when any crashed, hung, ended without an error text, read a
// value other than the sensor's, or reported an Update successful while the sensor holds
// something other than what was written.
//
//   soak_retrieve_update [--operations N] [--seed FIRST] [--log FILE]
//
// --log appends the output log of every operation to FILE, to look into one seed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "core/clock.h"
#include "core/debug_log.h"
#include "device/device_ids.h"
#include "device/media_usb.h"
#include "device/virtual_ftdi_driver.h"
#include "engine/cmd_resp_task.h"
#include "engine/modem_task.h"
#include "engine/radio_select.h"
#include "model/radio_type.h"
#include "model/setup_json.h"
#include "operations/sensor_operations.h"
#include "operations/task_runner.h"
#include "sim/saved_state.h"
#include "sim/scenario.h"
#include "sim/scenario_radio_type.h"
#include "sim/virtual_sensor.h"

namespace {

// How one operation ended; the child's exit code, clear of the codes a sanitizer's report
// or a failed start ends a process with.
enum TEnding : int {
    kSucceeded = 10,
    kEndedWithError,
    kEndedWithoutText,
    kWrongRead,
    kSilentWrongWrite,
    kHung,
    kNotStarted,  // the clean twin could not run it: not the line's doing
};

// Families with a board of every kind behind each radio.
const char* const kFamilies[] = {
    "wifi-temperature",
    "wifi-v1",
    "wifi-v9",
    "wifi-v16",
    "digi-xsc",
    "wifi-analog-counter",
    "wifi-extended-dual-fb",
    "wifi-counter",
    "wifi-humidity",
    "wifi-enterprise",
};

// Far beyond the slowest operation with every retry: a task still running then never ends.
constexpr int64_t kHangBoundMs = 30 * 60 * 1000;
// Wall-clock bound of one child: a task that loops without time moving on.
constexpr unsigned kChildWallSeconds = 120;

// One sensor behind its own cable, with the two command tasks and the operations over it.
class TRig {
  public:
    explicit TRig(const TScenario& scenario) : sensor_(scenario) {
        device_ = driver_.PlugIn(std::string(DeviceSerialNumber(scenario.deviceType)), &sensor_);
        sensor_.SetCablePuller([this] { driver_.Pull(device_); });
        media_.Open(0);
        deviceType_ = scenario.deviceType;
        radioType_ = RadioTypeOf(scenario);
        SelectRadioTask(radio_, radioType_, media_, {&retrieveTask_, &updateTask_});
        retrieveTask_.SetRadioTask(radio_.get());
        updateTask_.SetRadioTask(radio_.get());
    }
    ~TRig() { media_.Close(); }

    // False when the task did not end within the bound.
    bool Retrieve(TRetrieveOutcome& outcome) {
        TRetrieveRequest request;
        request.DeviceType = deviceType_;
        request.RadioType = radioType_;
        ops_.StartRetrieve(request);
        const bool ended = RunBounded(retrieveTask_);
        outcome = ops_.LastRetrieve();
        return ended;
    }

    // refused: the value rules turned the setup down before a byte went out.
    bool Update(const TSensorSetup& setup, TUpdateOutcome& outcome, bool& refused) {
        TUpdateRequest request;
        request.DeviceType = deviceType_;
        request.RadioType = radioType_;
        request.Setup = setup;
        const std::string refusal = ops_.StartUpdate(request);
        refused = !refusal.empty();
        if (refused) {
            outcome.Error = refusal;
            return true;
        }
        const bool ended = RunBounded(updateTask_);
        outcome = ops_.LastUpdate();
        return ended;
    }

    QJsonObject SavedState() const { return SavedSetupState(sensor_.State()); }

  private:
    static bool RunBounded(TCmdRespTask& task) {
        const int64_t deadline = Clock().NowMs() + kHangBoundMs;
        while (task.State() != TCmdRespTask::TState::Ended) {
            if (Clock().NowMs() > deadline) {
                return false;
            }
            bool done = false;
            task.Step(done);
            PauseWhileTaskWaits(task);
        }
        return true;
    }

    TVirtualSensor sensor_;
    TVirtualFtdiDriver driver_;
    TMediaUSB media_{driver_};
    TCmdRespTask retrieveTask_{media_};
    TCmdRespTask updateTask_{media_};
    std::unique_ptr<TModemTask> radio_;
    TSensorOperations ops_{retrieveTask_, updateTask_};
    TDeviceType deviceType_ = TDeviceType::UsbProgrammer;
    int radioType_ = rtNone;
    int device_ = 0;
};

std::string Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// The line's faults for a seed: every kind at a few percent, and a rare pulled cable.
TScenario FaultyTwin(const TScenario& clean, uint32_t seed, std::mt19937& rng) {
    TScenario faulty = clean;
    faulty.seed = seed;
    std::uniform_real_distribution<double> share(0.01, 0.08);
    for (TSimFaultKind kind :
         {TSimFaultKind::DropReply, TSimFaultKind::BadCrc, TSimFaultKind::TruncateReply,
          TSimFaultKind::StrayBytes, TSimFaultKind::StrayByteInside, TSimFaultKind::GarbleEcho}) {
        TSimFault fault;
        fault.kind = kind;
        fault.probability = share(rng);
        faulty.faults.push_back(fault);
    }
    TSimFault pull;
    pull.kind = TSimFaultKind::PullCable;
    pull.probability = 0.002;
    pull.count = 1;
    faulty.faults.push_back(pull);
    return faulty;
}

// A setup as read with a few seeded edits that pass the value rules.
TSensorSetup Edited(const TSensorSetup& asRead, uint32_t seed, std::mt19937& rng, int radioType) {
    TSensorSetup setup = asRead;
    // Periods every radio offers.
    const int periods[] = {300, 600, 900, 1800, 3600};
    setup.TransmitPeriod = periods[rng() % std::size(periods)];
    setup.IDUser = "Soak " + std::to_string(seed % 1000);
    if (radioType == rtWifi && rng() % 2 == 0) {
        setup.Network.SSID = "Soak-" + std::to_string(seed % 97);
    }
    return setup;
}

TEnding FailedEnding(const std::string& error) {
    return error.empty() ? kEndedWithoutText : kEndedWithError;
}

// One seeded operation: the same request on a clean twin gives the truth.
TEnding RunOperation(uint32_t seed) {
    std::mt19937 rng(seed);
    const char* family = kFamilies[seed % std::size(kFamilies)];
    const bool update = (seed / std::size(kFamilies)) % 2 == 1;
    TScenario clean;
    if (!LoadScenario(family, clean).empty()) {
        return kNotStarted;
    }
    TRig truth(clean);
    TRig faulty(FaultyTwin(clean, seed, rng));

    TRetrieveOutcome asRead;
    if (!truth.Retrieve(asRead) || !asRead.Succeeded) {
        std::fprintf(stderr, "seed %u (%s): no Retrieve on the clean line: %s\n", seed, family,
                     asRead.Error.c_str());
        return kNotStarted;
    }
    if (!update) {
        TRetrieveOutcome outcome;
        if (!faulty.Retrieve(outcome)) {
            return kHung;
        }
        if (!outcome.Succeeded) {
            return FailedEnding(outcome.Error);
        }
        const std::string expected = SensorSetupToJson(asRead.Setup);
        const std::string read = SensorSetupToJson(outcome.Setup);
        if (read != expected) {
            std::fprintf(stderr, "seed %u (%s) read\n  %s\nexpected\n  %s\n", seed, family,
                         read.c_str(), expected.c_str());
            return kWrongRead;
        }
        return kSucceeded;
    }

    const TSensorSetup setup = Edited(asRead.Setup, seed, rng, RadioTypeOf(clean));
    TUpdateOutcome written;
    bool refused = false;
    if (!truth.Update(setup, written, refused) || refused || !written.Succeeded) {
        std::fprintf(stderr, "seed %u (%s): not run on the clean line: %s\n", seed, family,
                     (refused ? "refused: " + written.Error : written.Error).c_str());
        return kNotStarted;
    }
    TUpdateOutcome outcome;
    if (!faulty.Update(setup, outcome, refused)) {
        return kHung;
    }
    if (refused) {
        return kNotStarted;
    }
    if (!outcome.Succeeded) {
        return FailedEnding(outcome.Error);
    }
    const QJsonObject expected = truth.SavedState();
    const QJsonObject held = faulty.SavedState();
    if (held != expected) {
        std::fprintf(stderr, "seed %u (%s) holds\n  %s\nwritten\n  %s\n", seed, family,
                     Compact(held).c_str(), Compact(expected).c_str());
        return kSilentWrongWrite;
    }
    return kSucceeded;
}

struct TTally {
    int operations = 0;
    int succeeded = 0;
    int endedWithError = 0;
    int endedWithoutText = 0;
    int wrongReads = 0;
    int silentWrongWrites = 0;
    int crashes = 0;
    int hangs = 0;
    int notStarted = 0;

    bool Clean() const {
        return crashes == 0 && hangs == 0 && endedWithoutText == 0 && wrongReads == 0 &&
               silentWrongWrites == 0;
    }
};

void Count(TTally& tally, int status, uint32_t seed) {
    ++tally.operations;
    if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGALRM) {
            ++tally.hangs;
        } else {
            ++tally.crashes;
        }
        std::fprintf(stderr, "seed %u: child ended by signal %d\n", seed, WTERMSIG(status));
        return;
    }
    switch (WEXITSTATUS(status)) {
        case kSucceeded:
            ++tally.succeeded;
            break;
        case kEndedWithError:
            ++tally.endedWithError;
            break;
        case kEndedWithoutText:
            ++tally.endedWithoutText;
            break;
        case kWrongRead:
            ++tally.wrongReads;
            break;
        case kSilentWrongWrite:
            ++tally.silentWrongWrites;
            break;
        case kHung:
            ++tally.hangs;
            break;
        case kNotStarted:
            ++tally.notStarted;
            break;
        default:  // a sanitizer's report ends the child with its own code
            ++tally.crashes;
            std::fprintf(stderr, "seed %u: child exited with %d\n", seed, WEXITSTATUS(status));
    }
}

void PrintTally(const TTally& t) {
    std::printf("%-46s %6d\n", "operations", t.operations);
    std::printf("%-46s %6d\n", "succeeded", t.succeeded);
    std::printf("%-46s %6d\n", "ended with an error text", t.endedWithError);
    std::printf("%-46s %6d\n", "not run (refused or failed on a clean line)", t.notStarted);
    std::printf("%-46s %6d\n", "crashes", t.crashes);
    std::printf("%-46s %6d\n", "hangs", t.hangs);
    std::printf("%-46s %6d\n", "failures without an error text", t.endedWithoutText);
    std::printf("%-46s %6d\n", "Retrieves that read a wrong value", t.wrongReads);
    std::printf("%-46s %6d\n", "Updates successful with a wrong value held", t.silentWrongWrites);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules("*.debug=false");
    int operations = 1000;
    uint32_t firstSeed = 1;
    std::string logFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--operations") {
            operations = std::atoi(argv[i + 1]);
        } else if (option == "--seed") {
            firstSeed = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (option == "--log") {
            logFile = argv[i + 1];
        } else {
            std::fprintf(
                stderr,
                "usage: soak_retrieve_update [--operations N] [--seed FIRST] [--log FILE]\n");
            return 2;
        }
    }

    TTally tally;
    for (int i = 0; i < operations; ++i) {
        const uint32_t seed = firstSeed + static_cast<uint32_t>(i);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 2;
        }
        if (child == 0) {
            alarm(kChildWallSeconds);
            if (!logFile.empty()) {
                SetLogPath(logFile);
                SetLoggingOn(true);
            }
            VirtualClock clock(100000);
            ScopedClock scopedClock(clock);
            _exit(RunOperation(seed));
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child) {
            std::perror("waitpid");
            return 2;
        }
        Count(tally, status, seed);
    }
    PrintTally(tally);
    return tally.Clean() ? 0 : 1;
}
