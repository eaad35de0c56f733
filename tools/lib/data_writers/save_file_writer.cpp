/*
 * Builds save-file byte images for tools: a whole save from a state, a replay spliced into an
 * existing save, and a replay recorder made from a text key script. WriteSaveFileImage hands the
 * state's parts to game::BuildSaveFile with the options' version and seeds. PutReplayIntoSave
 * opens a save with the save frame, replaces its trailing empty replay part and seals the image
 * again with the seeds it was opened with. RecorderFromKeyScript makes recorders in the shape
 * PutReplayIntoSave writes.
 */
#include "tools/lib/data_writers/save_file_writer.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "game/core/data_files/save_buffer.h"
#include "game/save/save_frame.h"
#include "game/save/save_state.h"

namespace tools {

std::vector<std::uint8_t> WriteSaveFileImage(const game::SaveState& state,
                                             const SaveFileOptions& options) {
    game::ScrambleHeader header{options.seeds, 0};
    return game::BuildSaveFile(game::PartsOf(state), options.version, header);
}

std::vector<std::uint8_t> PutReplayIntoSave(const std::vector<std::uint8_t>& save,
                                            const game::ReplayRecorder& recorder) {
    const game::DataFileFrame& frame = game::kSaveFileFrame;
    game::OpenedDataFile opened = game::OpenDataFile(save, frame);
    std::vector<std::uint8_t>& image = opened.image;
    // Only a save whose replay part is the single byte 0, followed by the sentinel, is accepted;
    // anything else, including an image shorter than 2 bytes, throws.
    if (image.size() < 2 || image[image.size() - 2] != 0 || image.back() != game::kSaveSentinel)
        throw std::invalid_argument("not a save without replay data");
    game::SaveBuffer part;
    // The new part starts with 1 where the old one held 0, then the entry count as an i32.
    part.WriteByte(1);
    part.WriteInt(static_cast<std::int32_t>(recorder.Entries.size()));
    for (std::size_t i = 0; i < recorder.Entries.size(); ++i) {
        part.WriteByte(recorder.Entries[i]);
        // Entries at or above kSeedMarker, such as the seed pushed by PushReplaySeed, keep the
        // full i32 value; run entries keep only its low byte.
        if (recorder.Entries[i] >= game::ReplayRecorder::kSeedMarker)
            part.WriteInt(recorder.Values[i]);
        else
            part.WriteByte(static_cast<std::uint8_t>(recorder.Values[i]));
    }
    // Drops the old 0 and sentinel, then appends only the part's written span up to end(), not the
    // whole block.
    image.resize(image.size() - 2);
    image.insert(image.end(), part.block().begin(), part.block().begin() + long(part.end()));
    image.push_back(game::kSaveSentinel);
    // The input's first headerLength bytes are passed to SealDataFile as filler.
    const std::vector<std::uint8_t> filler(save.begin(), save.begin() + frame.headerLength);
    game::SealDataFile(image, frame, opened.seeds, filler);
    return image;
}

game::ReplayRecorder RecorderFromKeyScript(std::string_view script, std::int32_t seed) {
    game::ReplayRecorder recorder;
    recorder.Entries.clear();
    recorder.Values.clear();
    recorder.PushReplaySeed(seed);
    std::istringstream lines{std::string(script)};
    int frames = 0;
    int key = 0;
    while (lines >> frames >> key) {
        for (; frames > 0; frames -= game::ReplayRecorder::kLongestRun) {
            const int run = std::min<int>(frames, game::ReplayRecorder::kLongestRun);
            recorder.Entries.push_back(static_cast<std::uint8_t>(run));
            recorder.Values.push_back(key & 0xFF);
        }
    }
    return recorder;
}

}  // namespace tools
