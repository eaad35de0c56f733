/*
 * Keeps loaded picture images in one global cache keyed by file name and split, and cuts each
 * whole image into cell sub-graphs. PictureControl finds or loads an entry and copies its whole
 * graph, cells and cell size into a picture. ReleasePictureImage drops a file's entries once no
 * other listed picture names it. RePictureControl reloads every entry in place and then points
 * each picture of a list at it again, and ReleaseAllPictureImages empties the cache. Pictures hold
 * copies of the graph numbers, so after an entry is removed or reloaded those copies are stale
 * until PictureControl runs for the picture again.
 */
#include "game/presentation/pictures/picture_image_cache.h"

#include <algorithm>
#include <optional>

#include "game/core/data_files/image_file_loading.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point.h"
#include "game/core/messages/system_message_box.h"
#include "game/map/map_state/data_folder.h"
#include "game/presentation/pictures/picture.h"
#include "game/presentation/pictures/picture_image_cache_texts.h"
#include "game/presentation/pictures/picture_list.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// Names that stand for no file: their failure is silent.
bool NamesNoFile(const std::string& name) {
    return name.empty() || name == "<<ERROR>>";
}

// Only a name that stands for a file raises the box; an empty or marker name fails quietly.
void ShowMissingFile(const std::string& name, const std::string& text) {
    if (!NamesNoFile(name))
        ShowSystemMessageBox(text, kPictureLoadCaption, MessageBoxButtons::kOkCancel);
}

// The entry's numbers are left as they were, so the caller must either erase the entry or
// overwrite them.
void RemoveEntryGraphs(const PictureImageEntry& entry) {
    layer::RemoveGraph(entry.whole, 0);
    for (const int cell : entry.cells)
        layer::RemoveGraph(cell, 0);
}

// Cuts the entry's whole image into its cells. A split larger than the image is used as
// 1 x 1; the result says whether that happened. An image that did not decode has no cells.
bool SplitEntry(PictureImageEntry& entry) {
    // Reset first, so a failed extent query leaves an entry with no cells and zero size instead of
    // stale cells.
    entry.cells.clear();
    entry.cellWidth = 0;
    entry.cellHeight = 0;
    int width = 0;
    int height = 0;
    // A negative handle means no graph, and a nonzero extent result counts as failure; either
    // returns false, which means no refused split.
    if (entry.whole < 0 || layer::GetGraphExtent(entry.whole, &width, &height) != 0)
        return false;
    // Example: a 100 x 50 image split 3 x 2 gives cells of 33 x 25, six of them, with the last
    // pixel column unused; a split of 120 x 1 on it is too large and gives one 100 x 50 cell.
    const bool tooLarge = width < entry.splitX || height < entry.splitY;
    // A split of zero or below becomes 1 here without being reported.
    const int columns = tooLarge ? 1 : std::max(entry.splitX, 1);
    const int rows = tooLarge ? 1 : std::max(entry.splitY, 1);
    entry.cellWidth = width / columns;
    entry.cellHeight = height / rows;
    // Cells are pushed row by row, left to right, so cell index = row * columns + column.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            entry.cells.push_back(layer::CreateSubGraph(column * entry.cellWidth,
                                                        row * entry.cellHeight, entry.cellWidth,
                                                        entry.cellHeight, entry.whole));
    }
    return tooLarge;
}

// The match is on the exact triple, so the same file with another split is a separate entry; the
// pointer stays valid only until the entries vector grows or shrinks.
PictureImageEntry* FindEntry(const std::string& name, int splitX, int splitY) {
    auto& entries = ThePictureImageCache.entries;
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
        return entry.name == name && entry.splitX == splitX && entry.splitY == splitY;
    });
    return found == entries.end() ? nullptr : &*found;
}

}  // namespace

PictureImageCache ThePictureImageCache;

bool PictureControl(Picture& picture, const std::string& name, int splitX, int splitY) {
    PictureImageEntry* entry = FindEntry(name, splitX, splitY);
    bool splitRefused = false;
    if (entry == nullptr) {
        // The name is appended to the data folder as given.
        const std::string path = kDataFolder + name;
        const std::optional<int> whole = LoadWholeImageGraph(path);
        if (!whole) {
            ShowMissingFile(name, FormatText(kPictureLoadFormat, path.c_str(),
                                             GetProcessingPointText().c_str()));
            // Nothing was added to the cache and the picture is untouched.
            return false;
        }
        // The entry pointer is taken from the new element after the push, since the push may move
        // existing entries.
        entry = &ThePictureImageCache.entries.emplace_back();
        entry->name = name;
        entry->splitX = splitX;
        entry->splitY = splitY;
        entry->whole = *whole;
        splitRefused = SplitEntry(*entry);
        if (splitRefused) {
            int width = 0;
            int height = 0;
            // The extent is read again only for the message text.
            layer::GetGraphExtent(entry->whole, &width, &height);
            ShowErrorBox(FormatText(kPictureSplitFormat, splitX, splitY, width, height),
                         GetProcessingPointText(), "");
        }
    }
    // The picture gets copies of the graph numbers; the cache keeps owning the graphs.
    picture.ImageHandle = entry->whole;
    picture.Cells = entry->cells;
    // The old size is kept before it is overwritten.
    picture.PreviousWidth = picture.Width;
    picture.PreviousHeight = picture.Height;
    picture.Width = entry->cellWidth;
    picture.Height = entry->cellHeight;
    // splitRefused is set only when this call loaded the file; on a later lookup of the same entry
    // the asked split is stored as given.
    picture.SplitX = splitRefused ? 1 : splitX;
    picture.SplitY = splitRefused ? 1 : splitY;
    return true;
}

// An empty name has no entries to drop.
void ReleasePictureImage(const std::string& name, bool includeSelf, int number) {
    if (name.empty())
        return;
    // Any other picture, or any picture at all with includeSelf, that still names the file keeps
    // every entry of that name.
    for (const Picture& picture : ThePictureList.Pictures) {
        if ((includeSelf || picture.Number != number) && picture.ImageName == name)
            return;
    }
    // All splits of the file are removed together, each with its graphs.
    std::erase_if(ThePictureImageCache.entries, [&](const PictureImageEntry& entry) {
        if (entry.name != name)
            return false;
        RemoveEntryGraphs(entry);
        return true;
    });
}

void RePictureControl(PictureList& pictureList) {
    // Each entry is reloaded in place, so its name, split and position in the cache stay the same.
    for (PictureImageEntry& entry : ThePictureImageCache.entries) {
        const std::string path = kDataFolder + entry.name;
        const std::optional<int> whole = LoadWholeImageGraph(path);
        if (!whole) {
            ShowMissingFile(entry.name, FormatText(kPictureReloadFormat, path.c_str()));
            continue;
        }
        // The old graphs are removed only after the new load has succeeded.
        RemoveEntryGraphs(entry);
        entry.whole = *whole;
        // The refusal result is dropped here, so no box is shown on reload.
        SplitEntry(entry);
    }
    // Pictures are pointed at the cache only after every entry has been reloaded, so each one
    // finds its refreshed entry.
    for (Picture& picture : pictureList.Pictures) {
        if (picture.ImageName.empty())
            continue;
        // Image pictures look up the split they carry.
        if (picture.IsWindowPicture == 0) {
            PictureControl(picture, picture.ImageName, picture.SplitX, picture.SplitY);
            continue;
        }
        // A window picture keeps its own values in SplitX and SplitY while its image is cached
        // under the fixed window cell count; PictureControl overwrites them, so they are saved
        // around the call.
        const int width = picture.SplitX;
        const int height = picture.SplitY;
        PictureControl(picture, picture.ImageName, kWindowPictureCells, kWindowPictureCells);
        picture.SplitX = width;
        picture.SplitY = height;
    }
}

void ReleaseAllPictureImages() {
    for (const PictureImageEntry& entry : ThePictureImageCache.entries)
        RemoveEntryGraphs(entry);
    // The cache is emptied only after every graph has been removed.
    ThePictureImageCache.entries.clear();
}

}  // namespace game
