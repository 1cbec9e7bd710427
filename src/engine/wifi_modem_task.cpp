/*
 * Drives a Wi-Fi radio module over a serial medium in its text command mode. EnterCommandMode
 * reaches the prompt in three ways: a bare line end, an offer to turn the transmitter back on, and
 * the "$$$" escape. Each way fills the version fields from the prompt. FindRadio builds on that:
 * it reads "ver", the MAC address and the directory listing into images_, and may disable
 * auto-join and reboot. Replies that are kept or trusted go through ReadTwiceAlike, which repeats
 * an exchange until two whole readings match. Maintenance actions are step lists run by
 * RunSequence. Later calls such as ExecuteRadioCmd, GetMac and the boot queries read the version
 * fields and images_, so a successful find must come first.
 */
#include "engine/wifi_modem_task.h"

#include <algorithm>
#include <map>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/text_utils.h"
#include "device/media.h"
#include "device/media_usb.h"
#include "engine/radio_reply.h"
#include "engine/radio_version.h"

namespace {
// Logged when a probe's prompt parses; the escape path that parses a nonzero version returns
// without logging it.
const char* const kEnteredCommandMode = "Entered Modem Command mode";
// Period of the status polls and of the progress ticks in WaitForConnection.
constexpr int kPollMs = 250;
// Attempts inside each "ver" exchange that FindRadio makes; ReadTwiceAlike may repeat the whole
// exchange up to kCollectedReadings times.
constexpr int kVersionReadTries = 4;

// The quiet line from the offer of the line back to "$$$": the radio's guard time (250 ms)
// after the offer's own bytes, also where a build pauses less before the escape.
constexpr int kQuietAfterOfferMs = 300;

// Readings of a kept reply before a garbled one counts as an error.
constexpr int kCollectedReadings = 6;

// Readings of the directory, whose every time-out lasts long.
constexpr int kListingReadings = 3;

// A directory listing that ended with the prompt, or one without it that is long and reached
// its last line ("Boot=2, Backup=0").
bool ListingWhole(const TError& error, const std::string& reply) {
    // A timed-out listing counts only above this length, so a reply cut early is read again.
    constexpr size_t kUsableListing = 100;
    // An exchange that succeeded ended on its terminator, the prompt, so it is whole whatever its
    // text.
    if (!error.Failed()) {
        return true;
    }
    // "Backup=" is searched only after "Boot=". With no "Boot=" the search starts at npos and
    // fails too. A timed-out reply of 150 characters ending "Boot=2, Backup=0\r\n" counts; one cut
    // right after "Backup=" lacks the line end and does not.
    const auto backup = reply.find("Backup=", reply.find("Boot="));
    return error.Is(TErrorKind::Timeout) && reply.size() > kUsableListing &&
           reply.find("Boot=") != std::string::npos && backup != std::string::npos &&
           reply.find("\r\n", backup) != std::string::npos;
}

// "get ip", "get wlan": stored settings, which read the same every time.
bool ReadsSettings(const std::string& command) {
    // A prefix test: "get ip" and "get wlan" match; "set ip" and a bare "get" do not.
    return command.rfind("get ", 0) == 0;
}

// Replies that read the same every time: stored settings and the firmware's "ver".
bool RepliesAlike(const std::string& command) {
    // Compares the script command without its line end, as item.Cmd holds it.
    return ReadsSettings(command) || command == "ver";
}

// Restores the line rate when a maintenance sequence ends, however it ends.
class TBaudGuard {
  public:
    // Keeps the rate that the destructor sets back.
    TBaudGuard(TMedia& media, int baud) : media_(media), baud_(baud) {}
    // Runs on every return path, so an early failure still leaves the line at the kept rate.
    ~TBaudGuard() { media_.SetBaud(baud_); }
    TBaudGuard(const TBaudGuard&) = delete;
    TBaudGuard& operator=(const TBaudGuard&) = delete;

  private:
    TMedia& media_;
    int baud_;
};
}  // namespace

TWifiModemTask::TWifiModemTask(TMedia& media, const TEngineVariant& variant)
    : TModemTask(media, variant) {
    // prompt_ and echoCheck_ set here are what ItemExchange and ReadCollected use for script
    // items.
    radioTypeCode_ = 1;
    echoCheck_ = true;
    prompt_ = "> ";
}

// Radio kind from the text kept from "ver": "131" gives 1 and wins over "171", which gives 2.
// Without either, version 13 or lower gives 1 and 14 or higher gives 0. An empty versionReply_
// falls through to the number.
int TWifiModemTask::RadioKind() const {
    if (Contains(versionReply_, "131")) {
        return 1;
    }
    if (Contains(versionReply_, "171")) {
        return 2;
    }
    return versionNumber_ <= 13 ? 1 : 0;
}

// For steps whose reply is not needed; the text is dropped.
TError TWifiModemTask::Exchange(const std::string& command, const TReplyWait& wait) {
    std::string reply;
    return Exchange(command, reply, wait);
}

TError TWifiModemTask::Exchange(const std::string& command, std::string& reply,
                                const TReplyWait& wait) {
    return SendCmd(command, reply, wait);
}

// The first failure stops the list, so later steps are never sent; an empty list succeeds.
TError TWifiModemTask::RunSequence(const std::vector<TStep>& steps) {
    for (const TStep& step : steps) {
        TError error = Exchange(step.command, step.wait);
        if (error.Failed()) {
            return error;
        }
    }
    return {};
}

// Waits for "*Reboot*" with the echo checked, up to 3 attempts, using the variant's time-out.
TWifiModemTask::TStep TWifiModemTask::RebootStep() const {
    return {"reboot\r",
            {.echoCheck = true,
             .terminator = "*Reboot*",
             .attempts = 3,
             .timeoutMs = variant_.rebootEchoTimeoutMs}};
}

// Firmware below version 10 takes the 0x00 value, all others 0x4000.
std::string TWifiModemTask::PrintLevelCommand() const {
    return versionNumber_ < 10 ? "set sys printlvl 0x00\r" : "set sys printlvl 0x4000\r";
}

// The parser starts from the current number. All three version fields are overwritten from its
// result even when it returns false.
bool TWifiModemTask::ParseRadioVersion(const std::string& reply) {
    TRadioVersion version;
    version.number = versionNumber_;
    const bool found = ::ParseRadioVersion(reply, version);
    versionNumber_ = version.number;
    newerFirmware_ = version.newer;
    versionText_ = version.text;
    return found;
}

// Replaces images_ whole. The antenna flag is copied out for SetExternalAntenna to test.
void TWifiModemTask::ParseFileList(const std::string& reply) {
    images_ = ::ParseFileList(reply, versionNumber_);
    extAntennaFile_ = images_.extAntennaFile;
}

// A NUL and then a 0x01 byte, each sent with zero time-out. Their replies and errors are ignored;
// only the pauses of 10 and 20 ms follow.
void TWifiModemTask::SendWakeBytes() {
    std::string ignored;
    SendCmd(std::string(1, '\0'), ignored, {.timeoutMs = 0});
    Clock().SleepMs(10);
    SendCmd(std::string(1, '\x01'), ignored, {.timeoutMs = 0});
    Clock().SleepMs(20);
}

// The error starts as a time-out, so zero tries returns Timeout without sending anything.
TError TWifiModemTask::EnterCommandMode(int tries) {
    TError error = ErrorOf(TErrorKind::Timeout);
    std::string reply;
    for (int k = 0; k < tries; ++k) {
        if (wakeBeforeCommandMode) {
            SendWakeBytes();
        }
        error =
            Exchange("\r", reply, {.terminator = kPrompt, .timeoutMs = variant_.probeTimeoutMs});
        // A programmer fault ends all tries at once; a retry could not reach the radio.
        if (error.Is(TErrorKind::UsbProgrammer)) {
            return error;
        }
        // Success needs a prompt that parses as a version, not just any reply ending in "> ".
        if (!error.Failed() && ParseRadioVersion(reply)) {
            LogMessage(kEnteredCommandMode);
            return {};
        }
        const TError offered = OfferLineBack(reply);
        if (offered.Is(TErrorKind::UsbProgrammer)) {
            return offered;
        }
        if (!offered.Failed() && ParseRadioVersion(reply)) {
            LogMessage(kEnteredCommandMode);
            return {};
        }
        // The escape is answered by "CMD" and a carriage return.
        error =
            Exchange("$$$", reply, {.terminator = "CMD\r", .timeoutMs = variant_.escapeTimeoutMs});
        if (error.Failed()) {
            // Back-off grows with the try. With a step of 100 and a base of 200 ms, the pauses are
            // 200, 300 and then 400 ms.
            Clock().SleepMs(k * variant_.escapeRetryStepMs + variant_.escapeRetryBaseMs);
            continue;
        }
        // Some replies to the escape already carry the prompt; a nonzero version there is enough.
        if (ParseRadioVersion(reply) && versionNumber_ != 0) {
            return {};
        }
        // After a successful escape, the loop ends here and this probe's result is returned, even
        // when its prompt does not parse.
        error = Exchange("\r", reply, {.terminator = kPrompt, .attempts = 3, .timeoutMs = 250});
        if (!error.Failed() && ParseRadioVersion(reply)) {
            LogMessage(kEnteredCommandMode);
        }
        return error;
    }
    return error;
}

TError TWifiModemTask::OfferLineBack(std::string& reply) {
    // The probe's line end has closed whatever the radio's command line held. A radio in data
    // mode sends the offer over its network and says nothing: listening for the answer, with
    // the pause after an unanswered exchange, is the quiet line "$$$" needs anyway, so a
    // radio in data mode is reached as soon as before.
    const int quietMs = std::max(variant_.pauseBeforeEscapeMs, kQuietAfterOfferMs);
    // The time-out is shortened by the retry pause, so the wait plus that pause adds up to
    // quietMs. With a pauseBeforeEscapeMs of 200, quietMs is 300.
    return Exchange("set uart tx 1\r", reply,
                    {.terminator = kPrompt, .timeoutMs = quietMs - kRetryPauseMs});
}

// Order: command mode, then "ver", the MAC, an optional auto-join disable with reboot, and the
// listing. Any failure but a "ver" time-out ends the find.
TError TWifiModemTask::FindRadio(int tries) {
    TError error = EnterCommandMode(tries);
    if (error.Failed()) {
        return error;
    }
    std::string reply;
    if (readVersionOnFind) {
        // A radio that does not answer "ver" is still usable; only its kind stays unknown.
        // The reply counts once the prompt ends it, so a lost or cut reply is asked again
        // rather than read as a radio of unknown kind; and, since the kind is read from its
        // text, once two readings agree. Answers that never agree are no kind at all.
        error = ReadTwiceAlike(
            "ver\r", {.terminator = prompt_, .attempts = kVersionReadTries, .timeoutMs = 500},
            kCollectedReadings, reply,
            [](const TError& e, const std::string&) { return !e.Failed(); });
        // A "ver" time-out, including readings that never agreed with nothing whole, is tolerated;
        // other errors end the find.
        if (error.Failed() && !error.Is(TErrorKind::Timeout)) {
            return error;
        }
        // The text after the reply's first six characters is kept. A failed or short reply leaves
        // it empty, so RadioKind falls back on the version number.
        versionReply_ = !error.Failed() && reply.size() > 6 ? reply.substr(6) : std::string();
    }
    if (readMacOnFind) {
        error = GetMac();
        if (error.Failed()) {
            return error;
        }
    }
    // Mode 1 always disables joining; mode 2 does it only on version 11. After the reboot and a
    // 200 ms pause, command mode is entered again.
    if (autoJoinMode == 1 || (autoJoinMode == 2 && versionNumber_ == 11)) {
        error = RunSequence(
            {{"set wlan join 0\r", {.terminator = kPrompt, .attempts = 2, .timeoutMs = 500}},
             {"save\r", {.terminator = kPrompt, .attempts = 2, .timeoutMs = 500}},
             {"reboot\r", {.terminator = "*Reboot*", .attempts = 3, .timeoutMs = 2000}}});
        if (error.Failed()) {
            return error;
        }
        Clock().SleepMs(200);
        error = EnterCommandMode(tries);
        if (error.Failed()) {
            return error;
        }
    }
    // Taken after any re-entry, whose prompt may have changed the version number.
    const int kind = RadioKind();
    // Kind 0 never gets a listing; kind 1 needs a version above 8, kind 2 above 13.
    if (readVersionOnFind &&
        ((versionNumber_ > 8 && kind == 1) || (versionNumber_ > 13 && kind == 2))) {
        // Whether the radio holds CCX images is read from the names in the listing: a listing
        // that is lost, cut before its end or garbled is read again, never taken for one
        // without them.
        error = ReadTwiceAlike("ls\r", {.terminator = kPrompt, .timeoutMs = variant_.listTimeoutMs},
                               kListingReadings, reply, ListingWhole);
        if (error.Failed()) {
            return error;
        }
        ParseFileList(reply);
    }
    return {};
}

// An empty string means found. One try at the current rate comes first, then one at 9600. A radio
// found at 9600 is reconfigured to 19200 by ResetRadioBaud. If none is found, the line is left at
// 19200 and the 9600 error is returned.
std::string TWifiModemTask::FindRadioAnyBaud() {
    TError error = FindRadio(1);
    if (!error.Failed()) {
        return {};
    }
    media_.SetBaud(9600);
    error = FindRadio(1);
    if (!error.Failed()) {
        return ResetRadioBaud().Text();
    }
    media_.SetBaud(19200);
    return error.Text();
}

std::string TWifiModemTask::GetVersion() {
    std::string reply;
    const TError error =
        Exchange("ver\r", reply,
                 {.echoCheck = true, .terminator = kPrompt, .attempts = 2, .timeoutMs = 250});
    // The kept text and the version fields are updated even when the exchange failed.
    versionReply_ = reply.size() > 6 ? reply.substr(6) : std::string();
    ParseRadioVersion(reply);
    return error.Text();
}

TError TWifiModemTask::GetMac() {
    std::string reply;
    // Firmware below 9 labels the address "MAC="; later ones use "Mac Addr=".
    const std::string marker = versionNumber_ < 9 ? "MAC=" : "Mac Addr=";
    // The address is shown and reported: a stray byte inside it must not count.
    const TError error = ReadTwiceAlike(
        "get mac\r", {.terminator = kPrompt, .attempts = 2, .timeoutMs = 500}, kCollectedReadings,
        reply, [](const TError& e, const std::string&) { return !e.Failed(); });
    if (error.Failed()) {
        return error;
    }
    const auto pos = reply.find(marker);
    if (pos == std::string::npos) {
        return OtherError("get mac - bad response");
    }
    // 17 characters after the marker fit "00:06:66:12:34:56". A shorter reply yields fewer
    // characters.
    macAddress_ = UpperCase(reply.substr(pos + marker.size(), 17));
    return {};
}

TError TWifiModemTask::WaitForConnection(const TConnectionWait& wait, bool& connected,
                                         const ProgressNotify& progress) {
    const int waitMs = wait.waitMs;
    const bool reportFailure = wait.reportFailure;
    const bool leaveAndJoin = wait.leaveAndJoin;
    IClock& clock = Clock();
    auto report = [&](const std::string& text) {
        if (progress) {
            progress(text);
        }
    };
    // Cleared first, so every failure path reports not connected.
    connected = false;
    report("connect");
    if (leaveAndJoin) {
        const TReplyWait kLeaveJoinWait{
            .echoCheck = true, .terminator = kPrompt, .attempts = 2, .timeoutMs = 500};
        TError error = RunSequence({{"leave\r", kLeaveJoinWait}, {"join\r", kLeaveJoinWait}});
        if (error.Failed()) {
            return error;
        }
    }
    // The deadline counts from after leave and join.
    const int64_t start = clock.NowMs();
    const int64_t end = start + waitMs;
    int64_t nextTick = start + kPollMs;
    bool associated = false;
    TError error;
    std::string reply;
    std::map<std::string, std::string> status;
    std::string ip;
    // Missing names read as empty, which pass the "!=" tests below.
    auto value = [&status](const char* name) {
        const auto it = status.find(name);
        return it == status.end() ? std::string() : it->second;
    };
    // Sends an empty progress note at most once per kPollMs.
    auto tick = [&] {
        if (clock.NowMs() >= nextTick) {
            report("");
            nextTick = clock.NowMs() + kPollMs;
        }
    };
    auto markConnectTime = [&] {
        connectTick_ = clock.NowMs();
        // Connect time runs from start, after any leave and join.
        connectTime_ = static_cast<int>(connectTick_ - start);
    };

    while (clock.NowMs() < end) {
        error = Exchange("show net\r", reply,
                         {.terminator = "Links=", .attempts = 2, .timeoutMs = 250});
        // Only a status read in this round counts: a silent radio is not associated.
        bool statusRead = false;
        std::vector<std::string> lines;
        if (!error.Failed() && Contains(reply, "DHCP") &&
            SplitReplyLines(reply, "show net", "Links=", lines)) {
            // Cleared only on a fresh read, so a silent later round keeps the last values for the
            // failure report below.
            status.clear();
            ReadNameValues(lines, status);
            statusRead = true;
        }
        // Association needs no FAIL among DHCP, Auth and Assoc and a channel other than "0".
        if (statusRead && value("DHCP") != "FAIL" && value("Auth") != "FAIL" &&
            value("Assoc") != "FAIL" && value("Chan") != "0") {
            associated = true;
            // The inner loop shares the deadline, and the break below also leaves the outer loop,
            // so "show net" is not polled again once associated.
            while (clock.NowMs() < end) {
                clock.SleepMs(100);
                error = Exchange("get ip\r", reply,
                                 {.echoCheck = true,
                                  .terminator = "BACKUP=0.0.0.0\r",
                                  .attempts = 2,
                                  .timeoutMs = 250});
                std::vector<std::string> lines;
                if (!error.Failed() && Contains(reply, "DHCP") &&
                    SplitReplyLines(reply, "get ip", "BACKUP=0.0.0.0", lines)) {
                    std::map<std::string, std::string> address;
                    ReadNameValues(lines, address);
                    ip = address["IP"];
                    if (!Contains(ip, "0.0.0.0")) {
                        markConnectTime();
                        connected = true;
                        clock.SleepMs(kPollMs);
                        return {};
                    }
                }
                tick();
                clock.SleepMs(kPollMs);
            }
            break;
        }
        tick();
        clock.SleepMs(kPollMs);
    }
    // The last exchange's error wins, even after association, for example a final "get ip"
    // time-out.
    if (error.Failed()) {
        return error;
    }
    // Without a failure report, running out of time is a quiet success with connected still false.
    if (!reportFailure) {
        return {};
    }
    if (associated) {
        // The time is marked here too, so it reports how long the failed attempt ran.
        markConnectTime();
        return OtherError(Contains(ip, "0.0.0.0") ? "Connected (Assoc/Authen) but DHCP failed"
                                                  : "Did connect (Assoc/Authen) but failure");
    }
    // Uses the last status read, possibly from an earlier round.
    if (value("Auth") == "OK" && value("Assoc") == "OK" && value("DHCP") == "FAIL") {
        return OtherError("Did connect (Assoc/Authen) but DHCP failed");
    }
    return ErrorOf(TErrorKind::DidNotConnect);
}

TError TWifiModemTask::ResetRadioBaud() {
    // Whatever happens, the line ends at 19200.
    TBaudGuard restore(media_, 19200);
    media_.SetBaud(9600);
    TError error = EnterCommandMode(2);
    if (!error.Failed()) {
        // Found at 9600, the radio is switched to 19200 and given its sleep and trigger settings.
        // The settings are then saved and the radio rebooted, with 500 ms after a good reboot for
        // it to restart.
        error = RunSequence({{"set u b 19200\r", {.terminator = kPrompt, .timeoutMs = 250}},
                             {PrintLevelCommand(), {.terminator = kPrompt, .timeoutMs = 1500}},
                             {"set sys trigger 1\r", {.terminator = kPrompt, .timeoutMs = 1000}},
                             {"set sys iofunc 0x10\r", {.terminator = kPrompt, .timeoutMs = 1000}},
                             {"set sys sleep 6\r", {.terminator = kPrompt, .timeoutMs = 1000}},
                             {"save\r", {.terminator = kPrompt, .timeoutMs = 1000}},
                             RebootStep()});
        if (!error.Failed()) {
            Clock().SleepMs(500);
        }
        return error;
    }
    // Set before the probe, because the guard only acts on return.
    media_.SetBaud(19200);
    error = EnterCommandMode(2);
    // A radio that answers at 19200 needs no change; this is reported as NotNeeded with its own
    // text.
    return error.Failed() ? error : TError(TErrorKind::NotNeeded, errortext::kBaudRateCorrect);
}

// Resets to factory state, then writes the same settings ResetRadioBaud writes, saves and reboots;
// the first failing step's text is returned.
std::string TWifiModemTask::FactoryReset() {
    if (EnterCommandMode(2).Failed()) {
        return "Cannot find sensor";
    }
    return RunSequence({{"factory RESET\r", {.terminator = kPrompt, .timeoutMs = 2000}},
                        {"set sys sleep 6\r", {.terminator = kPrompt, .timeoutMs = 1500}},
                        {"set u b 19200\r", {.terminator = kPrompt, .timeoutMs = 1500}},
                        {PrintLevelCommand(), {.terminator = kPrompt, .timeoutMs = 1500}},
                        {"set sys trigger 1\r", {.terminator = kPrompt, .timeoutMs = 1000}},
                        {"set sys iofunc 0x10\r", {.terminator = kPrompt, .timeoutMs = 1000}},
                        {"set sys sleep 6\r", {.terminator = kPrompt, .timeoutMs = 1000}},
                        {"save\r", {.terminator = kPrompt, .timeoutMs = 1500}},
                        RebootStep()})
        .Text();
}

std::string TWifiModemTask::SetExternalAntenna() {
    // These find options are overwritten and stay so after the call.
    extAntennaFile_ = false;
    readVersionOnFind = true;
    readMacOnFind = false;
    autoJoinMode = 0;
    if (FindRadio(2).Failed()) {
        return "Cannot find sensor!";
    }
    // Kind 1 above version 8 is just the case in which FindRadio read the listing, so the flag
    // tested below comes from a fresh listing.
    if (RadioKind() != 1) {
        return "Cannot set external antenna on this radio!";
    }
    if (versionNumber_ <= 8) {
        return "Cannot set external antenna on this version!";
    }
    if (extAntennaFile_) {
        return "External antenna already set!";
    }
    return RunSequence({{"save extant\r", {.terminator = kPrompt, .timeoutMs = 1500}},
                        {"set wlan ext_antenna 1\r", {.terminator = kPrompt, .timeoutMs = 1500}},
                        {"save\r", {.terminator = kPrompt, .timeoutMs = 1500}},
                        RebootStep()})
        .Text();
}

// Turns the radio's transmitter off. The echo "set u" is awaited first, then the prompt. A
// time-out means the radio went quiet, which counts as success after 1 s. Two passes that are both
// answered give "Sensor mode failed".
std::string TWifiModemTask::ReleaseLine() {
    std::string reply;
    for (int pass = 0; pass < 2; ++pass) {
        // The radio has gone quiet once a command is no longer answered.
        TError error =
            Exchange("set uart tx 0\r", reply, {.terminator = "set u", .timeoutMs = 250});
        if (!error.Failed()) {
            error = Exchange("set uart tx 0\r", reply, {.terminator = kPrompt, .timeoutMs = 250});
        }
        if (error.Is(TErrorKind::Timeout)) {
            Clock().SleepMs(1000);
            return {};
        }
        if (error.Failed()) {
            return error.Text();
        }
    }
    return "Sensor mode failed";
}

// The patient form waits 300 ms and allows 10 attempts of 500 ms; the other form allows 3 of 250
// ms.
std::string TWifiModemTask::TakeLine(bool patient) {
    if (patient) {
        Clock().SleepMs(300);
        return Exchange("set uart tx 1\r",
                        {.terminator = kPrompt, .attempts = 10, .timeoutMs = 500})
            .Text();
    }
    return Exchange("set uart tx 1\r", {.terminator = kPrompt, .attempts = 3, .timeoutMs = 250})
        .Text();
}

// With readings of 0, Timeout comes back unsent. Readings "A", "B", "A" succeed on the third with
// reply "A"; "A", "B", "C" fail as Bad Response. The reply always holds the last reading.
TError TWifiModemTask::ReadTwiceAlike(const std::string& command, const TReplyWait& wait,
                                      int readings, std::string& reply,
                                      const TWholeReading& whole) {
    std::vector<std::string> seen;
    TError error = ErrorOf(TErrorKind::Timeout);
    for (int reading = 0; reading < readings; ++reading) {
        error = Exchange(command, reply, wait);
        // These faults are not noise, so repeating would not help.
        if (error.Is(TErrorKind::UsbProgrammer) || error.Is(TErrorKind::FailedToRead)) {
            return error;
        }
        if (!whole(error, reply)) {
            if (!error.Failed()) {
                // A reply that ended on its terminator but is not whole counts as garbled.
                error = OtherError(errortext::kBadResponse);
            }
            continue;
        }
        if (std::find(seen.begin(), seen.end(), reply) != seen.end()) {
            return {};
        }
        seen.push_back(reply);
    }
    // Answers that came but never agreed are garbled, whatever the last attempt did.
    return seen.empty() ? error : OtherError(errortext::kBadResponse);
}

// SubKind 0 adds a line end and waits for the prompt, with 4 attempts. SubKind 1 sends the command
// as given and waits for MinLen bytes. SubKind 2 waits for no terminator, and the others wait for
// item.Expect.
TWifiModemTask::TStep TWifiModemTask::ItemExchange(const TCmdInfo& item) const {
    switch (item.SubKind) {
        case 0:
            return {item.Cmd + "\r",
                    {.echoCheck = echoCheck_,
                     .terminator = prompt_,
                     .attempts = 4,
                     .timeoutMs = item.Timeout}};
        case 1:
            return {item.Cmd,
                    {.echoCheck = echoCheck_, .minLen = item.MinLen, .timeoutMs = item.Timeout}};
        case 2:
            return {item.Cmd + "\r", {.echoCheck = echoCheck_, .timeoutMs = item.Timeout}};
        default:
            return {
                item.Cmd + "\r",
                {.echoCheck = echoCheck_, .terminator = item.Expect, .timeoutMs = item.Timeout}};
    }
}

// True until a version text is known; after that the reply's prompt must parse to the same text.
bool TWifiModemTask::ShowsOwnPrompt(const std::string& reply) const {
    TRadioVersion shown;
    return versionText_.empty() ||
           (::ParseRadioVersion(reply, shown) && shown.text == versionText_);
}

TError TWifiModemTask::ReadCollected(const TCmdInfo& item, std::string& reply) {
    const TStep step = ItemExchange(item);
    auto echoed = [&item, this](const std::string& r) {
        std::vector<std::string> lines;
        return SplitReplyLines(r, item.Cmd, prompt_, lines);
    };
    // Only a reply ended by the prompt can be checked whole (one ended by its own text need not
    // hold the prompt).
    if (item.SubKind == 0 && RepliesAlike(item.Cmd)) {
        const bool settings = ReadsSettings(item.Cmd);
        const TError error = ReadTwiceAlike(
            step.command, step.wait, kCollectedReadings, reply,
            [&](const TError& e, const std::string& r) {
                // Whole means answered, and either an "ERR: " line or a well-formed settings
                // listing (for "get") or the echoed lines (for "ver").
                return !e.Failed() && (Contains(r, "ERR: ") ||
                                       (settings ? IsSettingsListing(r, item.Cmd) : echoed(r)));
            });
        // The script was built for the firmware whose prompt came on entering command mode.
        if (!error.Failed() && !Contains(reply, "ERR: ") && !ShowsOwnPrompt(reply)) {
            return OtherError(errortext::kBadResponse);
        }
        return error;
    }
    TError error;
    // Up to six exchanges; a failure, an "ERR: " line or an echoed reply ends them, and anything
    // else is retried as Bad Response.
    for (int reading = 0; reading < kCollectedReadings; ++reading) {
        error = Exchange(step.command, reply, step.wait);
        if (error.Failed() || Contains(reply, "ERR: ") || echoed(reply)) {
            return error;
        }
        error = OtherError(errortext::kBadResponse);
    }
    return error;
}

std::string TWifiModemTask::ExecuteRadioCmd(const TCmdInfo& item,
                                            std::vector<std::string>& responses) {
    std::string reply;
    // A kept reply is decoded afterwards: it counts only once it is whole (and a listing of
    // settings or the firmware's "ver" once two readings agree); a garbled one is asked again
    // like a lost one.
    const bool checked = item.Collect && (item.SubKind == 0 || item.SubKind == 3);
    const TStep step = ItemExchange(item);
    const TError error =
        checked ? ReadCollected(item, reply) : Exchange(step.command, reply, step.wait);
    if (!error.Failed()) {
        const auto errPos = reply.find("ERR: ");
        if (errPos != std::string::npos) {
            const auto cr = reply.find('\r', errPos);
            // The radio's error line is the result; "ERR: bad args\r\n" gives "ERR: bad args".
            return reply.substr(errPos, cr == std::string::npos ? std::string::npos : cr - errPos);
        }
        if (item.Collect) {
            if (item.SubKind == 2) {
                // SubKind 2 keeps the raw reply; the others keep its lines between the echo and
                // the prompt.
                responses.push_back(reply);
            } else {
                SplitReplyLines(reply, item.Cmd, prompt_, responses);
            }
        }
        return {};
    }
    // SubKind 2 waits for no terminator, so a time-out is its normal end and the reply is kept.
    if (error.Is(TErrorKind::Timeout) && item.SubKind == 2) {
        responses.push_back(reply);
        return {};
    }
    return error.Text();
}

std::string TWifiModemTask::ExitCommandMode() {
    std::string reply;
    return SendCmd("exit\r", reply, {.echoCheck = true, .timeoutMs = 250}).Text();
}

bool TWifiModemTask::SendBreak(int ms) {
    // Only the FTDI medium can hold a break condition.
    auto* usb = dynamic_cast<TMediaUSB*>(&media_);
    // Other media cannot hold the line in break.
    if (usb == nullptr) {
        return false;
    }
    usb->SendBreak(ms);
    return true;
}

std::string TWifiModemTask::SleepRadio() {
    // Whether the break was sent is ignored; the result is always empty.
    SendBreak(1);
    LogResponse("Put Radio To Sleep");
    return {};
}

// Takes at most 1000 of the waiting bytes; nothing waiting gives empty data and no error.
std::string TWifiModemTask::ReadAvailable(std::string& data) {
    data.clear();
    const int waiting = media_.RxCount();
    if (waiting < 0) {
        return errortext::kUsbProgrammerError;
    }
    if (waiting == 0) {
        return {};
    }
    int got = 0;
    const int want = std::min(waiting, 1000);
    if (media_.Read(data, want, got) < 0) {
        data.clear();
        return errortext::kFailedToRead;
    }
    // Trims to the count reported: 1200 for a want of 1000 gives 1000, and a negative count gives
    // 0.
    data.resize(static_cast<size_t>(std::clamp(got, 0, want)));
    return {};
}

void TWifiModemTask::Reset() {
    TModemTask::Reset();
    // Drops the listing, so the boot queries see no images until the next find.
    images_ = {};
}

// These queries read images_ from the last listing FindRadio parsed.
bool TWifiModemTask::BootSwitchNeeded(bool toCcx, bool& known) const {
    return ::BootSwitchNeeded(images_, toCcx, known);
}

int TWifiModemTask::BootImageNumber(bool toCcx) const {
    return ::BootImageNumber(images_, toCcx);
}

bool TWifiModemTask::IsCcxBooted() const {
    return ::IsCcxBooted(images_);
}

std::string TWifiModemTask::CcxVersionText() const {
    return ::CcxVersionText(images_);
}
