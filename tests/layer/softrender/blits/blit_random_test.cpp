// Both blits against the pixel-by-pixel reference over every source kind, blend mode, a set
// of parameters and bright colours, transparency flags, blend images and MMX flags, with
// random pixels, sizes, positions and draw areas.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "layer/softrender/blits/blend_tables.h"
#include "layer/softrender/blits/blit_avx2.h"
#include "layer/softrender/blits/blit_plain.h"
#include "layer/softrender/blits/blit_scaled.h"
#include "layer/softrender/images/memimg_runs.h"
#include "tests/layer/softrender/blits/blit_test_support.h"
#include "tests/layer/softrender/blits/reference_blit.h"

namespace layer {
namespace {

using test_support::Image;

// Source kinds. Direct sources get key-colour pixels, Alpha sources carry an alpha flag, and both
// palette kinds get 256 random entries. Palette keys are a random index below 256. PaletteNoKey
// uses the key 0xFFFF, which no value masked with 0xFF can equal, yet FillSource still writes
// index 0xFF often.
enum class Kind { Direct, Alpha, Palette, PaletteNoKey };

// One draw to check: the source and destination settings plus every SoftDrawState value
// Scenario::Run copies in. color_type 1 means four bytes a pixel and any other value two, as the
// byte count in Run shows. transparency runs 0 to 2.
struct Combination {
    int color_type;
    Kind kind;
    int mode;
    int parameter;
    std::uint32_t bright;
    int transparency;
    bool blend;
    int mmx;
    bool scaled;
    bool run_table;
    // The run table is built over a larger store, and the source may be a view inside it,
    // placed anywhere: the parts of the body the table serves.
    bool clipped_runs;
};

// Builds the text that prefixes every failure, so a mismatch can be reproduced from the log alone.
// Bright is printed in hex, and the area is the draw area before clipping to the destination.
std::string Describe(const Combination& c, int width, int height, const Rect& placement,
                     const Rect& area) {
    std::ostringstream out;
    out << "type " << c.color_type << " kind " << static_cast<int>(c.kind) << " mode " << c.mode
        << " p " << c.parameter << " bright " << std::hex << c.bright << std::dec << " trans "
        << c.transparency << " blend " << c.blend << " mmx " << c.mmx << " scaled " << c.scaled
        << " runs " << c.run_table << " clipped runs " << c.clipped_runs << " source " << width
        << "x" << height << " placed (" << placement.left << "," << placement.top << ","
        << placement.right << "," << placement.bottom << ") area (" << area.left << "," << area.top
        << "," << area.right << "," << area.bottom << ")";
    return out.str();
}

// Uniform pick in the inclusive range low to high, so high must not be below low. For example,
// Pick(rng, 1, 17) is 1 + rng() % 17.
int Pick(std::mt19937& rng, int low, int high) {
    return low + static_cast<int>(rng() % static_cast<std::uint32_t>(high - low + 1));
}

// Fills a source so that transparent colours and the alpha values 0 and 255 come up often.
void FillSource(std::mt19937& rng, Image& source, Kind kind, int color_type) {
    source.FillRandom(rng);
    // Width and Height are those of the whole store, so when Run later takes a view, its guard
    // pixels are filled the same way.
    const MEMIMG& image = *source.get();
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            // One draw in four (or two in four for alpha) forces a special value; the rest keep
            // the random pixels from FillRandom.
            const std::uint32_t choice = rng() % 4;
            if (kind == Kind::Direct && choice == 0) {
                source.Set(x, y, source.body().TransColor);
            } else if (kind == Kind::Alpha && choice < 2) {
                const std::uint32_t alpha = choice == 0 ? 0 : 255;
                // Alpha sits in bits 24 to 31 of a colour type 1 pixel and in bits 16 to 23
                // otherwise; the mask clears just that byte before the 0 or 255 is ORed in.
                const int shift = color_type == 1 ? 24 : 16;
                const std::uint32_t pixel = source.Get(x, y) & ~(0xFFu << shift);
                source.Set(x, y, pixel | alpha << shift);
            } else if ((kind == Kind::Palette || kind == Kind::PaletteNoKey) && choice == 0) {
                // Only the low byte of the key is written, so PaletteNoKey sources get index 0xFF,
                // which never matches their 0xFFFF key.
                source.Set(x, y, source.body().TransColor & 0xFF);
            }
        }
    }
    if (kind == Kind::Palette || kind == Kind::PaletteNoKey) {
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t entry = rng();
            // Entries are masked to 24 bits for colour type 1 and 16 bits otherwise.
            source.SetPaletteEntry(i, color_type == 1 ? entry & 0xFFFFFF : entry & 0xFFFF);
        }
        source.body().PaletteCount = 256;
    }
}

std::uint32_t TransColourFor(std::mt19937& rng, Kind kind, int color_type) {
    switch (kind) {
        case Kind::Palette:
            return rng() % 256;
        case Kind::PaletteNoKey:
            return 0xFFFF;
        default:
            // A full 32-bit key for colour type 1, otherwise a 16-bit one.
            return color_type == 1 ? rng() : rng() % 65536;
    }
}

// Owns the generator that decides every size, position and pixel. Each Run consumes draws from it,
// so a test's results depend on its seed and on the exact order of Run calls and rng() draws.
class Scenario {
  public:
    explicit Scenario(std::uint32_t seed) : rng_(seed) {}

    testing::AssertionResult Run(const Combination& c) {
        // One run in 24 uses a 640-pixel source with one or two rows against a 660-pixel
        // destination; the rest stay small.
        const bool wide_row = rng_() % 24 == 0;
        const int width = wide_row ? 640 : Pick(rng_, 1, 17);
        const int height = wide_row ? Pick(rng_, 1, 2) : Pick(rng_, 1, 4);
        const std::uint32_t trans = TransColourFor(rng_, c.kind, c.color_type);
        const int palette = c.kind == Kind::Palette || c.kind == Kind::PaletteNoKey ? 1 : 0;
        const int alpha = c.kind == Kind::Alpha ? 1 : 0;
        // The source is either a whole image or a view inside a larger one.
        const bool view = c.clipped_runs ? rng_() % 3 != 0 : !c.run_table && rng_() % 3 == 0;
        // A view needs three spare columns and two spare rows. At offset (2, 1) that leaves two
        // columns left, one right, and one row above and below; for example, width 5 makes a store
        // 8 wide.
        Image store(width + (view ? 3 : 0), height + (view ? 2 : 0), c.color_type, palette, alpha,
                    trans, c.run_table ? 1 : 0);
        FillSource(rng_, store, c.kind, c.color_type);
        MEMIMG source_view;
        const MEMIMG* source = store.get();
        if (view) {
            ShareMemImgRect(&source_view, store.get(), 2, 1, width, height);
            source = &source_view;
        }
        if (c.run_table) {
            // The table is built on the whole store after filling, so it covers the final pixels
            // and also the parts outside any view.
            BuildMemImgRunTable(store.get());
        }
        std::unique_ptr<Image> blend;
        if (c.blend) {
            // The blend image is the source size plus zero to two pixels each way, so it is never
            // smaller than the source.
            blend = std::make_unique<Image>(width + Pick(rng_, 0, 2), height + Pick(rng_, 0, 2), 2);
            blend->FillRandom(rng_);
            // The weight table is built from a random parameter and range before either draw. It
            // takes no target, so both draws read the table built here.
            BuildBlendGraphWeightTable(static_cast<int>(rng_() % 256),
                                       static_cast<int>(rng_() % 256));
        }

        // Destinations are views with a guard band of their own store around them.
        const int dw = wide_row ? 660 : Pick(rng_, 1, 24);
        // The 3-pixel border on every side of the destination view is a guard band. Both stores
        // start byte-identical, and before keeps that state for the untouched-area check.
        const int dh = Pick(rng_, 1, 8);
        Image fast_store(dw + 6, dh + 6, c.color_type);
        fast_store.FillRandom(rng_);
        Image reference_store(dw + 6, dh + 6, c.color_type);
        std::memcpy(reference_store.body().PixelStore, fast_store.body().PixelStore,
                    fast_store.Bytes().size());
        const std::vector<std::uint8_t> before = fast_store.Bytes();
        MEMIMG fast;
        MEMIMG reference;
        ShareMemImgRect(&fast, fast_store.get(), 3, 3, dw, dh);
        ShareMemImgRect(&reference, reference_store.get(), 3, 3, dw, dh);

        SoftDrawState state;
        // One run in four uses an area 5 pixels wider than the view on each side; the rest pick a
        // random left and top and then a right and bottom no smaller than them, so the area can be
        // empty.
        state.draw_area = rng_() % 4 == 0 ? Rect{-5, -5, dw + 5, dh + 5}
                                          : Rect{Pick(rng_, 0, dw), Pick(rng_, 0, dh), 0, 0};
        // Right is zero only in the random branch, since the wide branch gives dw + 5.
        if (state.draw_area.right == 0) {
            state.draw_area.right = Pick(rng_, state.draw_area.left, dw);
            state.draw_area.bottom = Pick(rng_, state.draw_area.top, dh);
        }
        state.blend_mode = c.mode;
        state.blend_parameter = c.parameter;
        state.bright_color = c.bright;
        state.mmx = c.mmx;

        Rect placement{};
        if (c.scaled) {
            // A quarter of the time each scaled side keeps the source size; otherwise it is 1 to
            // 2n + 3. For example, width 5 gives 1 to 13, covering both shrinking and enlarging.
            const int tw = rng_() % 4 == 0 ? width : Pick(rng_, 1, 2 * width + 3);
            const int th = rng_() % 4 == 0 ? height : Pick(rng_, 1, 2 * height + 3);
            // The position runs from one full target size off the top-left to the far edge, so
            // placements can be wholly outside, partly clipped or inside.
            const int x = Pick(rng_, -tw, dw);
            const int y = Pick(rng_, -th, dh);
            placement = Rect{x, y, x + tw, y + th};
            // Swapping the corners gives placements with left above right or top above bottom,
            // testing mirrored draws on each axis independently.
            if (rng_() % 2 == 0) {
                std::swap(placement.left, placement.right);
            }
            if (rng_() % 2 == 0) {
                std::swap(placement.top, placement.bottom);
            }
            RenderMemImgStretched(&fast, source, placement, c.transparency,
                                  blend ? blend->get() : nullptr, state);
            reference::RenderMemImgStretched(&reference, source, placement, c.transparency,
                                             blend ? blend->get() : nullptr, state);
        } else {
            // An unclipped run-table source is drawn at the top row and with its left edge no
            // further right than dw - width (or at 0 when it is wider). The clipped and plain
            // cases may fall off any edge.
            const bool whole = c.run_table && !c.clipped_runs;
            const int x = whole ? Pick(rng_, 0, std::max(0, dw - width)) : Pick(rng_, -width, dw);
            const int y = whole ? 0 : Pick(rng_, -height, dh);
            placement = Rect{x, y, x + width, y + height};
            RenderMemImg(&fast, source, x, y, c.transparency, blend ? blend->get() : nullptr,
                         state);
            reference::RenderMemImg(&reference, source, x, y, c.transparency,
                                    blend ? blend->get() : nullptr, state);
        }
        // All three views are released before the stores' bytes are read and compared.
        if (view) {
            ReleaseMemImg(&source_view);
        }
        ReleaseMemImg(&fast);
        ReleaseMemImg(&reference);

        // Every byte of both stores is compared, guard band and row padding included. The first
        // difference stops the check, and the outside-area test runs only on bytes that matched.
        const std::vector<std::uint8_t> got = fast_store.Bytes();
        const std::vector<std::uint8_t> want = reference_store.Bytes();
        const std::string description = Describe(c, width, height, placement, state.draw_area);
        Rect inside = state.draw_area;
        // Clipping to the view makes the wide area {-5, -5, dw + 5, dh + 5} become {0, 0, dw, dh},
        // so guard-band bytes are never counted as drawable.
        ClipRect(&inside, Rect{0, 0, dw, dh});
        const int pitch = fast_store.body().Pitch;
        const int bytes = c.color_type == 1 ? 4 : 2;
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (got[i] != want[i]) {
                return testing::AssertionFailure()
                       << description << ": byte " << i << " (row " << i / pitch - 3 << ", column "
                       << static_cast<int>(i % pitch) / bytes - 3 << ") is " << int{got[i]}
                       << ", reference " << int{want[i]};
            }
            // Row and column are relative to the destination view, whose origin is 3 pixels into
            // the store. Bytes past the view on the right, including pitch padding, land at
            // columns of dw or more.
            const int row = static_cast<int>(i / pitch) - 3;
            const int column = static_cast<int>(i % pitch) / bytes - 3;
            const bool drawable = row >= inside.top && row < inside.bottom &&
                                  column >= inside.left && column < inside.right;
            if (!drawable && got[i] != before[i]) {
                return testing::AssertionFailure()
                       << description << ": byte " << i << " outside the draw area changed";
            }
        }
        return testing::AssertionSuccess();
    }

    // Lets the test body draw per-combination random values from the same stream as Run, keeping a
    // group's whole sequence fixed by its seed.
    std::mt19937& rng() { return rng_; }

  private:
    std::mt19937 rng_;
};

struct Group {
    int color_type;
    Kind kind;
    bool scaled;
    bool run_table;
    bool clipped_runs = false;
};

class BlitRandomTest : public testing::TestWithParam<Group> {};

TEST_P(BlitRandomTest, MatchesTheReference) {
    const Group group = GetParam();
    // The offset keeps every group's seed distinct. Kind times 4 plus scaled times 2 plus
    // run_table stays below 16, and no group is both scaled and run-table. For example, colour
    // type 1 Alpha scaled gives 16 + 4 + 2 = 22.
    Scenario scenario(
        0x5EED0000u +
        static_cast<std::uint32_t>(group.color_type * 16 + static_cast<int>(group.kind) * 4 +
                                   group.scaled * 2 + group.run_table + group.clipped_runs * 1024));
    // The entry -1 stands for one random parameter, filled in per combination below.
    const int parameters[] = {0, 1, 77, 127, 128, 129, 254, 255, -1};
    // The entry 0 stands for a random 32-bit bright colour.
    const std::uint32_t brights[] = {0xFFFFFF, 0xFFFFFFFF, 0xFFFFFE, 0};
    int failures = 0;
    for (int mode = 0; mode <= 12; ++mode) {
        // Modes 1 to 3, 10 and 11 try every listed parameter; the rest only reach the -1 entry, so
        // they get one random parameter per combination.
        const bool uses_parameter = mode >= 1 && mode <= 3 ? true : mode == 10 || mode == 11;
        // Only modes 2 and 3 loop over both mmx values; other modes get a random 0 or 1 instead.
        const bool uses_mmx = mode == 2 || mode == 3;
        for (int parameter : parameters) {
            if (!uses_parameter && parameter != -1) {
                continue;
            }
            for (std::uint32_t bright : brights) {
                for (int transparency = 0; transparency <= 2; ++transparency) {
                    // Unclipped run-table groups only try transparency 1.
                    if (group.run_table && !group.clipped_runs && transparency != 1) {
                        continue;
                    }
                    for (int blend = 0; blend <= 1; ++blend) {
                        for (int mmx = 0; mmx <= (uses_mmx ? 1 : 0); ++mmx) {
                            Combination c{
                                group.color_type,  group.kind, mode, parameter,    bright,
                                transparency,      blend == 1, mmx,  group.scaled, group.run_table,
                                group.clipped_runs};
                            if (parameter == -1) {
                                c.parameter = static_cast<int>(scenario.rng()() % 256);
                            }
                            if (bright == 0) {
                                c.bright = scenario.rng()();
                            }
                            if (!uses_mmx) {
                                c.mmx = static_cast<int>(scenario.rng()() % 2);
                            }
                            const testing::AssertionResult result = scenario.Run(c);
                            EXPECT_TRUE(result);
                            // The body returns on the eleventh failure, so a broken blit logs at
                            // most eleven scenarios per group.
                            if (!result && ++failures > 10) {
                                return;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Per colour type and kind there are four groups: plain, scaled, run table, and run table with
// clipped views. That makes 2 × 4 × 4 = 32 groups in all.
std::vector<Group> Groups() {
    std::vector<Group> groups;
    for (int color_type : {0, 1}) {
        for (Kind kind : {Kind::Direct, Kind::Alpha, Kind::Palette, Kind::PaletteNoKey}) {
            for (bool scaled : {false, true}) {
                groups.push_back({color_type, kind, scaled, false});
            }
            groups.push_back({color_type, kind, false, true});
            groups.push_back({color_type, kind, false, true, true});
        }
    }
    return groups;
}

// Clipped runs outrank runs, which outrank scaled. For example, colour type 1, Alpha, scaled gives
// "WideAlphaScaled".
std::string GroupName(const testing::TestParamInfo<Group>& info) {
    static const char* const kKinds[] = {"Direct", "Alpha", "Palette", "PaletteNoKey"};
    const Group& g = info.param;
    return std::string(g.color_type == 1 ? "Wide" : "Narrow") + kKinds[static_cast<int>(g.kind)] +
           (g.clipped_runs ? "RunsClipped"
            : g.run_table  ? "Runs"
            : g.scaled     ? "Scaled"
                           : "Plain");
}

// Rows long enough for the loops that draw four and eight pixels at a time, with a tail that is
// neither: 32-bit sources without alpha, per-pixel tests or bright colour, whole and through
// the run table's opaque runs; with the eight-pixel loops on where the processor has them, and
// off.
TEST(BlitLongRows, MatchTheReference) {
    struct Draw {
        int mode;
        int parameter;
        int mmx;
    };
    // The listed modes and parameters are each drawn with and without transparency and with the
    // eight-pixel loops both requested and not.
    const Draw draws[] = {{BlendTranslucent, 1, 0},   {BlendTranslucent, 100, 0},
                          {BlendTranslucent, 128, 1}, {BlendAdditive, 100, 0},
                          {BlendAdditive, 255, 0},    {BlendAdditive, 255, 1},
                          {BlendSubtractive, 255, 1}, {BlendNone, 0, 0}};
    for (bool wide : {true, false}) {
        // The returned value is reported as whether the eight-pixel loops are on, since the
        // request only holds where the processor supports them.
        const bool on = blit::UseAvx2Loops(wide);
        // The generator restarts for each loop setting, so both settings draw identical sources
        // and destinations.
        std::mt19937 rng(0x5EED1000u);
        for (const Draw& draw : draws) {
            for (int transparency : {0, 1}) {
                // 45 columns = 5 × 8 + 4 + 1, so a row covers the eight-pixel, four-pixel and
                // single-pixel paths. Drawn at (1, 1) onto 47 × 4, the source lies wholly inside
                // the destination.
                test_support::Image source(45, 3, 1, 0, 0, 0x12345678, 1);
                source.FillRandom(rng);
                BuildMemImgRunTable(source.get());
                test_support::Image fast(47, 4, 1);
                fast.FillRandom(rng);
                test_support::Image reference(47, 4, 1);
                std::memcpy(reference.body().PixelStore, fast.body().PixelStore,
                            fast.Bytes().size());
                SoftDrawState state;
                state.draw_area = Rect{0, 0, 47, 4};
                state.blend_mode = draw.mode;
                state.blend_parameter = draw.parameter;
                state.mmx = draw.mmx;
                RenderMemImg(fast.get(), source.get(), 1, 1, transparency, nullptr, state);
                reference::RenderMemImg(reference.get(), source.get(), 1, 1, transparency, nullptr,
                                        state);
                EXPECT_TRUE(fast.Bytes() == reference.Bytes())
                    << "eight-pixel loops " << on << " mode " << draw.mode << " p "
                    << draw.parameter << " mmx " << draw.mmx << " transparency " << transparency;
            }
        }
    }
    // The loops are requested on again so later tests do not inherit the last setting of false.
    blit::UseAvx2Loops(true);
}

// Draws a 512-pixel-wide source with `state` onto a random destination three rows high,
// unscaled at (1, 1) or halved into (1, 1)-(257, 2), with the fast loops and with the reference;
// whether the two destinations agree byte for byte.
bool LongRowMatchesReference(std::mt19937& rng, Image& source, MEMIMG* blend, int transparency,
                             bool halved, SoftDrawState state) {
    // Unscaled, 512 columns at x = 1 leave column 0 and columns 513 and 514 untouched. Halved, the
    // corners {1, 1, 257, 2} map 512 × 2 onto 256 × 1 inside 259 columns.
    const int width = halved ? 259 : 515;
    Image fast(width, 3, 1);
    fast.FillRandom(rng);
    Image reference(width, 3, 1);
    std::memcpy(reference.body().PixelStore, fast.body().PixelStore, fast.Bytes().size());
    // state is taken by value, so setting the draw area here leaves the caller's copy alone.
    state.draw_area = Rect{0, 0, width, 3};
    if (halved) {
        const Rect corners{1, 1, 257, 2};
        RenderMemImgStretched(fast.get(), source.get(), corners, transparency, blend, state);
        reference::RenderMemImgStretched(reference.get(), source.get(), corners, transparency,
                                         blend, state);
    } else {
        RenderMemImg(fast.get(), source.get(), 1, 1, transparency, blend, state);
        reference::RenderMemImg(reference.get(), source.get(), 1, 1, transparency, blend, state);
    }
    return fast.Bytes() == reference.Bytes();
}

// Every parameter of the 32-bit translucent and additive draws, unscaled and halved, over
// rows in which every channel takes every value, with the eight-pixel loops on and off.
TEST(BlitLongRows, EveryParameterMatchesTheReference) {
    std::mt19937 rng(0x5EED1002u);
    test_support::Image source(512, 2, 1);
    source.FillRandom(rng);
    for (int x = 0; x < 512; ++x) {
        // Each value v from 0 to 255 covers two neighbouring pixels. Since 97 is odd, v * 97 &
        // 0xFF is also a permutation of 0 to 255, so the three low bytes each take every value
        // while the top byte stays random.
        const std::uint32_t v = static_cast<std::uint32_t>(x / 2);
        source.Set(x, 0,
                   (source.Get(x, 0) & 0xFF000000) | (v * 97 & 0xFF) << 16 | (255 - v) << 8 | v);
    }
    for (bool wide : {true, false}) {
        const bool on = blit::UseAvx2Loops(wide);
        for (int mode : {BlendTranslucent, BlendAdditive}) {
            // Parameter 0 is not tried here.
            for (int parameter = 1; parameter <= 255; ++parameter) {
                for (bool halved : {false, true}) {
                    SoftDrawState state;
                    state.blend_mode = mode;
                    state.blend_parameter = parameter;
                    ASSERT_TRUE(LongRowMatchesReference(rng, source, nullptr, 0, halved, state))
                        << "eight-pixel loops " << on << " mode " << mode << " p " << parameter
                        << " halved " << halved;
                }
            }
        }
    }
    blit::UseAvx2Loops(true);
}

// Long rows of 32-bit sources drawn through a blend image with every byte value, under a few
// weight tables, with and without the key colour test, unscaled and halved, with the
// eight-pixel loops on and off.
TEST(BlitLongRows, BlendImagesMatchTheReference) {
    constexpr std::uint32_t kKey = 0x12345678;
    std::mt19937 rng(0x5EED1003u);
    test_support::Image source(512, 2, 1, 0, 0, kKey);
    source.FillRandom(rng);
    test_support::Image blend(512, 2, 2);
    for (int x = 0; x < 512; ++x) {
        // Row 0 of the blend image rises from 0 to 255 and row 1 falls, each value on two
        // neighbouring pixels.
        blend.Set(x, 0, static_cast<std::uint32_t>(x / 2));
        blend.Set(x, 1, static_cast<std::uint32_t>(255 - x / 2));
        if (x % 7 == 3) {
            // The key colour lands on every seventh column from 3, alternating between the two
            // rows by column parity.
            source.Set(x, x % 2, kKey);
        }
    }
    for (bool wide : {true, false}) {
        const bool on = blit::UseAvx2Loops(wide);
        for (const auto& [parameter, range] : {std::pair{0, 0}, {128, 0}, {77, 40}, {255, 255}}) {
            // The weight table is rebuilt for each parameter and range pair before all the draws
            // that use it.
            BuildBlendGraphWeightTable(parameter, range);
            for (int transparency : {0, 1}) {
                for (bool halved : {false, true}) {
                    ASSERT_TRUE(LongRowMatchesReference(rng, source, blend.get(), transparency,
                                                        halved, SoftDrawState{}))
                        << "eight-pixel loops " << on << " parameter " << parameter << " range "
                        << range << " transparency " << transparency << " halved " << halved;
                }
            }
        }
    }
    blit::UseAvx2Loops(true);
}

// Long rows of 32-bit sources with alpha drawn translucent: alphas of 0, 255 and between in
// every row, with and without the alpha test, whole and through the run table's runs.
TEST(BlitLongRows, TranslucentAlphaSourcesMatchTheReference) {
    std::mt19937 rng(0x5EED1001u);
    for (int parameter : {1, 100, 128, 254}) {
        for (int transparency : {0, 1}) {
            for (bool runs : {false, true}) {
                // A 45 × 3 source of colour type 1 with the alpha flag set and a run table, though
                // the table is only built when runs is true.
                test_support::Image source(45, 3, 1, 0, 1, 0, 1);
                source.FillRandom(rng);
                MemImgBody& body = source.body();
                for (int y = 0; y < body.Height; ++y) {
                    for (int x = 0; x < body.Width; ++x) {
                        // A fresh random alpha is drawn for every pixel, even when 0 or 255 is
                        // chosen, so the generator's sequence does not depend on the choice.
                        const std::uint8_t alphas[3] = {0, 255, static_cast<std::uint8_t>(rng())};
                        // The alpha byte is the fourth byte of each 4-byte pixel in the store.
                        body.PixelStore[y * body.Pitch + x * 4 + 3] = alphas[rng() % 3];
                    }
                }
                if (runs) {
                    // The table is built after the alphas are written, so its runs follow the
                    // final alpha values.
                    BuildMemImgRunTable(source.get());
                }
                test_support::Image fast(47, 4, 1);
                fast.FillRandom(rng);
                test_support::Image reference(47, 4, 1);
                std::memcpy(reference.body().PixelStore, fast.body().PixelStore,
                            fast.Bytes().size());
                SoftDrawState state;
                state.draw_area = Rect{0, 0, 47, 4};
                state.blend_mode = BlendTranslucent;
                state.blend_parameter = parameter;
                RenderMemImg(fast.get(), source.get(), 1, 1, transparency, nullptr, state);
                reference::RenderMemImg(reference.get(), source.get(), 1, 1, transparency, nullptr,
                                        state);
                EXPECT_TRUE(fast.Bytes() == reference.Bytes())
                    << "p " << parameter << " transparency " << transparency << " runs " << runs;
            }
        }
    }
}

// One instance per entry of Groups(), named by GroupName.
INSTANTIATE_TEST_SUITE_P(AllSources, BlitRandomTest, testing::ValuesIn(Groups()), GroupName);

}  // namespace
}  // namespace layer
