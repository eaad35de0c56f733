// Starting the network, connecting and opening web requests: entries for tests only.
#include "layer/core/network/network_start.h"

#include <cstring>
#include <optional>
#include <utility>

#include "layer/core/memory/tracked_memory.h"
#include "layer/core/network/network.h"
#include "layer/core/network/network_state.h"
#include "layer/core/network/network_texts.h"
#include "layer/core/routines/time_routines.h"
#include "platform/files/file_system.h"
#include "platform/network/sockets.h"

namespace layer {
namespace {

// Total wait for a new connection; once it passes, ConnectNetWork logs and closes the handle.
constexpr int kConnectWaitMilliseconds = 1000;
// These are the notices a connecting socket is registered for, so that its connection and later
// traffic reach the pump.
constexpr int kConnectEvents = platform::kSocketRead | platform::kSocketWrite |
                               platform::kSocketClose | platform::kSocketConnect;

// Pumps with close_flag 0, so the pump itself closes nothing while it waits. Each pass looks the
// handle up again and returns true once its record is marked connected; after a second without
// that it returns false.
bool WaitForConnection(int handle) {
    const int start = ReadMillisecondClock();
    while (ReadMillisecondClock() - start < kConnectWaitMilliseconds) {
        PumpNetworkMessages(0);
        const SocketRecord* record = socket_table.Find(handle);
        if (record != nullptr && record->connected != 0) {
            return true;
        }
    }
    return false;
}

// Linear scan from 0, so the lowest free slot is reused first; -1 when every slot is in use.
int FirstFreeHttpSlot() {
    for (int index = 0; index < kHttpSlotCount; ++index) {
        if (network_state.http_slots[index].in_use == 0) {
            return index;
        }
    }
    return -1;
}

}  // namespace

// A second start is refused. The state is cleared before listening, and started is set only once
// the listener exists, so a failed listen leaves every other entry refusing. With port 0 the
// returned port is the one the system picked.
int StartNetwork(int port) {
    if (network_state.started != 0) {
        return -1;
    }
    ClearNetworkState();
    int bound_port = 0;
    const platform::Socket listener = platform::ListenOnLoopback(port, &bound_port);
    if (listener == platform::kNoSocket) {
        return -1;
    }
    platform::SelectSocketEvents(listener, platform::kSocketAccept);
    platform::OpenSocketEventQueue();
    network_state.listener = listener;
    network_state.started = 1;
    return bound_port;
}

int ConnectNetWork(const char* host, int port) {
    platform::Ipv4Address address{};
    // The host is resolved before a record is taken, so a name that does not resolve uses no
    // handle.
    if (network_state.started == 0 || !platform::ResolveHost(host, &address)) {
        return -1;
    }
    SocketRecord* record = nullptr;
    const int handle = socket_table.AddFirstFree(&record);
    if (handle == -1) {
        return -1;
    }
    record->in_use = 1;
    // Both flags are fixed from the current settings at creation; for example, both settings at 0
    // give a framed record that auto-closes.
    record->framing = network_state.raw_data_setting == 0 ? 1 : 0;
    record->auto_close = network_state.keep_lost_setting == 0 ? 1 : 0;
    record->peer_address = address;
    record->peer_port = port;
    // The record is linked before the socket exists, so each failure path below must undo the
    // link: directly when no socket was made, otherwise through CloseNetworkHandle.
    LinkHandleNode(&network_state.head, &record->node, handle, record);
    record->socket = platform::StartConnection(address, port);
    if (record->socket != platform::kNoSocket &&
        platform::SelectSocketEvents(record->socket, kConnectEvents) && WaitForConnection(handle)) {
        return handle;
    }
    LogNetworkError(kConnectFailedText);
    if (record->socket == platform::kNoSocket) {
        UnlinkHandleNode(&record->node);
        socket_table.Remove(handle);
    } else {
        CloseNetworkHandle(handle);
    }
    return -1;
}

int CreateHttpSlot(const HttpRequest& request) {
    // The slot is only chosen here and stays free until in_use is set below, so every early return
    // leaves it free.
    const int index = FirstFreeHttpSlot();
    if (network_state.started == 0 || index == -1) {
        return -1;
    }
    // The slot closes its own connection; the bytes of a reply pass as they are.
    const int raw_data = network_state.raw_data_setting;
    const int keep_lost = network_state.keep_lost_setting;
    // The settings are forced only around this connect and restored at once, so later connections
    // keep the caller's settings.
    network_state.raw_data_setting = 1;
    network_state.keep_lost_setting = 1;
    const int handle = ConnectNetWork(request.host.c_str(), request.port);
    network_state.raw_data_setting = raw_data;
    network_state.keep_lost_setting = keep_lost;
    if (handle == -1) {
        return -1;
    }
    HttpSlot& slot = network_state.http_slots[index];
    // Reset before filling, so no field of an earlier request remains.
    slot = {};
    if (request.memory == nullptr) {
        std::optional<platform::File> file = platform::CreateFileForWrite(request.file_path);
        if (!file) {
            CloseNetworkHandle(handle);
            return -1;
        }
        slot.file = std::move(*file);
    } else {
        slot.destination = kHttpToMemory;
        slot.memory = request.memory;
        *slot.memory = nullptr;
    }
    slot.in_use = 1;
    slot.method = request.method;
    slot.handle = handle;
    slot.host = request.host;
    slot.path = request.path;
    slot.port = request.port;
    if (!request.post_data.empty()) {
        slot.post_size = static_cast<int>(request.post_data.size());
        slot.post_data =
            static_cast<std::uint8_t*>(AllocTracked(request.post_data.size(), __FILE__, __LINE__));
        if (slot.post_data == nullptr) {
            CloseNetworkHandle(handle);
            // The slot was not yet marked in use, so the reset leaves it free for the next
            // request.
            slot = {};
            return -1;
        }
        std::memcpy(slot.post_data, request.post_data.data(), request.post_data.size());
    }
    // Counted only after every step has succeeded.
    ++network_state.http_slot_count;
    return index;
}

}  // namespace layer
