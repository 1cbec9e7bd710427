/*
 * Tests the discovery exchange TUDP_Disc_Pass over a RecordingTransport, with a VirtualClock in
 * place so that time moves only when a test advances it. Poll runs whatever has fallen due on the
 * clock: the second request of a cycle, periodic cycles and sweep steps. Each reply delivered to
 * the transport is parsed into a TUDPDiscResp and posted to every listener. The calls run only
 * when the test flushes posted events. Fixtures for the broadcast, scan-list and scan-range modes
 * share this setup.
 */
#include "discovery/udp_disc_pass.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkInterface>
#include <memory>
#include <random>

#include "core/clock.h"
#include "discovery/disc_datagrams.h"
#include "recording_transport.h"

namespace {

const std::string kReplyHeader("\xC3\x3C\x00\x01", 4);
// The exchange binds this port, and the second request of each cycle carries it as the reply port.
constexpr uint16_t kListenPort = 6767;

std::string Reply(const std::string& xml) {
    return kReplyHeader + xml;
}

// An exchange over a recording transport, in virtual time, with one listener collecting.
class DiscPassTest : public testing::Test {
  protected:
    // The exchange takes ownership of the transport, so the raw pointer kept here stays valid only
    // while exchange lives.
    explicit DiscPassTest(TDiscMode mode = TDiscMode::dmBroadcast) {
        auto owned = std::make_unique<RecordingTransport>();
        transport = owned.get();
        transport->SetAddress("255.255.255.255");
        exchange = std::make_unique<TUDP_Disc_Pass>(mode, std::move(owned));
    }

    // Open has to come first, because AddListener returns -1 while the exchange is closed.
    void OpenAndListen() {
        ASSERT_EQ(exchange->Open(kListenPort), 1);
        ASSERT_EQ(exchange->AddListener(&receiver,
                                        [this](const TUDPDiscResp& r) { received.push_back(r); }),
                  1);
    }

    // Delivers a datagram and runs the posted calls.
    void Deliver(const std::string& bytes, const std::string& peer = "10.1.2.3") {
        // Peer port 6768 is the PeerPort that Record puts into every expected record.
        transport->Receive(bytes, peer, 6768);
        // Listener calls are posted, not made directly, so received stays empty until this flush.
        QCoreApplication::sendPostedEvents();
    }

    std::vector<std::string> SentBytes() const {
        std::vector<std::string> bytes;
        for (const auto& sent : transport->sent) {
            bytes.push_back(sent.Bytes);
        }
        return bytes;
    }

    // Members are built in declaration order, so the clock exists before ScopedClock installs it.
    // They are destroyed in reverse, so exchange and transport go before the clock is uninstalled.
    VirtualClock clock{1000};
    ScopedClock scopedClock{clock};
    QObject receiver;
    RecordingTransport* transport = nullptr;
    std::unique_ptr<TUDP_Disc_Pass> exchange;
    std::vector<TUDPDiscResp> received;
};

// A request cycle never waits on the thread that runs the window: its second request
// follows on the clock, and a Close drops what is still queued.
TEST_F(DiscPassTest, RequestCycleNumbersBothRequestsWithoutWaiting) {
    OpenAndListen();
    const int64_t start = clock.NowMs();
    // The cycle sends request 0 straight away and queues the second request, without moving the
    // clock.
    ASSERT_EQ(exchange->SendRequestCycle(), 1);
    EXPECT_EQ(clock.NowMs(), start);
    ASSERT_EQ(transport->sent.size(), 1u);
    // One millisecond short of the gap, Poll still sends nothing.
    clock.Advance(TUDP_Disc_Pass::kRequestGapMs - 1);
    exchange->Poll();
    EXPECT_EQ(transport->sent.size(), 1u);
    clock.Advance(1);
    exchange->Poll();
    ASSERT_EQ(transport->sent.size(), 2u);
    EXPECT_EQ(transport->sent[0].Bytes, BuildDiscRequest(0));
    EXPECT_EQ(transport->sent[1].Bytes, BuildDiscRequestWithPort(1, kListenPort));
    EXPECT_EQ(transport->sent[1].AtMs - transport->sent[0].AtMs, TUDP_Disc_Pass::kRequestGapMs);
    EXPECT_EQ(exchange->NextSequence(), 2);

    // A request asked for meanwhile goes at once, not behind the queued one.
    ASSERT_EQ(exchange->SendRequestCycle(), 1);
    ASSERT_EQ(exchange->SendRequest(), 1);
    EXPECT_EQ(transport->sent.size(), 4u);
    // Close discards the queued second request, so a later Poll has nothing to send.
    exchange->Close();
    clock.Advance(1000);
    exchange->Poll();
    EXPECT_EQ(transport->sent.size(), 4u);
    EXPECT_EQ(exchange->PendingDatagrams(), 0u);
}

TEST_F(DiscPassTest, SequenceWrapsAfter65535) {
    OpenAndListen();
    // These plain requests use numbers 0 through 65534. The request with a port then takes 0xFFFF,
    // sent[65535], and the next one wraps to 0.
    for (int i = 0; i < 65535; ++i) {
        exchange->SendRequest();
    }
    exchange->SendRequestWithPort(7000);
    exchange->SendRequest();
    EXPECT_EQ(transport->sent[65535].Bytes, BuildDiscRequestWithPort(0xFFFF, 7000));
    EXPECT_EQ(transport->sent[65536].Bytes, BuildDiscRequest(0));
}

// Refused sends use up no sequence number, so NextSequence is still 0 after every call here has
// failed.
TEST_F(DiscPassTest, NothingWhileNotOpen) {
    EXPECT_EQ(exchange->SendRequest(), -1);
    EXPECT_EQ(exchange->SendRequestWithPort(1), -1);
    EXPECT_EQ(exchange->AddListener(&receiver, [](const TUDPDiscResp&) {}), -1);
    // The exchange's Open reports the transport's failure, -1, and stays closed.
    transport->openResult = -1;
    EXPECT_EQ(exchange->Open(kListenPort), -1);
    EXPECT_FALSE(exchange->IsOpen());
    transport->openResult = 1;
    OpenAndListen();
    exchange->Close();
    EXPECT_EQ(exchange->SendRequestCycle(), -1);
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_EQ(exchange->NextSequence(), 0);
}

TEST_F(DiscPassTest, ListenerTableHoldsTen) {
    ASSERT_EQ(exchange->Open(kListenPort), 1);
    for (int i = 0; i < TUDP_Disc_Pass::kMaxListeners; ++i) {
        EXPECT_EQ(exchange->AddListener(&receiver, [](const TUDPDiscResp&) {}), 1);
    }
    // A full table answers -2, unlike the -1 for a closed exchange. The same receiver may fill
    // every slot.
    EXPECT_EQ(exchange->AddListener(&receiver, [](const TUDPDiscResp&) {}), -2);
}

TEST_F(DiscPassTest, PeriodicCyclesFollowTheClock) {
    OpenAndListen();
    // Start sends the first request of a cycle at once and then keeps the timer at the given
    // interval.
    exchange->Start(5000);
    EXPECT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(exchange->TimerIntervalMs(), 5000);
    // By 4000 ms the cycle's second request has come due.
    clock.Advance(4000);
    exchange->Poll();
    EXPECT_EQ(transport->sent.size(), 2u);
    // At 5000 ms the next cycle begins with number 2. One request gap later, its second request
    // follows.
    clock.Advance(1000);
    exchange->Poll();
    EXPECT_EQ(transport->sent.size(), 3u);
    EXPECT_EQ(transport->sent[2].Bytes, BuildDiscRequest(2));
    clock.Advance(TUDP_Disc_Pass::kRequestGapMs);
    exchange->Poll();
    EXPECT_EQ(transport->sent.size(), 4u);
    // An interval of 0 turns the timer off, so no further cycle is sent.
    exchange->Start(0);
    clock.Advance(60000);
    exchange->Poll();
    EXPECT_FALSE(exchange->TimerEnabled());
    EXPECT_EQ(transport->sent.size(), 4u);
}

class ScanListTest : public DiscPassTest {
  protected:
    ScanListTest() : DiscPassTest(TDiscMode::dmScanList) {}
};

// In scan-list mode only one cycle is sent, both requests to the target set here, however much
// time passes.
TEST_F(ScanListTest, OneCycleAtStartOnly) {
    OpenAndListen();
    exchange->SetTarget("127.0.0.9");
    exchange->Start(5000);
    clock.Advance(60000);
    exchange->Poll();
    ASSERT_EQ(transport->sent.size(), 2u);
    EXPECT_EQ(transport->sent[0].Address, "127.0.0.9");
}

class SweepTest : public DiscPassTest {
  protected:
    SweepTest() : DiscPassTest(TDiscMode::dmScanRange) {}

    // Runs timer ticks for the given virtual time; the addresses requests went to, one each.
    std::vector<std::string> Targets(int64_t forMs) {
        // Virtual time advances 1 ms per Poll. The check that the clock has not moved shows that a
        // tick never waits inside the exchange.
        for (const int64_t end = clock.NowMs() + forMs; clock.NowMs() < end;) {
            clock.Advance(1);
            const int64_t before = clock.NowMs();
            exchange->Poll();
            EXPECT_EQ(clock.NowMs(), before) << "a tick waited";
        }
        std::vector<std::string> targets;
        // Each cycle sends two requests to one address, so the first of each pair stands for the
        // address. Clearing sent lets the next call see only new requests.
        for (size_t i = 0; i < transport->sent.size(); i += 2) {
            targets.push_back(transport->sent[i].Address);
        }
        transport->sent.clear();
        return targets;
    }
};

TEST_F(SweepTest, ProbesEveryAddressButNetworkOnesThenRests) {
    OpenAndListen();
    exchange->SetSweepRange(0x0A0000FE, 0x0A000101);  // 10.0.0.254 .. 10.0.1.1
    // In sweep mode Start sends nothing at once and ticks at kSweepStepMs until the pass ends.
    // Then the interval returns to the 1000 ms passed to Start, which is the rest before the next
    // pass.
    exchange->Start(1000);
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_EQ(exchange->TimerIntervalMs(), TUDP_Disc_Pass::kSweepStepMs);
    const std::vector<std::string> pass{"10.0.0.254", "10.0.0.255", "10.0.1.1"};
    // A cycle's requests go out 50 ms apart, then the next address follows 10 ms later.
    EXPECT_EQ(Targets(300), pass);
    EXPECT_EQ(exchange->TimerIntervalMs(), 1000);
    EXPECT_EQ(Targets(800), std::vector<std::string>{});
    EXPECT_EQ(Targets(600), pass);
}

TEST_F(SweepTest, NoRangeSendsNothing) {
    OpenAndListen();
    exchange->Start(1000);
    EXPECT_TRUE(Targets(10000).empty());
}

TEST_F(SweepTest, SingleAddressAndTopOfTheAddressSpace) {
    OpenAndListen();
    // A range whose two ends are equal probes that one address.
    exchange->SetSweepRange(0xC0A80105, 0xC0A80105);
    exchange->Start(1000);
    EXPECT_EQ(Targets(200), std::vector<std::string>{"192.168.1.5"});
    // Calling Start again restarts with the new range. The range ends at 0xFFFFFFFF, the top
    // address, which is probed once without running past it.
    exchange->SetSweepRange(0xFFFFFFFE, 0xFFFFFFFF);
    exchange->Start(1000);
    EXPECT_EQ(Targets(400), (std::vector<std::string>{"255.255.255.254", "255.255.255.255"}));
}

struct ReplyCase {
    const char* Name;
    std::string Xml;
    std::optional<TUDPDiscResp> Expected;  // nothing when the reply is dropped
};

// The base record carries the peer that Deliver uses and otherwise default fields. An empty DISC
// element has to produce exactly this record.
TUDPDiscResp Record(std::function<void(TUDPDiscResp&)> fill) {
    TUDPDiscResp record;
    record.PeerIP = "10.1.2.3";
    record.PeerPort = 6768;
    fill(record);
    return record;
}

class ReplyTest : public DiscPassTest, public testing::WithParamInterface<ReplyCase> {};

// A reply that produces no record must leave received empty.
TEST_P(ReplyTest, Record) {
    OpenAndListen();
    Deliver(Reply(GetParam().Xml));
    if (GetParam().Expected) {
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], *GetParam().Expected);
    } else {
        EXPECT_TRUE(received.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Disc, ReplyTest,
    testing::Values(
        ReplyCase{"AllFields",
                  "<DISC><ID>North</ID><Type>GW</Type><NoSens>12</NoSens><IP>10.0.0.7</IP>"
                  "<CmdP>2101</CmdP><HP>80</HP><UDPP>6767</UDPP><Mac>00:11:22</Mac><Loc>B</Loc>"
                  "<Ver>2.1</Ver></DISC>",
                  Record([](TUDPDiscResp& r) {
                      r.ID = "North";
                      // Type code GW maps to device type 1.
                      r.DevType = 1;
                      r.NoSens = 12;
                      r.IP = "10.0.0.7";
                      r.CmdP = 2101;
                      r.HP = 80;
                      r.UDPP = 6767;
                      r.Mac = "00:11:22";
                      // Loc takes only the first character of its text.
                      r.Loc = 'B';
                      r.Ver = "2.1";
                  })},
        ReplyCase{"Defaults", "<DISC></DISC>", Record([](TUDPDiscResp&) {})},
        ReplyCase{"LowerCaseRootDropped", "<disc><ID>a</ID></disc>", std::nullopt},
        ReplyCase{"OtherRootDropped", "<GW><ID>a</ID></GW>", std::nullopt},
        ReplyCase{"UnclosedDropped", "<DISC><ID>a</ID>", std::nullopt},
        ReplyCase{"TypeOfIndex3", "<DISC><Type>MGR</Type></DISC>",
                  Record([](TUDPDiscResp& r) { r.DevType = 3; })},
        ReplyCase{"TypeInLowerCase", "<DISC><Type>mgr</Type></DISC>", Record([](TUDPDiscResp&) {})},
        ReplyCase{"EmptyLocKeepsSpace", "<DISC><Loc></Loc></DISC>", Record([](TUDPDiscResp&) {})},
        ReplyCase{"LocFirstCharacter", "<DISC><Loc>XYZ</Loc></DISC>",
                  Record([](TUDPDiscResp& r) { r.Loc = 'X'; })},
        ReplyCase{"WidthsCut",
                  "<DISC><ID>" + std::string(40, 'i') + "</ID><Mac>" + std::string(31, 'm') +
                      "</Mac><Ver>1.2.3.4.5</Ver><IP>" + std::string(151, 'h') + "</IP></DISC>",
                  Record([](TUDPDiscResp& r) {
                      // ID and Mac are cut to 30 characters, Ver to 6 and IP to 150.
                      r.ID = std::string(30, 'i');
                      r.Mac = std::string(30, 'm');
                      r.Ver = "1.2.3.";
                      r.IP = std::string(150, 'h');
                  })},
        ReplyCase{"Declaration", "<?xml version=\"1.0\"?><DISC><ID>a</ID></DISC>",
                  Record([](TUDPDiscResp& r) { r.ID = "a"; })},
        ReplyCase{"SelfClosingLocThenValues", "<DISC><Loc/><ID>a</ID><HP>8</HP></DISC>",
                  Record([](TUDPDiscResp& r) {
                      r.ID = "a";
                      r.HP = 8;
                  })},
        ReplyCase{"LaterElementWins", "<DISC><ID>a</ID><ID>b</ID></DISC>",
                  Record([](TUDPDiscResp& r) { r.ID = "b"; })},
        ReplyCase{"SpacesKeptNonNumbersZero",
                  "<DISC><ID> a </ID><NoSens> 5</NoSens><HP>x</HP></DISC>",
                  Record([](TUDPDiscResp& r) { r.ID = " a "; })},
        ReplyCase{"DeeperLevelsAndUnknownIgnored", "<DISC><X><ID>a</ID></X><Id>b</Id></DISC>",
                  Record([](TUDPDiscResp&) {})}),
    [](const auto& info) { return std::string(info.param.Name); });

// Requests, including the exchange's own, and a datagram too short for the header produce no
// record.
TEST_F(DiscPassTest, DatagramsThatAreNotRepliesAreDropped) {
    OpenAndListen();
    const std::string valid = Reply("<DISC><ID>a</ID></DISC>");
    Deliver(BuildDiscRequest(0));
    Deliver(BuildDiscRequestWithPort(1, kListenPort));
    Deliver(valid.substr(0, 3));
    EXPECT_TRUE(received.empty());
    // A zero byte ends the text; a longer text is cut at 2048 characters before parsing.
    Deliver(Reply(std::string("<DISC/>\0<X>", 11)));
    // Here 6 + 2035 + 7 is exactly 2048 characters, so the reply parses. One more space pushes the
    // final '>' past the cut, which leaves DISC unclosed and drops the reply.
    Deliver(Reply("<DISC>" + std::string(2035, ' ') + "</DISC>"));
    Deliver(Reply("<DISC>" + std::string(2036, ' ') + "</DISC>"));
    EXPECT_EQ(received.size(), 2u);
}

// Only this PC's own addresses are ignored: a gateway at any other address is found (also at
// the address the exchange once ignored on every network), and so is a responder on loopback.
TEST_F(DiscPassTest, OnlyThisPcsOwnAddressesAreIgnored) {
    OpenAndListen();
    // An ignored IPv4 address is also matched in its IPv4-mapped IPv6 form. A neighbouring address
    // still gets through.
    exchange->SetIgnoredSenders({"10.20.30.40", "fe80::1"});
    const struct {
        const char* peer;
        bool found;
    } cases[] = {{"192.168.1.51", true}, {"127.0.0.1", true},           {"10.20.30.41", true},
                 {"10.20.30.40", false}, {"::ffff:10.20.30.40", false}, {"fe80::1", false}};
    for (const auto& c : cases) {
        received.clear();
        Deliver(Reply("<DISC><ID>a</ID></DISC>"), c.peer);
        EXPECT_EQ(received.size(), c.found ? 1u : 0u) << c.peer;
    }
}

TEST_F(DiscPassTest, ByDefaultThisPcsInterfacesAreIgnoredButNotLoopback) {
    OpenAndListen();
    Deliver(Reply("<DISC><ID>a</ID></DISC>"), "127.0.0.1");
    EXPECT_EQ(received.size(), 1u);
    // Unless told otherwise, replies from any non-loopback address of this machine's interfaces
    // are dropped.
    for (const QHostAddress& own : QNetworkInterface::allAddresses()) {
        if (!own.isLoopback()) {
            received.clear();
            Deliver(Reply("<DISC><ID>a</ID></DISC>"), own.toString().toStdString());
            EXPECT_TRUE(received.empty()) << own.toString().toStdString();
        }
    }
}

TEST_F(DiscPassTest, WithoutListenersNothingIsPosted) {
    ASSERT_EQ(exchange->Open(kListenPort), 1);
    // A reply that arrives while there are no listeners is not kept for listeners added later.
    Deliver(Reply("<DISC/>"));
    ASSERT_EQ(
        exchange->AddListener(&receiver, [this](const TUDPDiscResp& r) { received.push_back(r); }),
        1);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(received.empty());
}

// The fixture's receiver is registered first and sees each reply before second and the third
// listener do.
TEST_F(DiscPassTest, EachListenerGetsItsCopyInOrderUntilItsReceiverIsGone) {
    OpenAndListen();
    std::vector<std::string> order;
    auto second = std::make_unique<QObject>();
    exchange->AddListener(second.get(),
                          [&order](const TUDPDiscResp& r) { order.push_back("2:" + r.ID); });
    exchange->AddListener(&receiver,
                          [&order](const TUDPDiscResp& r) { order.push_back("3:" + r.ID); });
    Deliver(Reply("<DISC><ID>a</ID></DISC>"));
    EXPECT_EQ(order, (std::vector<std::string>{"2:a", "3:a"}));
    EXPECT_EQ(received.size(), 1u);
    // Posted to a receiver that closes before its queue runs: dropped, no crash.
    transport->Receive(Reply("<DISC><ID>b</ID></DISC>"), "10.1.2.3");
    // The posted call for second is dropped when its receiver is destroyed, while receiver still
    // gets b.
    second.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"2:a", "3:a", "3:b"}));
}

TEST_F(DiscPassTest, HostileDatagramsNeverCrash) {
    OpenAndListen();
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        // The bodies are at most 8188 bytes, so header plus body fits in one 8192-byte receive.
        // Every third round uses only markup characters, and the other rounds use any byte except
        // zero.
        std::string body(random() % 8189, '\0');
        for (char& c : body) {
            c = round % 3 == 0 ? "<>/DISC"[random() % 7] : static_cast<char>(random() % 255 + 1);
        }
        transport->Receive(Reply(body), "10.1.2.3");
    }
    std::string deep;
    while (deep.size() < 8188) {
        deep += "<a>";
    }
    transport->Receive(Reply("<DISC>" + deep), "10.1.2.3");
    transport->Receive(Reply(std::string(8188, '<')), "10.1.2.3");
    QCoreApplication::sendPostedEvents();
    SUCCEED();
}

}  // namespace
