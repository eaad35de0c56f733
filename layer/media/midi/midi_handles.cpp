/*
 * Answers the MIDI handle operations from the sound system's MIDI table. A handle is looked up
 * only while the system is started. Stopping goes through the same end-notice path the message
 * pump uses, then pumps messages so that pending notices run before the record's flags are reset.
 */
#include "layer/media/midi/midi_handles.h"

#include <cstdio>

#include "layer/core/memory/tracked_memory.h"
#include "layer/core/window/message_pump.h"
#include "layer/media/media_services.h"
#include "layer/media/sound/sound_system.h"

namespace layer {
namespace {

// Messages pumped after a stop so that the sequencer's notices are handled.
constexpr int kPumpsAfterStop = 5;

MidiRecord* FindMidi(int midi) {
    return sound_system.started == 0 ? nullptr : sound_system.midi.records.Find(midi);
}

}  // namespace

int GetMidiPlayState(int midi) {
    return FindMidi(midi) == nullptr ? -1 : sound_system.midi.sequencer_playing;
}

int StopMidiHandle(int midi) {
    MidiRecord* record = FindMidi(midi);
    if (record == nullptr) {
        return -1;
    }
    MidiTable& table = sound_system.midi;
    // Loop must be cleared first: while it is still 1, HandleMciNotify would set the playing flag
    // back to 1 instead of clearing it.
    table.loop = 0;
    HandleMciNotify();
    for (int i = 0; i < kPumpsAfterStop; ++i) {
        RunMessagePump();
    }
    if (table.temporary_file_made != 0) {
        std::remove(table.temporary_file);
        table.temporary_file_made = 0;
    }
    record->playing = 0;
    record->seen_playing = 0;
    return 0;
}

int ReleaseMidiHandle(int midi) {
    MidiRecord* record = FindMidi(midi);
    if (record == nullptr) {
        return -1;
    }
    // A playing handle is stopped before its data is freed.
    if (GetMidiPlayState(midi) == 1) {
        StopMidiHandle(midi);
    }
    FreeTracked(record->data);
    record->data = nullptr;
    return sound_system.midi.records.Remove(midi);
}

int DeleteAllMidiHandles() {
    if (sound_system.started == 0) {
        return -1;
    }
    sound_system.midi.records.DeleteAll([](int midi) { ReleaseMidiHandle(midi); });
    return 0;
}

}  // namespace layer
