/*
 * Loads the three game databases from their files and reshapes types for saves. Each database
 * comes first from a ".dat" file: a version byte, then type blocks with content codes and records,
 * then a closing version byte. A ".project" file follows, with per-type names, data names and
 * content settings. ParseDataBaseDat sets DBFileVersion, and ReadDBTypeDefinition reads it to
 * decide how much of each description to read, so each ".project" must follow its own ".dat".
 * LoadDataBases also derives the changeable database's content kinds and defaults.
 */
#include "game/core/databases/database_files.h"

#include <algorithm>
#include <utility>

#include "game/core/data_files/cursor_fields.h"
#include "game/core/data_files/damaged_data_file.h"
#include "game/core/data_files/data_file_loading.h"
#include "game/core/data_files/data_file_scrambler.h"
#include "game/core/databases/database_files_texts.h"
#include "game/core/messages/exit_program.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/core/state/screen_state.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

constexpr std::uint8_t kVersionC0 = 0xC0;
constexpr std::uint8_t kVersionC1 = 0xC1;
constexpr int kNumberKind = 1;
constexpr int kStringKind = 2;

// "データベースファイル読み込みに失敗、強制終了します。\n\r\n\r%s\r\nのファイルがあるか
//  確認してください"
constexpr char kEndVersionCaption[] = "MsgBox";
// Added to the missing-file text when an archive the file could have come from was refused.
constexpr char kRefusedArchiveFormat[] = "\r\n\r\n(archive %s could not be opened)";
constexpr int kPathCapacity = 4096;

bool IsVersion(std::uint8_t byte) {
    return byte == kVersionC0 || byte == kVersionC1;
}

template <typename Cursor>
bool ReadRecord(Cursor& cursor, DataBaseRecord& record, std::size_t n, std::size_t s) {
    // Both lists are sized before reading, so a failed read leaves the record at its full shape,
    // with zeros and empty texts after the point of failure.
    record.numbers.assign(n, 0);
    record.strings.assign(s, std::string());
    for (auto& number : record.numbers) {
        if (!GetInt(cursor, number))
            return false;
    }
    for (auto& text : record.strings) {
        if (!GetString(cursor, text))
            return false;
    }
    return true;
}

template <typename Cursor>
bool ReadType(Cursor& cursor, DataBaseType& type) {
    // The first int selects the layout. A value of 0 or more is the content count itself. A value
    // of -1 is followed by the count. A value of -2 or below is followed by the name source and
    // then the count. In both negative layouts the first int is kept as layoutCode. Example: -2,
    // 30001, 4 reads a name source of 30001 and four contents.
    std::int32_t first = 0;
    if (!GetInt(cursor, first))
        return false;
    std::int32_t count = first;
    if (first <= -2 && !GetInt(cursor, type.nameSource))
        return false;
    if (first < 0) {
        type.layoutCode = first;
        if (!GetInt(cursor, count))
            return false;
    }
    // The count is checked against the cursor at 4 bytes per code before the codes vector is sized
    // from it.
    if (!CountFits(cursor, count, 4))
        return false;
    type.contentCodes.assign(static_cast<std::size_t>(count), 0);
    std::size_t numbers = 0;
    std::size_t strings = 0;
    for (auto& code : type.contentCodes) {
        if (!GetInt(cursor, code))
            return false;
        // Codes whose thousands part is neither 1 nor 2 take a place in contentCodes but no slot
        // in the records.
        numbers += code / 1000 == kNumberKind;
        strings += code / 1000 == kStringKind;
    }
    std::int32_t record_count = 0;
    if (!GetInt(cursor, record_count))
        return false;
    // Each number or text takes at least 4 bytes in the file, so 3 numbers and 2 texts make at
    // least 20 bytes a record for the fit check. Types whose codes add no slots take no bytes per
    // record, so their count is bounded by kMaxDBRecordCount instead.
    const std::size_t record_bytes = 4 * (numbers + strings);
    if (record_bytes == 0 ? record_count < 0 || record_count > DataBase::kMaxDBRecordCount
                          : !CountFits(cursor, record_count, record_bytes)) {
        // The refused record count is passed on to CountFits as -1 before the type fails.
        CountFits(cursor, -1, 1);
        return false;
    }
    type.records.clear();
    type.records.resize(static_cast<std::size_t>(record_count));
    for (auto& record : type.records) {
        if (!ReadRecord(cursor, record, numbers, strings))
            return false;
    }
    return true;
}

void ReadTexts(DataFileBuffer& cursor, std::vector<std::string>& texts, std::int32_t count) {
    // texts must already hold count entries; only those are overwritten.
    for (std::int32_t i = 0; i < count; ++i)
        texts[static_cast<std::size_t>(i)] = cursor.ReadDataString();
}

// A list stored with count entries: entries beyond the contents grow the list to fit.
template <typename List>
std::int32_t GrowToStored(DataFileBuffer& cursor, List& list, std::size_t itemBytes) {
    // The list never shrinks. With 5 contents and 7 stored defaults it grows to 7, while with 3
    // stored the last 2 keep the values they already had.
    const std::int32_t count = cursor.ReadDataCount(itemBytes);
    if (list.size() < static_cast<std::size_t>(count))
        list.resize(static_cast<std::size_t>(count));
    return count;
}

[[noreturn]] void StopOnMissingFile(const std::string& path) {
    std::string text = FormatText(kMissingFormat, path.c_str());
    char archive[kPathCapacity];
    // A positive result means the layer named an archive it refused, and that path is added to the
    // message.
    if (layer::GetRefusedArchivePath(archive, kPathCapacity) > 0)
        text += FormatText(kRefusedArchiveFormat, archive);
    ShowSystemMessageBox(text, kMissingCaption);
    layer::ShutdownLayer();
    ExitProgram(1);
}

std::vector<std::uint8_t> ReadRequiredFile(const std::string& path) {
    auto image = ReadWholeDataFile(path);
    if (!image)
        StopOnMissingFile(path);
    // StopOnMissingFile does not return, so image always holds data here.
    return std::move(*image);
}

}  // namespace

std::vector<std::vector<int>> CDBContentKinds;
std::vector<std::vector<std::int32_t>> CDBContentDefaults;

bool ReadDBTypeData(DataFileBuffer& cursor, DataBaseType& type) {
    return ReadType(cursor, type);
}
bool ReadDBTypeData(SaveBuffer& cursor, DataBaseType& type) {
    return ReadType(cursor, type);
}
bool ReadDBRecord(DataFileBuffer& cursor, DataBaseRecord& record, std::size_t n, std::size_t s) {
    return ReadRecord(cursor, record, n, s);
}
bool ReadDBRecord(SaveBuffer& cursor, DataBaseRecord& record, std::size_t n, std::size_t s) {
    return ReadRecord(cursor, record, n, s);
}

bool ReadDBTypeDefinition(DataFileBuffer& cursor, DataBaseTypeDesc& desc) {
    // The per-content lists are sized to the content count before the version check, so a 0xC0
    // description still has one empty text, one empty list and one zero default per content.
    desc.typeName = cursor.ReadDataString();
    const std::int32_t content_count = cursor.ReadDataCount(4);
    desc.contentNames.assign(static_cast<std::size_t>(content_count), std::string());
    ReadTexts(cursor, desc.contentNames, content_count);
    const std::int32_t data_count = cursor.ReadDataCount(4);
    desc.dataNames.assign(static_cast<std::size_t>(data_count), std::string());
    ReadTexts(cursor, desc.dataNames, data_count);
    const auto contents = static_cast<std::size_t>(content_count);
    desc.contentTexts.resize(contents);
    desc.contentTextLists.resize(contents);
    desc.contentNumberLists.resize(contents);
    desc.contentDefaults.resize(contents, 0);
    desc.typeNote = cursor.ReadDataString();
    if (DBFileVersion == kVersionC0)
        return !cursor.damaged();

    // Unlike the other per-content lists, contentFlags is not sized from the content count, so it
    // only grows through GrowToStored. Its stored count of one-byte flags is then copied in raw.
    const std::int32_t flag_count = GrowToStored(cursor, desc.contentFlags, 1);
    cursor.ReadDataBytes(desc.contentFlags.data(), static_cast<std::size_t>(flag_count));
    ReadTexts(cursor, desc.contentTexts, GrowToStored(cursor, desc.contentTexts, 4));
    const std::int32_t text_lists = GrowToStored(cursor, desc.contentTextLists, 4);
    // Only the stored number of lists are read; lists past that number keep their contents.
    for (std::int32_t i = 0; i < text_lists; ++i) {
        auto& list = desc.contentTextLists[static_cast<std::size_t>(i)];
        const std::int32_t count = cursor.ReadDataCount(4);
        list.assign(static_cast<std::size_t>(count), std::string());
        ReadTexts(cursor, list, count);
    }
    const std::int32_t number_lists = GrowToStored(cursor, desc.contentNumberLists, 4);
    for (std::int32_t i = 0; i < number_lists; ++i) {
        auto& list = desc.contentNumberLists[static_cast<std::size_t>(i)];
        list.assign(static_cast<std::size_t>(cursor.ReadDataCount(4)), 0);
        for (auto& number : list)
            number = cursor.ReadDataInt();
    }
    const std::int32_t default_count = GrowToStored(cursor, desc.contentDefaults, 4);
    for (std::int32_t i = 0; i < default_count; ++i)
        desc.contentDefaults[static_cast<std::size_t>(i)] = cursor.ReadDataInt();
    return !cursor.damaged();
}

DataBaseFileResult ParseDataBaseDat(std::span<const std::uint8_t> file,
                                    std::vector<DataBaseType>& types) {
    const DataFileFrame& frame = kDataFileFrame;
    OpenedDataFile opened = OpenDataFile(file, frame);
    DataFileBuffer cursor(std::move(opened.image));
    // DBFileVersion is reset to 0xC0 before the version byte is read, so a damaged or unknown
    // first byte leaves it at 0xC0.
    cursor.SkipDataBytes(static_cast<std::size_t>(frame.headerLength));
    DBFileVersion = kVersionC0;
    const std::uint8_t version = cursor.ReadDataByte();
    if (cursor.damaged())
        return DataBaseFileResult::kDamaged;
    if (!IsVersion(version))
        return DataBaseFileResult::kBadVersion;
    DBFileVersion = version;
    // Types are read into a local vector, so types is replaced only on success or on a bad closing
    // version byte.
    std::vector<DataBaseType> read(static_cast<std::size_t>(cursor.ReadDataCount(4)));
    for (auto& type : read) {
        if (!ReadDBTypeData(cursor, type))
            return DataBaseFileResult::kDamaged;
    }
    const std::uint8_t end_version = cursor.ReadDataByte();
    if (cursor.damaged())
        return DataBaseFileResult::kDamaged;
    // A bad closing byte still hands over the types read but skips the body check;
    // LoadDataBaseFiles reports it.
    if (!IsVersion(end_version)) {
        types = std::move(read);
        return DataBaseFileResult::kBadEndVersion;
    }
    if (!DataFileBodyIntact(cursor.data(), frame, opened,
                            static_cast<std::size_t>(cursor.GetDataPosition())))
        return DataBaseFileResult::kDamaged;
    types = std::move(read);
    return DataBaseFileResult::kLoaded;
}

bool ParseDataBaseProject(std::span<const std::uint8_t> file,
                          std::vector<DataBaseTypeDesc>& descs) {
    // The ".project" image is taken as it stands, with no frame to open or header to skip, unlike
    // the ".dat".
    DataFileBuffer cursor(std::vector<std::uint8_t>(file.begin(), file.end()));
    std::vector<DataBaseTypeDesc> read(static_cast<std::size_t>(cursor.ReadDataCount(4)));
    for (auto& desc : read) {
        if (!ReadDBTypeDefinition(cursor, desc))
            return false;
    }
    // Damage is checked again after the loop, which covers a count of zero descriptions.
    if (cursor.damaged())
        return false;
    descs = std::move(read);
    return true;
}

bool LoadDataBaseFiles(DataBase& db, const std::string& name) {
    const std::string dat_path = "Data\\" + name + ".dat";
    // ReadRequiredFile ends the program when the file is missing, so parsing always gets an image.
    const DataBaseFileResult result = ParseDataBaseDat(ReadRequiredFile(dat_path), db.types);
    // The game's own texts count in the databases' total but are never refused: a game's
    // databases hold a few megabytes of text at most.
    db.RecountTextBytes();
    // Because the recount comes before these checks, a database with a bad closing version byte
    // still has a total that matches the types it kept.
    if (result == DataBaseFileResult::kDamaged)
        StopOnDamagedDataFile(dat_path);
    if (result == DataBaseFileResult::kBadVersion)
        return false;
    if (result == DataBaseFileResult::kBadEndVersion) {
        ShowSystemMessageBox(FormatText(kEndVersionFormat, name.c_str()), kEndVersionCaption);
        return false;
    }
    // The ".project" is read only after a good ".dat", since its layout depends on the
    // DBFileVersion that parse just set.
    LoadDataBaseProject(db.typeDescs, name);
    return true;
}

void LoadDataBaseProject(std::vector<DataBaseTypeDesc>& descs, const std::string& name) {
    const std::string project_path = "Data\\" + name + ".project";
    if (!ParseDataBaseProject(ReadRequiredFile(project_path), descs))
        StopOnDamagedDataFile(project_path);
}

void LoadDataBases() {
    SysDataBase = DataBase();
    UserDataBase = DataBase();
    CDataBase = DataBase();
    // The false returns for bad version bytes are not acted on here; each database keeps what its
    // parse left.
    LoadDataBaseFiles(SysDataBase, "BasicData\\SysDataBase");
    LoadDataBaseFiles(UserDataBase, "BasicData\\DataBase");
    LoadDataBaseFiles(CDataBase, "BasicData\\CDataBase");
    // The music, background-sound and sound-effect lists get ten spare records each for
    // sounds registered by name at run time.
    for (int type = 1; type <= 3; ++type)
        SysDataBase.ResizeDBDataList(type, SysDataBase.GetDBDataCount(type) + 10);

    // Kinds are the thousands part of each code: 1002 gives 1 and 2000 gives 2. A content with no
    // matching default in the description gets 0.
    CDBContentKinds.assign(CDataBase.types.size(), {});
    CDBContentDefaults.assign(CDataBase.types.size(), {});
    for (std::size_t t = 0; t < CDataBase.types.size(); ++t) {
        for (std::size_t c = 0; c < CDataBase.types[t].contentCodes.size(); ++c) {
            CDBContentKinds[t].push_back(CDataBase.types[t].contentCodes[c] / 1000);
            const bool has_default =
                t < CDataBase.typeDescs.size() && c < CDataBase.typeDescs[t].contentDefaults.size();
            CDBContentDefaults[t].push_back(has_default ? CDataBase.typeDescs[t].contentDefaults[c]
                                                        : 0);
        }
    }
}

void KeepSoundListSizes(ScreenState& screenState) {
    for (int kind = 0; kind < 3; ++kind) {
        // This subtracts the ten spares LoadDataBases added to types 1 to 3, so it gives the
        // loaded size only while those lists still hold their loaded size plus ten.
        screenState.loadedSoundListSizes[static_cast<std::size_t>(kind)] =
            SysDataBase.GetDBDataCount(kind + 1) - 10;
        screenState.nextSpareSound[static_cast<std::size_t>(kind)] = 0;
    }
}

void WidenDBRecords(DataBase& db, int type, const std::vector<int>& kinds, int n,
                    const std::vector<std::int32_t>& defaults) {
    // Only widening is done. A type out of range, an n at or below the current content count, or
    // kinds shorter than n leaves everything unchanged.
    if (type < 0 || type >= db.GetDBTypeCount())
        return;
    auto& kind = db.types[static_cast<std::size_t>(type)];
    const std::size_t old_count = kind.contentCodes.size();
    const auto new_count = static_cast<std::size_t>(std::max(n, 0));
    if (new_count <= old_count || kinds.size() < new_count)
        return;
    kind.contentCodes.resize(new_count);
    // When the type has a description, its per-content lists are extended alongside, with empty
    // names and defaults of 0.
    if (static_cast<std::size_t>(type) < db.typeDescs.size()) {
        auto& desc = db.typeDescs[static_cast<std::size_t>(type)];
        desc.contentNames.resize(new_count);
        desc.contentTextLists.resize(new_count);
        desc.contentNumberLists.resize(new_count);
        desc.contentTexts.resize(new_count);
        desc.contentDefaults.resize(new_count, 0);
    }
    std::int32_t numbers = 0;
    std::int32_t strings = 0;
    // Codes are renumbered over all contents by a running count within each kind, so kinds {1, 2,
    // 1} become 1000, 2000, 1001. Any kind other than 1 is treated as text.
    for (std::size_t i = 0; i < new_count; ++i)
        kind.contentCodes[i] = kinds[i] == kNumberKind ? 1000 + numbers++ : 2000 + strings++;
    for (auto& record : kind.records) {
        // Each record gets one entry per added content, appended to the list of its kind. Numbers
        // take defaults[j], or 0 when defaults is shorter. Texts start empty, so the text byte
        // count is left as it is.
        for (std::size_t j = old_count; j < new_count; ++j) {
            if (kinds[j] == kNumberKind)
                record.numbers.push_back(j < defaults.size() ? defaults[j] : 0);
            else
                record.strings.emplace_back();
        }
    }
}

}  // namespace game
