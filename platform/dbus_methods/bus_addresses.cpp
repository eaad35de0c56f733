/*
 * Finds the addresses of the D-Bus session bus and of ibus's bus, the way their own clients look
 * them up, from the method environment's fields, the user's runtime folder, a callback for X's
 * published address, and ibus's address file. Every address it returns goes through
 * SocketEntriesOf, so only unix: and tcp: entries remain. Helpers work out the configuration
 * folder and the display's part of the file name. Address values are escaped and unescaped with
 * D-Bus's %xx form.
 */
#include "platform/dbus_methods/bus_addresses.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace platform {
namespace {

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

bool IsOwnSocket(const std::string& path) {
    // stat follows symbolic links; the entry must be a socket whose owner is the process's real
    // user.
    struct stat entry {};
    return stat(path.c_str(), &entry) == 0 && S_ISSOCK(entry.st_mode) && entry.st_uid == getuid();
}

std::string PasswordHome() {
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    // Used only when the environment gives no absolute home; any lookup failure gives an empty
    // home.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return "";
    }
    return found->pw_dir;
}

// The user's configuration folder, as the desktop's libraries name it.
std::string ConfigFolder(const MethodEnvironment& environment) {
    // A configuration folder that is set but not absolute is ignored, the same as an unset one.
    if (IsAbsolute(environment.config_home)) {
        return environment.config_home;
    }
    const std::string home = IsAbsolute(environment.home) ? environment.home : PasswordHome();
    // Empty when neither an absolute home nor a password entry's home is found, which the caller
    // treats as no file.
    return home.empty() ? "" : home + "/.config";
}

// "host:number.screen" names the display number, "unix" the local host; a Wayland display is
// named whole.
std::string DisplayPart(const MethodEnvironment& environment) {
    // Example: a Wayland display "wayland-0" gives "unix-wayland-0".
    if (!environment.wayland_display.empty()) {
        return "unix-" + environment.wayland_display;
    }
    // Examples: ":1.0" gives "unix-1", "host:2" gives "host-2", and an empty display gives
    // "unix-0".
    const std::string& display = environment.display;
    const std::size_t colon = display.find(':');
    std::string host = display.substr(0, colon);
    std::string number = "0";
    if (colon != std::string::npos) {
        number = display.substr(colon + 1);
        number = number.substr(0, number.find('.'));
    }
    if (host.empty()) {
        host = "unix";
    }
    return host + "-" + number;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "%xx" stands for the byte xx; a "%" not followed by two hex digits stands for itself.
std::string UnescapedAddressValue(std::string_view value) {
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The i + 2 < size test makes sure both hex digits exist before they are read: "a%2Fb"
        // gives "a/b", while "%zz" and a trailing "%4" are kept as they are.
        const int high = i + 2 < value.size() && value[i] == '%' ? HexValue(value[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(value[i + 2]) : -1;
        if (low >= 0) {
            plain += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            plain += value[i];
        }
    }
    return plain;
}

// A daemon whose process is gone left its file behind.
bool DaemonRuns(long pid) {
    // Signal 0 only checks that the process exists and can be signalled. A pid of -1 (no PID line)
    // or 0 (unparsable) is refused, since kill on 0 would address the caller's own process group.
    return pid > 0 && kill(static_cast<pid_t>(pid), 0) == 0;
}

}  // namespace

std::optional<std::string> SessionBusAddress(
    const MethodEnvironment& environment,
    const std::function<std::optional<std::string>()>& published_on_x) {
    if (!environment.session_bus_address.empty()) {
        // An address named by the environment is still filtered; when none of its entries is a
        // socket, this returns nothing without trying the runtime folder or X.
        return SocketEntriesOf(environment.session_bus_address);
    }
    if (IsAbsolute(environment.runtime_folder)) {
        const std::string socket = environment.runtime_folder + "/bus";
        if (IsOwnSocket(socket)) {
            // The path is escaped because the address syntax reserves characters such as ',', ';'
            // and '='.
            return "unix:path=" + EscapedAddressValue(socket);
        }
    }
    // The callback is called only when both earlier sources failed, and an empty function counts
    // as no published address.
    const std::optional<std::string> published = published_on_x ? published_on_x() : std::nullopt;
    return published ? SocketEntriesOf(*published) : std::nullopt;
}

std::string IbusAddressFile(const MethodEnvironment& environment, const std::string& machine_id) {
    if (!environment.ibus_address_file.empty()) {
        return environment.ibus_address_file;
    }
    const std::string folder = ConfigFolder(environment);
    if (folder.empty()) {
        return "";
    }
    // Example: folder "/home/u/.config", machine id "abc" and display ":0" give
    // "/home/u/.config/ibus/bus/abc-unix-0".
    return folder + "/ibus/bus/" + machine_id + "-" + DisplayPart(environment);
}

std::optional<std::string> IbusAddress(const MethodEnvironment& environment,
                                       const std::string& machine_id) {
    if (!environment.ibus_address.empty()) {
        return SocketEntriesOf(environment.ibus_address);
    }
    const std::string file = IbusAddressFile(environment, machine_id);
    if (file.empty()) {
        return std::nullopt;
    }
    // An unreadable file reads as no lines, leaving the address empty, so the result is none.
    std::ifstream in(file);
    std::string line;
    std::string address;
    long pid = -1;
    constexpr std::string_view kAddress = "IBUS_ADDRESS=";
    constexpr std::string_view kPid = "IBUS_DAEMON_PID=";
    // When a key appears more than once, the last occurrence wins.
    while (std::getline(in, line)) {
        if (line.starts_with(kAddress)) {
            address = line.substr(kAddress.size());
        } else if (line.starts_with(kPid)) {
            pid = std::strtol(line.c_str() + kPid.size(), nullptr, 10);
        }
    }
    if (address.empty() || !DaemonRuns(pid)) {
        return std::nullopt;
    }
    return SocketEntriesOf(address);
}

// Example: "unixexec:path=x;unix:path=/a;tcp:host=h" keeps "unix:path=/a;tcp:host=h". Empty
// entries and unknown transports are dropped, and the prefix test is case-sensitive.
std::optional<std::string> SocketEntriesOf(const std::string& address) {
    std::string kept;
    std::string_view rest = address;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view entry = rest.substr(0, end);
        if (entry.starts_with("unix:") || entry.starts_with("tcp:")) {
            kept += kept.empty() ? "" : ";";
            kept += entry;
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    return kept;
}

// Only the path= key of unix: entries counts, and other keys such as abstract= are skipped:
// "unix:path=/run/a%20b,guid=x" gives "/run/a b".
std::vector<std::string> SocketPathsOf(const std::string& address) {
    std::vector<std::string> paths;
    std::string_view rest = address;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        constexpr std::string_view kUnix = "unix:";
        if (!entry.starts_with(kUnix)) {
            continue;
        }
        entry.remove_prefix(kUnix.size());
        while (!entry.empty()) {
            const std::size_t comma = entry.find(',');
            const std::string_view pair = entry.substr(0, comma);
            entry = comma == std::string_view::npos ? std::string_view() : entry.substr(comma + 1);
            constexpr std::string_view kPath = "path=";
            if (pair.starts_with(kPath)) {
                paths.push_back(UnescapedAddressValue(pair.substr(kPath.size())));
            }
        }
    }
    return paths;
}

std::string EscapedAddressValue(const std::string& value) {
    std::string escaped;
    for (const char c : value) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // The bytes left as they are form D-Bus's optionally-escaped set; every other byte becomes
        // "%" and two lowercase hex digits, so a space becomes "%20".
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= 'A' && byte <= 'Z') || byte == '-' || byte == '_' ||
                           byte == '/' || byte == '.' || byte == '\\' || byte == '*';
        if (plain) {
            escaped += c;
        } else {
            // Room for "%xx" and the terminating null.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02x", byte);
            escaped += code;
        }
    }
    return escaped;
}

}  // namespace platform
