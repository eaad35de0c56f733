/*
 * Compiles a locale by running localedef in a child process, with the result written as
 * folder/name. It returns true only when the child exited normally with status zero.
 */
#include "tests/support/built_locale.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace test {

bool BuildLocale(const char* localedef, const std::filesystem::path& folder, const char* source,
                 const char* charmap, const char* name) {
    if (localedef == nullptr || *localedef == '\0')
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string locale = (folder / name).string();
    const pid_t child = fork();
    if (child == 0) {
        // The child silences stderr and exits with 127 when the redirect or the exec fails, which
        // the parent reads as a failure.
        if (std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        execl(localedef, localedef, "-i", source, "-f", charmap, locale.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace test
