// The desktop's typing as the window procedure receives it, on the dummy video driver: key-downs
// new and repeated, the text each gives and the key-ups translated into window messages (per
// event), and the key-state table read (per read).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/window/input_events.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace {

constexpr int kKeys = 16;

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, Uint8 repeat) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    return event;
}

SDL_Event TextEvent() {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.text[0] = 'a';
    return event;
}

// Each key pressed, repeated twice and released, every key-down followed by its text.
std::vector<SDL_Event> Typing() {
    std::vector<SDL_Event> events;
    for (int key = 0; key < kKeys; ++key) {
        const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + key);
        for (const Uint8 repeat : {0, 1, 1}) {
            events.push_back(KeyEvent(SDL_KEYDOWN, scancode, repeat));
            events.push_back(TextEvent());
        }
        events.push_back(KeyEvent(SDL_KEYUP, scancode, 0));
    }
    return events;
}

void BM_TypingTranslated(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    platform::Window* window = platform::OpenWindow({});
    if (window == nullptr) {
        state.SkipWithError("no window on the dummy driver");
        return;
    }
    SDL_StartTextInput();
    std::vector<SDL_Event> events = Typing();
    platform::Message message;
    for (auto _ : state) {
        for (SDL_Event& event : events)
            SDL_PushEvent(&event);
        platform::ReceiveSystemEvents();
        while (platform::TakeWindowMessage(&message))
            benchmark::DoNotOptimize(message.kind);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
    SDL_StopTextInput();
    platform::CloseWindow(window);
}
BENCHMARK(BM_TypingTranslated);

void BM_KeyboardRead(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    platform::Window* window = platform::OpenWindow({});
    if (window == nullptr) {
        state.SkipWithError("no window on the dummy driver");
        return;
    }
    platform::StartInputEvents();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ReadKeyboard());
    platform::EndInputEvents();
    platform::CloseWindow(window);
}
BENCHMARK(BM_KeyboardRead);

}  // namespace
