/*
 * Exercises the simulator's fault injection end to end through TSimWire. Each test loads a preset
 * and gives it one TSimFault, set by kind, target, count, how many messages pass untouched first,
 * and probability. It then drives the board or the radio in virtual time and compares the raw
 * bytes that cross the wire. Where a fault's count is one, the tests check that the next exchange
 * comes through intact; a count of -1 keeps a fault striking. A scenario seed makes probabilistic
 * faults repeat exactly.
 */
#include <gtest/gtest.h>

#include <QJsonArray>

#include "sim_wire.h"

namespace {

// Replaces the preset's whole fault list with this one fault, so any faults the preset carried are
// dropped; the defaults mean one hit, nothing skipped and a certain strike.
TScenario WithFault(const char* base, TSimFaultKind kind, TSimFaultTarget target, int count = 1,
                    int after = 0, double probability = 1.0) {
    TScenario s = TSimWire::Preset(base);
    TSimFault fault;
    fault.kind = kind;
    fault.target = target;
    fault.count = count;
    fault.after = after;
    fault.probability = probability;
    s.faults = {fault};
    return s;
}

TEST(Faults, BoardReplyFaultsHitOnceThenTheBoardRecovers) {
    struct TCase {
        TSimFaultKind kind;
        const char* expectRaw;  // what the faulty exchange shows on the wire
    };
    const TCase cases[] = {
        {TSimFaultKind::BadCrc, "%%D0330CAF7240\r"},
        {TSimFaultKind::DropReply, ""},
        {TSimFaultKind::TruncateReply, "%%D0330"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FaultKindName(c.kind));
        TSimWire wire(WithFault("no-radio", c.kind, TSimFaultTarget::Board));
        // Exchange rather than Board, so the damaged or missing bytes are compared raw; 500 ms
        // bounds the wait when the reply is dropped or cut short.
        EXPECT_EQ(wire.Exchange(BoardFrame("D0"), "\r", 500), c.expectRaw);
        // A second request on the same wire must decode normally, which shows the single hit was
        // spent.
        EXPECT_EQ(wire.Board("D0"), "D0330CAF");
        EXPECT_EQ(wire.Sensor().State()["faults"].toArray().size(), 1);
    }
}

TEST(Faults, StrayBytesAndSlowReplies) {
    TSimWire stray(WithFault("no-radio", TSimFaultKind::StrayBytes, TSimFaultTarget::Board));
    const std::string noisy = stray.Exchange(BoardFrame("D0"), "\r", 500);
    // Three noise bytes arrive ahead of an otherwise untouched frame, so skipping them must leave
    // the clean reply.
    EXPECT_EQ(noisy.size(), 3 + BoardFrame("D0330CAF").size());
    EXPECT_EQ(noisy.substr(3), BoardFrame("D0330CAF"));

    TScenario s = WithFault("no-radio", TSimFaultKind::SlowReply, TSimFaultTarget::Board);
    s.faults[0].delayMs = 3000;
    TSimWire slow(s);
    // The reply is held 3000 ms but the exchange gives up at 2000 ms with nothing; collecting 1500
    // ms more carries virtual time past the delay, so the late frame then arrives whole.
    EXPECT_EQ(slow.Exchange(BoardFrame("D0"), "\r", 2000), "");
    EXPECT_EQ(slow.Collect(1500, "\r"), BoardFrame("D0330CAF"));
}

// One noise byte, in an echo or a reply: at its start, anywhere in it, or just before a line
// end; the rest of the message comes as it was.
TEST(Faults, StrayByteInsideAMessage) {
    // Reference reply from a fault-free wire, which every noisy reply is compared against.
    TSimWire clean("wifi-temperature");
    ASSERT_TRUE(clean.EnterCommandMode());
    const std::string expected = clean.Radio("get dns");
    int atStart = 0;
    int beforeLineEnd = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Skips the messages of entering command mode, then strikes the echo or the reply.
        TScenario s = WithFault("wifi-temperature", TSimFaultKind::StrayByteInside,
                                TSimFaultTarget::Radio, 1, 3 + static_cast<int>(seed % 2));
        s.seed = seed;
        TSimWire noisy(s);
        ASSERT_TRUE(noisy.EnterCommandMode());
        const std::string received = noisy.Radio("get dns");
        ASSERT_EQ(received.size(), expected.size() + 1);
        size_t at = 0;
        // Walks to the first differing byte, which is where the noise byte sits, since everything
        // else must match.
        while (received[at] == expected[at]) {
            ++at;
        }
        // Removing that one byte must give back the clean text exactly.
        EXPECT_EQ(received.substr(0, at) + received.substr(at + 1), expected);
        // Position 0 is the start of the echo; the 8-byte "get dns\r" echo ends where the reply
        // starts.
        atStart += at == 0 || at == std::string("get dns\r").size();
        beforeLineEnd += expected[at] == '\r';
    }
    // Both edge placements must turn up somewhere among the 40 seeds.
    EXPECT_GT(atStart, 0);
    EXPECT_GT(beforeLineEnd, 0);
}

TEST(Faults, RadioFaults) {
    TSimWire garbled(
        WithFault("wifi-temperature", TSimFaultKind::GarbleEcho, TSimFaultTarget::Radio, 1, 1));
    ASSERT_TRUE(garbled.EnterCommandMode());  // its "\r" echo is the first, left alone
    // With one message skipped, the fault lands on the first "ver" echo, whose first letter
    // arrives changed; the repeated command is echoed plainly.
    EXPECT_EQ(garbled.Radio("ver").substr(0, 4), "Ver\r");
    EXPECT_EQ(garbled.Radio("ver").substr(0, 4), "ver\r");

    TSimWire dropped(
        WithFault("wifi-temperature", TSimFaultKind::DropReply, TSimFaultTarget::Radio, 1, 2));
    ASSERT_TRUE(dropped.EnterCommandMode());  // "CMD" and the prompt come through
    // Only the echo comes back, so Radio waits out its full timeout for a prompt that was dropped.
    EXPECT_EQ(dropped.Radio("ver"), "ver\r");

    TSimWire deaf(
        WithFault("wifi-temperature", TSimFaultKind::NoCommandMode, TSimFaultTarget::Radio, -1));
    // A count of -1 keeps the radio refusing command mode on every attempt.
    EXPECT_FALSE(deaf.EnterCommandMode());
    EXPECT_FALSE(deaf.EnterCommandMode());
}

TEST(Faults, NetworkFaults) {
    TSimWire never(
        WithFault("wifi-temperature", TSimFaultKind::NoAssociation, TSimFaultTarget::Radio, -1));
    ASSERT_TRUE(never.EnterCommandMode());
    // 5000 ms of virtual time leaves the join ample room, so a FAIL here comes from the fault.
    never.Time().Advance(5000);
    EXPECT_EQ(ReplyValue(never.Radio("show net"), "Assoc"), "FAIL");

    TSimWire noDhcp(
        WithFault("wifi-temperature", TSimFaultKind::DhcpFails, TSimFaultTarget::Radio, -1));
    ASSERT_TRUE(noDhcp.EnterCommandMode());
    noDhcp.Time().Advance(5000);
    const std::string net = noDhcp.Radio("show net");
    EXPECT_EQ(ReplyValue(net, "Assoc"), "OK");
    EXPECT_EQ(ReplyValue(net, "Auth"), "OK");
    EXPECT_EQ(ReplyValue(net, "DHCP"), "FAIL");
    EXPECT_EQ(ReplyValue(noDhcp.Radio("get ip"), "IP"), "0.0.0.0:6767");
}

TEST(Faults, CablePulledInTheMiddleOfAnExchange) {
    // Two messages pass before the cable is pulled, so the first two board exchanges succeed.
    TSimWire wire(WithFault("no-radio", TSimFaultKind::PullCable, TSimFaultTarget::Any, 1, 2));
    EXPECT_EQ(wire.Board("D0"), "D0330CAF");
    EXPECT_EQ(wire.Board("B0").substr(0, 2), "54");
    // The write is still accepted; the pull shows at the next driver call as an I/O error, and the
    // device is gone.
    EXPECT_TRUE(wire.Write(BoardFrame("A0")));
    uint32_t waiting = 0;
    EXPECT_EQ(wire.Driver().GetQueueStatus(wire.Handle(), waiting), ft::kIoError);
    EXPECT_FALSE(wire.Present());
}

TEST(Faults, SameSeedSameFaults) {
    // Sends 24 D0 requests on a wire where each reply is dropped with probability 0.5, recording
    // 'x' when no valid reply came and '.' otherwise.
    auto pattern = [](uint32_t seed) {
        TScenario s =
            WithFault("no-radio", TSimFaultKind::DropReply, TSimFaultTarget::Board, -1, 0, 0.5);
        s.seed = seed;
        TSimWire wire(s);
        std::string seen;
        for (int i = 0; i < 24; ++i) {
            seen += wire.Board("D0").empty() ? 'x' : '.';
        }
        return seen;
    };
    // One seed must replay the same pattern, another seed must differ, and seed 7 must show both
    // outcomes, so the pattern is not constant.
    EXPECT_EQ(pattern(7), pattern(7));
    EXPECT_NE(pattern(7), pattern(8));
    EXPECT_NE(pattern(7).find('x'), std::string::npos);
    EXPECT_NE(pattern(7).find('.'), std::string::npos);
}

}  // namespace
