// The variable store's block in the save file.
#include <algorithm>
#include <string_view>

#include "game/core/data_files/save_buffer.h"
#include "game/core/events/common_event.h"
#include "game/core/state/game_random.h"
#include "game/core/state/variable_store.h"

namespace game {
namespace {

// Longer texts are saved cut to this many bytes.
constexpr std::size_t kMaxSavedText = 32000;
// Size of one saved int; ReadCount uses it as the smallest size of an item whose record starts
// with a four-byte count or is a single int.
constexpr std::size_t kIntBytes = 4;

void WriteCount(SaveBuffer& buffer, std::size_t count) {
    buffer.WriteInt(static_cast<std::int32_t>(count));
}

// Cuts by bytes, so a 40000-byte text is saved as its first 32000 bytes; SavesItsTextsWhole tells
// beforehand whether any text would be cut.
void WriteText(SaveBuffer& buffer, std::string_view text) {
    buffer.WriteString(text.substr(0, kMaxSavedText));
}

template <typename Slots>
void WriteSlots(SaveBuffer& buffer, const Slots& slots) {
    // The slot count goes in a single byte, matching the one-byte count that ReadSlots reads back.
    buffer.WriteByte(static_cast<std::uint8_t>(slots.size()));
    for (std::int32_t value : slots)
        buffer.WriteInt(value);
}

// A count of the block: negative counts fail without the read-past-end flag; counts whose
// items cannot fit in the bytes left fail as a short block, before anything is allocated.
bool ReadCount(SaveBuffer& buffer, std::size_t itemBytes, std::size_t& count) {
    std::int32_t stored = 0;
    if (!buffer.ReadInt(stored) || stored < 0 || !buffer.CountFits(stored, itemBytes))
        return false;
    // Stored is known to be non-negative here, so the conversion keeps its value.
    count = static_cast<std::size_t>(stored);
    return true;
}

// A one-byte slot count followed by the slots.
template <typename Slots>
bool ReadSlots(SaveBuffer& buffer, Slots& slots) {
    std::uint8_t count = 0;
    if (!buffer.ReadByte(count))
        return false;
    // The list is resized before the values are read, so on a failed read it keeps the new size,
    // with default values in the slots not yet read; a one-byte count limits it to 255 slots.
    slots.resize(count);
    for (auto& value : slots) {
        if (!buffer.ReadInt(value))
            return false;
    }
    return true;
}

// The item size ReadCount gets for the string list: 2 for saves older than
// kFirstLongStringVersion, otherwise 4.
std::size_t LengthBytes(const SaveBuffer& buffer) {
    return buffer.version() < SaveBuffer::kFirstLongStringVersion ? 2 : kIntBytes;
}

// Fills a list already sized by the caller and stops at the first failed read, leaving the later
// entries as they were.
bool ReadTexts(SaveBuffer& buffer, std::vector<std::string>& texts) {
    for (std::string& text : texts) {
        if (!buffer.ReadString(text))
            return false;
    }
    return true;
}

}  // namespace

// True when no string variable and no common text is longer than kMaxSavedText, that is, when
// SaveVariableStore would write every text uncut; empty lists count as whole.
bool VariableStore::SavesItsTextsWhole() const {
    const auto whole = [](const std::string& text) { return text.size() <= kMaxSavedText; };
    return std::all_of(stringVariables.begin(), stringVariables.end(), whole) &&
           std::all_of(commonStrings.begin(), commonStrings.end(), [&](const auto& texts) {
               return std::all_of(texts.begin(), texts.end(), whole);
           });
}

// The order of writes is the order ReadVariableStoreBlock reads: seed, self variables, variable
// sets, string variables, common numbers, common texts.
void VariableStore::SaveVariableStore(SaveBuffer& buffer) const {
    // The current random seed comes first so a load can restore it or skip past it.
    buffer.WriteInt(
        static_cast<std::int32_t>(GameRandomControl(static_cast<int>(RandomMode::kRead))));
    WriteCount(buffer, selfVariables.size());
    for (const auto& events : selfVariables) {
        WriteCount(buffer, events.size());
        for (const auto& slots : events)
            WriteSlots(buffer, slots);
    }
    WriteCount(buffer, variableSets.size());
    for (const auto& set : variableSets) {
        WriteCount(buffer, set.size());
        for (std::int32_t value : set)
            buffer.WriteInt(value);
    }
    WriteCount(buffer, stringVariables.size());
    for (const std::string& text : stringVariables)
        WriteText(buffer, text);
    WriteCount(buffer, commonNumbers.size());
    for (const auto& slots : commonNumbers)
        WriteSlots(buffer, slots);
    WriteCount(buffer, commonStrings.size());
    for (const auto& texts : commonStrings) {
        // Each common text list has a one-byte count, unlike the four-byte counts of the outer
        // lists.
        buffer.WriteByte(static_cast<std::uint8_t>(texts.size()));
        for (const std::string& text : texts)
            WriteText(buffer, text);
    }
}

// The recount runs even after a failed read, because a partial read has already replaced some
// lists and heldTextBytes_ must match what they now hold.
bool VariableStore::LoadVariableStore(SaveBuffer& buffer, bool restoreSeed) {
    const bool read = ReadVariableStoreBlock(buffer, restoreSeed);
    RecountHeldTexts();
    return read;
}

// heldTextBytes_ becomes the sum of the sizes of every string variable and common text, the total
// that FitsHeldTexts and PutHeldText keep up to date afterwards.
void VariableStore::RecountHeldTexts() {
    heldTextBytes_ = 0;
    for (const std::string& text : stringVariables)
        heldTextBytes_ += text.size();
    for (const auto& texts : commonStrings) {
        for (const std::string& text : texts)
            heldTextBytes_ += text.size();
    }
}

// Returns false at the first short or bad field; lists read before that point stay replaced.
bool VariableStore::ReadVariableStoreBlock(SaveBuffer& buffer, bool restoreSeed) {
    std::int32_t seed = 0;
    if (!buffer.ReadInt(seed))
        return false;
    // The seed is always read to keep the read position, but only handed to the generator when
    // restoreSeed is set.
    if (restoreSeed)
        GameRandomControl(static_cast<int>(RandomMode::kSet), static_cast<std::uint32_t>(seed));

    std::size_t count = 0;
    if (!ReadCount(buffer, kIntBytes, count))
        return false;
    selfVariables.resize(count);
    for (auto& events : selfVariables) {
        // Item size 1: each saved slot list holds at least its one-byte count.
        if (!ReadCount(buffer, 1, count))
            return false;
        events.resize(count);
        for (auto& slots : events) {
            if (!ReadSlots(buffer, slots))
                return false;
        }
    }

    // Each variable set starts with a four-byte count, so kIntBytes is its smallest size.
    if (!ReadCount(buffer, kIntBytes, count))
        return false;
    variableSets.resize(count);
    for (auto& set : variableSets) {
        if (!ReadCount(buffer, kIntBytes, count))
            return false;
        set.resize(count);
        for (std::int32_t& value : set) {
            if (!buffer.ReadInt(value))
                return false;
        }
    }

    // Each saved text needs at least its length field, whose size depends on the save's version.
    if (!ReadCount(buffer, LengthBytes(buffer), count))
        return false;
    stringVariables.resize(count);
    if (!ReadTexts(buffer, stringVariables))
        return false;

    // The number of loaded common events sets the least size of both common lists, so every common
    // event has an entry even when the save holds fewer.
    const std::size_t common_events = CommonEvents.events.size();
    if (!ReadCount(buffer, 1, count))
        return false;
    const std::size_t saved_numbers = count;
    // With 3 saved entries and 5 common events, the list grows to 5, entries 3 and 4 get
    // kCommonNumberSlots default slots and entries 0 to 2 are read; with 7 saved entries all 7 are
    // kept.
    commonNumbers.resize(std::max(saved_numbers, common_events));
    for (std::size_t c = saved_numbers; c < commonNumbers.size(); ++c)
        commonNumbers[c].resize(kCommonNumberSlots);
    for (std::size_t c = 0; c < saved_numbers; ++c) {
        if (!ReadSlots(buffer, commonNumbers[c]))
            return false;
    }

    if (!ReadCount(buffer, 1, count))
        return false;
    const std::size_t saved_texts = count;
    commonStrings.resize(std::max(saved_texts, common_events));
    // Entries past the saved ones get kCommonStringSlots empty texts, as the numbers do above.
    for (std::size_t c = saved_texts; c < commonStrings.size(); ++c)
        commonStrings[c].resize(kCommonStringSlots);
    for (std::size_t c = 0; c < saved_texts; ++c) {
        std::uint8_t texts = 0;
        if (!buffer.ReadByte(texts))
            return false;
        // Each saved entry sets its own text count from its one-byte count before its texts are
        // read.
        commonStrings[c].resize(texts);
        if (!ReadTexts(buffer, commonStrings[c]))
            return false;
    }
    return true;
}

}  // namespace game
