#pragma once

namespace game {

struct InputState;

// Turns the devices into the input state; once per frame and in the waiting loops. It reads the
// input settings the main interpreter holds, and records or plays back the replay's keys.
void UpdateInput(InputState& inputState);
// The devices alone, neither recorded nor played back, with a history of its own.
void ReadLiveInput(InputState& inputState);

}  // namespace game
