#pragma once

#include "engine/wifi_modem_task.h"

// Carbelin's Wi-Fi radio task. Its radio work starts by closing a pass-through that an
// interrupted operation may have left open; the radio leaves its network before it hands the
// line to the board and leaves command mode once silent, so taking the line back means
// entering command mode again.
class TExWifiModemTask : public TWifiModemTask {
  public:
    explicit TExWifiModemTask(TMedia& media);

    int RadioKind() const override;
    TError FindRadio(int tries) override;
    std::string ReleaseLine() override;
    std::string TakeLine(bool patient) override;
};
