/*
 * Carries out whole-file writes in two steps. FindWholeFileTarget resolves the game path, through
 * links where the optional kind allows, to the disk file that will be replaced. ReplaceWholeFile
 * writes the data to a new file beside that target, flushes it and commits it over the target,
 * discarding it on any failure. The API's callbacks, which take C strings and return 1 for yes,
 * are wrapped into the platform's judge types. A failure returns kWriteDiskFull when the platform
 * reports the disk full, otherwise -1.
 */
#include "layer/core/files/whole_file_replacement.h"

#include <optional>

#include "layer/core/log/layer_log.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "platform/files/write_confinement.h"

namespace layer {
namespace {

platform::WriteAllowance AllowanceOf(const LinkedFileKind& kind) {
    platform::WriteAllowance allowance;
    if (kind.accepts != nullptr) {
        // Only a return of exactly 1 from the kind's callback counts as the same kind.
        allowance.is_same_kind = [accepts = kind.accepts](const std::string& path) {
            return accepts(path.c_str()) == 1;
        };
    }
    // Left unset when the kind names no linked folder.
    if (kind.linked_folder != nullptr)
        allowance.linked_folder = kind.linked_folder;
    return allowance;
}

// kWriteDiskFull where the call that failed found no room, else -1; read before anything else
// calls the system.
int FailureOfLastCall() {
    return platform::LastFailureWasDiskFull() ? kWriteDiskFull : -1;
}

}  // namespace

std::optional<std::string> FindWholeFileTarget(const char* path, const LinkedFileKind* kind,
                                               bool& refused) {
    std::optional<platform::WriteAllowance> allowance;
    if (kind != nullptr)
        allowance = AllowanceOf(*kind);
    platform::WriteTarget target = platform::ResolveWriteTarget(
        path, platform::WriteReach::kThroughLinks, allowance ? &*allowance : nullptr);
    refused = target.refused;
    // A refusal is reported elsewhere, so only an unresolved target that was not refused gets a
    // log line here.
    if (!target.disk_path && !refused)
        WriteLogFormat("WriteWholeFile: no file can be created beside %s\n", path);
    return target.disk_path;
}

FileStamp StampOf(const platform::FileIdentity& identity) {
    return {identity.device, identity.inode, identity.size, identity.modified_nanoseconds};
}

int ReplaceWholeFile(std::string target, const std::string& path, const void* data, int size,
                     FileStamp* written, const ReplacedFileJudge* replaced) {
    std::optional<platform::ReplacementFile> replacement =
        platform::CreateReplacementFileFor(std::move(target), path);
    if (!replacement) {
        // The disk-full check comes before the log call, since logging may itself call the system.
        const int failure = FailureOfLastCall();
        WriteLogFormat("WriteWholeFile: no file can be created beside %s\n", path.c_str());
        return failure;
    }
    // The caller judges the file by the game path of where it lies then.
    const platform::ReplacedFileJudge judge = [replaced](const std::string& disk_path) {
        return replaced->judge(platform::DiskPathToGamePath(disk_path).c_str(),
                               replaced->context) == 1;
    };
    // With size 0 nothing is written, yet the empty file is still flushed and committed, so the
    // target becomes empty.
    if ((size > 0 && replacement->file.Write(data, static_cast<std::size_t>(size)) != size) ||
        !replacement->file.Flush() ||
        !platform::CommitReplacementFile(*replacement, replaced != nullptr ? &judge : nullptr)) {
        const int failure = FailureOfLastCall();
        platform::DiscardReplacementFile(*replacement);
        WriteLogFormat("WriteWholeFile: %s cannot be written\n", path.c_str());
        return failure;
    }
    // The identity is read from the replacement after the commit, so the stamp describes the new
    // file.
    if (written != nullptr)
        *written = StampOf(replacement->identity);
    return 0;
}

}  // namespace layer
