#pragma once

// The software synthesiser's library, loaded by its file name when the synthesiser is first made
// rather than linked: the player's start does not pay for it and the libraries it pulls in.

#include <fluidsynth.h>

#include "platform/system/library_entries.h"

#define QVARN_SYNTH_ENTRIES(ENTRY)            \
    ENTRY(delete_fluid_player)                \
    ENTRY(delete_fluid_settings)              \
    ENTRY(delete_fluid_synth)                 \
    ENTRY(fluid_player_add_mem)               \
    ENTRY(fluid_player_get_current_tick)      \
    ENTRY(fluid_player_get_status)            \
    ENTRY(fluid_player_play)                  \
    ENTRY(fluid_player_seek)                  \
    ENTRY(fluid_player_set_loop)              \
    ENTRY(fluid_player_set_tempo)             \
    ENTRY(fluid_player_stop)                  \
    ENTRY(fluid_set_log_function)             \
    ENTRY(fluid_settings_setnum)              \
    ENTRY(fluid_settings_setstr)              \
    ENTRY(fluid_synth_all_notes_off)          \
    ENTRY(fluid_synth_cc)                     \
    ENTRY(fluid_synth_count_midi_channels)    \
    ENTRY(fluid_synth_get_active_voice_count) \
    ENTRY(fluid_synth_sfload)                 \
    ENTRY(fluid_synth_write_float)            \
    ENTRY(new_fluid_player)                   \
    ENTRY(new_fluid_settings)                 \
    ENTRY(new_fluid_synth)

namespace platform {

struct SynthLibrary {
    QVARN_LIBRARY_ENTRIES(QVARN_SYNTH_ENTRIES)
};

// Loads the library at the first call, from any thread, and tells whether it is loaded. When it
// cannot be, the first call says so on standard error, with the loader's words; later calls
// say nothing.
bool LoadSynthLibrary();
// The loaded library's entries; only after LoadSynthLibrary said it is loaded.
const SynthLibrary& Fluid();

}  // namespace platform
