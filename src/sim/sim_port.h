#pragma once

#include <cstdint>
#include <string>

#include "sim/scenario.h"

// Who puts bytes on the sensor's shared serial line.
enum class TSimSource { Board, Radio, Element, Modem };

// What the bytes are, so that faults hit the right ones.
enum class TSimOutputKind { Reply, Echo, Unsolicited };

// What a component of the simulated sensor sees of the line and of the fault plan.
class ISimPort {
  public:
    virtual ~ISimPort() = default;
    // Puts bytes on the line from atMs on; the sensor decides whether the host hears them.
    virtual void Emit(TSimSource source, TSimOutputKind kind, const std::string& bytes,
                      int64_t atMs) = 0;
    // Whether a fault of this kind hits the current event of the target.
    virtual bool Strikes(TSimFaultKind kind, TSimFaultTarget target) = 0;
};
