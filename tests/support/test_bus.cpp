/*
 * Writes a session bus configuration into the folder and forks dbus-daemon on it, with its stdout
 * on a pipe. The first line the daemon prints is taken as the bus address. The destructor ends the
 * daemon with SIGTERM and waits for it.
 */
#include "tests/support/test_bus.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace test {

std::string TestBus::Configuration(const std::string& listen) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig>\n"
           "  <type>session</type>\n  <listen>" +
           listen +
           "</listen>\n  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
           "  </policy>\n</busconfig>\n";
}

TestBus::TestBus(const std::string& folder, const std::string& listen) {
    const std::string configuration = folder + "/test-bus.conf";
    std::ofstream(configuration) << Configuration(listen);
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        return;
    }
    daemon_ = fork();
    if (daemon_ == 0) {
        // dup2's copy of the write end survives exec, while the pipe's own ends close there.
        dup2(output[1], STDOUT_FILENO);
        execlp("dbus-daemon", "dbus-daemon", ("--config-file=" + configuration).c_str(), "--nofork",
               "--print-address", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    // Reads up to the first newline; a daemon that fails to start closes the pipe and leaves the
    // address empty.
    for (char c; read(output[0], &c, 1) == 1 && c != '\n';) {
        address_ += c;
    }
    close(output[0]);
}

TestBus::~TestBus() {
    if (daemon_ > 0) {
        kill(daemon_, SIGTERM);
        waitpid(daemon_, nullptr, 0);
    }
}

}  // namespace test
