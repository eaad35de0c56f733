// Typing into a key-input string on the headless display: each letter's key-down and the text
// it gives pushed as the desktop sends them, taken in by the message pump and applied to the
// active input (per letter).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "bench/layer/headless_layer.h"
#include "layer/core/layer_api.h"

namespace {

constexpr int kLetters = 16;

void PushLetter(int letter) {
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + letter);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = scancode;
    key.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = static_cast<char>('a' + letter);
    SDL_PushEvent(&text);
    key.type = SDL_KEYUP;
    key.key.state = SDL_RELEASED;
    SDL_PushEvent(&key);
}

void BM_TypingIntoAKeyInput(benchmark::State& state) {
    const std::optional<std::filesystem::path> folder =
        bench::StartHeadlessLayer(state, "bench_typing");
    if (!folder)
        return;
    const int input = layer::CreateTextInput(kLetters, 0, 0, 0);
    layer::ActivateTextInput(input);
    char typed[kLetters * 2 + 1] = {};
    for (auto _ : state) {
        layer::SetTextInputString("", input);
        for (int letter = 0; letter < kLetters; ++letter)
            PushLetter(letter);
        layer::PumpMessages();
        layer::GetTextInputString(typed, sizeof typed, input);
        benchmark::DoNotOptimize(typed);
    }
    state.SetItemsProcessed(state.iterations() * kLetters);
    layer::DeleteTextInput(input);
    layer::ShutdownLayer();
    std::filesystem::remove_all(*folder);
}
BENCHMARK(BM_TypingIntoAKeyInput);

}  // namespace
