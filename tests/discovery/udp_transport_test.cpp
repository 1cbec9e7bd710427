// Socket tests. They broadcast and join groups, so they run only inside the private network
// namespace of the test_discovery_netns entry (run_in_netns.sh) and skip anywhere else.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "discovery/disc_datagrams.h"
#include "discovery/disc_responder.h"
#include "discovery/socket_options.h"
#include "discovery/udp_disc_pass.h"
#include "discovery/udp_multicast.h"
#include "discovery/udp_norm.h"
#include "frontend/wait.h"

namespace {

// ToPort is filled only by Catcher. Collect stores 0 there but records the peer.
struct Datagram {
    uint16_t ToPort;
    std::string Bytes;
    TPeerBinding Peer;
};

// Plain sockets that collect what reaches the given ports, in arrival order.
class Catcher {
  public:
    // Each socket binds on AnyIPv4 and is the lambda's context object. The connection therefore
    // ends with the socket, and every pending datagram is drained on each readyRead.
    explicit Catcher(std::initializer_list<uint16_t> ports) {
        for (const uint16_t port : ports) {
            auto socket = std::make_unique<QUdpSocket>();
            EXPECT_TRUE(socket->bind(QHostAddress::AnyIPv4, port)) << port;
            QObject::connect(socket.get(), &QUdpSocket::readyRead, socket.get(),
                             [this, port, s = socket.get()] {
                                 while (s->hasPendingDatagrams()) {
                                     const QByteArray data = s->receiveDatagram().data();
                                     got.push_back({port, data.toStdString(), {}});
                                 }
                             });
            sockets_.push_back(std::move(socket));
        }
    }
    bool WaitForCount(size_t count) {
        // Waits at most 3 s for the count to be reached.
        return WaitFor([&] { return got.size() >= count; }, 3000);
    }

    std::vector<Datagram> got;

  private:
    std::vector<std::unique_ptr<QUdpSocket>> sockets_;
};

// Sends from a socket of its own to a loopback port.
void SendTo(uint16_t port, const std::string& bytes) {
    // A fresh socket sends from its own ephemeral port. The assert checks that every byte was
    // written.
    QUdpSocket socket;
    ASSERT_EQ(socket.writeDatagram(bytes.data(), static_cast<qint64>(bytes.size()),
                                   QHostAddress::LocalHost, port),
              static_cast<qint64>(bytes.size()));
}

// Nothing must arrive: the event loop runs a while and the handler must stay silent.
void RunEventsBriefly() {
    // The predicate is never true, so this just runs the event loop for 300 ms.
    WaitFor([] { return false; }, 300);
}

class UdpNetns : public testing::Test {
  protected:
    void SetUp() override {
        // Skips unless QV_PRIVATE_NETNS is set.
        if (!qEnvironmentVariableIsSet("QV_PRIVATE_NETNS")) {
            GTEST_SKIP() << "needs a private network namespace; ctest runs it as "
                            "test_discovery_netns";
        }
    }

    void Collect(TUDPMediaAbs& transport) {
        transport.SetOnDatagram(
            [this](TUDPMediaAbs&, const std::string& bytes, const TPeerBinding& peer) {
                delivered.push_back({0, bytes, peer});
            });
    }

    // With the virtual clock in place, the transport's gap between ports is measured in virtual
    // time rather than waited out.
    VirtualClock clock;
    ScopedClock scopedClock{clock};
    std::vector<Datagram> delivered;
};

struct NormSendCase {
    const char* Name;
    const char* Address;
    bool Broadcast;
};

class UdpNormSendNetns : public UdpNetns, public testing::WithParamInterface<NormSendCase> {};

// Port 7100 is only where the transport binds. Every send goes to kDiscPortA and kDiscPortB,
// kPortPairGapMs apart. Broadcast is not permitted before or after a send.
TEST_P(UdpNormSendNetns, SendsToThePortPairThenRevokesBroadcast) {
    Catcher catcher{kDiscPortA, kDiscPortB};
    TUDPNorm transport;
    transport.SetAddress(GetParam().Address);
    transport.SetPort(7100);
    ASSERT_EQ(transport.Open(), 1);
    EXPECT_EQ(transport.IsBroadcast(), GetParam().Broadcast);
    EXPECT_FALSE(transport.BroadcastPermitted());
    const int64_t before = clock.NowMs();
    EXPECT_EQ(transport.Send("ping"), "");
    EXPECT_EQ(clock.NowMs() - before, TUDPNorm::kPortPairGapMs);
    EXPECT_FALSE(transport.BroadcastPermitted());
    // One copy to each port (the two sockets' events carry no order between them).
    ASSERT_TRUE(catcher.WaitForCount(2));
    // The extra wait catches a third copy if one arrived.
    RunEventsBriefly();
    ASSERT_EQ(catcher.got.size(), 2u);
    EXPECT_NE(catcher.got[0].ToPort, catcher.got[1].ToPort);
    for (const Datagram& datagram : catcher.got) {
        EXPECT_EQ(datagram.Bytes, "ping");
    }
}

INSTANTIATE_TEST_SUITE_P(Udp, UdpNormSendNetns,
                         testing::Values(NormSendCase{"Unicast", "127.0.0.1", false},
                                         NormSendCase{"Broadcast", "255.255.255.255", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UdpNetns, DirectedBroadcastGetsNoPermission) {
    TUDPNorm transport;
    transport.SetAddress("127.255.255.255");
    ASSERT_EQ(transport.Open(), 1);
    EXPECT_FALSE(transport.IsBroadcast());
    transport.Send("x");
    EXPECT_FALSE(transport.BroadcastPermitted());
}

TEST_F(UdpNetns, DeliversWithThePeerAndCutsAt8192) {
    TUDPNorm transport;
    Collect(transport);
    transport.SetPort(7200);
    ASSERT_EQ(transport.Open(), 1);
    SendTo(7200, std::string(9000, 'x'));
    SendTo(7200, "small");
    ASSERT_TRUE(WaitFor([&] { return delivered.size() == 2; }));
    // The 9000-byte datagram arrives cut to kReceiveSize.
    EXPECT_EQ(delivered[0].Bytes, std::string(TUDPMediaAbs::kReceiveSize, 'x'));
    EXPECT_EQ(delivered[1].Bytes, "small");
    EXPECT_EQ(delivered[1].Peer.PeerIP, "127.0.0.1");
    EXPECT_GT(delivered[1].Peer.PeerPort, 0);
}

// Under a flood the event loop runs between batches instead of reading until the socket is
// empty.
TEST_F(UdpNetns, OnePassOfTheEventLoopReadsOneBatch) {
    TUDPNorm transport;
    Collect(transport);
    transport.SetPort(7200);
    ASSERT_EQ(transport.Open(), 1);
    const size_t waiting = TUDPMediaAbs::kDatagramsPerBatch + 20;
    for (size_t i = 0; i < waiting; ++i) {
        SendTo(7200, "x");
    }
    // A single pass of the event loop delivers exactly kDatagramsPerBatch datagrams. The remaining
    // 20 arrive on later passes.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered.size(), static_cast<size_t>(TUDPMediaAbs::kDatagramsPerBatch));
    EXPECT_TRUE(WaitFor([&] { return delivered.size() == waiting; }));
}

// A plant's gateways answer one request at once: the replies that arrive while the event loop
// is busy wait in the socket, and none of a burst far larger than the kernel's default buffer
// is dropped.
TEST_F(UdpNetns, ABurstWaitsInTheSocketUntilTheLoopRuns) {
    constexpr size_t kBurst = 4000;
    const std::string reply(300, 'r');
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    // The probe finds out whether this system grants the enlarged buffer. The test is skipped when
    // the size returned, halved, falls below kDiscoveryReceiveBufferBytes.
    if (EnlargeReceiveBuffer(probe, kDiscoveryReceiveBufferBytes) / 2 <
        kDiscoveryReceiveBufferBytes) {
        GTEST_SKIP() << "this system caps receive buffers below a burst's size "
                        "(net.core.rmem_max, no CAP_NET_ADMIN)";
    }
    TUDPNorm unicast;
    Collect(unicast);
    unicast.SetPort(7210);
    ASSERT_EQ(unicast.Open(), 1);
    TUDPMulticast group;
    Collect(group);
    group.SetPort(7220);
    ASSERT_EQ(group.Open(), 1);
    // The unicast and multicast transports each get 4000 replies of 300 bytes, 1.2 MB in all, sent
    // before the loop runs, and all of them must arrive.
    for (const uint16_t port : {uint16_t{7210}, uint16_t{7220}}) {
        delivered.clear();
        QUdpSocket sender;
        for (size_t i = 0; i < kBurst; ++i) {
            sender.writeDatagram(reply.data(), static_cast<qint64>(reply.size()),
                                 QHostAddress::LocalHost, port);
        }
        EXPECT_TRUE(WaitFor([&] { return delivered.size() == kBurst; }, 10000))
            << "port " << port << ": " << delivered.size() << " of " << kBurst;
    }
}

TEST_F(UdpNetns, PortZeroAndClosedDeliverNothing) {
    TUDPNorm unnumbered;
    Collect(unnumbered);
    // Without a port, Open binds an ephemeral one. The datagram sent to it is still not delivered.
    ASSERT_EQ(unnumbered.Open(), 1);
    ASSERT_NE(unnumbered.BoundPort(), 0);
    SendTo(static_cast<uint16_t>(unnumbered.BoundPort()), "a");

    TUDPNorm closed;
    Collect(closed);
    closed.SetPort(7300);
    ASSERT_EQ(closed.Open(), 1);
    // Close keeps the port number reported but stops delivery.
    EXPECT_EQ(closed.Close(), 1);
    EXPECT_EQ(closed.BoundPort(), 7300);
    SendTo(7300, "b");
    RunEventsBriefly();
    EXPECT_TRUE(delivered.empty());
}

TEST_F(UdpNetns, HeldPortIsRefusedAndLeavesNothingBound) {
    auto holder = std::make_unique<QUdpSocket>();
    ASSERT_TRUE(holder->bind(QHostAddress::AnyIPv4, 7400));
    TUDPNorm transport;
    transport.SetPort(7400);
    // A failed Open leaves an error text and no bound port, and Send reports an error. Once the
    // holder is gone the same transport can open.
    EXPECT_EQ(transport.Open(), -1);
    EXPECT_FALSE(transport.LastError().empty());
    EXPECT_EQ(transport.BoundPort(), 0);
    EXPECT_NE(transport.Send("x"), "");
    holder.reset();
    EXPECT_EQ(transport.Open(), 1);
}

TEST_F(UdpNetns, MulticastLoopsBackToTheDefaultGroup) {
    TUDPMulticast transport;
    Collect(transport);
    transport.SetPort(7500);
    ASSERT_EQ(transport.Open(), 1);
    // Without an address the transport uses kDefaultGroup, joins it, and receives its own send
    // through loopback.
    EXPECT_EQ(transport.Address(), TUDPMulticast::kDefaultGroup);
    EXPECT_TRUE(transport.Joined());
    EXPECT_EQ(transport.Send("hello"), "");
    ASSERT_TRUE(WaitFor([&] { return !delivered.empty(); }));
    EXPECT_EQ(delivered[0].Bytes, "hello");
    transport.Close();
    EXPECT_NE(transport.Send("again"), "");
}

TEST_F(UdpNetns, MulticastRefusesAGroupOutsideTheRange) {
    TUDPMulticast transport;
    transport.SetPort(7600);
    ASSERT_EQ(transport.Open(), 1);
    // Changing the address after Open to one outside the multicast range makes Send fail and
    // leaves the group.
    transport.SetAddress("127.0.0.1");
    EXPECT_NE(transport.Send("x"), "");
    EXPECT_FALSE(transport.Joined());
}

// Devices differ only by ID and the Mac derived from it, so the records can be told apart by ID.
TUDPDiscResp Gateway(const std::string& id) {
    TUDPDiscResp device;
    device.DevType = 1;
    device.ID = id;
    device.IP = "127.0.0.1";
    device.Mac = "00:1A:" + id;
    device.NoSens = 4;
    device.Ver = "1.0";
    return device;
}

struct ExchangeCase {
    const char* Name;
    TDiscMode Mode;
    // In multicast mode the devices take requests on the port the exchange listens on; bound
    // to the group itself, the played devices never take the replies meant for the exchange.
    const char* ResponderAddress;
    uint16_t ResponderPort;
};

class DiscExchangeNetns : public UdpNetns, public testing::WithParamInterface<ExchangeCase> {};

// Two played devices answer the two requests of one cycle, giving four records, with A ahead of B.
// The exchange drops its own requests when they loop back.
TEST_P(DiscExchangeNetns, RepliesOfEveryDeviceReachTheListener) {
    TDiscResponder responder({Gateway("A"), Gateway("B")});
    const QHostAddress responderAddress(GetParam().ResponderAddress);
    ASSERT_EQ(responder.Listen(responderAddress, GetParam().ResponderPort), "");
    if (responderAddress.isMulticast()) {
        ASSERT_EQ(responder.JoinGroup(responderAddress), "");
    }
    TUDP_Disc_Pass exchange(GetParam().Mode);
    ASSERT_EQ(exchange.Open(kDiscPortA), 1);
    std::vector<TUDPDiscResp> records;
    QObject window;
    ASSERT_EQ(exchange.AddListener(&window, [&](const TUDPDiscResp& r) { records.push_back(r); }),
              1);
    exchange.Start(5000);
    // Each request of the cycle is answered by both devices; own requests are dropped. The
    // cycle's later datagrams go out as virtual time passes.
    ASSERT_TRUE(WaitFor([&] {
        clock.Advance(1);
        return records.size() >= 4;
    }));
    RunEventsBriefly();
    EXPECT_EQ(responder.RequestsAnswered(), 2);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].ID, "A");
    EXPECT_EQ(records[1].ID, "B");
    EXPECT_EQ(records[0].DevType, 1);
    EXPECT_EQ(records[0].Mac, "00:1A:A");
    EXPECT_EQ(records[0].NoSens, 4);
    EXPECT_EQ(records[0].PeerIP, "127.0.0.1");
    // The peer port is the port the responder listens on.
    EXPECT_EQ(records[0].PeerPort, GetParam().ResponderPort);
}

// In broadcast mode the responder takes requests on kDiscPortB at any address. In multicast mode
// it joins the group on kDiscPortA.
INSTANTIATE_TEST_SUITE_P(Disc, DiscExchangeNetns,
                         testing::Values(ExchangeCase{"Broadcast", TDiscMode::dmBroadcast,
                                                      "0.0.0.0", kDiscPortB},
                                         ExchangeCase{"Multicast", TDiscMode::dmMulticast,
                                                      TUDPMulticast::kDefaultGroup, kDiscPortA}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
