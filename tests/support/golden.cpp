/*
 * Reads and writes 8-bit RGBA PNG files with libpng, and checks pictures against goldens kept
 * under the source tree. MatchesGolden compares every channel within one tolerance, or with
 * QVARN_UPDATE_GOLDEN=1 writes the golden instead. The route checks all go through
 * CompareOnOtherRoute. It picks a rule for each pixel from the rule's part and lets a pixel match
 * a neighbour within `reach`, counting those edge pixels against the rule's share. It then checks
 * the reference back against the picture for rules that compare both ways. Text areas are cropped
 * and compared with goldens of their own.
 */
#include "tests/support/golden.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace test {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A name may hold slashes, which become subfolders of tests/golden.
std::filesystem::path GoldenPath(std::string_view name) {
    return std::filesystem::path(QVARN_SOURCE_DIR) / "tests" / "golden" /
           (std::string(name) + ".png");
}

}  // namespace

// The area must lie inside the image: each row is copied from area.left for the area's width.
// Example: a 10-wide image and area (2, 1)-(5, 3) give a 3x2 part whose first row starts at byte
// (1 * 10 + 2) * 4 = 48.
RgbaImage CropPicture(const RgbaImage& image, const PictureArea& area) {
    RgbaImage part{area.right - area.left, area.bottom - area.top, {}};
    for (int y = area.top; y < area.bottom; ++y) {
        const auto row = image.pixels.begin() + (y * image.width + area.left) * 4;
        part.pixels.insert(part.pixels.end(), row, row + part.width * 4);
    }
    return part;
}

bool WritePng(const std::filesystem::path& file, const RgbaImage& image) {
    // Creates the folder first, so a new golden or a kept picture can go under a path not made
    // yet.
    std::filesystem::create_directories(file.parent_path());
    FilePtr out(std::fopen(file.c_str(), "wb"));
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero; the
    // structs are freed and false returned, and FilePtr closes the file either way.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out.get());
    // Eight bits per channel, RGBA, no interlace, so the rows can be written one by one in order,
    // each width * 4 bytes.
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        // The size_t cast keeps the offset of a large picture from overflowing int.
        png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y) * image.width * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::optional<RgbaImage> ReadPng(const std::filesystem::path& file) {
    FilePtr in(std::fopen(file.c_str(), "rb"));
    if (!in)
        return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_init_io(png, in.get());
    png_read_info(png, info);
    // These transforms make the file read as 8-bit RGBA: palettes and low bit depths expand,
    // 16-bit channels drop to 8, grey becomes RGB, and a filler alpha of 0xFF is added where the
    // file has none. png_read_update_info applies them before the size is taken.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    RgbaImage image;
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        png_read_row(png, image.pixels.data() + static_cast<std::size_t>(y) * image.width * 4,
                     nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

testing::AssertionResult MatchesGolden(const RgbaImage& actual, std::string_view name,
                                       int tolerance) {
    const std::filesystem::path golden = GoldenPath(name);
    const char* update = std::getenv("QVARN_UPDATE_GOLDEN");
    // Only the exact value "1" writes the golden; any other value compares.
    if (update != nullptr && std::string(update) == "1") {
        if (!WritePng(golden, actual))
            return testing::AssertionFailure() << "cannot write " << golden;
        return testing::AssertionSuccess();
    }
    const std::filesystem::path kept =
        std::filesystem::path(QVARN_BINARY_DIR) / "golden-actual" / (std::string(name) + ".png");
    const std::optional<RgbaImage> expected = ReadPng(golden);
    // With no readable golden, the actual picture is kept so it can be looked at, or copied in as
    // the golden.
    if (!expected) {
        WritePng(kept, actual);
        return testing::AssertionFailure() << "no golden " << golden << "; actual kept in " << kept;
    }
    if (expected->width != actual.width || expected->height != actual.height) {
        WritePng(kept, actual);
        return testing::AssertionFailure()
               << "size " << actual.width << "x" << actual.height << ", golden " << expected->width
               << "x" << expected->height << "; actual kept in " << kept;
    }
    // The sizes match, so both buffers hold width * height * 4 bytes. The first channel beyond the
    // tolerance fails; e.g. i = 4 * (2 * width + 3) + 1 reports pixel (3, 2), channel 1.
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
        const int difference = std::abs(int(actual.pixels[i]) - int(expected->pixels[i]));
        if (difference > tolerance) {
            WritePng(kept, actual);
            const std::size_t pixel = i / 4;
            return testing::AssertionFailure()
                   << "pixel (" << pixel % actual.width << ", " << pixel / actual.width
                   << ") channel " << i % 4 << " is " << int(actual.pixels[i]) << ", golden "
                   << int(expected->pixels[i]) << "; actual kept in " << kept;
        }
    }
    return testing::AssertionSuccess();
}

namespace {

// The check of MatchesGoldenOnOtherRoute against the expected picture; `keep` leaves the
// pictures of a mismatch behind under the name.
testing::AssertionResult CompareOnOtherRoute(const RgbaImage& actual,
                                             const std::optional<RgbaImage>& expected,
                                             std::string_view name,
                                             const std::vector<RouteRule>& rules, bool keep) {
    // A missing reference or one of another size fails at once, with no pictures kept.
    if (!expected || expected->width != actual.width || expected->height != actual.height) {
        return testing::AssertionFailure() << "no picture of the size for " << name;
    }
    auto background = [](const std::uint8_t* p, const RouteRule& rule) {
        // Packs red, green and blue as 0x00RRGGBB, the form `backgrounds` holds; alpha plays no
        // part.
        const std::uint32_t colour = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        return std::find(rule.backgrounds.begin(), rule.backgrounds.end(), colour) !=
               rule.backgrounds.end();
    };
    // Whether pixel (x, y) of `seen` is like pixel (ex, ey) of `other` under the rule.
    auto near = [&](const RgbaImage& seen, const RgbaImage& other, int x, int y, int ex, int ey,
                    const RouteRule& rule) {
        const std::uint8_t* a = &seen.pixels[static_cast<std::size_t>(y * seen.width + x) * 4];
        // The index uses seen.width for both pictures, which holds because their sizes were found
        // equal above.
        const std::uint8_t* e = &other.pixels[static_cast<std::size_t>(ey * seen.width + ex) * 4];
        // Under a background rule, only whether each pixel is a background colour counts, not how
        // near the colours are.
        if (!rule.backgrounds.empty()) {
            return background(a, rule) == background(e, rule);
        }
        const int tolerance = rule.tolerance;
        // Only the three colour channels are compared; alpha is left out, unlike in MatchesGolden.
        for (int channel = 0; channel < 3; ++channel) {
            if (std::abs(int(a[channel]) - int(e[channel])) > tolerance) {
                return false;
            }
        }
        return true;
    };
    struct Count {
        int pixels = 0;
        int edges = 0;
    };
    std::vector<Count> counts(rules.size());
    RgbaImage diff{actual.width, actual.height, std::vector<std::uint8_t>(actual.pixels.size(), 0)};
    int misses = 0;
    std::string first_miss;
    // Each pixel of `seen` against `other` under the last rule whose part holds it; the golden's
    // pixels are seen only under the rules that compare both ways.
    auto compare = [&](const RgbaImage& seen, const RgbaImage& other, bool golden_seen) {
        for (int y = 0; y < seen.height; ++y) {
            for (int x = 0; x < seen.width; ++x) {
                std::size_t index = 0;
                // The last rule whose part holds the pixel wins, and a pixel in no part falls to
                // rule 0. Example: with rules {whole picture, (10, 10)-(20, 20)}, pixel (15, 15)
                // takes rule 1 and (25, 15) takes rule 0.
                for (std::size_t i = 0; i < rules.size(); ++i) {
                    const RouteRule& r = rules[i];
                    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                        index = i;
                    }
                }
                const RouteRule& rule = rules[index];
                // In the reverse pass, pixels under rules that compare one way are skipped
                // entirely and add nothing to the counts.
                if (golden_seen && !rule.both_ways) {
                    continue;
                }
                // The counted pixels are the denominator of the rule's edge share. Alpha 255 in
                // the diff marks the pixels checked, so the pixels skipped stay transparent.
                ++counts[index].pixels;
                std::uint8_t* mark = &diff.pixels[static_cast<std::size_t>(y * seen.width + x) * 4];
                mark[3] = 255;
                if (near(seen, other, x, y, x, y, rule)) {
                    continue;
                }
                bool beside = false;
                // Searches the square of side 2 * reach + 1 around (x, y) in `other`, clipped to
                // the picture, and stops at the first like pixel; with reach 1 that is at most 9
                // pixels.
                for (int dy = -rule.reach; dy <= rule.reach && !beside; ++dy) {
                    for (int dx = -rule.reach; dx <= rule.reach && !beside; ++dx) {
                        const int ex = x + dx;
                        const int ey = y + dy;
                        beside = ex >= 0 && ey >= 0 && ex < seen.width && ey < seen.height &&
                                 near(seen, other, x, y, ex, ey, rule);
                    }
                }
                // A pixel that finds its like only beside it is an edge: green in the diff and
                // counted toward the share, not a miss.
                if (beside) {
                    ++counts[index].edges;
                    mark[1] = 255;
                    continue;
                }
                // A pixel with no like within reach is a miss, marked red; the first one's place
                // goes into the message.
                ++misses;
                mark[0] = 255;
                if (first_miss.empty()) {
                    first_miss = "(" + std::to_string(x) + ", " + std::to_string(y) + ")" +
                                 (golden_seen ? " of the software picture" : "");
                }
            }
        }
    };
    compare(actual, *expected, false);
    // The second pass swaps the pictures, so that a shape only the reference has is found; its
    // pixels add to the same counts, misses and diff.
    compare(*expected, actual, true);
    std::string shares;
    bool too_many_edges = false;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        // The share is edges over pixels for each rule, across both passes; e.g. 3 edges in 1000
        // pixels gives 0.003, within the default 0.005. A rule that covered no pixel has share 0.
        const double share =
            counts[i].pixels == 0 ? 0.0 : static_cast<double>(counts[i].edges) / counts[i].pixels;
        too_many_edges = too_many_edges || share > rules[i].edge_share;
        shares += " " + std::to_string(share * 100.0) + " %";
    }
    if (misses == 0 && !too_many_edges) {
        return testing::AssertionSuccess();
    }
    // PassesRouteRules is called repeatedly while waiting for a picture, so without `keep` no
    // files are written.
    if (!keep) {
        return testing::AssertionFailure() << misses << " pixels differ";
    }
    const std::filesystem::path kept =
        std::filesystem::path(QVARN_BINARY_DIR) / "golden-actual" / std::string(name);
    // The suffixes are appended to the whole path, so name "menus/open" gives
    // golden-actual/menus/open.actual.png and its two companions.
    WritePng(kept.string() + ".actual.png", actual);
    WritePng(kept.string() + ".reference.png", *expected);
    WritePng(kept.string() + ".diff.png", diff);
    return testing::AssertionFailure()
           << misses << " pixels differ (first at " << first_miss
           << "); edge shares by rule:" << shares << "; pictures kept beside " << kept;
}

}  // namespace

testing::AssertionResult MatchesGoldenOnOtherRoute(const RgbaImage& actual, std::string_view name,
                                                   const std::vector<RouteRule>& rules) {
    return CompareOnOtherRoute(actual, ReadPng(GoldenPath(name)), name, rules, true);
}

testing::AssertionResult MatchesPictureOnOtherRoute(const RgbaImage& actual,
                                                    const RgbaImage& software,
                                                    std::string_view name,
                                                    const std::vector<RouteRule>& rules) {
    return CompareOnOtherRoute(actual, software, name, rules, true);
}

bool PassesRouteRules(const RgbaImage& actual, std::string_view name,
                      const std::vector<RouteRule>& rules) {
    // AssertionResult converts to bool only explicitly; its message is dropped here.
    return static_cast<bool>(
        CompareOnOtherRoute(actual, ReadPng(GoldenPath(name)), name, rules, false));
}

// reach, backgrounds and both_ways keep their defaults.
RouteRule AreaRule(const PictureArea& area, int tolerance, double edge_share, const char* why) {
    RouteRule rule;
    rule.left = area.left;
    rule.top = area.top;
    rule.right = area.right;
    rule.bottom = area.bottom;
    rule.tolerance = tolerance;
    rule.edge_share = edge_share;
    rule.why = why;
    return rule;
}

std::vector<RouteRule> TextAreaRules(const std::vector<PictureArea>& text) {
    std::vector<RouteRule> rules;
    for (const PictureArea& area : text)
        rules.push_back(AreaRule(area, 255, 0.0,
                                 "4-bit texture alpha, edge then body, against 16-level composed "
                                 "glyphs; checked against the text's own golden"));
    return rules;
}

testing::AssertionResult TextAreasMatchGoldens(const RgbaImage& actual, std::string_view golden,
                                               const std::vector<PictureArea>& text) {
    std::string name(golden);
    // The name must hold a slash. "_gl" goes before the last one, so "menus/open" becomes
    // "menus_gl/open".
    name.insert(name.rfind('/'), "_gl");
    for (std::size_t n = 0; n < text.size(); ++n) {
        const std::string part = name + "_text_" + std::to_string(n);
        // Each area is cropped and compared within 2 with "<folder>_gl/<name>_text_<n>", e.g.
        // "menus_gl/open_text_0". The first area that fails returns, with its index added to the
        // message.
        testing::AssertionResult result = MatchesGolden(CropPicture(actual, text[n]), part, 2);
        if (!result)
            return result << " (text area " << n << ")";
    }
    return testing::AssertionSuccess();
}

}  // namespace test
