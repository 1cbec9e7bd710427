/*
 * Decides, from the scenario's fault list and one seeded Mersenne Twister, whether an eligible
 * simulator event is hit by a fault, and produces the noise bytes that faults put on the line.
 * Strikes walks every fault of the asked kind and target and counts the event on each, while
 * SlowDelayMs only reads the list. Noise and WithStrayByte draw from the same generator as
 * Strikes, so the order of all these calls fixes every outcome.
 */
#include "sim/fault_plan.h"

namespace {

// Gives the target's text for the history entries; Any, or any value not listed, gives "any".
const char* TargetName(TSimFaultTarget target) {
    switch (target) {
        case TSimFaultTarget::Board:
            return "board";
        case TSimFaultTarget::Radio:
            return "radio";
        case TSimFaultTarget::Element:
            return "element";
        case TSimFaultTarget::Any:
            break;
    }
    return "any";
}

}  // namespace

TFaultPlan::TFaultPlan(uint32_t seed, std::vector<TSimFault> faults) : rng_(seed) {
    for (auto& fault : faults) {
        faults_.push_back({fault});
    }
}

// Divides the 32-bit engine output by 2^32, which gives a value in [0, 1).
double TFaultPlan::NextUnit() {
    // Raw engine output keeps the sequence identical on every standard library.
    return static_cast<double>(rng_()) / 4294967296.0;
}

bool TFaultPlan::Strikes(TSimFaultKind kind, TSimFaultTarget target) {
    bool struck = false;
    for (auto& active : faults_) {
        const TSimFault& f = active.fault;
        // A fault aimed at Any matches every target; any other fault needs the same target.
        if (f.kind != kind || (f.target != TSimFaultTarget::Any && f.target != target)) {
            continue;
        }
        ++active.seen;
        // The event is counted before the gate, so after = 2 lets the third eligible event be the
        // first that can fire, and count -1 sets no limit. Once a fault has struck, the later ones
        // still count the event but draw nothing.
        if (struck || active.seen <= f.after || (f.count >= 0 && active.fired >= f.count)) {
            continue;
        }
        // A probability of 1 or more fires without drawing, which leaves the random sequence of
        // the other draws as it was.
        if (f.probability >= 1.0 || NextUnit() < f.probability) {
            ++active.fired;
            struck = true;
            history_.push_back(FaultKindName(kind) + " " + TargetName(target));
        }
    }
    return struck;
}

// Returns the first matching slow-reply fault's delay whatever its counters say.
int TFaultPlan::SlowDelayMs(TSimFaultTarget target) const {
    for (const auto& active : faults_) {
        const TSimFault& f = active.fault;
        if (f.kind == TSimFaultKind::SlowReply &&
            (f.target == TSimFaultTarget::Any || f.target == target)) {
            return f.delayMs;
        }
    }
    return 0;
}

std::string TFaultPlan::Noise(size_t n) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) {
        // Printable noise without CR or "%" so that it cannot end or start a frame by itself.
        bytes += static_cast<char>('0' + rng_() % 40);
    }
    return bytes;
}

std::string TFaultPlan::WithStrayByte(const std::string& message) {
    size_t at = 0;
    switch (rng_() % 3) {
        case 0:
            break;
        case 1:
            // There are size() + 1 places, so the byte can also land after the last character: a
            // 5-byte message gives a place from 0 to 5.
            at = rng_() % (message.size() + 1);
            break;
        default: {
            std::vector<size_t> lineEnds;
            for (size_t i = 0; i < message.size(); ++i) {
                if (message[i] == '\r') {
                    lineEnds.push_back(i);
                }
            }
            // Without a carriage return the byte goes at the end; with one, its index puts the
            // byte just before it.
            at = lineEnds.empty() ? message.size() : lineEnds[rng_() % lineEnds.size()];
            break;
        }
    }
    return message.substr(0, at) + Noise(1) + message.substr(at);
}
