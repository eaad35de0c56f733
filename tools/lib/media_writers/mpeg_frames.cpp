/*
 * Builds the byte pieces of MPEG audio test files: a frame with a given header and length, and
 * ID3v2, ID3v1, APEv2 and Lyrics3 tags with fixed or zero contents. Each function returns a new
 * vector, and callers join them in file order with Append.
 */
#include "tools/lib/media_writers/mpeg_frames.h"

#include <cstdio>
#include <string>

#include "tools/lib/data_writers/byte_appenders.h"

namespace tools {
namespace {

void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::vector<std::uint8_t> MpegFrame(std::uint32_t header, int length) {
    // length must be at least 4, since the header bytes overwrite the first four zeros.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(length), 0);
    for (int i = 0; i < 4; ++i) {
        // Shifts of 24, 16, 8 and 0 put the header high byte first: 0xFFFB9064 gives FF FB 90 64.
        frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(header >> (24 - 8 * i));
    }
    return frame;
}

std::vector<std::uint8_t> Id3v2Tag(int major_version, int flags, int size) {
    std::vector<std::uint8_t> size_bytes;
    // Four 7-bit groups, highest first, make the syncsafe size: 200 gives 00 00 01 48, and bits
    // above the 28th are dropped.
    for (int shift = 21; shift >= 0; shift -= 7) {
        size_bytes.push_back(static_cast<std::uint8_t>((size >> shift) & 0x7F));
    }
    std::vector<std::uint8_t> tag;
    const auto put_header = [&](const char* identifier) {
        tag.push_back(static_cast<std::uint8_t>(identifier[0]));
        tag.push_back(static_cast<std::uint8_t>(identifier[1]));
        tag.push_back(static_cast<std::uint8_t>(identifier[2]));
        tag.push_back(static_cast<std::uint8_t>(major_version));
        tag.push_back(0);
        tag.push_back(static_cast<std::uint8_t>(flags));
        Append(tag, size_bytes);
    };
    put_header("ID3");
    tag.resize(tag.size() + static_cast<std::size_t>(size), 0);
    // A version-4 tag with flag 0x10 gets a footer, which is the header repeated under "3DI", so
    // the tag spans 10 + size + 10 bytes.
    if (major_version == 4 && (flags & 0x10) != 0) {
        put_header("3DI");
    }
    return tag;
}

std::vector<std::uint8_t> Id3v1Tag() {
    std::vector<std::uint8_t> tag(128, ' ');
    tag[0] = 'T';
    tag[1] = 'A';
    tag[2] = 'G';
    return tag;
}

std::vector<std::uint8_t> Apev2Tag() {
    constexpr std::uint32_t kVersion = 2000;
    constexpr std::uint32_t kHasHeader = 1u << 31;
    constexpr std::uint32_t kIsHeader = 1u << 29;
    const std::string value = "A Tune";
    std::vector<std::uint8_t> item;
    PutU32(item, static_cast<std::uint32_t>(value.size()));
    PutU32(item, 0);
    PutText(item, "Title");
    item.push_back(0);
    PutText(item, value);
    const auto frame = [&](std::uint32_t flags) {
        std::vector<std::uint8_t> bytes;
        PutText(bytes, "APETAGEX");
        PutU32(bytes, kVersion);
        // The size counts the item and the 32-byte footer but not the header: 20 + 32 = 52 here.
        PutU32(bytes, static_cast<std::uint32_t>(item.size() + 32));
        PutU32(bytes, 1);
        PutU32(bytes, flags);
        bytes.resize(bytes.size() + 8, 0);
        return bytes;
    };
    // The header carries both flags, and the footer after the item lacks kIsHeader.
    std::vector<std::uint8_t> tag = frame(kHasHeader | kIsHeader);
    Append(tag, item);
    Append(tag, frame(kHasHeader));
    return tag;
}

std::vector<std::uint8_t> Lyrics3Tag() {
    const std::string fields =
        "IND00002"
        "10"
        "LYR00012"
        "[00:01]La la";
    const std::string body = "LYRICSBEGIN" + fields;
    char size[7];
    // Six digits count only the body: 11 + 10 + 20 = 41 gives "000041".
    std::snprintf(size, sizeof size, "%06zu", body.size());
    std::vector<std::uint8_t> tag;
    PutText(tag, body + size + "LYRICS200");
    return tag;
}

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

}  // namespace tools
