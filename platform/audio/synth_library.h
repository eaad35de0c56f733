#pragma once

// The software synthesiser's library, loaded by its file name at the first MIDI play rather
// than linked: the player's start does not pay for it and the libraries it pulls in. Each entry
// has the type of the function of its name.

#include <fluidsynth.h>

namespace platform {

struct SynthLibrary {
    decltype(&::delete_fluid_player) delete_fluid_player;
    decltype(&::delete_fluid_settings) delete_fluid_settings;
    decltype(&::delete_fluid_synth) delete_fluid_synth;
    decltype(&::fluid_player_add_mem) fluid_player_add_mem;
    decltype(&::fluid_player_get_current_tick) fluid_player_get_current_tick;
    decltype(&::fluid_player_play) fluid_player_play;
    decltype(&::fluid_player_seek) fluid_player_seek;
    decltype(&::fluid_player_set_loop) fluid_player_set_loop;
    decltype(&::fluid_player_set_tempo) fluid_player_set_tempo;
    decltype(&::fluid_player_stop) fluid_player_stop;
    decltype(&::fluid_set_log_function) fluid_set_log_function;
    decltype(&::fluid_settings_setnum) fluid_settings_setnum;
    decltype(&::fluid_settings_setstr) fluid_settings_setstr;
    decltype(&::fluid_synth_all_notes_off) fluid_synth_all_notes_off;
    decltype(&::fluid_synth_sfload) fluid_synth_sfload;
    decltype(&::fluid_synth_write_float) fluid_synth_write_float;
    decltype(&::new_fluid_player) new_fluid_player;
    decltype(&::new_fluid_settings) new_fluid_settings;
    decltype(&::new_fluid_synth) new_fluid_synth;
};

// Loads the library at the first call and tells whether it is loaded. When it cannot be, the
// first call says so on standard error, with the loader's words; later calls say nothing.
bool LoadSynthLibrary();
// The loaded library's entries; only after LoadSynthLibrary said it is loaded.
const SynthLibrary& Fluid();

}  // namespace platform
