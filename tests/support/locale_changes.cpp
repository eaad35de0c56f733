/*
 * Replaces setlocale for the process. Each call that sets a locale counts, but a query with a null
 * locale does not. The call then goes on to the next setlocale found after this one.
 */
#include "tests/support/locale_changes.h"

#include <dlfcn.h>
#include <locale.h>

#include <atomic>

namespace {

std::atomic<int> changes{0};

}  // namespace

namespace test {

int LocaleChanges() {
    return changes.load();
}

}  // namespace test

extern "C" char* setlocale(int category, const char* locale) noexcept {
    using SetLocale = char* (*)(int, const char*);
    static const auto c_library = reinterpret_cast<SetLocale>(dlsym(RTLD_NEXT, "setlocale"));
    if (locale != nullptr) {
        ++changes;
    }
    return c_library(category, locale);
}
