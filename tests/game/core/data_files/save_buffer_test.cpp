/*
 * Tests SaveBuffer both as a writer that grows its own block and as a reader over a given block.
 * Bytes, 32-bit ints and strings written one way are read back the other way. A read that fails
 * sets readPastEnd, and once set that flag makes every later read fail. set_version chooses how
 * wide a string's length prefix is, so writer and reader must be given the same version.
 */
#include "game/core/data_files/save_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace game {
namespace {

TEST(SaveBuffer, WritesGrowTheBlockAndReadBack) {
    SaveBuffer writer;
    writer.WriteByte(7);
    writer.WriteInt(-5);
    writer.WriteString("\x95\x5C");
    // The total is 1 for the byte, 4 for the int and 7 for the two-character string, so a string
    // costs one byte more than its length prefix plus its characters.
    EXPECT_EQ(writer.end(), 1u + 4u + 4u + 3u);
    EXPECT_EQ(writer.lastLength(), 1u);

    SaveBuffer reader(writer.block());
    std::uint8_t byte = 0;
    std::int32_t number = 0;
    std::string text;
    ASSERT_TRUE(reader.ReadByte(byte));
    ASSERT_TRUE(reader.ReadInt(number));
    ASSERT_TRUE(reader.ReadString(text));
    EXPECT_EQ(byte, 7);
    EXPECT_EQ(number, -5);
    EXPECT_EQ(text, "\x95\x5C");
    EXPECT_FALSE(reader.readPastEnd());
}

TEST(SaveBuffer, ReadingPastTheEndIsStickyAndMovesNothing) {
    SaveBuffer reader(std::vector<std::uint8_t>{1, 2, 3, 4, 5});
    std::int32_t number = 0;
    std::uint8_t byte = 0;
    ASSERT_TRUE(reader.ReadInt(number));
    // Five bytes hold one int, read from bytes 0 to 3; the second int needs four more bytes but
    // only one is left, so it fails and the position stays at 4.
    EXPECT_FALSE(reader.ReadInt(number));
    EXPECT_TRUE(reader.readPastEnd());
    EXPECT_FALSE(reader.ReadByte(byte));  // the byte is there, but the flag stays
    EXPECT_EQ(reader.position(), 4u);
}

TEST(SaveBuffer, OlderSavesUseSixteenBitStringLengths) {
    for (std::uint16_t version : {110, 111}) {
        SaveBuffer writer;
        writer.set_version(version);
        writer.WriteString("abc");
        // Below version 111 the prefix is two bytes, so "abc" takes 2 + 3 + 1 = 6 bytes; from 111
        // on it takes 4 + 3 + 1 = 8.
        EXPECT_EQ(writer.end(), version < 111 ? 6u : 8u);
        SaveBuffer reader(writer.block());
        reader.set_version(version);
        std::string text;
        ASSERT_TRUE(reader.ReadString(text));
        EXPECT_EQ(text, "abc");
    }
}

TEST(SaveBuffer, BadLengthsAndCountsSetTheFlag) {
    // Four 0xFF bytes read as a 32-bit length give -1, which is refused.
    SaveBuffer negative(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF});
    std::string text;
    EXPECT_FALSE(negative.ReadString(text));
    EXPECT_TRUE(negative.readPastEnd());

    // In older saves the 16-bit length is signed too: 0x8000 is negative, not 32768.
    std::vector<std::uint8_t> old_block(0x8002);
    // The block is 0x8002 bytes long, so a length of 32768 would fit; the refusal comes only from
    // the sign.
    old_block[1] = 0x80;
    SaveBuffer old_negative(old_block);
    old_negative.set_version(110);
    EXPECT_FALSE(old_negative.ReadString(text));
    EXPECT_TRUE(old_negative.readPastEnd());

    SaveBuffer counts(std::vector<std::uint8_t>(8));
    // CountFits(2, 4) asks for 8 bytes, which the block has; 3 × 4 = 12 does not fit and sets the
    // same flag as a failed read.
    EXPECT_TRUE(counts.CountFits(2, 4));
    EXPECT_FALSE(counts.CountFits(3, 4));
    EXPECT_TRUE(counts.readPastEnd());
}

}  // namespace
}  // namespace game
