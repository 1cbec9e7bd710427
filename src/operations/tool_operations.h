#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/error_texts.h"
#include "operations/connect_time_stats.h"
#include "operations/query_operations.h"

class TCmdRespTask;
class TModemTask;

// The connectivity tools on the tool task: the ping sent by the sensor's radio, the
// destination test (a test packet to the destination host, timed) and the cycles of the
// connect-time test. Like TQueryOperations they configure the task, build the script, decode
// the replies, write the banners and report an outcome; the owner drives the task.

enum class TPingTarget { IpAddress = 0, Destination = 1, Gateway = 2 };

struct TPingRequest {
    TQueryRequest Query;
    TPingTarget Target = TPingTarget::IpAddress;
    std::string IpAddress;    // for TPingTarget::IpAddress, already checked by the owner
    std::string Destination;  // the Network tab's destination
};

struct TPingOutcome {
    bool Succeeded = false;
    std::string Error;  // the task's error (explained by the owner)
    TError TaskError;   // the error Error was made of
    // The destination was refused: the owner shows the Network tab's field.
    bool InvalidDestination = false;
    std::string Result;  // "Reply from ..." or "Ping Failed!"
};

struct TContactOutcome {
    bool Succeeded = false;  // the host answered
    // An error for a box (explained by the owner); empty when Result tells it all.
    std::string Error;
    TError TaskError;    // the error Error was made of
    std::string Result;  // "Success" or the text shown in maroon
    // The task failed: the result follows a warning beep.
    bool TaskFailed = false;
    std::string Timings;
    std::string ChannelAndAp;
};

struct TCycleOutcome {
    enum TKind {
        Joined,    // Cycle holds the times; the next cycle after NextDelayMs
        Failed,    // never joined or the packet went unanswered; the next cycle at once
        Poll,      // not joined yet: ask again after NextDelayMs
        TimedOut,  // an error past the cycle's time limit; the next cycle after NextDelayMs
    };
    TKind Kind = Poll;
    TConnectTimeStats::TCycle Cycle;
    double TotalSeconds = 0;
    std::string Error;  // Poll after an error: the task's text
    int NextDelayMs = 0;
};

// "ping ..." for the radio firmware version number v; empty with error "Invalid address!"
// when the destination is needed and not a usable address.
std::string SensorPingCommand(TPingTarget target, const std::string& ipAddress,
                              const std::string& destination, int v, std::string& error);
// What the result label shows for the ping's reply.
std::string PingResultText(const std::string& reply, int v);
// A usable target address: a valid dotted address other than 0.0.0.0.
bool IsPingableAddress(const std::string& text);
// A reply that begins with the host's answer marker C3 3C 00 06.
bool IsTestPacketEcho(const std::string& reply);
// The contact test's texts from the radio's name=value replies.
std::string ContactTimingsText(double connectSeconds, double packetSeconds,
                               const std::string& rssi);
std::string ContactChannelText(const std::string& channel, const std::string& firstReply);

// The CCX Blink Mode test: a wake byte, then the 80-byte message (lead byte, channel mask
// high byte first, data rate code, 75, the test packet). The service variant (the hidden
// "CCX 1" and "CCX 2") uses its own bytes, channel mask 1057 and rate 0.
struct TCcxTestPacket {
    std::string WakeByte;
    std::string Message;
};
TCcxTestPacket CcxTestPacket(int channelMask, int dataRate, bool serviceVariant);
// Sends both without waiting for an answer, 10 ms apart; the medium's error or "".
std::string SendCcxTestPacket(TModemTask& radio, const TCcxTestPacket& packet);

class TToolOperations {
  public:
    explicit TToolOperations(TCmdRespTask& toolTask);

    void SetObserver(TOperationObserver observer) { observer_ = std::move(observer); }
    std::function<void(const TPingOutcome&)> PingEnded;
    std::function<void(const TContactOutcome&)> ContactEnded;
    std::function<void(const TCycleOutcome&)> CycleEnded;

    void StartPing(const TPingRequest& request);
    void StartContactDest(const TQueryRequest& request);

    // The connect-time test: Begin once, then StartCycle(true) for every new cycle and
    // StartCycle(false) to poll again; End writes the banner and the report record.
    void BeginConnectTest(const TQueryRequest& request, bool sendPacket);
    void StartCycle(bool newCycle);
    void EndConnectTest();
    const TConnectTimeStats& Stats() const { return stats_; }

    // The connect-time test's limit for one cycle.
    static constexpr int64_t kCycleLimitMs = 12000;

  private:
    void ConfigureTask(const TQueryRequest& request);
    void ReportStatus(const std::string& text) const;
    int FirmwareVersion() const;
    TReportFacts Facts() const;
    // "leave", a pause and "sleep" for the radios that know them.
    void LeaveAndSleepNewer();

    void BuildPingScriptStep();
    void PingFinished();
    void PingFailed(const TError& error);

    void ContactCheckStep();
    void ContactFinished();
    void ContactFailed(const TError& error);
    void ContactCapture(const std::string& command, std::string& error);
    void EndContact(TContactOutcome& outcome, bool recordResult);

    void CycleFinished();
    void CycleError(const std::string& error);
    // The radio to data mode, the packet, its echo, back to command mode.
    std::string SendTestPacket(int64_t& packetMs);
    void EndCycle(TCycleOutcome outcome);
    int NextCycleDelayMs() const;
    int PollDelayMs() const;

    TCmdRespTask& task_;
    TOperationObserver observer_;
    TQueryRequest request_;
    TPingRequest ping_;
    // The ping's destination was refused before anything was sent.
    bool pingAddressRefused_ = false;
    int64_t startTick_ = 0;
    int64_t capture1_ = 0;
    int64_t capture2_ = 0;
    bool sendPacket_ = false;
    int64_t cycleStart_ = 0;
    TConnectTimeStats stats_;
};
