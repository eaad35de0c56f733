#include "tests/support/virtual_screen.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace test {
namespace {

// Runs a program with its arguments, its stderr dropped; its exit status, or -1.
int RunQuietly(const std::vector<std::string>& arguments) {
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

VirtualScreen::VirtualScreen() {
    const char* program = std::getenv("QVARN_XVFB");
    int ends[2];
    if (program == nullptr || pipe(ends) != 0)
        return;
    server_ = fork();
    if (server_ == 0) {
        close(ends[0]);
        const std::string written_to = std::to_string(ends[1]);
        if (std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        execl(program, program, "-displayfd", written_to.c_str(), "-screen", "0", "1280x1024x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    std::string number;
    char digit = 0;
    while (server_ > 0 && read(ends[0], &digit, 1) == 1 && digit != '\n')
        number += digit;
    close(ends[0]);
    if (!number.empty())
        display_ = ":" + number;
}

VirtualScreen::~VirtualScreen() {
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

std::optional<RgbaImage> VirtualScreen::Grab(int left, int top, int width, int height,
                                             const std::filesystem::path& file) const {
    const char* grabber = std::getenv("QVARN_IMPORT");
    if (grabber == nullptr)
        return std::nullopt;
    const std::string area = std::to_string(width) + "x" + std::to_string(height) + "+" +
                             std::to_string(left) + "+" + std::to_string(top);
    if (RunQuietly({grabber, "-display", display_, "-window", "root", "-crop", area, "+repage",
                    file.string()}) != 0)
        return std::nullopt;
    return ReadPng(file);
}

}  // namespace test
