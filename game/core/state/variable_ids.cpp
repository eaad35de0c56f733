/*
 * Classifies signed 32-bit variable IDs into kinds and decodes database addresses. IDs below
 * 16000000 are looked up in a compile-time table with one kind per block of 10000 IDs, built from
 * the range list; larger IDs walk the list. IsNumberVariableId builds on the classification to
 * tell numbers from texts, asking the database for a content's kind.
 */
#include "game/core/state/variable_ids.h"

#include <array>

#include "game/core/databases/database.h"
#include "game/core/databases/variable_data_bases.h"

namespace game {
namespace {

// An inclusive ID range and the kind it names.
struct IdRange {
    std::int32_t first;
    std::int32_t last;
    VariableIdKind kind;
};

// Tested in order after the literals.
constexpr std::array<IdRange, 13> kRanges{{
    {1000000, 1499999, VariableIdKind::kMapEventSelf},
    {1500000, 1599999, VariableIdKind::kRetiredCommonSelf},
    {kFirstPlainVariableId, kLastPlainVariableId, VariableIdKind::kVariable},
    {kFirstStringVariableId, kLastStringVariableId, VariableIdKind::kStringVariable},
    {8000000, 8999999, VariableIdKind::kRandom},
    {9000000, 9099999, VariableIdKind::kSystemVariable},
    {9100000, 9179999, VariableIdKind::kMapEventData},
    {9180000, 9189999, VariableIdKind::kPartyData},
    {9900000, 9999999, VariableIdKind::kSystemString},
    {15000000, 15999999, VariableIdKind::kCommonSelf},
    {1000000000, 1099999999, VariableIdKind::kUserDataBase},
    {1100000000, 1199999999, VariableIdKind::kChangeableDataBase},
    {1300000000, 1399999999, VariableIdKind::kSystemDataBase},
}};

// Below this every range starts and ends on a whole block of kBlock IDs, so the kind of an ID
// there is the kind of its block, read from a table made of the ranges above.
constexpr std::int32_t kBlock = 10000;
// 1600 blocks cover IDs 0 to 15999999; the kCommonSelf range ends just below this bound.
constexpr std::int32_t kBlockedIds = 16000000;

// Checked at compile time so that the block table and a walk of the ranges give the same kind; a
// range below kBlockedIds that splits a block fails the build.
constexpr bool RangesFillWholeBlocks() {
    for (const IdRange& range : kRanges) {
        if (range.first < kBlockedIds &&
            (range.first % kBlock != 0 || (range.last + 1) % kBlock != 0 ||
             range.last >= kBlockedIds))
            return false;
    }
    return true;
}
static_assert(RangesFillWholeBlocks());

VariableIdKind ClassifyByRanges(std::int32_t id) {
    for (const IdRange& range : kRanges) {
        if (id >= range.first && id <= range.last)
            return range.kind;
    }
    return VariableIdKind::kUnassigned;
}

// Blocks that no range covers, such as 1600000 to 1999999, stay kUnassigned; the ranges do not
// overlap, so the order of filling changes nothing.
constexpr std::array<VariableIdKind, kBlockedIds / kBlock> MakeBlockKinds() {
    std::array<VariableIdKind, kBlockedIds / kBlock> kinds{};
    kinds.fill(VariableIdKind::kUnassigned);
    for (const IdRange& range : kRanges) {
        for (std::int32_t id = range.first; id < kBlockedIds && id <= range.last; id += kBlock)
            kinds[static_cast<std::size_t>(id / kBlock)] = range.kind;
    }
    return kinds;
}

constexpr std::array<VariableIdKind, kBlockedIds / kBlock> kBlockKinds = MakeBlockKinds();

}  // namespace

VariableIdKind ClassifyVariableId(std::int32_t id) {
    // Negative IDs fall here too and count as literals.
    if (id < 1000000)
        return VariableIdKind::kLiteral;
    if (id < kBlockedIds)
        return kBlockKinds[static_cast<std::size_t>(id / kBlock)];
    return ClassifyByRanges(id);
}

DataBaseAddress DecodeDataBaseId(std::int32_t id) {
    // For example, 1101305042 gives type 1305042 / 1000000 = 1, data 305042 / 100 = 3050 and
    // content 42.
    return {(id % 100000000) / 1000000, (id % 1000000) / 100, id % 100};
}

bool IsNumberVariableId(std::int32_t id) {
    // The string variables, asked about most, without the classification.
    if (id >= kFirstStringVariableId && id <= kLastStringVariableId)
        return false;
    // This bound includes 16000000 itself, which then reaches the slot test below as slot 0, a
    // number.
    if (id <= 16000000) {
        // The running common event's own text slots, 1600005 to 1600009, hold texts although the
        // table leaves that range unassigned.
        if (id >= 1600005 && id <= 1600009)
            return false;
        // Common self variables are decided by slot alone; for example, 15000307 is slot 7, a
        // text.
        if (id >= 15000000)
            return !IsCommonStringSlot(id % 100);
        const VariableIdKind kind = ClassifyVariableId(id);
        return kind != VariableIdKind::kStringVariable && kind != VariableIdKind::kSystemString;
    }
    // Above 16000000, every kind except the three databases, kUnassigned included, counts as a
    // number.
    const VariableIdKind kind = ClassifyVariableId(id);
    if (kind != VariableIdKind::kUserDataBase && kind != VariableIdKind::kChangeableDataBase &&
        kind != VariableIdKind::kSystemDataBase)
        return true;
    const DataBaseAddress address = DecodeDataBaseId(id);
    // The live database for the kind says whether the content of that type holds a number; the
    // data index plays no part.
    return DataBaseForId(kind, nullptr).GetDBContentKind(address.type, address.content) ==
           kDataBaseNumber;
}

}  // namespace game
