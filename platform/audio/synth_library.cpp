#include "platform/audio/synth_library.h"

#include <cstdio>

#include "platform/system/outside_library.h"
#include "platform/text/visible_text.h"

namespace platform {
namespace {

struct Loaded {
    SynthLibrary entries{};
    bool complete = false;
    std::string error;
};

Loaded Find() {
    Loaded loaded;
    void* library = OpenSharedLibrary(QVARN_FLUIDSYNTH_FILE, &loaded.error);
    if (library == nullptr) {
        return loaded;
    }
    SynthLibrary& e = loaded.entries;
    const auto find = [&](const char* name, auto* entry) {
        if (FindSharedLibraryEntry(library, name, entry)) {
            return true;
        }
        loaded.error = std::string("undefined symbol: ") + name;
        return false;
    };
    loaded.complete = find("delete_fluid_player", &e.delete_fluid_player) &&
                      find("delete_fluid_settings", &e.delete_fluid_settings) &&
                      find("delete_fluid_synth", &e.delete_fluid_synth) &&
                      find("fluid_player_add_mem", &e.fluid_player_add_mem) &&
                      find("fluid_player_get_current_tick", &e.fluid_player_get_current_tick) &&
                      find("fluid_player_play", &e.fluid_player_play) &&
                      find("fluid_player_seek", &e.fluid_player_seek) &&
                      find("fluid_player_set_loop", &e.fluid_player_set_loop) &&
                      find("fluid_player_set_tempo", &e.fluid_player_set_tempo) &&
                      find("fluid_player_stop", &e.fluid_player_stop) &&
                      find("fluid_set_log_function", &e.fluid_set_log_function) &&
                      find("fluid_settings_setnum", &e.fluid_settings_setnum) &&
                      find("fluid_settings_setstr", &e.fluid_settings_setstr) &&
                      find("fluid_synth_all_notes_off", &e.fluid_synth_all_notes_off) &&
                      find("fluid_synth_sfload", &e.fluid_synth_sfload) &&
                      find("fluid_synth_write_float", &e.fluid_synth_write_float) &&
                      find("new_fluid_player", &e.new_fluid_player) &&
                      find("new_fluid_settings", &e.new_fluid_settings) &&
                      find("new_fluid_synth", &e.new_fluid_synth);
    return loaded;
}

// The library's entries, or one line on standard error: a player without the library plays no
// MIDI music and goes on.
Loaded Load() {
    Loaded loaded = Find();
    if (!loaded.complete) {
        std::fprintf(
            stderr,
            "MIDI synthesiser: its library %s cannot be loaded (%s): MIDI music is silent\n",
            QVARN_FLUIDSYNTH_FILE, VisibleUtf8(loaded.error).c_str());
    }
    return loaded;
}

const Loaded& TheLibrary() {
    static const Loaded loaded = Load();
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
