#include "layer/media/movies/movie_file_source.h"

#include <algorithm>
#include <memory>

#include "layer/media/image_files/image_loaders.h"
#include "layer/media/zero_padding.h"

namespace layer {
namespace {

constexpr int kSeekFromStart = 0;
// How far past the last packet of data a demuxer reads zeros before they end the file: more than
// the gaps between a container's packets, and twice the largest packet met, so that a packet of
// digital silence or of a black picture is never cut.
constexpr std::int64_t kZerosReadPastData = 1 << 20;

// The file and the functions it was opened with. The file ends where its container's data ends:
// no demuxer reads the zeros or the junk after it. Where the data itself ends in zeros, they are
// read while the demuxers find packets of data in them (digital silence, black pictures); zeros
// read further than kZerosReadPastData past the last such packet are the part of the file a
// download has not filled, and the file ends where they begin.
class SharedMovieFile {
  public:
    SharedMovieFile(const FileOperationTable& files, FileHandle file)
        : files_(files),
          file_(file),
          extent_(FindFileDataExtent(files, file)),
          zeros_end_data_(extent_.zeros_from < extent_.end ? extent_.zeros_from + kZerosReadPastData
                                                           : INT64_MAX) {}
    ~SharedMovieFile() { files_.close(file_); }
    SharedMovieFile(const SharedMovieFile&) = delete;
    SharedMovieFile& operator=(const SharedMovieFile&) = delete;

    int ReadAt(std::int64_t position, std::uint8_t* out, int size) {
        if (extent_.end >= 0) {
            size = static_cast<int>(std::clamp<std::int64_t>(extent_.end - position, 0, size));
        }
        if (size == 0) {
            return 0;
        }
        if (files_.seek(file_, position, kSeekFromStart) != 0) {
            return -1;
        }
        const int read = files_.read(out, 1, size, file_);
        return read <= 0 ? read : CutAtUnfilledZeros(position, out, read);
    }

    // The bytes up to the end of the data, -1 when unknown.
    std::int64_t Size() const { return extent_.end; }

    void NoteData(std::int64_t end, std::int64_t size) {
        largest_packet_ = std::max(largest_packet_, size);
        zeros_end_data_ = std::max(zeros_end_data_, end + kZerosReadPastData + 2 * largest_packet_);
    }

  private:
    // The count of `read` bytes read at `position` that lie before zeros past the data's reach;
    // a byte other than zero there shows the zeros are no download's unfilled part.
    int CutAtUnfilledZeros(std::int64_t position, const std::uint8_t* out, int read) {
        const std::int64_t reach = zeros_end_data_ - position;
        if (reach >= read) {
            return read;
        }
        const auto first = static_cast<int>(std::max<std::int64_t>(reach, 0));
        if (std::any_of(out + first, out + read, [](std::uint8_t byte) { return byte != 0; })) {
            zeros_end_data_ = INT64_MAX;
            return read;
        }
        return first;
    }

    FileOperationTable files_;
    FileHandle file_;
    DataExtent extent_;
    // Zeros from here on end the file.
    std::int64_t zeros_end_data_;
    std::int64_t largest_packet_ = 0;
};

class MovieFileSource : public platform::MovieByteSource {
  public:
    explicit MovieFileSource(std::shared_ptr<SharedMovieFile> file) : file_(std::move(file)) {}

    int Read(std::uint8_t* out, int size) override {
        const int read = file_->ReadAt(position_, out, size);
        if (read > 0) {
            position_ += read;
        }
        return read;
    }

    bool Seek(std::int64_t offset) override {
        position_ = offset;
        return true;
    }

    std::int64_t Size() override { return file_->Size(); }

    void NoteData(std::int64_t end, std::int64_t size) override { file_->NoteData(end, size); }

  private:
    std::shared_ptr<SharedMovieFile> file_;
    std::int64_t position_ = 0;
};

}  // namespace

platform::MovieSourceOpener MovieFileSources(const FileOperationTable& files, FileHandle file) {
    auto shared = std::make_shared<SharedMovieFile>(files, file);
    return [shared]() -> std::unique_ptr<platform::MovieByteSource> {
        return std::make_unique<MovieFileSource>(shared);
    };
}

platform::FrameBudget MovieDecodeBudget() {
    return {[](int width, int height) { return FitsDecodeBudget(width, height); },
            kMaxDecodedBytes / (4 * kPictureCopiesAtPeak)};
}

}  // namespace layer
