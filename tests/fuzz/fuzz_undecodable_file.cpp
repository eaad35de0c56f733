// A file image checked the way the game names a file that does not decode: the first byte picks
// the kind (image, sound, MIDI file) and the rest is the file. A sound is decoded whole, as a
// sound played from memory is, and a MIDI file is read to its last event.
#include <cstdint>

#include "layer/core/layer_api.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const int kinds[] = {layer::kImageFile, layer::kSoundFile, layer::kMidiFile};
    layer::NameUndecodableFile("fuzz", kinds[data[0] % 3], data + 1, static_cast<int>(size - 1));
    return 0;
}
