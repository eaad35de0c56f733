// An input method's composition on the headless display: a composition of three clauses (the
// first converted) sent as a method sends it, taken in by the message pump (per composition); and
// a frame with it and its candidate list up, drawn at an active key-input string and shown (per
// frame).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "bench/layer/headless_layer.h"
#include "layer/core/layer_api.h"
#include "platform/method_events/input_method_events.h"

namespace {

const char* const kComposition = reinterpret_cast<const char*>(u8"今日は雨が降る");

void SendThreeClauses() {
    platform::SendComposition(platform::ComposedText{kComposition, 0, 3, {3, 5, 7}});
}

void SendCandidates() {
    platform::MethodCandidates candidates;
    for (const char8_t* text : {u8"今日は", u8"京は", u8"きょうは", u8"今日わ", u8"強は"}) {
        candidates.texts.emplace_back(reinterpret_cast<const char*>(text));
    }
    candidates.selected = 1;
    platform::SendCandidates(candidates);
}

void BM_MethodCompositionTakenIn(benchmark::State& state) {
    const std::optional<std::filesystem::path> folder =
        bench::StartHeadlessLayer(state, "bench_composition");
    if (!folder)
        return;
    const int input = layer::CreateTextInput(32, 0, 0, 0);
    layer::ActivateTextInput(input);
    for (auto _ : state) {
        SendThreeClauses();
        layer::PumpMessages();
    }
    state.SetItemsProcessed(state.iterations());
    layer::DeleteTextInput(input);
    layer::ShutdownLayer();
    std::filesystem::remove_all(*folder);
}
BENCHMARK(BM_MethodCompositionTakenIn);

void BM_FrameWithACompositionUp(benchmark::State& state) {
    const std::optional<std::filesystem::path> folder =
        bench::StartHeadlessLayer(state, "bench_composition_frame");
    if (!folder)
        return;
    const int input = layer::CreateTextInput(32, 0, 0, 0);
    layer::ActivateTextInput(input);
    layer::SetStandardFontSize(16);
    SendThreeClauses();
    SendCandidates();
    layer::PumpMessages();
    if (layer::DrawTextInput(12, 12, input) != 0) {
        state.SkipWithError("the key-input string is not drawn");
    }
    for (auto _ : state) {
        layer::DrawTextInput(12, 12, input);
        layer::ShowFrame();
    }
    state.SetItemsProcessed(state.iterations());
    layer::DeleteTextInput(input);
    layer::ShutdownLayer();
    std::filesystem::remove_all(*folder);
}
BENCHMARK(BM_FrameWithACompositionUp);

}  // namespace
