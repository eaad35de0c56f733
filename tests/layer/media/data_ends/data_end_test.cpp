// Where a file's data ends, for the readers of movies and sounds: zeros inside a container's
// units are data, zeros and junk after its last unit are not, the units are followed where a
// stated size disagrees with them, and the search costs a few blocks of reading whatever
// follows the data.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "layer/core/files/file_operation_table.h"
#include "layer/media/zero_padding.h"
#include "platform/files/game_path.h"
#include "tests/support/temp_tree.h"
#include "tools/lib/media_writers/movie_clip_writer.h"

namespace {

using tools::MovieClipKind;

constexpr std::int64_t kKiB = 1024;

std::string Bytes(std::int64_t size, char byte) {
    return std::string(static_cast<std::size_t>(size), byte);
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string Be32(std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    return std::string(bytes, 4);
}

std::string Le32(std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                           static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    return std::string(bytes, 4);
}

std::string Box(const char* type, const std::string& content) {
    return Be32(static_cast<std::uint32_t>(content.size() + 8)) + type + content;
}

std::string Chunk(const char* id, const std::string& content) {
    return id + Le32(static_cast<std::uint32_t>(content.size())) + content;
}

// A clip of 4 seconds, 128 pixels wide.
std::string Clip(MovieClipKind kind, bool index_first = false) {
    tools::MovieClipOptions options;
    options.kind = kind;
    options.frame_count = 100;
    options.width = 128;
    options.index_first = index_first;
    return Text(tools::WriteMovieClip(options));
}

class DataEnd : public testing::Test {
  protected:
    // The data end of the bytes as a file, read through the plain file set.
    std::int64_t Of(const std::string& bytes) {
        const auto path = tree_.write("file", bytes);
        const layer::FileOperationTable& files = layer::PlainFileOperations();
        const layer::FileHandle file =
            files.open(platform::DiskPathToGamePath(path.string()).c_str(), 0, 0, 0);
        const std::int64_t end = layer::FindFileDataEnd(files, file);
        files.close(file);
        return end;
    }

  private:
    test::TempTree tree_;
};

// A file of no known container ends where the zeros that end it begin, wherever a run of zeros
// inside it lies.
TEST_F(DataEnd, ZerosInsideAFileOfNoKnownContainerAreNoEndOfIt) {
    const std::string data = Bytes(16 * kKiB, 'D');
    EXPECT_EQ(Of(data + Bytes(128 * kKiB, 0) + data + Bytes(256 * kKiB, 0)), 160 * kKiB);
    EXPECT_EQ(Of(data + Bytes(900 * kKiB, 0) + data + Bytes(300 * kKiB, 0)), 932 * kKiB);
    EXPECT_EQ(Of(data + Bytes(40 * kKiB, 0)), 56 * kKiB) << "too few zeros to be padding";
}

// A QuickTime movie's data ends with its last box, zeros inside the box or not; zeros or junk
// after it are no part of it.
TEST_F(DataEnd, AQuickTimeMoviesDataEndsWithItsLastBox) {
    const std::string movie = Box("ftyp", "qt  ") + Box("moov", Bytes(600, 'M')) +
                              Box("mdat", Bytes(40 * kKiB, 'P') + Bytes(160 * kKiB, 0));
    const auto size = static_cast<std::int64_t>(movie.size());
    EXPECT_EQ(Of(movie), size);
    EXPECT_EQ(Of(movie + Bytes(1024 * kKiB, 0)), size);
    EXPECT_EQ(Of(movie + tools::MovieNoise(1024 * kKiB)), size);
}

// The writer's fragmented MP4 with two event message boxes before each fragment.
std::string WithEventMessages(const std::string& movie) {
    std::string marked;
    for (std::size_t at = 0; at + 8 <= movie.size();) {
        const std::size_t length = static_cast<std::uint8_t>(movie[at]) << 24 |
                                   static_cast<std::uint8_t>(movie[at + 1]) << 16 |
                                   static_cast<std::uint8_t>(movie[at + 2]) << 8 |
                                   static_cast<std::uint8_t>(movie[at + 3]);
        if (movie.compare(at + 4, 4, "moof") == 0) {
            marked += Box("emsg", Bytes(40, 'e')) + Box("emsg", Bytes(60, 'f'));
        }
        marked += movie.substr(at, length);
        at += length;
    }
    return marked;
}

// Top-level boxes are walked by their size whatever their type: boxes of types a movie seldom
// holds at its top, one after the other, count where more boxes or the file's end follow them.
TEST_F(DataEnd, QuickTimeBoxesOfAnyTypeAreWalkedByTheirSize) {
    tools::MovieClipOptions options;
    options.kind = MovieClipKind::kMp4H264;
    options.fragments = tools::Mp4Fragments::kCountedFromTheirIndex;
    const std::string marked = WithEventMessages(Text(tools::WriteMovieClip(options)));
    ASSERT_NE(marked.find("emsg"), std::string::npos);
    const auto size = static_cast<std::int64_t>(marked.size());
    EXPECT_EQ(Of(marked), size);
    EXPECT_EQ(Of(marked + Bytes(1024 * kKiB, 0)), size);

    const std::string unlisted = Box("ftyp", "isom") + Box("Xtr1", Bytes(64, 'x')) +
                                 Box("Xtr2", Bytes(64, 'y')) + Box("moov", Bytes(900, 'M')) +
                                 Box("mdat", Bytes(400 * kKiB, 'P'));
    EXPECT_EQ(Of(unlisted), static_cast<std::int64_t>(unlisted.size()));
}

// Two Flash video files joined, the script tag of the first stating its own size, which falls
// where the second's tags begin: the tags are followed past it.
TEST_F(DataEnd, FlashVideoTagsPastAStaleStatedSizeAreData) {
    const std::string first = Clip(MovieClipKind::kFlv);
    ASSERT_NE(first.find("filesize"), std::string::npos);
    const std::string joined = first + Clip(MovieClipKind::kFlv).substr(13);
    EXPECT_EQ(Of(first), static_cast<std::int64_t>(first.size()));
    EXPECT_EQ(Of(joined), static_cast<std::int64_t>(joined.size()));
    EXPECT_EQ(Of(joined + Bytes(1024 * kKiB, 0)), static_cast<std::int64_t>(joined.size()));
}

// Zeros that end a RIFF's last chunk, whose header reaches the RIFF's end, are data (a whole
// chunk of silence or of a black picture, its writer on a pipe or not); zeros past the reach of
// every header are a download's unfilled part.
TEST_F(DataEnd, ZerosEndAnAviWhereNoChunkReachesOverThem) {
    const std::string head = Chunk("LIST", "hdrl" + Chunk("avih", Bytes(56, 'h')));
    const std::string frames =
        Chunk("00db", Bytes(80 * kKiB, 'F')) + Chunk("01wb", Bytes(3528, 'S'));
    const std::string black = Chunk("00db", Bytes(200 * kKiB, 0));
    const auto riff = [](const std::string& content, std::uint32_t size) {
        return "RIFF" + Le32(size) + "AVI " + content;
    };
    const std::string movie = head + Chunk("LIST", "movi" + frames + black);
    const std::string whole = riff(movie, static_cast<std::uint32_t>(movie.size() + 4));
    EXPECT_EQ(Of(whole), static_cast<std::int64_t>(whole.size()));
    const std::string piped =
        riff(head + "LIST" + Le32(0xFFFFFFFF) + "movi" + frames + black, 0xFFFFFFFF);
    EXPECT_EQ(Of(piped), static_cast<std::int64_t>(piped.size()));

    const std::string set_aside =
        riff(head + Chunk("LIST", "movi" + frames + Bytes(600 * kKiB, 0)),
             static_cast<std::uint32_t>(head.size() + frames.size() + 600 * kKiB + 16));
    EXPECT_EQ(Of(set_aside), static_cast<std::int64_t>(set_aside.size() - 600 * kKiB));
}

// An index-first QuickTime movie of 2 s of H.264 pictures and 20 s of PCM beeps that fall
// silent after 3 s, its sound written ten seconds ahead of its pictures as the usual muxer writes
// it: the silences between the beeps lie before the pictures' chunk. The chunk holds data, so the
// zeros before it are data; set aside by a download that has filled 40 % of it, the data ends at
// that chunk, in the unfilled part.
TEST_F(DataEnd, ZerosEndAnIndexFirstMovieOnlyAfterTheChunksItsIndexListsThatHoldData) {
    tools::MovieClipOptions options;
    options.kind = MovieClipKind::kMovH264;
    options.sound_coding = tools::MovieSoundCoding::kPcm;
    options.width = 128;
    options.height = 96;
    options.frame_count = 50;
    options.sound_frame_count = 500;
    options.quiet_from = 75;
    options.beeping = true;
    options.sound_encoded_first = true;
    options.index_first = true;
    std::string movie = Text(tools::WriteMovieClip(options));
    ASSERT_FALSE(movie.empty());
    const auto size = static_cast<std::int64_t>(movie.size());
    EXPECT_EQ(Of(movie), size);
    EXPECT_EQ(Of(movie + Bytes(1024 * kKiB, 0)), size);

    const auto cut = static_cast<std::int64_t>(movie.size() * 4 / 10);
    std::fill(movie.begin() + cut, movie.end(), '\0');
    const std::int64_t end = Of(movie);
    EXPECT_GE(end, cut);
    EXPECT_LT(end, size - 512 * kKiB);
}

// Each container that states its sizes, set aside at its full size by a download that has
// filled 60 % of it: the data ends within a packet of where the zeros begin (an index-first MP4
// or QuickTime movie at the first chunk its index places in them), the units' stated sizes
// notwithstanding.
TEST_F(DataEnd, ADownloadsUnfilledPartIsNoPartOfTheData) {
    const std::pair<MovieClipKind, bool> clips[] = {
        {MovieClipKind::kMp4H264, true},   {MovieClipKind::kMovH264, true},
        {MovieClipKind::kAvi, false},      {MovieClipKind::kAsf, false},
        {MovieClipKind::kMatroska, false}, {MovieClipKind::kWebm, false}};
    for (const auto& [kind, index_first] : clips) {
        SCOPED_TRACE(static_cast<int>(kind));
        std::string clip = Clip(kind, index_first);
        ASSERT_FALSE(clip.empty());
        const auto cut = static_cast<std::int64_t>(clip.size() * 6 / 10);
        std::fill(clip.begin() + cut, clip.end(), '\0');
        const std::int64_t end = Of(clip);
        EXPECT_GE(end, cut - kKiB);
        EXPECT_LE(end, cut + 4 * kKiB);
    }
}

}  // namespace
