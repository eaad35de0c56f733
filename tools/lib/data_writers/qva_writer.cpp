/*
 * Packs a QvaNode tree into an archive and then encrypts the whole result. Builder walks the tree
 * depth first and fills four separate areas: names, file records, directory records and file data.
 * Build joins them behind a header that gives their sizes and offsets. The children of each
 * directory get consecutive file records sorted by their name words. A file record points to its
 * name and to its data, while a subdirectory's record points to that subdirectory's own directory
 * record. WriteQvaArchive checks the version, builds the archive and applies the key over every
 * byte.
 */
#include "tools/lib/data_writers/qva_writer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "layer/core/archives/qva_format.h"
#include "layer/core/archives/qva_name_record.h"
#include "tools/lib/data_writers/qva_lz_encode.h"

namespace tools {
namespace {

constexpr std::uint32_t kFileAttribute = 0x20;

// This writes little-endian into space that already exists, so callers append zero room before
// filling it.
void PutLe(std::string& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[at + i] = static_cast<char>(value >> (8 * i));
    }
}

std::uint32_t Checked32(std::size_t value, const std::string& what) {
    if (value > std::numeric_limits<std::uint32_t>::max()) {
        throw std::runtime_error("too large for the archive format: " + what);
    }
    return static_cast<std::uint32_t>(value);
}

layer::NameRecord LookUpName(const std::string& name) {
    layer::NameRecord record;
    // A name is accepted only when BuildNameRecord reports using all of its bytes; empty, "." and
    // ".." are refused outright.
    if (name.empty() || name == "." || name == ".." ||
        layer::BuildNameRecord(name, &record) != static_cast<int>(name.size())) {
        throw std::runtime_error("name cannot be stored in an archive: " + name);
    }
    return record;
}

class Builder {
  public:
    explicit Builder(const QvaWriteOptions& options)
        : options_(options), record_size_(layer::ArchiveFileRecordSize(options.version)) {}

    std::string Build(const QvaNode& root) {
        // The root becomes the first directory record with no parent, and its own name is never
        // written.
        AddDirectory(root, layer::kArchiveNoParent);
        // The names area is zero-padded to a multiple of four; for example, 13 bytes become 16.
        names_.resize((names_.size() + 3) & ~std::size_t{3}, '\0');
        const std::size_t directory_size = names_.size() + files_.size() + directories_.size();
        const std::size_t data_offset = layer::kArchiveHeaderSize + directory_size;
        // The whole archive size must fit in 32 bits, since every offset field is four bytes.
        Checked32(data_offset + data_.size(), "archive");
        std::string out(layer::kArchiveHeaderSize, '\0');
        out[0] = static_cast<char>(layer::kArchiveMagic[0]);
        out[1] = static_cast<char>(layer::kArchiveMagic[1]);
        PutLe(out, 2, options_.version, 2);
        PutLe(out, 4, directory_size, 4);
        PutLe(out, 8, data_offset, 4);
        PutLe(out, 12, layer::kArchiveHeaderSize, 4);
        // Fields 16 and 20 place the file records and directory records, counted from the start of
        // the names area.
        PutLe(out, 16, names_.size(), 4);
        PutLe(out, 20, names_.size() + files_.size(), 4);
        out += names_;
        out += files_;
        out += directories_;
        out += data_;
        return out;
    }

  private:
    struct Child {
        const QvaNode* node;
        layer::NameRecord record;
    };

    std::uint32_t AddDirectory(const QvaNode& directory, std::uint32_t parent) {
        const std::size_t offset = directories_.size();
        // The directory record is reserved before recursing and filled afterwards, once its child
        // count and first record are known.
        directories_.append(layer::kArchiveDirectoryRecordSize, '\0');
        const std::vector<Child> children = SortedChildren(directory);
        const std::size_t first = files_.size();
        // All child records are reserved as one contiguous block before any subdirectory recurses,
        // so a subdirectory's children land after this block.
        files_.append(children.size() * record_size_, '\0');
        for (std::size_t i = 0; i < children.size(); ++i) {
            AddRecord(*children[i].node, children[i].record, first + i * record_size_,
                      static_cast<std::uint32_t>(offset));
        }
        // Bytes 0-3 of the directory record stay zero; then come the parent offset, the child
        // count and the offset of the first child within the file records.
        PutLe(directories_, offset + 4, parent, 4);
        PutLe(directories_, offset + 8, children.size(), 4);
        PutLe(directories_, offset + 12, first, 4);
        // The parent's file record stores this offset within the directory area as the
        // subdirectory's address.
        return Checked32(offset, directory.name);
    }

    static std::vector<Child> SortedChildren(const QvaNode& directory) {
        std::vector<Child> children;
        for (const QvaNode& node : directory.children) {
            children.push_back({&node, LookUpName(node.name)});
        }
        // A stable sort keeps entries with equal words in tree order, which keeps the output
        // deterministic.
        std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
            return a.record.words < b.record.words;
        });
        // Equal words are allowed only between neighbours that are a directory and a file; two
        // files or two directories that match are refused.
        for (std::size_t i = 1; i < children.size(); ++i) {
            if (children[i].record.words == children[i - 1].record.words &&
                children[i].node->directory == children[i - 1].node->directory) {
                throw std::runtime_error(
                    "names differ only in letter case: " + children[i - 1].node->name + ", " +
                    children[i].node->name);
            }
        }
        return children;
    }

    void AddRecord(const QvaNode& node, const layer::NameRecord& name, std::size_t at,
                   std::uint32_t directory_offset) {
        std::uint64_t address = 0;
        std::uint64_t size = 0;
        // kArchiveStored stays in place for directories and for data kept as is.
        std::uint64_t compressed_size = layer::kArchiveStored;
        if (node.directory) {
            address = AddDirectory(node, directory_offset);
        } else {
            size = Checked32(node.data.size(), node.name);
            // The address is an offset within the data area, not within the whole archive.
            address = Checked32(data_.size(), node.name);
            std::string block;
            if (options_.version >= layer::kArchiveCompressionVersion && !options_.store &&
                !node.data.empty()) {
                block = EncodeQvaLz(node.data);
            }
            // A compressed block is kept only if it is strictly smaller than the input; otherwise
            // the raw bytes are stored.
            if (!block.empty() && block.size() < node.data.size()) {
                compressed_size = block.size();
                data_ += block;
            } else {
                data_ += node.data;
            }
        }
        PutLe(files_, at, AddName(node.name, name), 4);
        PutLe(files_, at + 4, node.directory ? layer::kArchiveDirectoryAttribute : kFileAttribute,
              4);
        // The same time is written into all three 8-byte fields, at offsets 8, 16 and 24.
        for (std::size_t time_field = 8; time_field <= 24; time_field += 8) {
            PutLe(files_, at + time_field, node.file_time, 8);
        }
        PutLe(files_, at + 32, address, 4);
        PutLe(files_, at + 36, size, 4);
        // Only the larger record size has room for the compressed-size field at offset 40.
        if (record_size_ == layer::kArchiveFileRecordSizeNew) {
            PutLe(files_, at + 40, compressed_size, 4);
        }
    }

    std::uint32_t AddName(const std::string& name, const layer::NameRecord& record) {
        const std::size_t offset = names_.size();
        // Each name record holds the word count, the check, the words, and then the name bytes
        // with a terminating zero.
        names_.append(layer::kNameRecordHeaderSize, '\0');
        PutLe(names_, offset, record.word_count, 2);
        PutLe(names_, offset + 2, record.check, 2);
        names_ += record.words;
        names_ += name;
        names_.push_back('\0');
        return Checked32(offset, name);
    }

    const QvaWriteOptions& options_;
    std::size_t record_size_;
    std::string names_;
    std::string files_;
    std::string directories_;
    std::string data_;
};

}  // namespace

std::string WriteQvaArchive(const QvaNode& root, const QvaWriteOptions& options) {
    // Versions above kArchiveNewestVersion are refused before any building starts.
    if (options.version > layer::kArchiveNewestVersion) {
        throw std::runtime_error("archive version must be 0 to 3");
    }
    std::string out = Builder(options).Build(root);
    const layer::ArchiveKey key =
        options.raw_key
            ? *options.raw_key
            : layer::DeriveArchiveKey(options.key_string ? options.key_string->c_str() : nullptr);
    // The key is applied to the whole output, header included, starting from position 0.
    layer::ApplyArchiveKey(out.size(), out.data(), 0, key);
    return out;
}

}  // namespace tools
