#include "layer/media/movies/movie_file_source.h"

#include <algorithm>
#include <memory>

#include "layer/media/image_files/image_loaders.h"
#include "layer/media/zero_padding.h"

namespace layer {
namespace {

constexpr int kSeekFromStart = 0;

// The file and the functions it was opened with. The file ends where its container's data ends:
// no demuxer reads the zeros a download has not filled or the junk after it.
class SharedMovieFile {
  public:
    SharedMovieFile(const FileOperationTable& files, FileHandle file)
        : files_(files), file_(file), size_(FindFileDataEnd(files, file)) {}
    ~SharedMovieFile() { files_.close(file_); }
    SharedMovieFile(const SharedMovieFile&) = delete;
    SharedMovieFile& operator=(const SharedMovieFile&) = delete;

    int ReadAt(std::int64_t position, std::uint8_t* out, int size) {
        if (size_ >= 0) {
            size = static_cast<int>(std::clamp<std::int64_t>(size_ - position, 0, size));
        }
        if (size == 0) {
            return 0;
        }
        if (files_.seek(file_, position, kSeekFromStart) != 0) {
            return -1;
        }
        return files_.read(out, 1, size, file_);
    }

    // The bytes up to the end of the data, -1 when unknown.
    std::int64_t Size() const { return size_; }

  private:
    FileOperationTable files_;
    FileHandle file_;
    std::int64_t size_ = -1;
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
