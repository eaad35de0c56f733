/*
 * Scrambles the body of a data file in place by XOR with key bits from a private linear
 * congruential generator, in up to three passes of strides 1, 2 and 5, each seeded by one seed
 * byte. Sealing sums the plain body into a check byte, scrambles it unless all seeds are 0, then
 * writes the filler, the seeds and the checks into the header at the positions a DataFileFrame
 * names. Opening copies the file, reads those bytes back and runs the same passes. The passes are
 * XORs, so they commute and undo themselves, and one routine serves both ways.
 */
#include "game/core/data_files/data_file_scrambler.h"

#include <algorithm>

namespace game {
namespace {

// The scrambler's own linear congruential generator; nothing else draws from it, so a file
// descrambles the same whatever else the program did before.
constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;

// Each draw advances the 32-bit state, wrapping modulo 2^32, and returns bits 16 to 30 of the new
// state, so a value from 0 to 32767.
class ScramblerRandom {
  public:
    explicit ScramblerRandom(std::uint32_t seed) : state_(seed) {}
    int Draw() {
        state_ = state_ * kMultiplier + kIncrement;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    std::uint32_t State() const { return state_; }

  private:
    std::uint32_t state_;
};

// One pass: every visited byte takes (draw >> 12), the three top bits of the draw. Four
// consecutive generator states step four draws at a time, giving the same sequence without
// waiting on each multiply.
void XorPass(std::span<std::uint8_t> data, std::size_t start, std::size_t end, std::size_t stride,
             std::uint32_t seed) {
    // Two steps map s to M*M*s + (M*I + I); doing that pair twice gives the four-step multiplier
    // and increment, all wrapping like one step.
    constexpr std::uint32_t kMultiplier2 = kMultiplier * kMultiplier;
    constexpr std::uint32_t kIncrement2 = kMultiplier * kIncrement + kIncrement;
    constexpr std::uint32_t kMultiplier4 = kMultiplier2 * kMultiplier2;
    constexpr std::uint32_t kIncrement4 = kMultiplier2 * kIncrement2 + kIncrement2;
    // Lanes start on the first four states after the seed, the keys for the 1st to 4th visited
    // bytes; each lane then jumps four states at a time.
    std::array<std::uint32_t, 4> lanes{};
    std::uint32_t state = seed;
    for (auto& lane : lanes) {
        state = state * kMultiplier + kIncrement;
        lane = state;
    }
    // Bits 28 to 30 of a state are bits 12 to 14 of its draw, so this equals draw >> 12.
    auto key = [](std::uint32_t lane) { return static_cast<std::uint8_t>((lane >> 28) & 7); };
    std::size_t i = start;
    // Testing i < end first keeps end - i from wrapping. The body runs only while four positions
    // remain: with start 0, end 7 and stride 2 it XORs bytes 0, 2, 4 and 6.
    for (; i < end && end - i > 3 * stride; i += 4 * stride) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            data[i + lane * stride] ^= key(lanes[lane]);
            lanes[lane] = lanes[lane] * kMultiplier4 + kIncrement4;
        }
    }
    // Fewer than four positions remain here, so lane stays below 3. With end 6 and stride 2, bytes
    // 0, 2 and 4 take lanes 0 to 2.
    for (std::size_t lane = 0; i < end; i += stride, ++lane)
        data[i] ^= key(lanes[lane]);
}

// An 8-bit sum that wraps; an empty range sums to 0.
std::uint8_t SumOf(std::span<const std::uint8_t> data, std::size_t start, std::size_t end) {
    std::uint8_t sum = 0;
    for (std::size_t i = start; i < end; ++i)
        sum = static_cast<std::uint8_t>(sum + data[i]);
    return sum;
}

// One stride per pass; seeds past the third are ignored.
constexpr std::array<std::size_t, 3> kPassStrides{1, 2, 5};

}  // namespace

bool DescrambleDataFile(std::span<std::uint8_t> data, std::size_t start, std::size_t end,
                        std::span<const std::uint8_t> seeds, CheckMode checkMode,
                        CheckBytes& checks) {
    end = std::min(end, data.size());
    // An empty seed span skips this return and runs no pass, so only the sum step applies.
    // All-zero seeds return true without storing or verifying.
    if (!seeds.empty() && std::all_of(seeds.begin(), seeds.end(), [](auto s) { return s == 0; }))
        return true;
    // Summed over the plain bytes before scrambling; kVerify sums after descrambling, so both sums
    // cover plain bytes.
    if (checkMode == CheckMode::kStore)
        checks[0] = SumOf(data, start, end);
    for (std::size_t pass = 0; pass < seeds.size() && pass < kPassStrides.size(); ++pass)
        XorPass(data, start, end, kPassStrides[pass], seeds[pass]);
    return checkMode != CheckMode::kVerify || SumOf(data, start, end) == checks[0];
}

ScrambleSeeds ReadFrameSeeds(std::span<const std::uint8_t> file, const DataFileFrame& frame) {
    ScrambleSeeds seeds{};
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const auto position = static_cast<std::size_t>(frame.seedPositions[i]);
        // A position past the file, including a negative one cast to a huge size, reads as 0.
        seeds[i] = position < file.size() ? file[position] : 0;
    }
    return seeds;
}

CheckBytes ReadFrameChecks(std::span<const std::uint8_t> file, const DataFileFrame& frame) {
    CheckBytes checks{};
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const auto position = static_cast<std::size_t>(frame.checkPositions[i]);
        checks[i] = position < file.size() ? file[position] : 0;
    }
    return checks;
}

bool HasSeeds(const ScrambleSeeds& seeds) {
    return seeds[0] != 0 || seeds[1] != 0 || seeds[2] != 0;
}

// The seeds come only from the given time, so the same time gives the same header.
ScrambleHeader ChooseScrambleHeader(std::uint32_t timeSeconds) {
    ScramblerRandom random(timeSeconds);
    ScrambleHeader header{};
    auto draw_seeds = [&] {
        for (auto& seed : header.seeds)
            seed = static_cast<std::uint8_t>((random.Draw() >> 4) & 0xFF);
    };
    draw_seeds();
    // A second all-zero result is kept, and the body is then stored plain.
    if (!HasSeeds(header.seeds))
        draw_seeds();
    header.generatorState = random.State();
    return header;
}

void SealDataFile(std::vector<std::uint8_t>& file, const DataFileFrame& frame,
                  const ScrambleSeeds& seeds, std::span<const std::uint8_t> filler) {
    const auto header_length = static_cast<std::size_t>(frame.headerLength);
    // A file shorter than the header is padded with zeros, so the body is empty.
    if (file.size() < header_length)
        file.resize(header_length);
    CheckBytes checks{};
    // Only checks[0] gets a value; checks 1 and 2 are written as 0.
    DescrambleDataFile(file, header_length, file.size(), seeds, CheckMode::kStore, checks);
    // The whole header is overwritten, and the seed and check bytes then replace the filler at
    // their positions.
    for (std::size_t i = 0; i < header_length; ++i)
        file[i] = i < filler.size() ? filler[i] : 0;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        file[static_cast<std::size_t>(frame.seedPositions[i])] = seeds[i];
        file[static_cast<std::size_t>(frame.checkPositions[i])] = checks[i];
    }
}

void SealDataFile(std::vector<std::uint8_t>& file, const DataFileFrame& frame,
                  const ScrambleHeader& header) {
    const auto header_length = static_cast<std::size_t>(frame.headerLength);
    // 0 when the file is shorter than the header.
    const std::size_t body_length = std::max(file.size(), header_length) - header_length;
    // The last pass leaves the generator seeded with seed 3 and advanced once per byte it
    // visited; the filler draws go on from there.
    ScramblerRandom random(header.generatorState);
    if (HasSeeds(header.seeds)) {
        random = ScramblerRandom(header.seeds[2]);
        const std::size_t last_stride = kPassStrides.back();
        // The stride-5 pass visits ceil(body / 5) bytes, one draw each: a 12-byte body gives 3
        // draws, for bytes 0, 5 and 10.
        for (std::size_t visited = (body_length + last_stride - 1) / last_stride; visited > 0;
             --visited)
            random.Draw();
    }
    std::vector<std::uint8_t> filler(header_length);
    // Bits 8 to 15 of each draw.
    for (auto& byte : filler)
        byte = static_cast<std::uint8_t>((random.Draw() >> 8) & 0xFF);
    SealDataFile(file, frame, header.seeds, filler);
}

OpenedDataFile OpenDataFile(std::span<const std::uint8_t> file, const DataFileFrame& frame) {
    // Seeds and checks come from the raw header; descrambling starts at headerLength, so the
    // header stays as read.
    OpenedDataFile opened{std::vector<std::uint8_t>(file.begin(), file.end()),
                          ReadFrameSeeds(file, frame), ReadFrameChecks(file, frame)};
    DescrambleDataFile(opened.image, static_cast<std::size_t>(frame.headerLength),
                       opened.image.size(), opened.seeds, CheckMode::kNone, opened.checks);
    return opened;
}

bool DataFileBodyIntact(std::span<const std::uint8_t> image, const DataFileFrame& frame,
                        const OpenedDataFile& opened, std::size_t end) {
    // end is clipped to the image, so a larger end sums the whole body.
    return !HasSeeds(opened.seeds) || SumOf(image, static_cast<std::size_t>(frame.headerLength),
                                            std::min(end, image.size())) == opened.checks[0];
}

}  // namespace game
