#pragma once

#include <QJsonObject>
#include <functional>
#include <memory>
#include <string>

#include "device/virtual_peer.h"
#include "sim/co2_element.h"
#include "sim/digi_modem.h"
#include "sim/fault_plan.h"
#include "sim/measuring_board.h"
#include "sim/scenario.h"
#include "sim/sim_port.h"
#include "sim/wifi_radio.h"

// The simulated sensor at the far end of a virtual cable: the measuring board and the radio
// (Wi-Fi module, Digi modem or none) on one shared serial line, with the CO2 element behind
// the board when the scenario has one. Every reply is timed on the process clock, so in
// virtual time the sensor answers in no real time while its timing stays meaningful.
class TVirtualSensor final : public IVirtualPeer, private ISimPort {
  public:
    explicit TVirtualSensor(TScenario scenario);
    ~TVirtualSensor() override;
    TVirtualSensor(const TVirtualSensor&) = delete;
    TVirtualSensor& operator=(const TVirtualSensor&) = delete;

    // IVirtualPeer
    void Attach(IVirtualLine* line) override;
    void Detach() override;
    void Receive(const std::string& bytes, int64_t atMs) override;
    void BaudChanged(uint32_t baud) override;
    void Break(bool on, int64_t atMs) override;
    void Advance(int64_t nowMs) override;

    const TScenario& Scenario() const { return scenario_; }
    // What the sensor holds now (board, radio saved and unsaved, element, faults so far).
    QJsonObject State() const;
    std::string StateJson() const;
    // Writes StateJson to a file; returns an error text.
    std::string WriteState(const std::string& path) const;
    // How the "pull-cable" fault pulls the cable (the backend knows the device).
    void SetCablePuller(std::function<void()> pull) { pullCable_ = std::move(pull); }

  private:
    void Emit(TSimSource source, TSimOutputKind kind, const std::string& bytes,
              int64_t atMs) override;
    bool Strikes(TSimFaultKind kind, TSimFaultTarget target) override;
    bool Audible(TSimSource source) const;
    uint32_t SourceBaud(TSimSource source) const;

    TScenario scenario_;
    TFaultPlan faults_;
    std::unique_ptr<TCo2Element> element_;
    std::unique_ptr<TMeasuringBoard> board_;
    std::unique_ptr<TWifiRadio> wifi_;
    std::unique_ptr<TDigiModem> digi_;
    IVirtualLine* line_ = nullptr;
    std::function<void()> pullCable_;
    bool pullPending_ = false;
};
