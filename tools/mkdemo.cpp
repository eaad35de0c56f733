// mkdemo [--string-doubling] OUTDIR: writes the demo game into OUTDIR; with the option, a
// common event of its own doubles a string past the game's string bound in its first frame
// and writes what the string kept to "Doubled.txt".
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/lib/demo/demo_game.h"
#include "tools/lib/demo/string_doubling_event.h"

namespace {

// Doublings enough to pass the 64 MiB bound by four and to reach a gigabyte without it.
constexpr int kDoublings = 30;

}  // namespace

int main(int argc, char** argv) {
    const bool doubling = argc == 3 && std::strcmp(argv[1], "--string-doubling") == 0;
    if (argc != 2 && !doubling) {
        std::fprintf(stderr, "usage: mkdemo [--string-doubling] OUTDIR\n");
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
