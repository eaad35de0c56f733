#include "game/save/kept_copies.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

#include "game/core/data_files/content_digest.h"
#include "game/core/data_files/shift_jis_byte_kind.h"
#include "game/core/messages/format_text.h"
#include "game/save/save_frame.h"

namespace game {
namespace {

constexpr std::string_view kCopyMark = ".REFUSED-";
// A going copy's name: this mark, a digest of the save's name and the copy's number (the layer
// adds one more).
constexpr char kGivingWayFormat[] = ".giving-way-%016llx-%d";
constexpr char kGivingWayStemFormat[] = ".GIVING-WAY-%016llX-";

// A name with its letters upper-cased, as names on disk are told apart: the second byte of a
// two-byte character stays as it is.
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (std::size_t at = 0; at < folded.size(); ++at) {
        const auto byte = static_cast<unsigned char>(folded[at]);
        if (IsShiftJisLeadByte(byte))
            ++at;
        else if (byte >= 'a' && byte <= 'z')
            folded[at] = static_cast<char>(byte - 'a' + 'A');
    }
    return folded;
}

}  // namespace

bool HoldsNoSave(long long bytes) {
    return bytes > static_cast<long long>(kLargestSaveBytes);
}

bool GoesFirst(const KeptCopy& copy) {
    return copy.leftover || copy.stamp.size == 0;
}

std::size_t LastSeparator(const std::string& path) {
    std::size_t last = std::string::npos;
    for (std::size_t at = 0; at < path.size(); ++at) {
        const auto byte = static_cast<unsigned char>(path[at]);
        if (IsShiftJisLeadByte(byte))
            ++at;
        else if (byte == '\\' || byte == '/')
            last = at;
    }
    return last;
}

namespace {

// A number as a name writes it: digits with no leading zero, at most nine.
std::optional<int> NumberIn(std::string_view digits) {
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int number = 0;
    for (char c : digits)
        number = number * 10 + (c - '0');
    return number;
}

// The number of a copy's name, the stem being the folded name of the save; none for another name.
std::optional<int> CopyNumber(const std::string& folded, const std::string& stem) {
    if (!folded.starts_with(stem))
        return std::nullopt;
    return NumberIn(std::string_view(folded).substr(stem.size()));
}

// The number of the copy a name of the game's own held while it went ("N-K"); none for another.
std::optional<int> GoingCopyNumber(const std::string& folded, const std::string& stem) {
    if (!folded.starts_with(stem))
        return std::nullopt;
    const std::string_view rest = std::string_view(folded).substr(stem.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !NumberIn(rest.substr(dash + 1)))
        return std::nullopt;
    return NumberIn(rest.substr(0, dash));
}

// The digest of a save's name, letter case aside, that the names of its going copies carry.
unsigned long long SaveNameDigest(const std::string& path) {
    const std::size_t separator = LastSeparator(path);
    const std::string name = Folded(
        separator == std::string::npos ? path : std::string_view(path).substr(separator + 1));
    return DigestOf(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()))
        .hash;
}

// The copies took their numbers in turn, each the first free one after the newest copy's, from 1
// again past the last: the copy after the widest run of free numbers (the wrap counted) is the
// one kept longest ago, and the copy before it the newest. Among runs as wide, the lowest numbers
// were kept first.
struct NumberOrder {
    int oldest = 0;
    int newest = 0;
};
NumberOrder OrderOfNumbers(const std::vector<int>& sorted) {
    NumberOrder order;
    int widest = -1;
    for (std::size_t at = 0; at < sorted.size(); ++at) {
        const int before = at == 0 ? sorted.back() - kHighestCopyNumber : sorted[at - 1];
        if (sorted[at] - before - 1 > widest) {
            widest = sorted[at] - before - 1;
            order = {sorted[at], at == 0 ? sorted.back() : sorted[at - 1]};
        }
    }
    return order;
}

}  // namespace

KeptCopies ListKeptCopies(const std::string& path) {
    KeptCopies copies;
    const std::size_t separator = LastSeparator(path);
    if (separator == std::string::npos)
        return copies;
    const std::string folder = path.substr(0, separator + 1);
    const std::string stem = Folded(path.substr(separator + 1)) + std::string(kCopyMark);
    const std::string goingStem = FormatText(kGivingWayStemFormat, SaveNameDigest(path));
    std::vector<std::string> names;
    layer::ListFolder(
        folder.c_str(),
        [](const char* name, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(name);
        },
        &names);
    std::vector<int> numbers;
    for (const std::string& name : names) {
        const std::string folded = Folded(name);
        KeptCopy copy;
        if (const std::optional<int> number = CopyNumber(folded, stem)) {
            copies.numbers.insert(*number);
            copy.number = *number;
        } else if (const std::optional<int> going = GoingCopyNumber(folded, goingStem)) {
            copy.number = *going;
            copy.leftover = true;
        } else {
            continue;
        }
        // A folder, a link or anything else of such a name is no copy the game made.
        copy.path = folder + name;
        if (layer::GetEntryStamp(copy.path.c_str(), &copy.stamp) != layer::kPathFile)
            continue;
        copies.bytes += copy.stamp.size;
        if (!GoesFirst(copy) && copy.number <= kHighestCopyNumber)
            numbers.push_back(copy.number);
        copies.files.push_back(std::move(copy));
    }
    if (numbers.empty())
        return copies;
    std::ranges::sort(numbers);
    const NumberOrder order = OrderOfNumbers(numbers);
    copies.newest = order.newest;
    // Numbers past the last the game gives were given by no copy of it: they come after.
    std::ranges::sort(copies.files, {}, [&](const KeptCopy& copy) {
        const long long place =
            copy.number > kHighestCopyNumber
                ? copy.number + 0LL + kHighestCopyNumber
                : (copy.number - order.oldest + kHighestCopyNumber) % kHighestCopyNumber;
        return std::tuple(!GoesFirst(copy), !HoldsNoSave(copy.stamp.size), place);
    });
    return copies;
}

std::string GivingWayName(const std::string& savePath, int number) {
    return FormatText(kGivingWayFormat, SaveNameDigest(savePath), number);
}

}  // namespace game
