/*
 * Reruns the current gtest case alone in a fresh copy of the test executable, marked by an
 * environment variable so the child can tell it is that run. RunCaseInItsOwnProcess spawns
 * /proc/self/exe with a --gtest_filter naming the case and sends its stdout and stderr to a
 * temporary file. It waits for the child and turns gtest's summary lines in that output into a
 * skip, a pass or a failure here. IsTheCasesOwnProcess compares the variable with the running
 * case's name.
 */
#include "tests/support/case_own_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace test {
namespace {

// Names the case the process was started for.
constexpr const char* kCaseVariable = "QVARN_CASE_OWN_PROCESS";

std::string CurrentCase() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // Gives "Suite.Name", the form --gtest_filter takes, or an empty string outside a running
    // case.
    return info == nullptr ? "" : std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace

bool IsTheCasesOwnProcess() {
    const char* named = std::getenv(kCaseVariable);
    return named != nullptr && named == CurrentCase();
}

void RunCaseInItsOwnProcess() {
    const std::string name = CurrentCase();
    // The output goes to a file, read once the process ended: a server it started and left
    // behind would hold a pipe open.
    std::string output_path = (std::filesystem::temp_directory_path() / "case-XXXXXX").string();
    const int output = mkstemp(output_path.data());
    ASSERT_GE(output, 0) << "no file for the output of " << name;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    std::string filter = "--gtest_filter=" + name;
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    char* arguments[] = {program.data(), filter.data(), nullptr};
    std::vector<std::string> variables{std::string(kCaseVariable) + "=" + name};
    // Copies the environment minus any earlier setting of the case variable, so the child sees
    // only the one naming this case.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string(*variable).rfind(std::string(kCaseVariable) + "=", 0) != 0)
            variables.emplace_back(*variable);
    }
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output);
    int status = 0;
    // Retries the wait when a signal interrupts it; status stays 0 when the spawn failed.
    while (spawned == 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::ostringstream read;
    read << std::ifstream(output_path).rdbuf();
    std::filesystem::remove(output_path);
    ASSERT_EQ(spawned, 0) << "the test executable did not start again for " << name;
    const std::string said = read.str();
    const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A child that exited 0 and reported one test skipped and none passed counts as a skip here
    // too.
    if (ended && said.find("[  SKIPPED ] 1 test,") != std::string::npos &&
        said.find("[  PASSED  ] 0 tests.") != std::string::npos) {
        GTEST_SKIP() << name << " skipped in a process of its own:\n" << said;
    }
    EXPECT_TRUE(ended && said.find("[  PASSED  ] 1 test.") != std::string::npos)
        << name << " in a process of its own:\n"
        << said;
}

}  // namespace test
