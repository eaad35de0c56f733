/*
 * Builds, at compile time, a table of TexturedSpan instantiations for every source variant, store
 * and combination of four flags. It then maps a draw's BlendMode code, parameter and flags to one
 * table entry. Each store is tied to one BlendMode code. Additive has two stores, told apart by
 * whether the parameter is 255. A code no store carries yields null.
 */
#include "layer/softrender/textured_spans/textured_span_table.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

#include "layer/softrender/images/draw_state.h"
#include "layer/softrender/textured_spans/texel_source.h"
#include "layer/softrender/textured_spans/textured_pipeline.h"
#include "layer/softrender/textured_spans/textured_store_additive.h"
#include "layer/softrender/textured_spans/textured_store_inverted.h"
#include "layer/softrender/textured_spans/textured_store_multiply.h"
#include "layer/softrender/textured_spans/textured_store_multiply_faded.h"
#include "layer/softrender/textured_spans/textured_store_none.h"
#include "layer/softrender/textured_spans/textured_store_subtractive.h"
#include "layer/softrender/textured_spans/textured_store_translucent.h"

namespace layer {
namespace {

using Sources = std::tuple<SourceDirect32, SourcePalette32, SourceDirect16, SourcePalette16>;
using Stores = std::tuple<StoreNone, StoreTranslucent, StoreAdditive, StoreSubtractive,
                          StoreMultiply, StoreInverted, StoreMultiplyFaded, StoreAdditiveFull>;
// BlendMode code of each store, in the order of Stores, and whether the store serves only
// the parameter 255.
constexpr std::array<int, 8> kStoreCodes = {0, 1, 2, 3, 4, 10, 11, 2};
// Only the last store, StoreAdditiveFull for code 2, is marked; it is chosen instead of
// StoreAdditive exactly when the parameter is 255.
constexpr std::array<bool, 8> kFullParameterOnly = {false, false, false, false,
                                                    false, false, false, true};

constexpr std::size_t kVariants = std::tuple_size_v<Sources>;
constexpr std::size_t kCodes = std::tuple_size_v<Stores>;
// 4 variants times 8 stores times 16 flag combinations gives 512 entries.
constexpr std::size_t kEntries = kVariants * kCodes * 16;

// Entry index: variant, store, then the four flags blend, white, alpha, trans as bits 3..0.
template <std::size_t kIndex>
constexpr TexturedSpanFn MakeEntry() {
    using Source = std::tuple_element_t<kIndex / (kCodes * 16), Sources>;
    using Store = std::tuple_element_t<kIndex / 16 % kCodes, Stores>;
    // Example: index 37 decodes to variant 37 / 128 = 0 (Direct32), store 37 / 16 % 8 = 2
    // (StoreAdditive), and low bits 0101, meaning white and trans.
    constexpr bool kBlend = kIndex & 8;
    constexpr bool kWhite = kIndex & 4;
    // Palette sources never consult the alpha flag.
    constexpr bool kAlpha = (kIndex & 2) && !Source::kPalette;
    // For palette sources, entries with and without bit 1 therefore point at the same
    // instantiation.
    constexpr bool kTrans = kIndex & 1;
    return &TexturedSpan<Source, Store, kBlend, kWhite, kAlpha, kTrans>;
}

template <std::size_t... kIndices>
constexpr std::array<TexturedSpanFn, kEntries> MakeTable(std::index_sequence<kIndices...>) {
    // The pack expands to one MakeEntry call per index, in index order, so kSpanTable[i] decodes
    // exactly as MakeEntry describes.
    return {MakeEntry<kIndices>()...};
}

constexpr std::array<TexturedSpanFn, kEntries> kSpanTable =
    MakeTable(std::make_index_sequence<kEntries>{});

}  // namespace

TexturedSpanFn SelectTexturedSpan(TexelVariant variant, int code, int parameter, bool blend_image,
                                  bool white, bool alpha, bool trans) {
    // Any other code leaves full_additive false, so it matches only stores marked false.
    const bool full_additive = code == BlendAdditive && parameter == 255;
    for (std::size_t store = 0; store < kCodes; ++store) {
        if (kStoreCodes[store] == code && kFullParameterOnly[store] == full_additive) {
            // The same layout as MakeEntry decodes. For example, Palette16, full additive, blend
            // image, alpha and trans gives (3 * 8 + 7) * 16 + 11 = 507.
            const std::size_t index = (static_cast<std::size_t>(variant) * kCodes + store) * 16 +
                                      (blend_image ? 8 : 0) + (white ? 4 : 0) + (alpha ? 2 : 0) +
                                      (trans ? 1 : 0);
            return kSpanTable[index];
        }
    }
    return nullptr;
}

}  // namespace layer
