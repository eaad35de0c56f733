// mkdemo [--string-doubling | --font-sizes N] OUTDIR: writes the demo game into OUTDIR; with
// --string-doubling, a common event of its own doubles a string past the game's string bound in
// its first frame and writes what the string kept to "Doubled.txt"; with --font-sizes, its
// title is one string picture whose text switches through N font sizes from 8 up (1 to 120). A
// first argument "--help", "-h" or "--version" that names no folder is answered on standard
// output instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/lib/demo/demo_game.h"
#include "tools/lib/demo/demo_pictures.h"
#include "tools/lib/demo/string_doubling_event.h"

namespace {

// Doublings enough to pass the 64 MiB bound by four and to reach a gigabyte without it.
constexpr int kDoublings = 30;
constexpr int kFirstFontSize = 8;
constexpr int kMostFontSizes = 120;

constexpr char kUsage[] = "usage: mkdemo [--string-doubling | --font-sizes N] OUTDIR\n";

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
    const bool sizing = argc == 4 && std::strcmp(argv[1], "--font-sizes") == 0;
    const int sizes = sizing ? std::atoi(argv[2]) : 0;
    if ((argc != 2 && !doubling && !sizing) || (sizing && (sizes < 1 || sizes > kMostFontSizes))) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    const char* folder = argv[argc - 1];
    std::vector<game::CommonEvent> extra;
    if (doubling)
        extra.push_back(tools::StringDoublingEvent(kDoublings, "Doubled.txt"));
    const bool written = sizing ? tools::WriteDemoGameWithEvents(
                                      folder, {tools::FontSizesTitleEvent(kFirstFontSize, sizes)})
                                : tools::WriteDemoGame(folder, extra);
    if (!written) {
        std::fprintf(stderr, "mkdemo: cannot write the demo game into %s\n", folder);
        return 1;
    }
    return 0;
}
