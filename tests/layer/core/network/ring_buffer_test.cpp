/*
 * Tests the ring buffer that holds network data: appending, reading with and without peek, growing
 * in place, and a failed growth. The fixture frees the ring after each test. Take reads n bytes
 * and expects success. The tests fix grown capacity at the bytes held plus the bytes needed plus
 * 1000. Appending 1000 bytes to an empty ring gives 2000, and 3 held plus 2000 asks for 3003.
 */
#include "layer/core/network/ring_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "layer/core/memory/tracked_memory.h"
#include "tests/layer/core/log_capture.h"
#include "tests/support/sjis.h"

namespace {

class RingBufferTest : public test::LogCapture {
  protected:
    void TearDown() override {
        layer::FreeRingBuffer(&ring_);
        LogCapture::TearDown();
    }

    // A nonzero peek copies the bytes out but leaves read and held unchanged, as the first test
    // checks.
    std::string Take(int n, int peek = 0) {
        std::string bytes(static_cast<std::size_t>(n), '\0');
        EXPECT_EQ(layer::ReadRingBuffer(&ring_, n, bytes.data(), peek), 0);
        return bytes;
    }

    layer::RingBuffer ring_;
};

// 1000 bytes in a ring of 2000, 900 of them taken: the next 1500 fill the last 1000 bytes
// and wrap 500 to the start.
TEST_F(RingBufferTest, AppendAndReadWrapAtTheEnd) {
    const std::string first(1000, 'a');
    const std::string second = std::string(1000, 'b') + std::string(500, 'c');
    ASSERT_EQ(layer::AppendRingBuffer(&ring_, first.data(), 1000), 0);
    EXPECT_EQ(ring_.capacity, 2000);
    EXPECT_EQ(Take(900), std::string(900, 'a'));
    ASSERT_EQ(layer::AppendRingBuffer(&ring_, second.data(), 1500), 0);
    EXPECT_EQ(ring_.capacity, 2000);
    EXPECT_EQ(ring_.read, 900);
    EXPECT_EQ(ring_.write, 500);
    EXPECT_EQ(ring_.held, 1600);
    // The peek returns the 100 remaining 'a' bytes, then second, crossing the wrap from the end of
    // the ring back to the start.
    EXPECT_EQ(Take(1600, 1), std::string(100, 'a') + second);
    EXPECT_EQ(ring_.held, 1600);
    std::string more(1601, '\0');
    // Asking for more bytes than are held fails and takes nothing.
    EXPECT_EQ(layer::ReadRingBuffer(&ring_, 1601, more.data(), 0), -1);
    EXPECT_EQ(Take(1600), std::string(100, 'a') + second);
    EXPECT_EQ(ring_.held, 0);
    EXPECT_EQ(ring_.read, ring_.write);
}

TEST_F(RingBufferTest, GrowingUnwrapsTheHeldBytesAtTheStart) {
    const std::string first(1000, 'a');
    const std::string second(1500, 'b');
    layer::AppendRingBuffer(&ring_, first.data(), 1000);
    Take(900);
    layer::AppendRingBuffer(&ring_, second.data(), 1500);
    // 1600 held plus 400 is exactly 2000, so the ring is left alone. 401 needs 2001, so capacity
    // becomes 3001. The held bytes are then copied to start at 0 in one piece, with write at 1600.
    ASSERT_EQ(layer::GrowRingBuffer(&ring_, 400), 0);
    EXPECT_EQ(ring_.capacity, 2000);
    ASSERT_EQ(layer::GrowRingBuffer(&ring_, 401), 0);
    EXPECT_EQ(ring_.capacity, 3001);
    EXPECT_EQ(ring_.read, 0);
    EXPECT_EQ(ring_.write, 1600);
    EXPECT_EQ(Take(1600), std::string(100, 'a') + second);
}

TEST_F(RingBufferTest, NothingToAppendLeavesTheRingAlone) {
    // An empty append succeeds and a negative length is refused, and neither of them allocates a
    // buffer.
    EXPECT_EQ(layer::AppendRingBuffer(&ring_, "", 0), 0);
    EXPECT_EQ(layer::AppendRingBuffer(&ring_, "", -1), -1);
    EXPECT_EQ(ring_.buffer, nullptr);
    EXPECT_EQ(ring_.held, 0);
    char byte = 0;
    EXPECT_EQ(layer::ReadRingBuffer(&ring_, 0, &byte, 0), 0);
    EXPECT_EQ(layer::ReadRingBuffer(&ring_, 1, &byte, 0), -1);
}

TEST_F(RingBufferTest, FailedGrowthEmptiesTheRingWithItsLines) {
    layer::AppendRingBuffer(&ring_, "abc", 3);
    const std::string more(2000, 'd');
    // When growth fails the whole ring is emptied: buffer null, held 0 and capacity 0, so the 3
    // bytes already held are lost as well.
    layer::FailNextTrackedAllocation();
    EXPECT_EQ(layer::AppendRingBuffer(&ring_, more.data(), 2000), -1);
    EXPECT_EQ(ring_.buffer, nullptr);
    EXPECT_EQ(ring_.held, 0);
    EXPECT_EQ(ring_.capacity, 0);
    const std::string log = ReadLog();
    EXPECT_NE(log.find(test::Sjis(
                  u8"リングバッファの再確保に失敗しました(確保しようとしたサイズ 3003 byte)\r\n")),
              std::string::npos);
    EXPECT_NE(log.find(test::Sjis(
                  u8"リングバッファへのデータの追加に失敗しました(追加する長さ 2000 byte)\r\n")),
              std::string::npos);
}

}  // namespace
