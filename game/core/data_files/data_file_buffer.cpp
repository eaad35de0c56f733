/*
 * Implements a cursor over a data file image whose numbers are stored low byte first. Each read
 * checks its size through Has or CountFits before touching the image; these set the damaged flag
 * on the first overrun, so every later read returns 0, an empty text or false without moving the
 * position. Writes go through WriteRoom, which grows the vector as needed and cannot fail.
 * WriteDataString writes the same length-then-bytes form that ReadDataString reads.
 * AttachDataFileImage resets the position and the damage flag so one cursor can be reused for
 * another image.
 */
#include "game/core/data_files/data_file_buffer.h"

#include <cstring>
#include <utility>

namespace game {

DataFileBuffer::DataFileBuffer(std::vector<std::uint8_t> image) : data_(std::move(image)) {}

// The damage flag is cleared along with the position, so a failure in the previous image does not
// carry into this one.
void DataFileBuffer::AttachDataFileImage(std::vector<std::uint8_t> image) {
    data_ = std::move(image);
    position_ = 0;
    damaged_ = false;
}

// The flag is never cleared here: once set, even Has(0) is false.
bool DataFileBuffer::Has(std::size_t n) {
    if (damaged_)
        return false;
    if (n > remaining()) {
        damaged_ = true;
        return false;
    }
    return true;
}

std::uint8_t DataFileBuffer::ReadDataByte() {
    if (!Has(1))
        return 0;
    return data_[position_++];
}

// Low byte first, so the bytes 0x34 0x12 read as 0x1234.
std::uint16_t DataFileBuffer::ReadDataShort() {
    if (!Has(2))
        return 0;
    const std::uint16_t value =
        static_cast<std::uint16_t>(data_[position_] | data_[position_ + 1] << 8);
    position_ += 2;
    return value;
}

// The loop starts at the highest byte, so the bytes 01 02 03 04 give 0x04030201.
std::int32_t DataFileBuffer::ReadDataInt() {
    if (!Has(4))
        return 0;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | data_[position_ + i];
    position_ += 4;
    return static_cast<std::int32_t>(value);
}

bool DataFileBuffer::ReadDataBytes(void* out, std::size_t n) {
    if (!Has(n))
        return false;
    if (n > 0)
        std::memcpy(out, data_.data() + position_, n);
    position_ += n;
    return true;
}

std::string DataFileBuffer::ReadDataString() {
    const std::int32_t length = ReadDataInt();
    // A zero length returns an empty text without marking damage. A negative length is damage. If
    // the length read itself failed, ReadDataInt returned 0 and the flag is already set.
    if (length < 0)
        damaged_ = true;
    if (length <= 0 || !Has(static_cast<std::size_t>(length)))
        return {};
    const char* start = reinterpret_cast<const char*>(data_.data() + position_);
    position_ += static_cast<std::size_t>(length);
    // The whole stored length is consumed even when a NUL comes early, so a stored length of 5
    // over "ab\0cd" returns "ab" and leaves the cursor after the 'd'.
    const void* terminator = std::memchr(start, 0, static_cast<std::size_t>(length));
    const std::size_t text_length =
        terminator != nullptr
            ? static_cast<std::size_t>(static_cast<const char*>(terminator) - start)
            : static_cast<std::size_t>(length);
    return std::string(start, text_length);
}

bool DataFileBuffer::CountFits(std::int64_t count, std::size_t item_size) {
    if (damaged_)
        return false;
    // The product is taken in 64 bits. For example, a count of 3 items of 4 bytes with 10 bytes
    // left needs 12 bytes, so the image is marked damaged.
    if (count < 0 || static_cast<std::uint64_t>(count) * item_size > remaining()) {
        damaged_ = true;
        return false;
    }
    return true;
}

// A failed read of the count itself also yields 0, because CountFits refuses once the image is
// damaged.
std::int32_t DataFileBuffer::ReadDataCount(std::size_t item_size) {
    const std::int32_t count = ReadDataInt();
    return CountFits(count, item_size) ? count : 0;
}

bool DataFileBuffer::SkipDataBytes(std::size_t n) {
    if (!Has(n))
        return false;
    position_ += n;
    return true;
}

bool DataFileBuffer::SeekData(std::int64_t position) {
    if (damaged_)
        return false;
    // An offset equal to the size is allowed; it leaves the cursor at the end with nothing
    // remaining.
    if (position < 0 || static_cast<std::uint64_t>(position) > data_.size()) {
        damaged_ = true;
        return false;
    }
    position_ = static_cast<std::size_t>(position);
    return true;
}

// A write inside the image overwrites bytes in place, and only the part past the end grows the
// vector. At position 2 in a 4-byte image, writing 4 bytes resizes it to 6.
std::uint8_t* DataFileBuffer::WriteRoom(std::size_t n) {
    if (position_ + n > data_.size())
        data_.resize(position_ + n);
    std::uint8_t* room = data_.data() + position_;
    position_ += n;
    return room;
}

void DataFileBuffer::WriteDataByte(std::uint8_t value) {
    *WriteRoom(1) = value;
}

void DataFileBuffer::WriteDataShort(std::uint16_t value) {
    std::uint8_t* room = WriteRoom(2);
    room[0] = static_cast<std::uint8_t>(value);
    room[1] = static_cast<std::uint8_t>(value >> 8);
}

void DataFileBuffer::WriteDataInt(std::int32_t value) {
    std::uint8_t* room = WriteRoom(4);
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        room[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void DataFileBuffer::WriteDataBytes(const void* bytes, std::size_t n) {
    if (n > 0)
        std::memcpy(WriteRoom(n), bytes, n);
}

// "ab" is stored as the length 3 followed by 'a', 'b' and a NUL, 7 bytes in all.
void DataFileBuffer::WriteDataString(std::string_view text) {
    WriteDataInt(static_cast<std::int32_t>(text.size() + 1));
    WriteDataBytes(text.data(), text.size());
    WriteDataByte(0);
}

}  // namespace game
