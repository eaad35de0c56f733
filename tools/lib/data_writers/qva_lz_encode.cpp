/*
 * Compresses data into the archive's LZ block in one greedy pass. At each position LongestMatch
 * walks earlier positions sharing the same four-byte hash through the head_ and previous_ chains.
 * Run then emits a copy token or a literal. Every consumed position is inserted into the chains so
 * that later matches can reach it. The rarest input byte serves as the escape that marks copy
 * tokens, and a literal equal to it is doubled. Run finally fills in the header with the input
 * size, the output size and the escape.
 */
#include "tools/lib/data_writers/qva_lz_encode.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "layer/core/archives/qva_format.h"

namespace tools {
namespace {

// Length minus 4 is stored in 13 bits, 5 in the code byte and 8 in an extra byte, which gives the
// 8195 maximum.
constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kMaxMatch = 8191 + kMinMatch;
// The stored value is distance minus one, so distances up to 2^24 fit in three bytes.
constexpr std::size_t kMaxDistance = std::size_t{1} << 24;
// The chain depth cap bounds the work per position, at the cost of sometimes missing a longer
// match deeper in the chain.
constexpr int kMaxChain = 48;
constexpr int kHashBits = 16;

std::uint8_t RarestByte(std::string_view data) {
    std::array<std::size_t, 256> counts{};
    for (const char c : data) {
        ++counts[static_cast<std::uint8_t>(c)];
    }
    std::size_t rarest = 0;
    // Ties go to the lowest byte value because only a strictly smaller count replaces rarest;
    // empty data yields 0.
    for (std::size_t b = 1; b < counts.size(); ++b) {
        if (counts[b] < counts[rarest]) {
            rarest = b;
        }
    }
    return static_cast<std::uint8_t>(rarest);
}

std::uint32_t HashAt(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    // A multiplicative hash of four bytes, keeping the top kHashBits bits as the index into head_.
    return (v * 2654435761u) >> (32 - kHashBits);
}

std::size_t DistanceBytes(std::size_t distance) {
    const std::size_t d = distance - 1;
    // For example, distance 256 gives d = 255 and one byte, while 257 needs two.
    return d < 0x100 ? 1 : d < 0x10000 ? 2 : 3;
}

// Bytes a copy token takes.
std::size_t CopyCost(std::size_t length, std::size_t distance) {
    // The escape and code byte, an extra length byte from length 36 on, and the distance bytes;
    // for example, length 40 at distance 300 costs 2 + 1 + 2 = 5.
    return 2 + (length - kMinMatch >= 32 ? 1 : 0) + DistanceBytes(distance);
}

void PutLe32(std::string& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<char>(value >> (8 * i));
    }
}

class Encoder {
  public:
    explicit Encoder(std::string_view data)
        : in_(reinterpret_cast<const std::uint8_t*>(data.data())),
          size_(data.size()),
          escape_(RarestByte(data)),
          head_(std::size_t{1} << kHashBits, -1),
          previous_(data.size(), -1) {}

    std::string Run() {
        out_.assign(layer::kQvaLzHeaderSize, '\0');
        std::size_t at = 0;
        while (at < size_) {
            std::size_t distance = 0;
            const std::size_t length = LongestMatch(at, &distance);
            // A copy is used only when its token is shorter than the bytes it covers; for example,
            // a 4-byte match at distance 300 costs 4 and falls back to literals.
            if (length >= kMinMatch && CopyCost(length, distance) < length) {
                EmitCopy(length, distance);
                for (std::size_t i = 0; i < length; ++i) {
                    Insert(at + i);
                }
                at += length;
            } else {
                EmitLiteral(in_[at]);
                Insert(at);
                ++at;
            }
        }
        // The header is filled last because the output size is only known now: bytes 0-3 hold the
        // input size, 4-7 the total output size including the header, and byte 8 the escape.
        PutLe32(out_, 0, static_cast<std::uint32_t>(size_));
        PutLe32(out_, 4, static_cast<std::uint32_t>(out_.size()));
        out_[8] = static_cast<char>(escape_);
        return std::move(out_);
    }

  private:
    void Insert(std::size_t at) {
        // The last three positions have fewer than four bytes to hash, so they never enter a chain
        // and can never start a match.
        if (at + kMinMatch > size_) {
            return;
        }
        const std::uint32_t hash = HashAt(in_ + at);
        previous_[at] = head_[hash];
        head_[hash] = static_cast<std::int64_t>(at);
    }

    std::size_t LongestMatch(std::size_t at, std::size_t* distance) const {
        if (at + kMinMatch > size_) {
            return 0;
        }
        const std::size_t limit = std::min(kMaxMatch, size_ - at);
        std::size_t best = 0;
        std::int64_t candidate = head_[HashAt(in_ + at)];
        for (int depth = 0; candidate >= 0 && depth < kMaxChain; ++depth) {
            const auto from = static_cast<std::size_t>(candidate);
            // Chains run from newest to oldest, so once one candidate is too far away all later
            // ones are too.
            if (at - from > kMaxDistance) {
                break;
            }
            std::size_t length = 0;
            // The source may run into the current position, since both sides read the input; this
            // lets short repeats cover long runs.
            while (length < limit && in_[from + length] == in_[at + length]) {
                ++length;
            }
            if (length > best) {
                best = length;
                *distance = at - from;
                if (length == limit) {
                    break;
                }
            }
            // previous_ links this candidate to the next older position with the same hash, or -1
            // at the end of the chain.
            candidate = previous_[from];
        }
        return best;
    }

    void EmitLiteral(std::uint8_t byte) {
        if (byte == escape_) {
            // A literal equal to the escape is written twice, so E E decodes to that byte.
            out_.push_back(static_cast<char>(escape_));
        }
        out_.push_back(static_cast<char>(byte));
    }

    // The code byte: length bits 3-7, bit 2 when a further length byte follows, the distance
    // field's size in bits 0-1; it skips the escape's value so that it never reads as E E.
    void EmitCopy(std::size_t length, std::size_t distance) {
        const std::size_t extra = length - kMinMatch;
        const std::size_t distance_bytes = DistanceBytes(distance);
        const unsigned code = static_cast<unsigned>(((extra & 31) << 3) | (extra >= 32 ? 4 : 0) |
                                                    (distance_bytes - 1));
        out_.push_back(static_cast<char>(escape_));
        // Codes at or above the escape move up by one; for example, with escape 0x05, length 5 at
        // distance 300 gives code 9, which is written as 10.
        out_.push_back(static_cast<char>(code < escape_ ? code : code + 1));
        if (extra >= 32) {
            out_.push_back(static_cast<char>(extra >> 5));
        }
        // The distance minus one is written little-endian in the number of bytes the code
        // announced.
        const std::size_t d = distance - 1;
        for (std::size_t i = 0; i < distance_bytes; ++i) {
            out_.push_back(static_cast<char>(d >> (8 * i)));
        }
    }

    const std::uint8_t* in_;
    std::size_t size_;
    std::uint8_t escape_;
    // head_ holds the newest position for each hash and previous_ the older position with the same
    // hash, with -1 meaning none.
    std::vector<std::int64_t> head_;
    std::vector<std::int64_t> previous_;
    std::string out_;
};

}  // namespace

std::string EncodeQvaLz(std::string_view data) {
    return Encoder(data).Run();
}

}  // namespace tools
