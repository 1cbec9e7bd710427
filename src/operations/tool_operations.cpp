/*
 * Runs the radio connectivity tools on one shared command task: a ping, a timed destination test
 * and the cycles of a connect-time test. Each Start or Begin method resets the task, sets its
 * script or a script-building callback, and hooks the task's start, error, finish and step
 * callbacks to private handlers; the owner then drives the task. The handlers decode the kept
 * replies, log banners, append report records and pass an outcome to PingEnded, ContactEnded or
 * CycleEnded. request_, ping_, the capture ticks and cycleStart_ carry state from the start call
 * to those callbacks.
 */
#include "operations/tool_operations.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "core/address.h"
#include "core/clock.h"
#include "core/debug_log.h"
#include "core/text_utils.h"
#include "engine/cmd_resp_task.h"
#include "engine/modem_task.h"
#include "engine/radio_reply.h"
#include "codecs/destination_helpers.h"
#include "codecs/query_scripts.h"
#include "codecs/script_builder.h"
#include "model/radio_type.h"
#include "operations/banners.h"
#include "storage/parameter_report.h"

namespace {
constexpr int kLinkTimeoutMs = 2000;
constexpr int kPingTimeoutMs = 2000;
constexpr int kNetTimeoutMs = 2000;
constexpr int kGetIpTimeoutMs = 1500;
constexpr int kTestPacketTimeoutMs = 2000;
// Short because the connect-time test sends "show net" again on every poll of a cycle.
constexpr int kShowNetTimeoutMs = 250;
// The byte count awaited for the test packet's echo; it is also written into the CCX message as
// the size byte.
constexpr int kTestPacketSize = 75;
// The task hands this custom directive to OnCustomCommand, and ContactCapture tells its two uses
// apart by the suffix " 1" or " 2".
const char* const kCaptureCommand = "CMDCUSTOM CONTACTDESTTMCAPTURE";
const char* const kFailedToConnect = "Failed to connect (Assoc/Authen) to the network!";
const char* const kNoResponse = "No response from host!";
const char* const kContactOperation = "Contact Destination Host";
// Built with an explicit length of 4 so that the embedded zero byte stays in the marker instead of
// ending the string.
const std::string kEchoMarker("\xC3\x3C\x00\x06", 4);

// The task stopped at the test packet, which the host echoes.
bool FailedOnTestPacket(const TCmdRespTask& task) {
    // Index() is the script step the task stopped on; the bounds check keeps an index at or past
    // the script's end from being read.
    const size_t index = static_cast<size_t>(task.Index());
    return index < task.Script().size() && task.Script()[index]->Cmd == StatusTestPacket();
}

std::string ReplaceAll(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

double Seconds(int64_t ms) {
    return static_cast<double>(ms) / 1000.0;
}

// std::stod reads the leading number and ignores the rest, so "1850 ms" gives 1850; a text with no
// leading number, or one out of double's range, gives 0.
double ParseMs(const std::string& text) {
    try {
        return std::stod(text);
    } catch (const std::invalid_argument&) {
        return 0;  // a radio that printed no number gave no time
    } catch (const std::out_of_range&) {
        return 0;
    }
}

std::map<std::string, std::string> NameValues(const std::vector<std::string>& responses) {
    // A kept reply may hold several lines; every line counts.
    std::vector<std::string> lines;
    for (const std::string& reply : responses) {
        size_t start = 0;
        // The loop runs while start is at most the size so that a text after the last break is
        // kept. For "a=1\r\nb=2" the pieces are "a=1", an empty one between CR and LF that end >
        // start skips, and "b=2"; start then reaches 9 and the loop stops.
        while (start <= reply.size()) {
            size_t end = reply.find_first_of("\r\n", start);
            if (end == std::string::npos) {
                end = reply.size();
            }
            if (end > start) {
                lines.push_back(reply.substr(start, end - start));
            }
            start = end + 1;
        }
    }
    std::map<std::string, std::string> values;
    ReadNameValues(lines, values);
    return values;
}
}  // namespace

// ---- Pure helpers ----

bool IsPingableAddress(const std::string& text) {
    // The non-zero check refuses an address whose number is 0, such as 0.0.0.0.
    return IsValidIp(text) && IpToNumber(text) != 0;
}

std::string SensorPingCommand(TPingTarget target, const std::string& ipAddress,
                              const std::string& destination, int v, std::string& error) {
    error.clear();
    // The older radios take an address with blanks for its dots.
    const auto address = [v](const std::string& text) {
        return v < 9 ? ReplaceAll(text, '.', ' ') : text;
    };
    switch (target) {
        case TPingTarget::IpAddress:
            return "ping " + address(ipAddress);
        case TPingTarget::Destination:
            // From v 9 on the destination is not checked, because the command names no address.
            if (v >= 9) {
                return "ping h";
            }
            if (!IsPingableAddress(destination)) {
                error = "Invalid address!";
                return {};
            }
            return "ping " + address(destination);
        case TPingTarget::Gateway:
            return "ping g";
    }
    // Reached only for a value outside the enum: an empty command with no error.
    return {};
}

std::string PingResultText(const std::string& reply, int v) {
    size_t pos = std::string::npos;
    if (v < 9) {
        pos = reply.rfind("Reply from");
    } else {
        pos = reply.rfind("bytes from ");
        if (pos == std::string::npos) {
            pos = reply.rfind("reply from ");
        }
    }
    if (pos == std::string::npos) {
        return "Ping Failed!";
    }
    // substr stops at the reply's end, so a tail shorter than 100 characters is taken whole.
    const std::string line = reply.substr(pos, 100);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        if (v < 9) {
            return line.substr(0, colon);
        }
        // Both markers are 11 characters long; the address follows them.
        return "Reply from " + (colon > 11 ? line.substr(11, colon - 11) : std::string());
    }
    // Without a colon the line is cut at its first slash, and failing that it is kept to 25
    // characters.
    const size_t slash = line.find('/');
    if (slash != std::string::npos) {
        return line.substr(0, slash);
    }
    return line.substr(0, 25);
}

bool IsTestPacketEcho(const std::string& reply) {
    return StartsWith(reply, kEchoMarker);
}

std::string ContactTimingsText(double connectSeconds, double packetSeconds,
                               const std::string& rssi) {
    std::string signal = rssi;
    // Only the first of each bracket is removed, so "(-45)" becomes "-45" and the closing bracket
    // added below is not doubled.
    for (const char bracket : {'(', ')'}) {
        const size_t at = signal.find(bracket);
        if (at != std::string::npos) {
            signal.erase(at, 1);
        }
    }
    // %3.2f prints two decimals, so 1.2 shows as 1.20; snprintf cuts the text at 160 bytes rather
    // than writing past the buffer.
    char text[160];
    std::snprintf(text, sizeof text,
                  "(Connect Time = %3.2f sec)(UDP Packet / ACK resp time = %3.2f sec)(",
                  connectSeconds, packetSeconds);
    return text + signal + ")";
}

std::string ContactChannelText(const std::string& channel, const std::string& firstReply) {
    return "(Channel = " + channel + ")(AP MAC = " + firstReply + ")";
}

TCcxTestPacket CcxTestPacket(int channelMask, int dataRate, bool serviceVariant) {
    constexpr int kServiceChannelMask = 1057;
    // The channel mask goes high byte first: 1057 is 0x0421 and gives the bytes 0x04 then 0x21.
    const int mask = serviceVariant ? kServiceChannelMask : channelMask;
    TCcxTestPacket packet;
    packet.WakeByte = std::string(1, serviceVariant ? '\x01' : '\x00');
    packet.Message.push_back(serviceVariant ? '\x02' : '\x00');
    packet.Message.push_back(static_cast<char>((mask >> 8) & 0xFF));
    packet.Message.push_back(static_cast<char>(mask & 0xFF));
    // & binds tighter than ?:, so the service variant sends 0 whatever dataRate is, and otherwise
    // only dataRate's low byte is kept.
    packet.Message.push_back(static_cast<char>(serviceVariant ? 0 : dataRate & 0xFF));
    packet.Message.push_back(static_cast<char>(kTestPacketSize));
    // The size byte precedes the test packet itself.
    packet.Message += StatusTestPacket();
    return packet;
}

std::string SendCcxTestPacket(TModemTask& radio, const TCcxTestPacket& packet) {
    constexpr int kOnlyWrite = 0;
    std::string reply;
    TError error = radio.SendCmd(packet.WakeByte, reply, {.timeoutMs = kOnlyWrite});
    // The message follows only when the wake byte went out, with 10 ms between them; both replies
    // are ignored.
    if (!error.Failed()) {
        Clock().SleepMs(10);
        error = radio.SendCmd(packet.Message, reply, {.timeoutMs = kOnlyWrite});
    }
    return error.Text();
}

// ---- Common ----

TToolOperations::TToolOperations(TCmdRespTask& toolTask) : task_(toolTask) {}

// Every tool start comes through here. It stores the request for the handlers, restarts the task
// with the radio tries from the settings, and turns off the login and the version and MAC reads on
// find.
void TToolOperations::ConfigureTask(const TQueryRequest& request) {
    request_ = request;
    task_.Reset(true);
    task_.radioTries = request.Settings.RadioTries;
    task_.SetLogin({.login = false});
    if (TModemTask* radio = task_.RadioTask()) {
        radio->readVersionOnFind = false;
        radio->readMacOnFind = false;
    }
}

void TToolOperations::ReportStatus(const std::string& text) const {
    if (observer_.Status) {
        observer_.Status(text);
    }
}

// 0 when the task has no radio, which every version check here then treats as the oldest firmware
// (below 9).
int TToolOperations::FirmwareVersion() const {
    return task_.RadioTask() != nullptr ? task_.RadioTask()->VersionNumber() : 0;
}

TReportFacts TToolOperations::Facts() const {
    TReportFacts facts;
    facts.SensorVersion = task_.SensorVersion();
    if (const TModemTask* radio = task_.RadioTask()) {
        facts.RadioVersion = radio->VersionText();
        facts.MacAddress = radio->MacAddress();
    }
    return facts;
}

void TToolOperations::LeaveAndSleepNewer() {
    // Firmware 9 and later only; older radios are left as they are.
    if (FirmwareVersion() > 8) {
        LeaveAndSleep(task_);
    }
}

// ---- Ping from the sensor ----

void TToolOperations::StartPing(const TPingRequest& request) {
    ping_ = request;
    // Cleared for each ping so that a refusal in an earlier ping does not mark this ping's
    // failure.
    pingAddressRefused_ = false;
    ConfigureTask(request.Query);
    task_.OnTaskStart = [this](TCmdRespTask&) { ReportStatus("Pinging..."); };
    task_.OnBuildScript = [this](TCmdRespTask&) { BuildPingScriptStep(); };
    // The text argument is ignored; the task's TError is used so that its kind can be checked.
    task_.OnTaskError = [this](TCmdRespTask& task, const std::string&) {
        PingFailed(task.Error());
    };
    task_.OnTaskFinished = [this](TCmdRespTask&) { PingFinished(); };
    LogMessage(StartBanner("Ping"));
}

void TToolOperations::BuildPingScriptStep() {
    const int v = FirmwareVersion();
    // Version 15 alone is refused; every other version goes on to build the command.
    if (v == 15) {
        task_.Fail("Ping command is not supported by this radio firmware!");
        return;
    }
    std::string error;
    const std::string command =
        SensorPingCommand(ping_.Target, ping_.IpAddress, ping_.Destination, v, error);
    // A refused destination fails the task before any script is set, and pingAddressRefused_ lets
    // PingFailed report the failure as an invalid destination.
    if (!error.empty()) {
        pingAddressRefused_ = true;
        task_.Fail(error);
        return;
    }
    TCmdScript script;
    TScriptBuilder add(script);
    // The script waits on the connection, pauses, switches the line with "2MODEMCMD" and sends the
    // ping with a 2000 ms timeout. PingFinished reads the first kept response.
    add.Directive("MODEMWAITCNT", kLinkTimeoutMs);
    add.Directive("!DELAY 250", kLinkTimeoutMs);
    add.Directive("2MODEMCMD", kLinkTimeoutMs);
    add.RadioUntilTimeout(command, true, kPingTimeoutMs);
    task_.SetScript(std::move(script));
}

void TToolOperations::PingFinished() {
    TPingOutcome outcome;
    // A finished task counts as a success even when no reply matched: Result is then "Ping
    // Failed!" while Succeeded stays true.
    outcome.Succeeded = true;
    const std::string reply = task_.Responses().empty() ? std::string() : task_.Responses()[0];
    outcome.Result = PingResultText(reply, FirmwareVersion());
    LogMessage(FinishBanner("Ping"));
    if (PingEnded) {
        PingEnded(outcome);
    }
}

void TToolOperations::PingFailed(const TError& error) {
    TPingOutcome outcome;
    outcome.InvalidDestination = pingAddressRefused_;
    // DidNotConnect is replaced by the fixed network-failure text, but the banner still logs the
    // original error's text.
    outcome.TaskError = error.Is(TErrorKind::DidNotConnect) ? OtherError(kFailedToConnect) : error;
    outcome.Error = outcome.TaskError.Text();
    LogMessage(ErrorBanner("Ping", error.Text(), false));
    if (PingEnded) {
        PingEnded(outcome);
    }
}

// ---- Destination test ----

void TToolOperations::StartContactDest(const TQueryRequest& request) {
    // Zeroed so that a test that fails before both captures leaves no ticks from an earlier run.
    capture1_ = capture2_ = 0;
    TCmdScript script;
    TScriptBuilder add(script);
    const bool wifi = request.RadioType == rtWifi;
    if (wifi) {
        add.Directive("MODEMWAITCNT", kLinkTimeoutMs);
        // These kept replies give ContactFinished its name=value pairs (Chan, RSSI, Boot), and the
        // first of them is shown as the AP MAC.
        for (const char* command : {"show net n", "show net", "show rssi"}) {
            add.Radio(command, true, kNetTimeoutMs);
        }
        add.Radio("get ip", true, kGetIpTimeoutMs);
        add.Directive("2MODEMDATA", kLinkTimeoutMs);
    }
    // The two capture directives bracket the test packet. ContactCapture stamps capture1_ before
    // it and capture2_ after it, and ContactFinished takes their difference as the packet time.
    script.push_back(NewCmdInfo(std::string(kCaptureCommand) + " 1", false, TCmdKind::Directive, 0,
                                kLinkTimeoutMs));
    add.Directive("DEBUGLOGHEX");
    // The echo ends the wait, so the capture times measure the host's answer.
    add.RawData(StatusTestPacket(), true, kTestPacketTimeoutMs, kTestPacketSize);
    script.push_back(NewCmdInfo(std::string(kCaptureCommand) + " 2", false, TCmdKind::Directive, 0,
                                kLinkTimeoutMs));
    add.Directive("DEBUGLOGTXT");
    add.Directive("2MODEMCMD", kLinkTimeoutMs);

    ConfigureTask(request);
    task_.SetScript(std::move(script));
    // Only the Wi-Fi script holds radio commands; for other radio types the task is told to skip
    // the radio search.
    task_.skipRadioSearch = !wifi;
    task_.OnTaskStart = [this](TCmdRespTask&) { ReportStatus("Contacting..."); };
    task_.OnBuildScript = [this](TCmdRespTask&) { ContactCheckStep(); };
    task_.OnTaskError = [this](TCmdRespTask& task, const std::string&) {
        ContactFailed(task.Error());
    };
    task_.OnTaskFinished = [this](TCmdRespTask&) { ContactFinished(); };
    task_.OnStep = [this](const TCmdRespTask*, const std::string&) {
        if (observer_.StepProgress) {
            observer_.StepProgress();
        }
    };
    task_.OnCustomCommand = [this](const TCmdRespTask*, const std::string& command,
                                   std::string& error, int) { ContactCapture(command, error); };
    LogMessage(StartBanner(kContactOperation));
    // The reference for the connect time that ContactFinished computes for firmware below 10 or
    // radio kind 2.
    startTick_ = Clock().NowMs();
}

void TToolOperations::ContactCapture(const std::string& command, std::string& error) {
    if (command == std::string(kCaptureCommand) + " 1") {
        capture1_ = Clock().NowMs();
    } else if (command == std::string(kCaptureCommand) + " 2") {
        capture2_ = Clock().NowMs();
    } else {
        // Any other custom command is answered with an error text naming it.
        error = "Command: \"" + command + "\" is not supported!";
    }
}

void TToolOperations::ContactCheckStep() {
    // Wi-Fi firmware 4 or lower (0 when there is no radio) cannot run the test, so the script is
    // cleared and the task failed. Every other case keeps the script from StartContactDest.
    if (request_.RadioType == rtWifi && FirmwareVersion() <= 4) {
        task_.ClearScript();
        task_.Fail("Sensor does not support this function!");
    }
}

void TToolOperations::ContactFinished() {
    TContactOutcome outcome;
    const std::vector<std::string>& responses = task_.Responses();
    const bool echoed = std::any_of(responses.begin(), responses.end(), IsTestPacketEcho);
    const bool wifi = request_.RadioType == rtWifi;
    // Without the echo in any kept reply the test reports a no-response result, and EndContact
    // with false writes no report record.
    if (!echoed) {
        outcome.Result =
            wifi ? "Connected (Assoc/Authen) to network but no response from host!" : kNoResponse;
        EndContact(outcome, false);
        return;
    }
    TContactDestInfo info;
    info.DeviceType = request_.DeviceType;
    if (wifi) {
        const auto values = NameValues(responses);
        const auto value = [&values](const char* name) {
            const auto it = values.find(name);
            return it == values.end() ? std::string() : it->second;
        };
        TModemTask* radio = task_.RadioTask();
        // The MAC is read after the script has run, so a failed read turns a finished test into a
        // failure.
        const TError error = radio != nullptr ? radio->GetMac() : TError();
        if (error.Failed()) {
            ContactFailed(error);
            return;
        }
        LeaveAndSleepNewer();
        const int v = FirmwareVersion();
        const double packet = Seconds(capture2_ - capture1_);
        double connect = 0;
        // Firmware below 10, and radio kind 2, measure from startTick_ to the radio's connect
        // tick. Newer radios report a Boot value in milliseconds, so a Boot of 1850 gives 1.85 s.
        if ((radio != nullptr && radio->RadioKind() == 2) || v < 10) {
            connect = radio != nullptr ? Seconds(radio->ConnectTick() - startTick_) : 0;
        } else {
            connect = ParseMs(value("Boot")) / 1000.0;
        }
        // At least 0.1 s, so a missing Boot value (0) or a connect tick before the start shows
        // neither zero nor a negative time.
        connect = std::max(connect, 0.1);
        outcome.Timings = ContactTimingsText(connect, packet, value("RSSI"));
        outcome.ChannelAndAp =
            ContactChannelText(value("Chan"), responses.empty() ? std::string() : responses[0]);
        info.ConnectTime = connect;
        info.PacketTime = packet;
        info.SignalStrength = value("RSSI");
    }
    outcome.Succeeded = true;
    outcome.Result = "Success";
    info.Result = outcome.Result;
    // A success is recorded here with its times; failures are recorded through EndContact.
    AppendReportRecord(request_.DataFolder, ContactDestRecord(info, Facts(), ReportTimestamp()));
    LogMessage(EventBanner(kContactOperation, "", false));
    // The capture hook is removed once the test ends, as EndContact also does.
    task_.OnCustomCommand = nullptr;
    if (ContactEnded) {
        ContactEnded(outcome);
    }
}

void TToolOperations::ContactFailed(const TError& error) {
    TContactOutcome outcome;
    outcome.TaskFailed = true;
    // DidNotConnect gives the fixed network text. Any error other than a timeout on the test
    // packet is passed on for the owner to explain. A timeout on the test packet means the network
    // was joined but the host did not answer. For Wi-Fi, the radio is then put back in command
    // mode so that HostUnresolved can tell a failed lookup apart.
    if (error.Is(TErrorKind::DidNotConnect)) {
        outcome.Result = kFailedToConnect;
    } else if (!error.Is(TErrorKind::Timeout) || !FailedOnTestPacket(task_)) {
        outcome.TaskError = error;
        outcome.Error = error.Text();
    } else if (request_.RadioType == rtWifi) {
        TModemTask* radio = task_.RadioTask();
        const bool commandMode =
            radio != nullptr && !radio->EnterCommandMode(request_.Settings.RadioTries).Failed();
        outcome.Result = commandMode && HostUnresolved(task_)
                             ? "Connected (Assoc/Authen) but DNS lookup failed"
                             : "Connected (Assoc/Authen) but no response from host";
        // Leave and sleep are sent only when command mode was reached.
        if (commandMode) {
            LeaveAndSleep(task_);
        }
    } else {
        outcome.Result = kNoResponse;
    }
    EndContact(outcome, true);
}

void TToolOperations::EndContact(TContactOutcome& outcome, bool recordResult) {
    // Cleared first so that the capture hook cannot fire after the test has ended.
    task_.OnCustomCommand = nullptr;
    // Result takes priority over Error for both the banner and the record; only ContactFailed's
    // pass-through branch leaves Result empty.
    const std::string shown = outcome.Result.empty() ? outcome.Error : outcome.Result;
    if (recordResult) {
        TContactDestInfo info;
        info.DeviceType = request_.DeviceType;
        info.Result = shown;
        AppendReportRecord(request_.DataFolder,
                           ContactDestRecord(info, Facts(), ReportTimestamp()));
        LogMessage(TimedErrorBanner(kContactOperation, shown));
    } else {
        LogMessage(EventBanner(kContactOperation, "", false));
    }
    if (ContactEnded) {
        ContactEnded(outcome);
    }
}

// ---- Connect-time test ----

void TToolOperations::BeginConnectTest(const TQueryRequest& request, bool sendPacket) {
    sendPacket_ = sendPacket;
    // Cleared once per test; every cycle adds to stats_ until EndConnectTest reads it.
    stats_.Clear();
    ConfigureTask(request);
    task_.OnBuildScript = [](TCmdRespTask& task) {
        TCmdScript script;
        // Each cycle's script is a single "show net" that expects "Links=" in its reply;
        // CycleFinished reads that reply's name=value pairs.
        script.push_back(
            NewCmdInfoExpect("show net", true, TCmdKind::Radio, kShowNetTimeoutMs, 0, "Links="));
        task.SetScript(std::move(script));
    };
    task_.OnTaskError = [this](TCmdRespTask&, const std::string& error) { CycleError(error); };
    task_.OnTaskFinished = [this](TCmdRespTask&) { CycleFinished(); };
    task_.OnStep = [this](const TCmdRespTask*, const std::string& text) {
        // A step that reports "%%C2" restarts the cycle clock, so the limit and the timed connect
        // count from that point.
        if (text == "%%C2") {
            cycleStart_ = Clock().NowMs();
        }
    };
    LogMessage(StartBanner("ConnectTimeTest"));
    cycleStart_ = Clock().NowMs();
}

// Unlike ConfigureTask, this keeps request_ and the login setting and only restores the tries and
// the find options. A poll (false) keeps cycleStart_, so the time limit and the connect time run
// from the cycle's start across repeated polls.
void TToolOperations::StartCycle(bool newCycle) {
    task_.Reset(false);
    task_.radioTries = request_.Settings.RadioTries;
    if (TModemTask* radio = task_.RadioTask()) {
        radio->readVersionOnFind = false;
        radio->readMacOnFind = false;
    }
    if (newCycle) {
        cycleStart_ = Clock().NowMs();
    }
}

// Firmware below 9 (or no radio) waits 500 ms before a new cycle and polls every 250 ms; newer
// firmware waits 2000 ms and polls every 100 ms.
int TToolOperations::NextCycleDelayMs() const {
    return FirmwareVersion() < 9 ? 500 : 2000;
}

int TToolOperations::PollDelayMs() const {
    return FirmwareVersion() < 9 ? 250 : 100;
}

std::string TToolOperations::SendTestPacket(int64_t& packetMs) {
    TModemTask* radio = task_.RadioTask();
    // Returns "" on success, and no radio counts as a timeout.
    if (radio == nullptr) {
        return errortext::kTimeout;
    }
    std::string error = radio->ExitCommandMode();
    if (error.empty()) {
        Clock().SleepMs(100);
        std::string reply;
        const int64_t sent = Clock().NowMs();
        // The echo is the packet itself with its marker changed: it ends the wait.
        radio->SendCmd(StatusTestPacket(), reply,
                       {.minLen = kTestPacketSize, .timeoutMs = kTestPacketTimeoutMs});
        // The packet is timed from the send until the echo or the timeout. A reply without the
        // echo marker counts as a timeout.
        packetMs = Clock().NowMs() - sent;
        if (!IsTestPacketEcho(reply)) {
            error = errortext::kTimeout;
        }
    }
    // Command mode is re-entered whether or not the packet went through; its error is returned
    // only when the packet itself succeeded.
    const std::string back = radio->EnterCommandMode(request_.Settings.RadioTries).Text();
    return error.empty() ? back : error;
}

void TToolOperations::CycleFinished() {
    const auto values = NameValues(task_.Responses());
    const auto value = [&values](const char* name) {
        const auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    };
    // Joined unless DHCP, Auth or Assoc reads "FAIL" or Chan reads "0"; a name missing from the
    // replies reads as empty and does not block the join.
    const bool joined = value("DHCP") != "FAIL" && value("Auth") != "FAIL" &&
                        value("Assoc") != "FAIL" && value("Chan") != "0";
    if (!joined) {
        // Past 12000 ms since the cycle's start an unjoined cycle counts as a failure; before that
        // the owner polls again after PollDelayMs.
        if (Clock().NowMs() - cycleStart_ > kCycleLimitMs) {
            LeaveAndSleepNewer();
            TCycleOutcome outcome;
            outcome.Kind = TCycleOutcome::Failed;
            outcome.Cycle = stats_.AddFailure();
            EndCycle(outcome);
        } else {
            TCycleOutcome outcome;
            outcome.Kind = TCycleOutcome::Poll;
            outcome.NextDelayMs = PollDelayMs();
            EndCycle(outcome);
        }
        return;
    }
    // Taken before the 100 ms pause and the packet, so neither is added to a connect time measured
    // on the clock.
    const int64_t joinTime = Clock().NowMs();
    Clock().SleepMs(100);
    int64_t packetMs = 0;
    // With sendPacket_ off, packetMs stays 0; a failed packet counts the whole cycle as a failure.
    if (sendPacket_ && !SendTestPacket(packetMs).empty()) {
        LeaveAndSleepNewer();
        TCycleOutcome outcome;
        outcome.Kind = TCycleOutcome::Failed;
        outcome.Cycle = stats_.AddFailure();
        EndCycle(outcome);
        return;
    }
    TModemTask* radio = task_.RadioTask();
    const std::string error = radio != nullptr ? radio->GetMac().Text() : std::string();
    // A failed MAC read takes the error path, so within the limit the owner polls again.
    if (!error.empty()) {
        CycleError(error);
        return;
    }
    LeaveAndSleepNewer();
    const int v = FirmwareVersion();
    double connectMs = 0;
    // Firmware 10 and later, except radio kind 2, use the radio's Boot value. Below 9, 1750 ms is
    // subtracted, so a join 4000 ms after the cycle's start gives 2250 ms. Version 9, and radio
    // kind 2 from 10 on, use the full time since cycleStart_.
    if (v >= 10 && !(radio != nullptr && radio->RadioKind() == 2)) {
        connectMs = ParseMs(value("Boot"));
    } else if (v < 9) {
        connectMs = static_cast<double>(joinTime - cycleStart_ - 1750);
    } else {
        connectMs = static_cast<double>(joinTime - cycleStart_);
    }
    const double connect = connectMs / 1000.0;
    const double packet = Seconds(packetMs);
    TCycleOutcome outcome;
    outcome.Kind = TCycleOutcome::Joined;
    outcome.Cycle = stats_.AddSuccess(connect, packet);
    outcome.TotalSeconds = connect + packet;
    outcome.NextDelayMs = NextCycleDelayMs();
    char line[120];
    std::snprintf(line, sizeof line, " connect =  %2.1f udp = %2.1f total = %2.1f", connect, packet,
                  outcome.TotalSeconds);
    LogMessage(std::string("-->Connect Time: ") + line);
    EndCycle(outcome);
}

void TToolOperations::CycleError(const std::string& error) {
    LeaveAndSleepNewer();
    TCycleOutcome outcome;
    // Past the limit the cycle ends as TimedOut without adding a failure to stats_; before it, the
    // error text is kept and the owner polls again.
    if (Clock().NowMs() - cycleStart_ > kCycleLimitMs) {
        outcome.Kind = TCycleOutcome::TimedOut;
        outcome.NextDelayMs = NextCycleDelayMs();
    } else {
        outcome.Kind = TCycleOutcome::Poll;
        outcome.Error = error;
        outcome.NextDelayMs = PollDelayMs();
    }
    EndCycle(outcome);
}

void TToolOperations::EndCycle(TCycleOutcome outcome) {
    if (CycleEnded) {
        CycleEnded(outcome);
    }
}

void TToolOperations::EndConnectTest() {
    LogMessage(FinishBanner("ConnectTimeTest"));
    TConnectTimeTestInfo info;
    info.DeviceType = request_.DeviceType;
    // Minimum, maximum and average are filled only after at least one success; the time lists take
    // every cycle that Cycles() holds.
    if (stats_.Successes() > 0) {
        info.MinTime = stats_.Minimum();
        info.MaxTime = stats_.Maximum();
        info.AveTime = stats_.Average();
    }
    for (const auto& cycle : stats_.Cycles()) {
        info.ConnectTimes.ConnectTime.push_back(cycle.ConnectSeconds);
        info.ConnectTimes.PacketTime.push_back(cycle.PacketSeconds);
    }
    AppendReportRecord(request_.DataFolder,
                       ConnectTimeTestRecord(info, Facts(), ReportTimestamp()));
}
