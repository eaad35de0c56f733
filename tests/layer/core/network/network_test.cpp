/*
 * Tests the layer's network calls in two settings. First the network is never started, and every
 * call must return its refusal value and leave the log unchanged. Then a listener is started on
 * loopback port 0, and test peers connect to it or accept connections from it. The Network fixture
 * drives the layer by polling PumpNetworkMessages and UpdateHttpSlots inside a bounded wait until
 * a condition holds. It also reads the shared network_state handle list and socket_table directly
 * to inspect records. Messages on the wire are a four-byte little-endian length followed by the
 * body, as built by Framed.
 */
#include "layer/core/network/network.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/core/network/network_start.h"
#include "layer/core/network/network_state.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "tests/layer/core/layer_fixture.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/sjis.h"

namespace {

using test::Sjis;

// Writes the body length into 4 bytes, least significant first, and puts them before the body. A
// 3000-byte body (0x0BB8) gets the prefix B8 0B 00 00.
std::string Framed(const std::string& bytes) {
    std::string message(4, '\0');
    for (int i = 0; i < 4; ++i) {
        message[i] = static_cast<char>(bytes.size() >> (8 * i));
    }
    return message + bytes;
}

// Repeats 'a' to 'z', so byte 26 is 'a' again. A chunk that lands in the wrong place or wraps
// wrongly then shows up as a different sequence.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + i % 26);
    }
    return bytes;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Not started, as in the player.
class NetworkNotStarted : public test::LayerTest {
  protected:
    // Points the log at the current folder and starts it before resetting the shared network
    // state. Each test then begins with no handles, no HTTP slots and a network that is not
    // started.
    void SetUp() override {
        LayerTest::SetUp();
        layer::SetLogFolder(platform::GetCurrentFolder());
        layer::InitLog();
        layer::ClearNetworkState();
    }
};

TEST_F(NetworkNotStarted, EveryOperationRefusesAtOnceAndLogsNothing) {
    char buffer[8] = {};
    platform::Message notice;
    notice.kind = platform::MessageKind::kSocketNotify;
    notice.event = platform::kSocketRead;
    // A socket-kind handle with its other fields zero, so every refusal below comes from the
    // unstarted network.
    const int handle = layer::MakeLayerHandle(layer::kSocketHandleKind, 0, 0);
    struct Refusal {
        const char* name;
        std::function<int()> call;
        int result;
    };
    // Each entry point paired with the value it must return unstarted. It is -1 for calls on a
    // handle, for socket events and for error logging. It is 0 for pump, slot update, slot
    // deletion and end.
    const Refusal refusals[] = {
        {"AcceptNetWork", [] { return layer::AcceptNetWork(); }, -1},
        {"GetNetWorkAcceptState", [&] { return layer::GetNetWorkAcceptState(handle); }, -1},
        {"NetWorkRecv", [&] { return layer::NetWorkRecv(handle, buffer, 1); }, -1},
        {"NetWorkRecvToPeek", [&] { return layer::NetWorkRecvToPeek(handle, buffer, 1); }, -1},
        {"NetWorkSend", [&] { return layer::NetWorkSend(handle, buffer, 1); }, -1},
        {"GetNetWorkDataLength", [&] { return layer::GetNetWorkDataLength(handle); }, -1},
        {"RecvSocket", [&] { return layer::RecvSocket(handle); }, -1},
        {"SendSocket", [&] { return layer::SendSocket(handle); }, -1},
        {"CloseNetworkHandle", [&] { return layer::CloseNetworkHandle(handle); }, -1},
        {"HandleSocketEvent", [&] { return layer::HandleSocketEvent(notice); }, -1},
        {"LogNetworkError", [] { return layer::LogNetworkError("x"); }, -1},
        {"PumpNetworkMessages", [] { return layer::PumpNetworkMessages(1); }, 0},
        {"UpdateHttpSlots", [] { return layer::UpdateHttpSlots(); }, 0},
        {"DeleteAllHttpSlots", [] { return layer::DeleteAllHttpSlots(); }, 0},
        {"EndNetwork", [] { return layer::EndNetwork(); }, 0},
    };
    // Taken before the calls, so the later comparison proves that no refusal wrote a log line.
    const std::string log_before = ReadLog();
    for (const Refusal& refusal : refusals) {
        EXPECT_EQ(refusal.call(), refusal.result) << refusal.name;
    }
    EXPECT_EQ(ReadLog(), log_before);
    EXPECT_EQ(layer::network_state.http_slot_count, 0);
}

// Started on the loopback address, with a test peer at the other end of each connection.
class Network : public NetworkNotStarted {
  protected:
    void SetUp() override {
        NetworkNotStarted::SetUp();
        // Port 0 lets the system pick the port, and StartNetwork returns the one bound. ASSERT
        // stops the test when nothing could be bound.
        port_ = layer::StartNetwork(0);
        ASSERT_GT(port_, 0);
    }
    void TearDown() override {
        // Runs before the base TearDown so no connection or slot is left for the next test's
        // SetUp.
        layer::DeleteAllHttpSlots();
        layer::EndNetwork();
        NetworkNotStarted::TearDown();
    }

    // Each poll runs one PumpNetworkMessages(1) and one UpdateHttpSlots pass before testing done.
    // It returns false once WaitUntil gives up.
    static bool Pump(const std::function<bool()>& done) {
        return test::WaitUntil([&] {
            layer::PumpNetworkMessages(1);
            layer::UpdateHttpSlots();
            return done();
        });
    }

    // The handle list runs from head through next to the tail sentinel, and the node right after
    // head is taken as the newest. If that node is the tail, the list is empty and -1 is returned.
    static int NewestHandle() {
        const layer::HandleNode* node = layer::network_state.head.next;
        return node == &layer::network_state.tail ? -1 : node->handle;
    }

    // A peer connected to the listening socket and the handle the network gave it.
    int AcceptPeer(std::optional<test::LoopbackPeer>* peer) {
        // Connects the peer to the listening port, then pumps until an accepted handle appears in
        // the list. It returns -1 when none appears in time.
        peer->emplace(port_);
        EXPECT_TRUE((*peer)->connected());
        EXPECT_TRUE(Pump([] { return NewestHandle() != -1; }));
        return NewestHandle();
    }

    // Returns null once the handle's record has been removed, which several tests below rely on.
    static layer::SocketRecord* Record(int handle) { return layer::socket_table.Find(handle); }

    int port_ = 0;
};

TEST_F(Network, AcceptedConnectionRecordsItsPeer) {
    std::optional<test::LoopbackPeer> peer;
    const int handle = AcceptPeer(&peer);
    ASSERT_NE(handle, -1);
    // Masks the upper half of the handle and checks its kind bits.
    EXPECT_EQ(handle >> 16 & 0xF800, 0x4800);
    EXPECT_EQ(layer::GetNetWorkAcceptState(handle), 1);
    const layer::SocketRecord* record = Record(handle);
    EXPECT_EQ(record->peer_address, (platform::Ipv4Address{127, 0, 0, 1}));
    EXPECT_GT(record->peer_port, 0);
    // A newly accepted socket starts with framing and auto close both set to 1.
    EXPECT_EQ(record->framing, 1);
    EXPECT_EQ(record->auto_close, 1);
}

TEST_F(Network, FramedMessageArrivesWholeAcrossPartialWrites) {
    std::optional<test::LoopbackPeer> peer;
    const int handle = AcceptPeer(&peer);
    const std::string body = Pattern(3000);
    const std::string wire = Framed(body);
    // The first cut sends half of the length prefix, the second completes it, and the third sends
    // one body byte. The fourth cut brings the total to 1500 bytes and the last sends the rest.
    const std::size_t cuts[] = {2, 4, 5, 1500, wire.size()};
    std::size_t sent = 0;
    for (const std::size_t cut : cuts) {
        ASSERT_TRUE(peer->Send(wire.substr(sent, cut - sent)));
        sent = cut;
        // The ring holds body bytes only, not the prefix. Held is 0 after cuts 2 and 4, 1 after
        // cut 5, 1496 after cut 1500 and 3000 at the end.
        const int taken = static_cast<int>(sent < 4 ? 0 : sent - 4);
        ASSERT_TRUE(Pump([&] {
            // RecvSocket is called inside the poll to move bytes that have arrived on the socket
            // into the receive ring.
            layer::RecvSocket(handle);
            return Record(handle)->receive.held == taken;
        })) << sent;
        // The length counts only a complete message. It is 0 until all 3004 bytes are in, then
        // 3000.
        EXPECT_EQ(layer::GetNetWorkDataLength(handle), sent == wire.size() ? 3000 : 0);
        // The bytes of a message still arriving are not given out.
        char first = 0;
        EXPECT_EQ(layer::NetWorkRecvToPeek(handle, &first, 1), sent == wire.size() ? 0 : -1);
    }
    // Peeking copies without consuming, so the length stays 3000 afterwards.
    std::string peeked(10, '\0');
    EXPECT_EQ(layer::NetWorkRecvToPeek(handle, peeked.data(), 10), 0);
    EXPECT_EQ(peeked, body.substr(0, 10));
    EXPECT_EQ(layer::GetNetWorkDataLength(handle), 3000);
    std::string received(3001, '\0');
    // A read larger than the message is refused and consumes nothing, so the exact-size read that
    // follows still gets the whole body.
    EXPECT_EQ(layer::NetWorkRecv(handle, received.data(), 3001), -1);
    EXPECT_EQ(layer::NetWorkRecv(handle, received.data(), 3000), 0);
    received.resize(3000);
    EXPECT_EQ(received, body);
    EXPECT_EQ(layer::GetNetWorkDataLength(handle), 0);
}

// The second message wraps at the end of the receive ring that the first one sized.
TEST_F(Network, MessagesWrapAroundTheReceiveRing) {
    std::optional<test::LoopbackPeer> peer;
    const int handle = AcceptPeer(&peer);
    const std::string first = Pattern(600);
    ASSERT_TRUE(peer->Send(Framed(first)));
    ASSERT_TRUE(Pump([&] { return layer::GetNetWorkDataLength(handle) == 600; }));
    std::string received(600, '\0');
    ASSERT_EQ(layer::NetWorkRecv(handle, received.data(), 600), 0);
    // The tests fix grown capacity at the bytes needed plus 1000, so a 600-byte message gives
    // 1600.
    EXPECT_EQ(Record(handle)->receive.capacity, 1600);

    // Pattern(1500) starts like Pattern(600), whose bytes still sit at the start of the ring.
    // Changing the first three bytes makes a read from the wrong offset visible.
    const std::string second = Pattern(1500).replace(0, 3, "xyz");
    ASSERT_TRUE(peer->Send(Framed(second)));
    ASSERT_TRUE(Pump([&] { return layer::GetNetWorkDataLength(handle) == 1500; }));
    EXPECT_EQ(Record(handle)->receive.capacity, 1600);
    // Reading begins at 600, so 1000 body bytes fill up to the end of the 1600-byte ring and the
    // last 500 wrap to the start. Write therefore ends at 500, and capacity is unchanged because
    // 1500 bytes fit.
    EXPECT_EQ(Record(handle)->receive.write, 500);
    received.resize(1500);
    ASSERT_EQ(layer::NetWorkRecv(handle, received.data(), 1500), 0);
    EXPECT_EQ(received, second);
}

TEST_F(Network, SentDataGoesOutFramedEvenWhenTheSocketIsFull) {
    std::optional<test::LoopbackPeer> peer;
    const int handle = AcceptPeer(&peer);
    ASSERT_EQ(layer::NetWorkSend(handle, "hello", 5), 0);
    // 9 bytes are the 4-byte prefix plus "hello".
    EXPECT_EQ(peer->Receive(9), Framed("hello"));

    // NetWorkSend returns 0 once 4 MiB is queued. Whatever the socket cannot take at once stays in
    // the send ring until later pumps flush it.
    const std::string large = Pattern(4 << 20);
    ASSERT_EQ(layer::NetWorkSend(handle, large.data(), static_cast<int>(large.size())), 0);
    std::string arrived;
    // A separate thread drains the peer while this thread pumps. Otherwise the flush would stall
    // once the peer's receive buffer filled.
    std::thread reader([&] { arrived = peer->Receive(large.size() + 4); });
    EXPECT_TRUE(Pump([&] { return Record(handle)->send.held == 0; }));
    reader.join();
    EXPECT_TRUE(arrived == Framed(large));
}

TEST_F(Network, ClosedPeerIsNoticedAndClosedByThePump) {
    std::optional<test::LoopbackPeer> peer;
    const int handle = AcceptPeer(&peer);
    peer->Close();
    // Once the peer has closed, the pump marks the record as no longer connected but keeps it. The
    // accept state then reads 0.
    ASSERT_TRUE(Pump([&] { return Record(handle)->connected == 0; }));
    EXPECT_NE(Record(handle), nullptr);
    EXPECT_EQ(layer::GetNetWorkAcceptState(handle), 0);
    // With auto close on, the next pump removes the record. Later calls on the handle return -1
    // and log a line naming the function.
    layer::PumpNetworkMessages(1);
    EXPECT_EQ(Record(handle), nullptr);
    EXPECT_EQ(layer::GetNetWorkAcceptState(handle), -1);
    EXPECT_TRUE(Contains(ReadLog(), Sjis(u8"有効なネットワークハンドルではありません in "
                                         u8"GetNetWorkAcceptState\r\n")));
}

TEST_F(Network, LostConnectionStaysWhileAutoCloseIsOff) {
    // Set before the peer is accepted so the new record takes it. The lost connection then
    // survives a pump until CloseNetworkHandle removes it.
    layer::network_state.keep_lost_setting = 1;
    std::optional<test::LoopbackPeer> peer;
    const int handle = AcceptPeer(&peer);
    peer->Close();
    ASSERT_TRUE(Pump([&] { return layer::GetNetWorkAcceptState(handle) == 0; }));
    layer::PumpNetworkMessages(1);
    EXPECT_NE(Record(handle), nullptr);
    EXPECT_EQ(layer::CloseNetworkHandle(handle), 0);
    EXPECT_EQ(Record(handle), nullptr);
}

TEST_F(Network, HandlesWithoutARecordOrWithAnErrorAreRefusedWithTheirLine) {
    std::optional<test::LoopbackPeer> peer;
    const int handle = AcceptPeer(&peer);
    // The next handle value has no record, so each call on it gets the invalid-handle line.
    const int stale = handle + 1;
    char buffer[4] = {};
    struct Operation {
        const char* name;
        const char* error_name;
        std::function<int(int)> call;
    };
    const Operation operations[] = {
        {"RecvSocket", "RecvSocket", [](int h) { return layer::RecvSocket(h); }},
        {"SendSocket", "SendSocket", [](int h) { return layer::SendSocket(h); }},
        {"GetNetWorkAcceptState", "GetNetWorkAcceptStateh",
         [](int h) { return layer::GetNetWorkAcceptState(h); }},
        {"NetWorkRecv", "NetWorkRecv", [&](int h) { return layer::NetWorkRecv(h, buffer, 1); }},
        {"NetWorkRecvToPeek", "NetWorkRecvToPeek",
         [&](int h) { return layer::NetWorkRecvToPeek(h, buffer, 1); }},
        {"NetWorkSend", "NetWorkSend", [&](int h) { return layer::NetWorkSend(h, buffer, 1); }},
        {"GetNetWorkDataLength", "GetNetWorkDataLength",
         [](int h) { return layer::GetNetWorkDataLength(h); }},
    };
    // Marks the real handle as failed, so each call on it is refused with the error line rather
    // than the invalid-handle line.
    Record(handle)->error = 1;
    for (const Operation& operation : operations) {
        EXPECT_EQ(operation.call(stale), -1) << operation.name;
        EXPECT_EQ(operation.call(handle), -1) << operation.name;
        const std::string log = ReadLog();
        EXPECT_TRUE(Contains(
            log, Sjis(u8"有効なネットワークハンドルではありません in ") + operation.name + "\r\n"))
            << operation.name;
        EXPECT_TRUE(Contains(log, Sjis(u8"このネットワークハンドルにはエラーが発生しています in ") +
                                      operation.error_name + "\r\n"))
            << operation.name;
    }
    // A record with an error is removed by the next pump.
    layer::PumpNetworkMessages(1);
    EXPECT_EQ(Record(handle), nullptr);
}

TEST_F(Network, MessageTheRingCannotTakeFailsTheConnection) {
    struct Case {
        const char* name;
        std::string wire;
        bool fail_allocation;
        std::vector<const char8_t*> lines;
    };
    // NoMemory fails the ring allocation of 100 + 1000 bytes. TooLarge declares a length of
    // 2147483647, and for that case only the resize line is checked.
    const Case cases[] = {
        {"NoMemory",
         Framed(Pattern(100)),
         true,
         {u8"リングバッファの再確保に失敗しました(確保しようとしたサイズ 1100 byte)\r\n",
          u8"受信データを保存するリングバッファのリサイズに失敗しました(データサイズ 100 "
          u8"byte)\r\n"}},
        {"TooLarge",
         std::string("\xff\xff\xff\x7f", 4),
         false,
         {u8"受信データを保存するリングバッファのリサイズに失敗しました(データサイズ "
          u8"2147483647 byte)\r\n"}},
    };
    for (const Case& c : cases) {
        std::optional<test::LoopbackPeer> peer;
        const int handle = AcceptPeer(&peer);
        if (c.fail_allocation) {
            // Armed after the accept, so the accept's own allocations succeed and the ring growth
            // is the allocation that fails.
            layer::FailNextTrackedAllocation();
        }
        ASSERT_TRUE(peer->Send(c.wire));
        // Polls RecvSocket without pumping, so the failed record is still present when the error
        // is checked.
        ASSERT_TRUE(test::WaitUntil([&] {
            layer::RecvSocket(handle);
            return Record(handle)->error != 0;
        })) << c.name;
        for (const char8_t* line : c.lines) {
            EXPECT_TRUE(Contains(ReadLog(), Sjis(line))) << c.name;
        }
        layer::PumpNetworkMessages(1);
        EXPECT_EQ(Record(handle), nullptr) << c.name;
    }
}

TEST_F(Network, SendThatCannotBeQueuedIsRefused) {
    std::optional<test::LoopbackPeer> peer;
    const int handle = AcceptPeer(&peer);
    // The allocation that queues the 5 bytes fails. NetWorkSend then returns -1 and logs both the
    // ring line and its own line.
    layer::FailNextTrackedAllocation();
    EXPECT_EQ(layer::NetWorkSend(handle, "hello", 5), -1);
    const std::string log = ReadLog();
    EXPECT_TRUE(Contains(log, Sjis(u8"リングバッファへのデータの追加に失敗しました(追加する長さ 5 "
                                   u8"byte)\r\n")));
    EXPECT_TRUE(Contains(log, Sjis(u8"送信データ 5 byte の追加に失敗しました in NewWorkSend\r\n")));
}

TEST_F(Network, ConnectionToAListenerCarriesMessagesBothWays) {
    test::LoopbackListener listener;
    std::optional<test::LoopbackPeer> far;
    // The listener accepts on its own thread while ConnectNetWork runs on this one. Joining before
    // far is used makes sure the peer exists.
    std::thread taker([&] { far.emplace(listener.Accept()); });
    const int handle = layer::ConnectNetWork("127.0.0.1", listener.port());
    taker.join();
    ASSERT_NE(handle, -1);
    ASSERT_TRUE(far->connected());
    EXPECT_EQ(layer::GetNetWorkAcceptState(handle), 1);
    ASSERT_EQ(layer::NetWorkSend(handle, "ping", 4), 0);
    // Outgoing data is framed, and the reply must be framed too before its 4 bytes are counted as
    // a message.
    EXPECT_EQ(far->Receive(8), Framed("ping"));
    ASSERT_TRUE(far->Send(Framed("pong")));
    ASSERT_TRUE(Pump([&] { return layer::GetNetWorkDataLength(handle) == 4; }));
    char reply[4];
    ASSERT_EQ(layer::NetWorkRecv(handle, reply, 4), 0);
    EXPECT_EQ(std::string(reply, 4), "pong");
}

TEST_F(Network, RefusedConnectionGivesNoHandle) {
    int free_port = 0;
    {
        // Binds a listener only to get a free port. Closing it at the end of the scope means the
        // connection attempt below is refused.
        test::LoopbackListener closed_soon;
        free_port = closed_soon.port();
    }
    EXPECT_EQ(layer::ConnectNetWork("127.0.0.1", free_port), -1);
    EXPECT_TRUE(Contains(ReadLog(), Sjis(u8"connectに失敗しました (111)")));
    // A failed connect leaves no handle in the list.
    EXPECT_EQ(NewestHandle(), -1);
}

TEST_F(Network, EndNetworkClosesEveryConnectionWithItsLines) {
    std::optional<test::LoopbackPeer> first;
    std::optional<test::LoopbackPeer> second;
    AcceptPeer(&first);
    AcceptPeer(&second);
    EXPECT_EQ(layer::socket_table.count(), 2);
    // Ending closes both records and clears the started flag. The peer then reads end of stream
    // with no data.
    EXPECT_EQ(layer::EndNetwork(), 0);
    EXPECT_EQ(layer::socket_table.count(), 0);
    EXPECT_EQ(layer::network_state.started, 0);
    EXPECT_EQ(first->ReceiveAll(), "");
    EXPECT_TRUE(Contains(ReadLog(), Sjis(u8"ネットワーク関連の終了処理を行います \r\n")));
    EXPECT_TRUE(Contains(ReadLog(), Sjis(u8"ネットワーク関連の終了処理は完了しました\r\n")));
}

}  // namespace
