#include "game/save/refused_save.h"

#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/save/refused_save_texts.h"
#include "game/save/save_cache.h"
#include "game/save/save_file.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// More kept copies of one save than anyone keeps: past it the save is not replaced.
constexpr int kMostKeptCopies = 9999;

bool MayBeReplaced(const std::string& path) {
    switch (layer::GetPathKind(path.c_str())) {
        case layer::kPathMissing:
        case layer::kPathFolder:
            return true;
        case layer::kPathFile:
            return SaveFileAcceptable(path);
        default:
            return false;
    }
}

// Renames the file at a path to the first free name of its name + ".refused-N", saying so with
// `keptFormat` (the two names), or with `notKeptFormat` (the name) when it cannot.
bool KeptAside(const std::string& path, const char* keptFormat, const char* notKeptFormat) {
    for (int copy = 1; copy <= kMostKeptCopies; ++copy) {
        const std::string kept = FormatText("%s.refused-%d", path.c_str(), copy);
        const int renamed = layer::RenameToUnusedName(path.c_str(), kept.c_str());
        if (renamed == 0) {
            WriteConsoleLine(FormatText(keptFormat, SaveNameInGameFolder(path).c_str(),
                                        SaveNameInGameFolder(kept).c_str()));
            return true;
        }
        // A refused rename was named on stderr already.
        if (renamed == layer::kWriteRefused)
            return false;
        if (renamed < 0)
            break;
    }
    WriteConsoleLine(FormatText(notKeptFormat, SaveNameInGameFolder(path).c_str()));
    return false;
}

}  // namespace

bool KeepRefusedSave(const std::string& path) {
    return MayBeReplaced(path) || KeptAside(path, kKeptRefusedFormat, kRefusedNotKeptFormat);
}

bool KeepChangedSave(const std::string& path) {
    const int kind = layer::GetPathKind(path.c_str());
    return kind == layer::kPathMissing || kind == layer::kPathFolder ||
           KeptAside(path, kKeptChangedFormat, kChangedNotKeptFormat);
}

}  // namespace game
