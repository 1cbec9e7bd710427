// The Discover window: its switches, its list and filter, the chosen address on the Network
// tab. Over a recording transport everywhere; over real sockets (broadcast and multicast on
// loopback) only inside the private network namespace of the test_frontend_netns entry.
#include "frontend/dialogs/discover_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accessibility.h"
#include "core/clock.h"
#include "discovery/device_types.h"
#include "discovery/disc_datagrams.h"
#include "discovery/disc_responder.h"
#include "discovery/udp_disc_pass.h"
#include "discovery/udp_multicast.h"
#include "frontend/pages/network_page.h"
#include "recording_transport.h"
#include "user_input.h"
#include "wait.h"
#include "window_fixture.h"

namespace {

// Builds a reply record as a device would fill it. Without a MAC argument the MAC is "00:1A:"
// followed by the ID, so Device(1, "Hall", ...) gets "00:1A:Hall", which the row checks expect in
// the Serial No column.
TUDPDiscResp Device(uint8_t devType, const std::string& id, const std::string& ip,
                    const std::string& mac = "") {
    TUDPDiscResp device;
    device.DevType = devType;
    device.ID = id;
    device.IP = ip;
    device.Mac = mac.empty() ? "00:1A:" + id : mac;
    return device;
}

// Wraps the record's XML in a reply datagram, the bytes a device would send back.
std::string ReplyFor(const TUDPDiscResp& device) {
    return BuildDiscReply(DiscReplyXml(device));
}

// Reads one row's cell texts from left to right. Each item is dereferenced, so every cell of the
// row must exist.
QStringList RowTexts(const QTableWidget& table, int row) {
    QStringList texts;
    for (int column = 0; column < table.columnCount(); ++column) {
        texts << table.item(row, column)->text();
    }
    return texts;
}

// Runs once the Discover dialog is up; the action closes it.
void WhenDiscoverOpens(std::function<void(TfrmDiscover&)> action) {
    // The timer is parented to the application, so it lives on after this function returns and
    // before the modal dialog starts. Every 10 ms it checks whether the active modal widget is a
    // Discover dialog.
    auto* poll = new QTimer(QApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)] {
        auto* dialog = qobject_cast<TfrmDiscover*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // The timer is stopped and scheduled for deletion before the action runs, so the action is
        // only run once for the dialog.
        poll->stop();
        poll->deleteLater();
        action(*dialog);
    });
    poll->start(10);
}

// ---- The switches ----

struct SwitchCase {
    QStringList Arguments;
    TDiscMode Mode;
    uint16_t Port;
};

TEST(DiscoverOptions, SwitchesFromTheArguments) {
    // Each case maps an argument list to the mode and port chosen. Mode switches match regardless
    // of case and only as whole arguments, and a later mode switch wins over an earlier one. 6767
    // is used whenever no usable port switch is given.
    const SwitchCase cases[] = {
        {{}, TDiscMode::dmBroadcast, 6767},
        {{"/m"}, TDiscMode::dmMulticast, 6767},
        {{"/S"}, TDiscMode::dmScanSubnet, 6767},
        {{"/s", "/M"}, TDiscMode::dmMulticast, 6767},
        // The port switch ends the scan.
        {{"/p7000", "/s"}, TDiscMode::dmBroadcast, 7000},
        {{"/s", "/P7000"}, TDiscMode::dmScanSubnet, 7000},
        {{"/P0", "/M"}, TDiscMode::dmBroadcast, 6767},
        // Only the low 16 bits count; 0 there is ignored.
        {{"/P65536"}, TDiscMode::dmBroadcast, 6767},
        {{"/P65537"}, TDiscMode::dmBroadcast, 1},
        {{"/P18446744073709551617"}, TDiscMode::dmBroadcast, 1},
        // "/P" anywhere in an argument; without a number it is no switch.
        {{"x/p123y"}, TDiscMode::dmBroadcast, 123},
        {{"/P", "/Pz", "/M"}, TDiscMode::dmMulticast, 6767},
        {{"/SM", "-s", "S"}, TDiscMode::dmBroadcast, 6767},
    };
    // Worked numbers: 65537 is 0x10001, so its low 16 bits give 1, while 65536 leaves 0, which is
    // ignored and keeps 6767. "/P0" still ends the scan, so the "/M" after it has no effect.
    for (const SwitchCase& c : cases) {
        const TDiscoverOptions options = DiscoverOptionsFromArguments(c.Arguments);
        EXPECT_EQ(options.Mode, c.Mode) << c.Arguments.join(' ').toStdString();
        EXPECT_EQ(options.Port, c.Port) << c.Arguments.join(' ').toStdString();
    }
}

TEST(DiscoverOptions, SubnetSweepStaysWithinOneBlockOf256) {
    const uint32_t host = (192u << 24) | (168u << 16) | (7u << 8) | 77u;
    const uint32_t block = host & 0xFFFFFF00u;
    // A /24 sweeps .1 to .254 of the block, and a /8 is not widened beyond that block of 256. A
    // /30 has network .76 and broadcast .79, so only .77 and .78 are swept. A /32 gives just the
    // host.
    EXPECT_EQ(SubnetSweep(host, 24), std::make_pair(block + 1, block + 254));
    EXPECT_EQ(SubnetSweep(host, 8), std::make_pair(block + 1, block + 254));
    EXPECT_EQ(SubnetSweep(host, 30), std::make_pair(block + 77, block + 78));
    EXPECT_EQ(SubnetSweep(host, 32), std::make_pair(host, host));
}

// ---- The window over a recording transport ----

// Exchanges over recording transports; opening fails for as many as asked.
class RecordingFactory {
  public:
    // Each exchange the dialog asks for gets a fresh RecordingTransport. While failOpens is
    // positive, the transport's open result is -1 and the count drops by one, so failOpens = 1
    // fails the first open and lets the next succeed.
    TDiscoveryFactory Factory() {
        return [this](TDiscMode mode) {
            auto transport = std::make_unique<RecordingTransport>();
            transport->openResult = failOpens > 0 ? -1 : 1;
            if (failOpens > 0) {
                --failOpens;
            }
            transports.push_back(transport.get());
            return std::make_unique<TUDP_Disc_Pass>(mode, std::move(transport));
        };
    }
    // Returns the transport of the most recent exchange; at least one must have been made.
    RecordingTransport& Last() { return *transports.back(); }

    int failOpens = 0;
    // Raw pointers are kept for inspection; the transports themselves are moved into the
    // exchanges.
    std::vector<RecordingTransport*> transports;
};

class DiscoverDialogTest : public testing::Test {
  protected:
    std::unique_ptr<TfrmDiscover> Open(TDiscoverOptions options = {}) {
        return std::make_unique<TfrmDiscover>(options, factory.Factory(), messages);
    }

    // A reply reaching the open window, its record posted and taken.
    void Answer(const TUDPDiscResp& device, const std::string& from = "10.0.0.9") {
        // The reply comes from port 6768 of the given sender. sendPostedEvents delivers the record
        // the exchange posted, so the table is updated before the test looks at it.
        factory.Last().Receive(ReplyFor(device), from, 6768);
        QCoreApplication::sendPostedEvents();
    }

    // The request naming the port follows the first one on the clock.
    void LetTheCycleGoOut(TfrmDiscover& dialog) {
        // Moving the virtual clock by the request gap (50 ms, as the first test checks) and
        // polling sends the second request of the cycle.
        clock.Advance(TUDP_Disc_Pass::kRequestGapMs);
        dialog.Exchange()->Poll();
    }

    // The virtual clock starts at 1000 ms. scopedClock is declared after it, so it is built after
    // the clock and destroyed before it.
    VirtualClock clock{1000};
    ScopedClock scopedClock{clock};
    RecordingFactory factory;
    TRecordedMessages messages;
};

TEST_F(DiscoverDialogTest, OpensWithItsControlsAndAsksAtOnce) {
    const auto dialog = Open();
    ASSERT_TRUE(dialog->Opened());
    // With options left at {} the mode is broadcast and the listening port 6767.
    EXPECT_EQ(dialog->windowTitle(), "Discover - Broadcast");
    EXPECT_EQ(dialog->ListeningPort(), 6767);
    auto* types = Find<QComboBox>(*dialog, "cbListBy");
    // The filter offers "All" followed by the captions of kDeviceTypes entries 1 to 5, in that
    // order.
    ASSERT_EQ(types->count(), 6);
    EXPECT_EQ(types->currentText(), "All");
    for (int type = 1; type < 6; ++type) {
        EXPECT_EQ(types->itemText(type), kDeviceTypes[type].Caption);
    }
    const QTableWidget& table = *Find<QTableWidget>(*dialog, "lvFound");
    const char* const captions[] = {"Type", "Name", "Serial No", "IP Addr / Hostname"};
    const int widths[] = {100, 150, 125, 125};
    ASSERT_EQ(table.columnCount(), 4);
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(table.horizontalHeaderItem(column)->text(), captions[column]);
        EXPECT_EQ(table.columnWidth(column), widths[column]);
    }
    EXPECT_FALSE(table.horizontalHeader()->sectionsClickable());
    EXPECT_FALSE(table.isSortingEnabled());
    EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(table.showGrid());
    EXPECT_EQ(Find<QLabel>(*dialog, "lbTotal")->text(), "0");
    EXPECT_TRUE(Find<QPushButton>(*dialog, "OKBtn")->isDefault());
    // UnnamedControls is expected to return nothing, meaning every control in the dialog has an
    // object name.
    EXPECT_EQ(UnnamedControls(*dialog), QStringList());
    // A request cycle: the request, 50 ms, the request naming the listening port.
    LetTheCycleGoOut(*dialog);
    const auto& sent = factory.Last().sent;
    ASSERT_EQ(sent.size(), 2u);
    // The first request carries number 0. The second carries number 1 and the listening port, and
    // goes out 50 virtual milliseconds later.
    EXPECT_EQ(sent[0].Bytes, BuildDiscRequest(0));
    EXPECT_EQ(sent[1].Bytes, BuildDiscRequestWithPort(1, 6767));
    EXPECT_EQ(sent[1].AtMs - sent[0].AtMs, 50);
}

TEST_F(DiscoverDialogTest, CaptionNamesTheMode) {
    for (const auto& [mode, caption] :
         {std::pair{TDiscMode::dmMulticast, "Discover - Multicast"},
          std::pair{TDiscMode::dmScanSubnet, "Discover - Scan Subnet"},
          std::pair{TDiscMode::dmScanList, "Discover - Scan List"}}) {
        EXPECT_EQ(Open({mode, 6767})->windowTitle(), caption);
    }
}

TEST_F(DiscoverDialogTest, OneRowPerDeviceInArrivalOrder) {
    const auto dialog = Open();
    const QTableWidget& table = *Find<QTableWidget>(*dialog, "lvFound");
    Answer(Device(3, "Plant", "10.0.0.30"));
    Answer(Device(0, "Odd", "odd.example"));
    Answer(Device(1, "Hall", "10.0.0.10"));
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(RowTexts(table, 0), (QStringList{"Manager", "Plant", "00:1A:Plant", "10.0.0.30"}));
    EXPECT_EQ(RowTexts(table, 1), (QStringList{"???", "Odd", "00:1A:Odd", "odd.example"}));
    EXPECT_EQ(RowTexts(table, 2), (QStringList{"Gateway", "Hall", "00:1A:Hall", "10.0.0.10"}));
    EXPECT_EQ(Find<QLabel>(*dialog, "lbTotal")->text(), "3");

    // The same device again: its record is replaced, its row shows what it showed first.
    Answer(Device(3, "Plant", "10.0.0.31"));
    // Same name, other serial number; same serial, name in another case: other devices.
    Answer(Device(3, "Plant", "10.0.0.32", "00:1A:Other"));
    Answer(Device(3, "plant", "10.0.0.33", "00:1A:Plant"));
    // A repeat of the same name and serial added no row, while a changed serial or a name in
    // another case each added one: 3 + 0 + 1 + 1 = 5.
    ASSERT_EQ(table.rowCount(), 5);
    EXPECT_EQ(table.item(0, 3)->text(), "10.0.0.30");
    // The record holds the newest address while the row keeps the first one.
    EXPECT_EQ(dialog->Records()[0].IP, "10.0.0.31");
    EXPECT_EQ(Find<QLabel>(*dialog, "lbTotal")->text(), "5");

    EXPECT_FALSE(dialog->ChosenAddress());
    Find<QTableWidget>(*dialog, "lvFound")->selectRow(0);
    EXPECT_EQ(dialog->ChosenAddress(), "10.0.0.31");
}

TEST_F(DiscoverDialogTest, TypeFilterEmptiesTheListAndAsksAgain) {
    const auto dialog = Open();
    LetTheCycleGoOut(*dialog);
    const QTableWidget& table = *Find<QTableWidget>(*dialog, "lvFound");
    Answer(Device(1, "Hall", "10.0.0.10"));
    Answer(Device(3, "Plant", "10.0.0.30"));
    // Picking a type clears the table and the counter. From then on, replies of other types are
    // neither listed nor kept as records.
    PickText(*dialog, "cbListBy", "Manager");
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(Find<QLabel>(*dialog, "lbTotal")->text(), "0");
    // One plain request, numbered after the cycle.
    ASSERT_EQ(factory.Last().sent.size(), 3u);
    EXPECT_EQ(factory.Last().sent[2].Bytes, BuildDiscRequest(2));

    Answer(Device(1, "Hall", "10.0.0.10"));
    Answer(Device(0, "Odd", "10.0.0.99"));
    Answer(Device(3, "Plant", "10.0.0.30"));
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.item(0, 1)->text(), "Plant");
    EXPECT_EQ(dialog->Records().size(), 1u);
}

TEST_F(DiscoverDialogTest, RefreshEmptiesAndAsksOnceWhileThePeriodGoesOn) {
    const auto dialog = Open();
    LetTheCycleGoOut(*dialog);
    Answer(Device(1, "Hall", "10.0.0.10"));
    Find<QTableWidget>(*dialog, "lvFound")->selectRow(0);
    // Refresh clears the rows, the selection and the records, and sends one plain request numbered
    // 2.
    Find<QPushButton>(*dialog, "btnReaquire")->click();
    EXPECT_EQ(Find<QTableWidget>(*dialog, "lvFound")->rowCount(), 0);
    EXPECT_FALSE(dialog->ChosenAddress());
    EXPECT_TRUE(dialog->Records().empty());
    ASSERT_EQ(factory.Last().sent.size(), 3u);
    EXPECT_EQ(factory.Last().sent[2].Bytes, BuildDiscRequest(2));
    // The periodic cycle keeps its own schedule. After 5000 ms and one request gap, two more
    // requests are out, five in all.
    clock.Advance(5000);
    dialog->Exchange()->Poll();
    LetTheCycleGoOut(*dialog);
    EXPECT_EQ(factory.Last().sent.size(), 5u);
    // The device answers again as new.
    Answer(Device(1, "Hall", "10.0.0.10"));
    EXPECT_EQ(Find<QLabel>(*dialog, "lbTotal")->text(), "1");
}

TEST_F(DiscoverDialogTest, HeldPortGivesTheNextOneThenAnError) {
    // With one failed open the dialog retries on the next port, 7000 then 7001. The second request
    // of the cycle names 7001, and no message is shown.
    factory.failOpens = 1;
    const auto next = Open({TDiscMode::dmBroadcast, 7000});
    EXPECT_TRUE(next->Opened());
    EXPECT_EQ(next->ListeningPort(), 7001);
    EXPECT_EQ(factory.Last().Port(), 7001);
    LetTheCycleGoOut(*next);
    EXPECT_EQ(factory.Last().sent[1].Bytes, BuildDiscRequestWithPort(1, 7001));
    EXPECT_TRUE(messages.Shown.isEmpty());

    // With two failures the retry fails too. The dialog stays unopened, shows one error and sends
    // nothing.
    factory.failOpens = 2;
    const auto none = Open();
    EXPECT_FALSE(none->Opened());
    EXPECT_EQ(messages.Shown, QStringList{"Error: Cannot open UDP port!"});
    EXPECT_TRUE(factory.Last().sent.empty());
}

TEST_F(DiscoverDialogTest, ClosingEndsTheExchange) {
    const auto dialog = Open();
    LetTheCycleGoOut(*dialog);
    dialog->show();
    Find<QPushButton>(*dialog, "CancelBtn")->click();
    // Cancel closes the exchange, so later polls send nothing and only the first cycle's two
    // requests remain.
    EXPECT_FALSE(dialog->Exchange()->IsOpen());
    clock.Advance(5000);
    dialog->Exchange()->Poll();
    EXPECT_EQ(factory.Last().sent.size(), 2u);
}

// How the user leaves the modal dialog.
struct ExitCase {
    const char* Name;
    bool SelectRow;
    const char* Button;
    std::string Expected;
};

// ShowDiscoverDialog runs the dialog modally, so each case's actions are queued through
// WhenDiscoverOpens before the call. The address changes only on OK with a row selected, and the
// return value is true exactly then.
TEST_F(DiscoverDialogTest, ShowDiscoverDialogReturnsTheChosenAddressOnly) {
    const ExitCase cases[] = {
        {"OK on a row", true, "OKBtn", "10.0.0.10"},
        {"OK without a row", false, "OKBtn", "old.host"},
        {"Cancel", true, "CancelBtn", "old.host"},
    };
    for (const ExitCase& c : cases) {
        bool helpShown = false;
        WhenDiscoverOpens([&](TfrmDiscover& dialog) {
            // HelpBtn is expected to be visible here, where a help object is passed.
            helpShown = !Find<QPushButton>(dialog, "HelpBtn")->isHidden();
            Answer(Device(1, "Hall", "10.0.0.10"));
            if (c.SelectRow) {
                Find<QTableWidget>(dialog, "lvFound")->selectRow(0);
            }
            Find<QPushButton>(dialog, c.Button)->click();
        });
        // The help pages point at a folder that does not exist, and the function given for URLs
        // just returns true.
        const THelpPages help("/nonexistent", [](const QUrl&) { return true; });
        std::string address = "old.host";
        const bool chosen = ShowDiscoverDialog(nullptr, address, kDiscoverHelpContext, {},
                                               factory.Factory(), messages, &help);
        EXPECT_EQ(address, c.Expected) << c.Name;
        EXPECT_EQ(chosen, c.Expected != "old.host") << c.Name;
        EXPECT_TRUE(helpShown) << c.Name;
    }
    // No port: the box, and no dialog.
    factory.failOpens = 2;
    std::string address = "old.host";
    // With both opens failing, ShowDiscoverDialog returns false without a dialog to act on, leaves
    // the address as it was and shows the port error.
    EXPECT_FALSE(ShowDiscoverDialog(nullptr, address, 0, {}, factory.Factory(), messages, nullptr));
    EXPECT_EQ(address, "old.host");
    EXPECT_EQ(messages.Shown, QStringList{"Error: Cannot open UDP port!"});
}

// ---- The Network tab's "Discover" ----

class DiscoverFromNetworkTab : public testing::Test {
  protected:
    DiscoverFromNetworkTab() {
        fixture.Create();
        // The main window gets multicast on port 7000 and the recording factory, so its Discover
        // button builds its dialog from these.
        fixture.Window().SetDiscovery({TDiscMode::dmMulticast, 7000}, factory.Factory());
        page = fixture.Window().findChild<TNetworkPage*>();
        // The Discover button is enabled directly so the click below is taken.
        Find<QPushButton>(*page, "btDiscover")->setEnabled(true);
    }

    // "Discover" clicked with the fields as given; in the dialog the device answers and is
    // chosen (or the dialog is cancelled).
    void Discover(const QString& address, const QString& port, bool choose) {
        Find<QLineEdit>(*page, "edDestination")->setText(address);
        Find<QLineEdit>(*page, "edDestPort")->setText(port);
        // The lambda captures by reference. It runs during the click below, while the modal dialog
        // is open and before Discover returns.
        WhenDiscoverOpens([&](TfrmDiscover& dialog) {
            caption = dialog.windowTitle();
            listenPort = factory.Last().Port();
            factory.Last().Receive(ReplyFor(Device(3, "Plant", "10.0.0.30")), "10.0.0.30");
            QCoreApplication::sendPostedEvents();
            Find<QTableWidget>(dialog, "lvFound")->selectRow(0);
            Find<QPushButton>(dialog, choose ? "OKBtn" : "CancelBtn")->click();
        });
        Find<QPushButton>(*page, "btDiscover")->click();
    }

    WindowFixture fixture;
    RecordingFactory factory;
    TNetworkPage* page = nullptr;
    QString caption;
    int listenPort = 0;
};

TEST_F(DiscoverFromNetworkTab, ChosenAddressGoesToTheDestination) {
    QSignalSpy modified(page, &TSetupPage::Modified);
    Discover("old.host", "7001", true);
    EXPECT_EQ(caption, "Discover - Multicast");
    // The dialog listens on the window's configured port 7000, while the destination port field
    // keeps its own 7001. OK copies only the address and emits Modified once.
    EXPECT_EQ(listenPort, 7000);
    EXPECT_EQ(page->Destination(), "10.0.0.30");
    EXPECT_EQ(page->DestinationPort(), "7001");
    EXPECT_EQ(modified.count(), 1);
}

TEST_F(DiscoverFromNetworkTab, CancelKeepsTheAddressAndNormalisesThePort) {
    QSignalSpy modified(page, &TSetupPage::Modified);
    Discover("old.host", "7001", false);
    EXPECT_EQ(page->Destination(), "old.host");
    EXPECT_EQ(page->DestinationPort(), "7001");
    EXPECT_EQ(modified.count(), 0);
    // A port field without a number becomes the discovery port.
    Discover("old.host", "", false);
    EXPECT_EQ(page->DestinationPort(), "6767");
    EXPECT_EQ(modified.count(), 1);
}

// ---- Real sockets, inside the private network namespace ----

class DiscoverNetns : public testing::Test {
  protected:
    void SetUp() override {
        // These tests bind real ports and need broadcast and multicast on loopback, so they skip
        // unless QV_PRIVATE_NETNS is set.
        if (!qEnvironmentVariableIsSet("QV_PRIVATE_NETNS")) {
            GTEST_SKIP() << "needs a private network namespace; ctest runs it as "
                            "test_frontend_netns";
        }
    }

    VirtualClock clock{1000};
    ScopedClock scopedClock{clock};
    TRecordedMessages messages;
};

// Plain sockets that collect the datagrams reaching a port, shared with other listeners.
class Catcher {
  public:
    // ShareAddress with ReuseAddressHint lets this socket bind a port that the played devices or
    // the dialog also use, so it receives the same broadcast and multicast copies. Each readyRead
    // drains every waiting datagram into got.
    Catcher(const QHostAddress& address, uint16_t port) {
        EXPECT_TRUE(socket_.bind(
            address, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
        QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, [this] {
            while (socket_.hasPendingDatagrams()) {
                got.push_back(socket_.receiveDatagram().data().toStdString());
            }
        });
    }
    std::vector<std::string> got;

  private:
    QUdpSocket socket_;
};

struct LiveCase {
    const char* Name;
    TDiscMode Mode;
    // Where the played devices and the catcher listen: the discovery port 6768 for the
    // unicast transport, the group and the listening port for multicast.
    const char* DeviceAddress;
    uint16_t DevicePort;
    // Where a scan list sends ("" keeps the mode's own destination).
    const char* Target;
    // A unicast request reaches one of the sockets sharing a port, so the requests are
    // caught beside the devices for broadcast and multicast only.
    bool CatchRequests;
};

class DiscoverLiveNetns : public DiscoverNetns, public testing::WithParamInterface<LiveCase> {};

TEST_P(DiscoverLiveNetns, ListsEveryDeviceOnce) {
    const LiveCase& c = GetParam();
    const QHostAddress deviceAddress(c.DeviceAddress);
    TDiscResponder devices({Device(1, "Hall", "127.0.0.1"), Device(3, "Plant", "127.0.0.1")});
    ASSERT_EQ(devices.Listen(deviceAddress, c.DevicePort), "");
    std::optional<Catcher> catcher;
    if (c.CatchRequests) {
        catcher.emplace(deviceAddress, c.DevicePort);
    }
    if (deviceAddress.isMulticast()) {
        ASSERT_EQ(devices.JoinGroup(deviceAddress), "");
    }
    const std::string target = c.Target;
    // The factory builds real exchanges and, for a scan list, points them at the single target
    // address.
    const TDiscoveryFactory factory = [&](TDiscMode mode) {
        auto exchange = MakeDiscoveryExchange(mode);
        if (!target.empty()) {
            exchange->SetTarget(target);
        }
        return exchange;
    };
    TfrmDiscover dialog({c.Mode, 6767}, factory, messages);
    ASSERT_TRUE(dialog.Opened()) << messages.Shown.join(' ').toStdString();
    const QTableWidget& table = *Find<QTableWidget>(dialog, "lvFound");
    // Both devices answer both requests of the cycle; the window lists each once. The cycle's
    // second request goes out as virtual time passes.
    ASSERT_TRUE(WaitFor(
        [&] {
            // Each wait step moves the virtual clock by 1 ms, so the cycle's second request, 50 ms
            // in, goes out during the wait. The wait ends once two requests are answered and two
            // rows are shown.
            clock.Advance(1);
            return devices.RequestsAnswered() >= 2 && table.rowCount() >= 2;
        },
        3000));
    // A further 200 ms wait, whose condition never holds, gives late duplicate replies time to
    // arrive, so any extra row would be seen by the count below.
    WaitFor([] { return false; }, 200);
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(RowTexts(table, 0), (QStringList{"Gateway", "Hall", "00:1A:Hall", "127.0.0.1"}));
    EXPECT_EQ(RowTexts(table, 1), (QStringList{"Manager", "Plant", "00:1A:Plant", "127.0.0.1"}));
    EXPECT_EQ(dialog.Records()[0].PeerIP, "127.0.0.1");
    EXPECT_EQ(devices.RequestsAnswered(), 2);
    if (catcher) {
        EXPECT_EQ(catcher->got, (std::vector<std::string>{BuildDiscRequest(0),
                                                          BuildDiscRequestWithPort(1, 6767)}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Discover, DiscoverLiveNetns,
    testing::Values(LiveCase{"Broadcast", TDiscMode::dmBroadcast, "0.0.0.0", kDiscPortB, "", true},
                    LiveCase{"Multicast", TDiscMode::dmMulticast, TUDPMulticast::kDefaultGroup,
                             kDiscPortA, "", true},
                    LiveCase{"ScanList", TDiscMode::dmScanList, "127.0.0.1", kDiscPortB,
                             "127.0.0.1", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DiscoverNetns, HeldPortGivesTheNextOne) {
    // The program holding the port also gets the broadcast copies sent to it.
    Catcher holder(QHostAddress::AnyIPv4, kDiscPortA);
    // With the holder on kDiscPortA, the dialog's default port is taken, so it opens 6768 instead.
    TfrmDiscover dialog({}, MakeDiscoveryExchange, messages);
    ASSERT_TRUE(dialog.Opened());
    EXPECT_EQ(dialog.ListeningPort(), 6768);
    ASSERT_TRUE(WaitFor(
        [&] {
            clock.Advance(1);
            return holder.got.size() >= 2;
        },
        3000));
    // The holder's second datagram is the request naming the port the dialog actually listens on.
    EXPECT_EQ(holder.got[1], BuildDiscRequestWithPort(1, 6768));
}

// Datagrams the exchange must drop, of every kind a broken or hostile sender produces.
std::vector<std::string> MalformedDatagrams() {
    // Every entry must be dropped: an empty or too-short datagram, the header with one byte
    // changed, requests instead of replies, a lowercase root, an unclosed tag, oversized and
    // 2000-deep nested bodies, and 9000 non-text bytes.
    const std::string header("\xC3\x3C\x00\x01", 4);
    return {
        "",
        std::string("\xC3\x3C\x00", 3),
        std::string("\xC3\x3C\x01\x01<DISC><ID>x</ID></DISC>", 24),
        BuildDiscRequest(7),
        BuildDiscRequestWithPort(7, 6767),
        header + "<disc><ID>lower</ID></disc>",
        header + "<DISC><ID>open",
        header + std::string(3000, '<'),
        header + "<DISC>" + std::string(5000, 'x') + "</DISC>",
        header +
            [] {
                std::string deep;
                for (int i = 0; i < 2000; ++i) {
                    deep += "<a>";
                }
                return deep;
            }(),
        header + std::string(9000, '\xFF'),
    };
}

// Sends the malformed datagrams round after round to a loopback port until stopped.
class Flooder final : public QThread {
  public:
    explicit Flooder(uint16_t port) : port_(port) {}
    void Stop() { stop_ = true; }
    // sent and stop_ are atomics because the test thread reads and sets them while run() loops on
    // its own thread.
    std::atomic<int> sent{0};

  protected:
    void run() override {
        // The socket is created inside run(), so it belongs to the worker thread. The whole list
        // is sent again and again until Stop, and sent counts only writes that succeeded.
        QUdpSocket socket;
        const std::vector<std::string> datagrams = MalformedDatagrams();
        while (!stop_) {
            for (const std::string& d : datagrams) {
                if (socket.writeDatagram(d.data(), static_cast<qint64>(d.size()),
                                         QHostAddress::LocalHost, port_) >= 0) {
                    ++sent;
                }
            }
        }
    }

  private:
    uint16_t port_;
    std::atomic<bool> stop_{false};
};

TEST_F(DiscoverNetns, MalformedFloodLeavesTheWindowWorking) {
    TfrmDiscover dialog({}, MakeDiscoveryExchange, messages);
    ASSERT_TRUE(dialog.Opened());
    dialog.show();
    Flooder flooder(dialog.ListeningPort());
    flooder.start();
    // Waiting until more than 20000 datagrams have been sent keeps the flood going before the real
    // reply is tried.
    ASSERT_TRUE(WaitFor([&] { return flooder.sent > 20000; }, 20000));
    // A device that answers in the middle of the flood is listed, also after a "Refresh"
    // (its reply is sent again until it gets through the full socket).
    QUdpSocket device;
    const std::string reply = ReplyFor(Device(1, "Hall", "127.0.0.1"));
    const auto listed = [&] {
        return WaitFor(
            [&] {
                // The reply is written again on every wait step until a record appears, since a
                // single copy can be lost behind the flood.
                device.writeDatagram(reply.data(), static_cast<qint64>(reply.size()),
                                     QHostAddress::LocalHost, dialog.ListeningPort());
                return !dialog.Records().empty();
            },
            20000);
    };
    const bool listedFirst = listed();
    // Refresh clears the records, so the second wait needs a reply that gets through again.
    Find<QPushButton>(dialog, "btnReaquire")->click();
    const bool listedAgain = listed();
    // The flooder is stopped and joined before the expectations, so the dialog's state is read
    // without the flood running.
    flooder.Stop();
    flooder.wait();
    EXPECT_TRUE(listedFirst);
    EXPECT_TRUE(listedAgain);
    ASSERT_EQ(dialog.Records().size(), 1u);
    EXPECT_EQ(dialog.Records()[0].ID, "Hall");
    EXPECT_EQ(Find<QTableWidget>(dialog, "lvFound")->rowCount(), 1);
    // No message box appears during the flood.
    EXPECT_TRUE(messages.Shown.isEmpty());
}

}  // namespace
