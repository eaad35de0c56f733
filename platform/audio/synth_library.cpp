#include "platform/audio/synth_library.h"

namespace platform {
namespace {

// Never destroyed: a load on the synthesiser's worker may still read it while the program ends.
const LoadedLibraries<SynthLibrary>& TheLibrary() {
    static const LoadedLibraries<SynthLibrary>& loaded =
        *new LoadedLibraries<SynthLibrary>(LoadLibraryEntries<SynthLibrary>(
            {QVARN_FLUIDSYNTH_FILE}, "MIDI synthesiser: its library " QVARN_FLUIDSYNTH_FILE,
            "MIDI music is silent"));
    return loaded;
}

}  // namespace

bool LoadSynthLibrary() {
    return TheLibrary().complete;
}

const SynthLibrary& Fluid() {
    return TheLibrary().entries;
}

}  // namespace platform
