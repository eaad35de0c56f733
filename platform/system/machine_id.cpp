/*
 * Reads the machine's D-Bus identity from the first of two files that holds one: only its first
 * whitespace-separated word counts, and only when that word is exactly 32 hexadecimal digits.
 */
#include "platform/system/machine_id.h"

#include <cctype>
#include <fstream>

namespace platform {
namespace {

constexpr std::size_t kIdDigits = 32;

std::optional<std::string> IdIn(const char* file) {
    std::ifstream in(file);
    std::string id;
    // A missing or empty file, or a word of another length, gives nothing, so the caller goes on
    // to the next file.
    if (!(in >> id) || id.size() != kIdDigits) {
        return std::nullopt;
    }
    for (const char digit : id) {
        if (std::isxdigit(static_cast<unsigned char>(digit)) == 0) {
            return std::nullopt;
        }
    }
    return id;
}

}  // namespace

std::optional<std::string> LocalMachineId() {
    if (std::optional<std::string> id = IdIn("/var/lib/dbus/machine-id")) {
        return id;
    }
    return IdIn("/etc/machine-id");
}

}  // namespace platform
