// mkdemo [--string-doubling] OUTDIR: writes the demo game into OUTDIR; with the option, a
// common event of its own doubles a string past the game's string bound in its first frame
// and writes what the string kept to "Doubled.txt". A first argument "--help", "-h" or
// "--version" that names no folder is answered on standard output instead.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/lib/demo/demo_game.h"
#include "tools/lib/demo/string_doubling_event.h"

namespace {

// Doublings enough to pass the 64 MiB bound by four and to reach a gigabyte without it.
constexpr int kDoublings = 30;

constexpr char kUsage[] = "usage: mkdemo [--string-doubling] OUTDIR\n";

// Answers a question asked by the first argument: true when it was one.
bool AnswerQuestion(std::string_view word) {
    std::error_code error;
    if (std::filesystem::is_directory(word, error))
        return false;
    if (word == "--help" || word == "-h") {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (word == "--version") {
        std::printf("mkdemo %s\n", QVARN_VERSION);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && AnswerQuestion(argv[1]))
        return 0;
    const bool doubling = argc == 3 && std::strcmp(argv[1], "--string-doubling") == 0;
    if (argc != 2 && !doubling) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    const char* folder = argv[argc - 1];
    std::vector<game::CommonEvent> extra;
    if (doubling)
        extra.push_back(tools::StringDoublingEvent(kDoublings, "Doubled.txt"));
    if (!tools::WriteDemoGame(folder, extra)) {
        std::fprintf(stderr, "mkdemo: cannot write the demo game into %s\n", folder);
        return 1;
    }
    return 0;
}
