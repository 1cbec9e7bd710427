#pragma once

// Ctrl+C (SIGINT) and SIGTERM as a request to stop, not as an end on the spot: the handler
// only records the signal, and the loops that run work look at StopSignal() between two steps,
// so that an exchange with a device is finished and the device left usable before the program
// ends. Safe to read from any thread.
class TStopSignals {
  public:
    // Catches both signals and forgets an earlier request; on destruction the previous
    // handlers come back and the request is forgotten (it belonged to this scope's work).
    TStopSignals();
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;
};

// The signal that asked to stop; 0 while none did.
int StopSignal();
// Records a request as the handler does (tests, and a program that stops itself).
void RequestStop(int signalNumber);
// The exit status of a program ended by the signal: 128 + its number.
int StopExitStatus(int signalNumber);
