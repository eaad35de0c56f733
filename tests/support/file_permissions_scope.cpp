/*
 * Removes the capabilities that pass over file permissions from the calling thread's effective set
 * for the life of the object, then puts the saved sets back. The constructor reads all three sets
 * of both capability words with capget, saves them, clears the two override bits and writes the
 * result with capset. The destructor writes the saved sets back only when that capset succeeded.
 */
#include "tests/support/file_permissions_scope.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace test {
namespace {

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
};

// Both capability numbers are below 32, so both bits sit in the first word of the data.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

}  // namespace

FilePermissionsScope::FilePermissionsScope() {
    Capabilities held;
    // A thread that holds neither override already meets file permissions as another user does, so
    // nothing is saved or changed and the destructor does nothing.
    if (syscall(SYS_capget, &held.header, held.data) != 0 ||
        (held.data[0].effective & kOverrides) == 0)
        return;
    for (int word = 0; word < 2; ++word) {
        effective_[word] = held.data[word].effective;
        permitted_[word] = held.data[word].permitted;
        inheritable_[word] = held.data[word].inheritable;
    }
    // Only the effective set is narrowed; the permitted set keeps the bits, so the destructor's
    // capset may raise them again.
    held.data[0].effective &= ~kOverrides;
    changed_ = syscall(SYS_capset, &held.header, held.data) == 0;
}

FilePermissionsScope::~FilePermissionsScope() {
    if (!changed_)
        return;
    Capabilities held;
    for (int word = 0; word < 2; ++word) {
        held.data[word].effective = effective_[word];
        held.data[word].permitted = permitted_[word];
        held.data[word].inheritable = inheritable_[word];
    }
    syscall(SYS_capset, &held.header, held.data);
}

}  // namespace test
