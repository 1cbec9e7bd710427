/*
 * Implements the scripted far end of the virtual line. On, OnPrefix and OnParts each become a rule
 * that pairs a matcher with timed reply parts and a remaining count. Receive records every command
 * with its arrival time and answers with the first rule that matches and still has count left.
 * Each part is sent through the attached line, so SendAt does nothing while no line is attached.
 */
#include "scripted_peer.h"

#include <algorithm>

#include "engine/sensor_frame.h"

TScriptedPeer& TScriptedPeer::On(const std::string& received, const std::string& reply, int delayMs,
                                 int count) {
    return OnMatch([received](const std::string& r) { return r == received; }, reply, delayMs,
                   count);
}

TScriptedPeer& TScriptedPeer::OnPrefix(const std::string& prefix, const std::string& reply,
                                       int delayMs, int count) {
    // rfind at position 0 is a starts-with test.
    return OnMatch([prefix](const std::string& r) { return r.rfind(prefix, 0) == 0; }, reply,
                   delayMs, count);
}

TScriptedPeer& TScriptedPeer::OnMatch(Matcher match, const std::string& reply, int delayMs,
                                      int count) {
    // A single reply becomes one part with its delay.
    rules_.push_back({std::move(match), {{reply, delayMs}}, count});
    return *this;
}

TScriptedPeer& TScriptedPeer::OnParts(const std::string& received,
                                      std::vector<std::pair<std::string, int>> parts, int count) {
    rules_.push_back(
        {[received](const std::string& r) { return r == received; }, std::move(parts), count});
    return *this;
}

void TScriptedPeer::SendAt(const std::string& bytes, int64_t atMs) {
    if (line_ != nullptr) {
        line_->Send(bytes, atMs);
    }
}

int TScriptedPeer::CountOf(const std::string& text) const {
    return static_cast<int>(std::count(received_.begin(), received_.end(), text));
}

void TScriptedPeer::Receive(const std::string& bytes, int64_t atMs) {
    received_.push_back(bytes);
    receivedAt_.push_back(atMs);
    for (TRule& rule : rules_) {
        // A count of 0 means the rule is used up; a negative count never runs out.
        if (rule.count == 0 || !rule.match(bytes)) {
            continue;
        }
        if (rule.count > 0) {
            --rule.count;
        }
        for (const auto& [bytes, delayMs] : rule.parts) {
            // Each delay counts from the command's arrival, so parts at 10 and 400 ms go out at
            // atMs + 10 and atMs + 400.
            SendAt(bytes, atMs + delayMs);
        }
        // Only the first matching rule answers.
        return;
    }
}

std::string SensorReply(const std::string& data) {
    // AppendCrc is applied after "%%" is added, so the prefix is part of what it is given.
    return AppendCrc("%%" + data) + "\r";
}

std::string SensorFrame(const std::string& command) {
    return AppendCrc(command) + "\r";
}
