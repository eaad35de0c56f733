/*
 * Expands BMP run-length codes into one index byte per pixel. RleWriter keeps the current column
 * and row and refuses any write outside the target's rows or pitch. DecodeBmpRle walks the
 * two-byte codes and feeds pixels, line ends and moves to the writer, failing as soon as a write
 * or a read would go out of range.
 */
#include "layer/media/image_files/bmp_rle.h"

namespace layer {

namespace {

class RleWriter {
  public:
    explicit RleWriter(const RleTarget& target) : target_(target) {}

    bool Put(std::uint8_t value) {
        // The position is checked before every write in the order the codes give rows, and flipped
        // to image order only for bottom-up targets: with height 4, code row 0 lands in image row
        // 3.
        if (row_ >= target_.height || column_ >= target_.pitch) {
            return false;
        }
        const std::int64_t image_row = target_.bottom_up ? target_.height - 1 - row_ : row_;
        target_.pixels[image_row * target_.pitch + column_] = value;
        ++column_;
        return true;
    }
    void EndLine() {
        column_ = 0;
        ++row_;
    }
    // Delta moves are not checked here; a move past the edge fails at the next Put.
    void Move(int right, int down) {
        column_ += right;
        row_ += down;
    }

  private:
    // The writer holds a reference, so the target must outlive it.
    const RleTarget& target_;
    std::int64_t column_ = 0;
    std::int64_t row_ = 0;
};

// Even indexes take the high nibble: 0x3C gives 3, then C.
std::uint8_t Nibble(std::uint8_t byte, int index) {
    return index % 2 == 0 ? byte >> 4 : byte & 0xF;
}

}  // namespace

bool DecodeBmpRle(const std::uint8_t* data, std::size_t size, bool four_bit,
                  const RleTarget& target) {
    RleWriter writer(target);
    std::size_t at = 0;
    // Every code is a count byte followed by a value byte.
    while (at + 2 <= size) {
        const int count = data[at];
        const std::uint8_t value = data[at + 1];
        at += 2;
        // Encoded run of `count` pixels. In RLE4 the value's two nibbles alternate, so count 5
        // with value 0x12 gives 1 2 1 2 1.
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                if (!writer.Put(four_bit ? Nibble(value, i) : value)) {
                    return false;
                }
            }
        } else if (value == 0) {
            writer.EndLine();
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (at + 2 > size) {
                return false;
            }
            writer.Move(data[at], data[at + 1]);
            at += 2;
        } else {
            // Absolute run of `value` pixels, padded so that the next code starts at an even
            // offset. In RLE8, 3 pixels take 3 + 1 bytes; in RLE4, 5 pixels need 3 bytes, padded
            // to 4.
            const std::size_t bytes = four_bit ? (value + 1u) / 2 : value;
            if (at + bytes > size) {
                return false;
            }
            for (int i = 0; i < value; ++i) {
                const std::uint8_t pixel = four_bit ? Nibble(data[at + i / 2], i) : data[at + i];
                if (!writer.Put(pixel)) {
                    return false;
                }
            }
            at += bytes + bytes % 2;
        }
    }
    // The data ended before the end code.
    return false;
}

}  // namespace layer
