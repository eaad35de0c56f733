// Where a file's data ends, for the readers of movies and sounds: zeros inside a container's
// units are data, zeros and junk after its last unit are not, and the search costs a few blocks
// of reading whatever follows the data.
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

// A clip of 4 seconds, 128 pixels wide.
std::string Clip(MovieClipKind kind) {
    tools::MovieClipOptions options;
    options.kind = kind;
    options.frame_count = 100;
    options.width = 128;
    return Text(tools::WriteMovieClip(options));
}

std::string Box(const char* type, const std::string& content) {
    const auto size = static_cast<std::uint32_t>(content.size() + 8);
    const char header[4] = {static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                            static_cast<char>(size >> 8), static_cast<char>(size)};
    return std::string(header, 4) + type + content;
}

class DataExtent : public testing::Test {
  protected:
    // The data end of the bytes as a file, read through the plain file set.
    std::int64_t DataEnd(const std::string& bytes) {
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
TEST_F(DataExtent, ZerosInsideAFileOfNoKnownContainerAreNoEndOfIt) {
    const std::string data = Bytes(16 * kKiB, 'D');
    EXPECT_EQ(DataEnd(data + Bytes(128 * kKiB, 0) + data + Bytes(256 * kKiB, 0)), 160 * kKiB);
    EXPECT_EQ(DataEnd(data + Bytes(900 * kKiB, 0) + data + Bytes(300 * kKiB, 0)), 932 * kKiB);
    EXPECT_EQ(DataEnd(data + Bytes(40 * kKiB, 0)), 56 * kKiB) << "too few zeros to be padding";
}

// A QuickTime movie's data ends with its last box, zeros inside the box or not; zeros or junk
// after it are no part of it.
TEST_F(DataExtent, AQuickTimeMoviesDataEndsWithItsLastBox) {
    const std::string movie = Box("ftyp", "qt  ") + Box("moov", Bytes(600, 'M')) +
                              Box("mdat", Bytes(40 * kKiB, 'P') + Bytes(160 * kKiB, 0));
    const auto size = static_cast<std::int64_t>(movie.size());
    EXPECT_EQ(DataEnd(movie), size);
    EXPECT_EQ(DataEnd(movie + Bytes(1024 * kKiB, 0)), size);
    EXPECT_EQ(DataEnd(movie + tools::MovieNoise(1024 * kKiB)), size);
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
TEST_F(DataExtent, QuickTimeBoxesOfAnyTypeAreWalkedByTheirSize) {
    tools::MovieClipOptions options;
    options.kind = MovieClipKind::kMp4H264;
    options.fragments = tools::Mp4Fragments::kCountedFromTheirIndex;
    const std::string marked = WithEventMessages(Text(tools::WriteMovieClip(options)));
    ASSERT_NE(marked.find("emsg"), std::string::npos);
    const auto size = static_cast<std::int64_t>(marked.size());
    EXPECT_EQ(DataEnd(marked), size);
    EXPECT_EQ(DataEnd(marked + Bytes(1024 * kKiB, 0)), size);

    const std::string unlisted = Box("ftyp", "isom") + Box("Xtr1", Bytes(64, 'x')) +
                                 Box("Xtr2", Bytes(64, 'y')) + Box("moov", Bytes(900, 'M')) +
                                 Box("mdat", Bytes(400 * kKiB, 'P'));
    EXPECT_EQ(DataEnd(unlisted), static_cast<std::int64_t>(unlisted.size()));
}

// Two Flash video files joined, the script tag of the first stating its own size, which falls
// where the second's tags begin: the tags are followed past it.
TEST_F(DataExtent, FlashVideoTagsPastAStaleStatedSizeAreData) {
    const std::string first = Clip(MovieClipKind::kFlv);
    ASSERT_NE(first.find("filesize"), std::string::npos);
    const std::string joined = first + Clip(MovieClipKind::kFlv).substr(13);
    EXPECT_EQ(DataEnd(first), static_cast<std::int64_t>(first.size()));
    EXPECT_EQ(DataEnd(joined), static_cast<std::int64_t>(joined.size()));
    EXPECT_EQ(DataEnd(joined + Bytes(1024 * kKiB, 0)), static_cast<std::int64_t>(joined.size()));
}

}  // namespace
