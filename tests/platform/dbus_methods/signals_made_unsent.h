#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace platform {

// A method's signals made as they cross the bus, for its values' readers: a message is made on a
// bus, and this one, on a socket nothing answers, only makes them.
class SignalsMadeUnsent : public testing::Test {
  protected:
    void SetUp() override {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        peer_ = ends[1];
        ASSERT_GE(sd_bus_new(&bus_), 0);
        ASSERT_GE(sd_bus_set_fd(bus_, ends[0], ends[0]), 0);
        ASSERT_GE(sd_bus_start(bus_), 0);
    }
    void TearDown() override {
        sd_bus_message_unref(message_);
        sd_bus_unref(bus_);
        close(peer_);
    }

    // A new signal, freed with the case.
    sd_bus_message* NewSignal(const char* path, const char* interface, const char* member, int& r) {
        sd_bus_message* m = nullptr;
        r = sd_bus_message_new_signal(bus_, &m, path, interface, member);
        message_ = m;
        return m;
    }
    // The signal sealed and at its start, as a program reads it.
    static sd_bus_message* Sealed(sd_bus_message* m, int r) {
        r = r < 0 ? r : sd_bus_message_seal(m, 1, 0);
        r = r < 0 ? r : sd_bus_message_rewind(m, 1);
        EXPECT_GE(r, 0);
        return m;
    }

    sd_bus* bus_ = nullptr;
    sd_bus_message* message_ = nullptr;
    int peer_ = -1;
};

}  // namespace platform
