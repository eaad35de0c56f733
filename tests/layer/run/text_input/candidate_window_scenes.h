#pragma once

// Compositions with their candidate windows, drawn by both routes with the installed Japanese
// fonts: the software route makes their goldens, the OpenGL route is compared with them.

#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/run/text_input/ime.h"
#include "layer/run/text_input/text_input.h"
#include "tests/support/sjis.h"

namespace test {

constexpr int kCandidatePictureWidth = 240;
constexpr int kCandidatePictureHeight = 160;

struct CandidateScene {
    const char* label;
    layer::Rect area;
    // Where the key-input string is drawn.
    int x;
    int y;
    const char8_t* text;
    const char8_t* composition;
    // Bytes of the composition before its cursor and in the part being converted.
    int composition_cursor;
    int selected_length;
    int selection;
    // The method's page, 0: none.
    int page_size;
    // How many of the twelve the method hands over, and where it tells it, the selection's place
    // in its whole list and the list's length.
    int count = 12;
    int list_selection = -1;
    int list_count = 0;
    // The clauses the method tells (byte offsets from 0); none: the part being converted and the
    // text around it.
    std::vector<int> clause_offsets = {};
};

// Twelve conversions of "かんじ".
inline std::vector<std::string> TwelveCandidates() {
    std::vector<std::string> candidates;
    for (const char8_t* text : {u8"漢字", u8"感じ", u8"幹事", u8"監事", u8"換字", u8"莞爾",
                                u8"完治", u8"寛二", u8"冠辞", u8"乾地", u8"勘次", u8"漢詩"}) {
        candidates.push_back(Sjis(text));
    }
    return candidates;
}

inline const std::vector<CandidateScene> kCandidateScenes = {
    {"the page that holds the selection",
     {8, 8, 232, 152},
     12,
     12,
     u8"なまえ",
     u8"かんじ",
     0,
     6,
     7,
     0},
    {"a page the method gives", {8, 8, 232, 152}, 12, 12, u8"なまえ", u8"かんじ", 0, 6, 9, 4},
    {"a page the method places in its list",
     {8, 8, 232, 152},
     12,
     12,
     u8"なまえ",
     u8"かんじ",
     0,
     6,
     1,
     5,
     5,
     106,
     208},
    {"passing the bottom goes above the composition",
     {8, 8, 232, 152},
     12,
     124,
     u8"なまえ",
     u8"かんじ",
     0,
     6,
     7,
     0},
    {"without room above it ends at the bottom",
     {8, 8, 232, 152},
     12,
     60,
     u8"なまえ",
     u8"かんじ",
     0,
     6,
     2,
     0},
    {"passing the right edge moves left",
     {8, 8, 232, 152},
     12,
     12,
     u8"とてもながいなまえの",
     u8"かんじ",
     4,
     2,
     11,
     0},
    {"three clauses the first converted",
     {8, 8, 232, 152},
     12,
     12,
     u8"なまえ",
     u8"今日は雨が降る",
     0,
     6,
     0,
     0,
     12,
     -1,
     0,
     {0, 6, 10, 14}},
    {"three clauses the second converted",
     {8, 8, 232, 152},
     12,
     12,
     u8"なまえ",
     u8"今日は雨が降る",
     6,
     4,
     0,
     0,
     12,
     -1,
     0,
     {0, 6, 10, 14}},
};

// The key-input colours, the standard font and the ground every scene starts from.
inline void StartCandidateScreen() {
    layer::InitTextInput();
    layer::ime_state = {};
    layer::SetStandardFontFace(Sjis(u8"ＭＳ ゴシック").c_str(), -1);
    layer::SetStandardFontSize(16);
    layer::PutBox(0, 0, 640, 480, layer::RgbToPixel(0x1E, 0x32, 0x50), 1);
}

inline void EndCandidateScreen() {
    layer::EndTextInput();
    layer::ime_state = {};
}

// An active input holding the text, the composition at its end and the twelve candidates.
inline void DrawCandidateScene(const CandidateScene& scene) {
    layer::SetDrawClipRect(scene.area.left, scene.area.top, scene.area.right, scene.area.bottom);
    const int handle = layer::CreateTextInput(64, 0, 0, 0);
    layer::SetTextInputString(Sjis(scene.text).c_str(), handle);
    layer::ActivateTextInput(handle);
    platform::Message composition;
    composition.kind = platform::MessageKind::kImeComposition;
    composition.text = Sjis(scene.composition);
    composition.cursor = scene.composition_cursor;
    composition.selection_length = scene.selected_length;
    composition.clause_offsets = scene.clause_offsets;
    layer::HandleImeMessage(composition);
    platform::Message list;
    list.kind = platform::MessageKind::kImeOpenCandidate;
    list.candidates = TwelveCandidates();
    list.candidates.resize(static_cast<std::size_t>(scene.count));
    list.candidate_selection = scene.selection;
    list.candidate_page_size = scene.page_size;
    list.candidate_list_selection = scene.list_selection;
    list.candidate_list_count = scene.list_count;
    layer::HandleImeMessage(list);
    layer::DrawTextInput(scene.x, scene.y, handle);
    layer::SetDrawClipRect(0, 0, 640, 480);
}

}  // namespace test
