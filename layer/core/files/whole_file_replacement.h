#pragma once

// A whole-file write in its two halves: where it lands, judged where the caller runs, and the
// disk's work, which may be done on another thread.

#include <optional>
#include <string>

#include "layer/core/layer_api.h"
#include "platform/files/file.h"

namespace layer {

// Where a whole-file write of the game path `path` lands, judged now: the disk path of the file
// it replaces (the end of a link, as `kind` allows). Nothing, with `refused` set, when it is
// refused (named on standard error); nothing after a log line when its folder is missing.
std::optional<std::string> FindWholeFileTarget(const char* path, const LinkedFileKind* kind,
                                               bool& refused);

// Replaces the file at `target`, found for the game path `path`, with `size` bytes: written to a
// new file beside it, flushed to the disk, renamed over it, and the folder flushed. 0, or -1
// after a log line, with the old file unchanged and nothing left behind. `written`, when given,
// takes the stamp of the new file; `replaced`, when given, judges what the rename replaces.
int ReplaceWholeFile(std::string target, const std::string& path, const void* data, int size,
                     FileStamp* written = nullptr, const ReplacedFileJudge* replaced = nullptr);

// The stamp of what tells a file from another.
FileStamp StampOf(const platform::FileIdentity& identity);

}  // namespace layer
