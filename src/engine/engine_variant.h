#pragma once

// The settings in which the two programs' builds of the command engine differ. Quorvane
// uses the defaults; Carbelin's element utility passes CarbelinVariant(). Behaviour that
// differs in more than a number (Carbelin's radio task) is an override in its subclass.
struct TEngineVariant {
    // Line exchange: bytes collected per attempt; longer replies are cut there.
    int replyBufferSize = 5000;
    // A chunk starting with "." (progress dots) or 0xFF moves the reply deadline.
    bool extendDeadline = true;
    // The radio task's OnReceiving is called for chunks that do not complete a reply.
    bool receiveNotification = true;

    // Command task: "MODEMWAITCNT" limit after construction, in ms.
    int connectWaitMs = 9000;
    // Raw-data items and "2MODEMDATA" run only after a "MODEMWAITCNT" that connected.
    bool rawDataNeedsConnection = true;
    // Time-out of "reboot" for firmware numbers below 5 (they answer "Rebooting...").
    int oldFirmwareRebootTimeoutMs = 2000;
    // "MODEMWAITCNT 1" tolerates only the radio's "Did not connect".
    bool tolerateOnlyDidNotConnect = false;
    // The reset records the tick count as the task's start tick.
    bool recordStartTick = true;

    // Wi-Fi radio: command-mode entry timing.
    int probeTimeoutMs = 300;
    // Quiet line before "$$$"; longer than the pause after an unanswered exchange, since the
    // radio is offered its line back within it.
    int pauseBeforeEscapeMs = 300;
    int escapeTimeoutMs = 1000;
    // Pause after a failed "$$$": base + attempt index × step.
    int escapeRetryBaseMs = 250;
    int escapeRetryStepMs = 300;
    // Time-out of "reboot" when its echo is checked.
    int rebootEchoTimeoutMs = 2000;
    // Time-out of the directory listing "ls".
    int listTimeoutMs = 45000;

    // Radio types with a task of their own; the others share the Digi task.
    bool digiFamily = true;
};

inline TEngineVariant QuorvaneVariant() {
    return {};
}

inline TEngineVariant CarbelinVariant() {
    TEngineVariant v;
    v.replyBufferSize = 1000;
    v.extendDeadline = false;
    v.receiveNotification = false;
    v.connectWaitMs = 5000;
    v.rawDataNeedsConnection = false;
    v.oldFirmwareRebootTimeoutMs = 600;
    v.tolerateOnlyDidNotConnect = true;
    v.recordStartTick = false;
    v.probeTimeoutMs = 250;
    v.pauseBeforeEscapeMs = 200;
    v.escapeTimeoutMs = 3000;
    v.escapeRetryBaseMs = 150;
    v.escapeRetryStepMs = 0;
    v.rebootEchoTimeoutMs = 600;
    v.listTimeoutMs = 400;
    v.digiFamily = false;
    return v;
}
