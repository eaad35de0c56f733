/*
 * Tests the save file end to end: writing numbered and named saves, reading them back into the
 * save cache, and loading them into the running game. SetUp fills the running game with known
 * values; tests write a save, then reset the shared TheSaveCache so the next read parses the file
 * from disk. Raw bytes put in place cover damage, truncation, another game's title, oversized
 * files, impossible map sizes, replays and older versions, and every refused load must leave the
 * running game and its pending load untouched. Faults armed through the platform hooks check that
 * a failed write keeps the old file.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "game/core/data_files/data_file_scrambler.h"
#include "game/core/messages/format_text.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_size.h"
#include "game/presentation/pictures/picture_list.h"
#include "game/save/save_file.h"
#include "game/save/save_frame.h"
#include "game/save/slot_variables.h"
#include "layer/core/files/file_operation_table.h"
#include "platform/files/file_hooks.h"
#include "tests/game/save/save_fixture.h"
#include "tests/support/counted_reads.h"
#include "tools/lib/data_writers/save_file_writer.h"

namespace game {
namespace {

// Peak resident set size of the process, which Linux reports in kilobytes; being a peak it only
// grows, so a difference across a step bounds how far that step raised it.
long MaxResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Saves written here hold what SetUp puts into the running game, and the read-back tests look for
// those values: variable 3 is 42, play time 77 seconds, the party at 14, 6.
class SaveFileTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        V(3) = 42;
        TheVariableStore.stringVariables[2] = test::Sjis(u8"表示");
        TheMainInterpreter.PlaySeconds = 77;
        TheMainInterpreter.ToneCurrent = {-20, 0, 30};
        TheMainInterpreter.TransitionGraphic = 4;
        TheMainInterpreter.MessageExtraTextA = test::Sjis(u8"表");
        TheParty.x = 14;
        TheParty.y = 6;
        // Picture 5 is a text picture partway through its timing and picture 9 an image picture
        // with split, zoom and map following set, so both kinds of picture data go into the save.
        Picture text(5);
        text.IsStringPicture = 1;
        text.Text.SourceText = test::Sjis(u8"表の絵");
        text.Remaining = 12;
        text.Duration = 30;
        Picture image(9);
        image.ImageName = "Picture\\sun.png";
        image.IsWindowPicture = 1;
        image.SplitX = 200;
        image.SplitY = 80;
        image.EffectZoom = 150;
        image.FollowsMap = 1;
        ThePictureList.Pictures = {text, image};
        ThePictureList.RebuildPictureHints();
    }

    // Reads a numbered slot's file raw; slot 3 is Save/SaveData03.sav, the number padded to two
    // digits.
    std::vector<std::uint8_t> SlotBytes(int slot) const {
        const std::string text = ReadFile(FormatText("Save/SaveData%.2i.sav", slot));
        return {text.begin(), text.end()};
    }
    void PutSlotBytes(int slot, const std::vector<std::uint8_t>& bytes) {
        folder.Write(FormatText("Save/SaveData%.2i.sav", slot), bytes);
        // The cache is reset so the next read of the slot goes to these bytes rather than a kept
        // state or a remembered miss.
        TheSaveCache = SaveCache();
    }
    std::vector<std::string> SaveFolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.tree().path("Save")))
            names.push_back(entry.path().filename().string());
        // Sorted so comparisons do not depend on directory order; tests use it to see that no
        // extra file is left beside the saves.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SaveFileTest, WritesNamedFilesThatReadBackPartByPart) {
    ASSERT_TRUE(WriteSaveFile(3, true, kDefaultSavePrefix));
    ASSERT_TRUE(WriteSaveFile(12, true, kDefaultSavePrefix));
    // Slot 0 with a prefix naming a whole file writes that file as given.
    ASSERT_TRUE(WriteSaveFile(0, true, "Save\\Mine.dat"));
    EXPECT_EQ(SaveFolderNames(),
              (std::vector<std::string>{"Mine.dat", "SaveData03.sav", "SaveData12.sav"}));
    EXPECT_EQ(TheMainInterpreter.LastSaveSlot, 0);

    // A fresh cache makes the read parse the file from disk.
    TheSaveCache = SaveCache();
    ASSERT_TRUE(ReadSaveFile(3, false, false, kDefaultSavePrefix));
    SaveState& read = TheSaveCache.States.at(SlotPath(3));
    // The read state's variables are linked to the state's own interpreter, not the running
    // game's.
    EXPECT_EQ(read.variableStore.link, &read.mainInterpreter);
    EXPECT_EQ(read.variableStore.variableSets[0][3], 42);
    EXPECT_EQ(read.variableStore.stringVariables[2], test::Sjis(u8"表示"));
    EXPECT_EQ(read.mainInterpreter.PlaySeconds, 77);
    EXPECT_EQ(read.mainInterpreter.ToneCurrent, TheMainInterpreter.ToneCurrent);
    EXPECT_EQ(read.mainInterpreter.TransitionGraphic, 4);
    EXPECT_EQ(read.mainInterpreter.MessageExtraTextA, test::Sjis(u8"表"));
    EXPECT_EQ(read.mainInterpreter.SaveDataFlag, 1);
    EXPECT_EQ(read.party.x, 14);
    EXPECT_EQ(read.party.y, 6);
    ASSERT_EQ(read.pictureList.Pictures.size(), 2u);
    const Picture& text = read.pictureList.Pictures[0];
    EXPECT_EQ(text.Number, 5);
    EXPECT_EQ(text.Text.SourceText, test::Sjis(u8"表の絵"));
    EXPECT_EQ(text.Remaining, 12);
    EXPECT_EQ(text.StartX, 0) << "start values are not saved";
    const Picture& image = read.pictureList.Pictures[1];
    EXPECT_EQ(image.ImageName, "Picture\\sun.png");
    EXPECT_EQ(image.SplitX, 200);
    EXPECT_EQ(image.EffectZoom, 150);
    EXPECT_EQ(image.FollowsMap, 1);
    EXPECT_EQ(image.Hidden, 1) << "a read into the cache loads no image";
    EXPECT_EQ(read.pictureList.Count, 2);
    // These database values come from the changeable database the shared fixture sets up;
    // TextBytes counts only its one stored string.
    EXPECT_EQ(read.changeableDataBase.types[0].records[0].numbers,
              (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(read.changeableDataBase.types[0].records[0].strings[0], test::Sjis(u8"表"));
    EXPECT_EQ(read.changeableDataBase.TextBytes(), test::Sjis(u8"表").size());
    EXPECT_EQ(read.changeableDataBase.types[0].layoutCode, -2);
    EXPECT_EQ(read.changeableDataBase.typeDescs.size(), 2u);
}

// Types grown to the most records a save holds, with contents and without (whose records
// take no bytes), save and load again.
TEST_F(SaveFileTest, ADatabaseGrownToItsLimitSavesAndLoads) {
    constexpr int kLimit = DataBase::kMaxDBRecordCount;
    // A third type with no content codes, whose records take no bytes in the save.
    CDataBase.types.emplace_back().contentCodes.clear();
    for (const int type : {0, 1, 2})
        CDataBase.ResizeDBDataList(type, kLimit);
    // A value in the very last record of type 1 shows that the far end of a full type survives the
    // round trip.
    CDataBase.WriteDBValue(1, kLimit - 1, 0, 99);
    ASSERT_TRUE(WriteSaveFile(3, true, kDefaultSavePrefix));

    TheSaveCache = SaveCache();
    ASSERT_TRUE(ReadSaveFile(3, false, false, kDefaultSavePrefix));
    const DataBase& read = TheSaveCache.States.at(SlotPath(3)).changeableDataBase;
    ASSERT_EQ(read.types.size(), 3u);
    for (const int type : {0, 1, 2})
        EXPECT_EQ(read.GetDBDataCount(type), kLimit) << type;
    EXPECT_EQ(read.types[1].records[kLimit - 1].numbers[0], 99);
    EXPECT_TRUE(reports.errors().empty());
}

TEST_F(SaveFileTest, HeaderHoldsSeedsZeroChecksAndTheSumOfThePlainBody) {
    ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    const std::vector<std::uint8_t> file = SlotBytes(1);
    // Bytes 6 and 8 of the header are expected to be zero.
    EXPECT_EQ(file[6], 0);
    EXPECT_EQ(file[8], 0);
    const OpenedDataFile opened = OpenDataFile(file, kSaveFileFrame);
    // The body from offset 20 is summed as unsigned and cut to eight bits, so a body summing to
    // 0x1234 stores 0x34 in byte 2.
    const std::uint8_t sum = static_cast<std::uint8_t>(
        std::accumulate(opened.image.begin() + 20, opened.image.end(), 0u));
    EXPECT_EQ(file[2], sum);
    EXPECT_EQ(opened.image[20], kSaveSentinel);
    EXPECT_EQ(opened.image.back(), kSaveSentinel);
    // The byte before the closing sentinel is 0 when no replay follows.
    EXPECT_EQ(opened.image[opened.image.size() - 2], 0) << "no replay data";
}

TEST_F(SaveFileTest, PlainReadsAnswerFromTheCache) {
    // A missing slot is remembered as missing, so a valid save copied into its place afterwards is
    // not seen.
    EXPECT_FALSE(ReadSaveFile(4, false, false, kDefaultSavePrefix));
    EXPECT_TRUE(IsMissing(SlotPath(4)));
    ASSERT_TRUE(WriteSaveFile(2, true, kDefaultSavePrefix));
    folder.Write("Save/SaveData04.sav", SlotBytes(2));
    EXPECT_FALSE(ReadSaveFile(4, false, false, kDefaultSavePrefix)) << "the disk is tried once";

    std::filesystem::remove(folder.tree().path("Save/SaveData02.sav"));
    // A slot written in this run answers from the cache, so removing its file does not make the
    // read fail.
    EXPECT_TRUE(ReadSaveFile(2, false, false, kDefaultSavePrefix)) << "written: no disk read";

    // A negative slot, a prefix climbing out with .., a drive letter and a rooted path are all
    // refused without an error report.
    EXPECT_FALSE(ReadSaveFile(-1, false, false, kDefaultSavePrefix));
    EXPECT_FALSE(ReadSaveFile(1, false, false, "..\\Outside"));
    EXPECT_FALSE(ReadSaveFile(1, false, false, "C:\\Save"));
    EXPECT_FALSE(WriteSaveFile(1, true, "\\Save"));
    EXPECT_TRUE(reports.errors().empty());
}

TEST_F(SaveFileTest, ANewerWriteOrAFullDiskNeverLosesTheOldSave) {
    ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    const std::vector<std::uint8_t> old = SlotBytes(1);
    V(3) = 43;
    // Each case arms one fault for the next write only; the disk-full case leaves 10 free bytes.
    struct Case {
        const char* fault;
        void (*arm)();
    };
    const Case cases[] = {
        {"write", [] { platform::FailNextWrites(1); }},
        {"flush", [] { platform::FailNextFlushes(1); }},
        {"rename", [] { platform::FailNextRenames(1); }},
        {"disk full", [] { platform::SetFreeBytesForTests(10); }},
    };
    for (const Case& c : cases) {
        c.arm();
        EXPECT_FALSE(WriteSaveFile(1, true, kDefaultSavePrefix)) << c.fault;
        // Free space is set back before the checks so the next case fails only through its own
        // fault.
        platform::SetFreeBytesForTests(-1);
        EXPECT_EQ(SlotBytes(1), old) << c.fault;
        // A failed write leaves neither a changed save nor any leftover file in the folder.
        EXPECT_EQ(SaveFolderNames(), std::vector<std::string>{"SaveData01.sav"}) << c.fault;
    }
    ASSERT_EQ(reports.errors().size(), 1u) << "only the full disk is reported";
    EXPECT_EQ(reports.errors()[0].line1,
              test::Sjis(u8"セーブ処理エラー：ハードディスク容量が足りませんでした"));
}

// The failed save is named as the user finds it in the game folder, whether or not the game
// folder ends in its separator.
TEST_F(SaveFileTest, AFailedWriteNamesTheSaveInTheGameFolder) {
    // With and without its trailing separator, the game folder must give the same name in the
    // message.
    for (const char* folder : {".", ".\\"}) {
        GameFolder = folder;
        platform::FailNextWrites(1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(WriteSaveFile(1, true, kDefaultSavePrefix));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "The save Save\\SaveData01.sav cannot be written; the file on disk stays as it "
                  "was\n")
            << folder;
    }
}

TEST_F(SaveFileTest, SavingDuringAReplayWritesNothing) {
    // During a replay a save reports success but writes no file.
    ReplayActive = 1;
    EXPECT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    ReplayActive = 0;
    EXPECT_FALSE(Exists("Save/SaveData01.sav"));
}

// A save keeps no copy of the running game: the slot reads what its file holds, from the bytes
// written, with the state's variables linked to its own interpreter.
TEST_F(SaveFileTest, AWrittenSlotReadsWhatItsFileHoldsLinkedToItsOwnInterpreter) {
    TheMainInterpreter.SystemValue0 = 5;
    ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    // A write keeps no parsed state; only the file's bytes are counted as kept text.
    EXPECT_FALSE(TheSaveCache.States.contains(SlotPath(1))) << "a copy of the running game";
    // The save whole, with the little kept for its path's name.
    EXPECT_GE(TheSaveCache.KeptTextBytes, SlotBytes(1).size());
    EXPECT_LT(TheSaveCache.KeptTextBytes, SlotBytes(1).size() + 1024);
    // Changing the running game after the write shows that the read below takes 5 from the file.
    TheMainInterpreter.SystemValue0 = 6;
    ASSERT_TRUE(ReadSaveFile(1, false, false, kDefaultSavePrefix));
    SaveState& slot = TheSaveCache.States.at(SlotPath(1));
    EXPECT_TRUE(TheSaveCache.Written.empty());
    EXPECT_EQ(slot.variableStore.link, &slot.mainInterpreter);
    EXPECT_EQ(slot.variableStore.GetSystemVariable(0), 5);
    // System variable 24 reads 1 in a state read from a save.
    EXPECT_EQ(slot.variableStore.GetSystemVariable(24), 1);

    SaveState copy;
    copy = slot;
    // Assignment copies the link pointer unchanged, so the copy's variables still point at the
    // source state's interpreter.
    EXPECT_EQ(copy.variableStore.link, &slot.mainInterpreter) << "assignment copies the link";
}

// Every damage leaves the running game as it was: the load is refused before any part of it
// changes, with the report that the damage calls for.
TEST_F(SaveFileTest, DamagedOrForeignFilesLeaveTheRunningGameUnchanged) {
    ASSERT_TRUE(WriteSaveFile(3, true, kDefaultSavePrefix));
    const std::vector<std::uint8_t> intact = SlotBytes(3);
    OpenedDataFile opened = OpenDataFile(intact, kSaveFileFrame);
    const std::string damaged = test::Sjis(u8"セーブデータ03が破損しています 0秒");
    // Reseals an edited plain image with the original seeds, so its checks match and only the
    // edited byte differs.
    auto reseal = [&](std::vector<std::uint8_t> image) {
        SealDataFile(image, kSaveFileFrame, opened.seeds);
        return image;
    };
    auto with = [&](std::size_t at, std::uint8_t byte) {
        std::vector<std::uint8_t> image = opened.image;
        image[at] = byte;
        return reseal(image);
    };
    auto trailing = [&](std::size_t n) {
        std::vector<std::uint8_t> file = intact;
        file.insert(file.end(), n, 0x55);
        return file;
    };
    // Flipping byte 2, the stored sum, without resealing damages only the check.
    std::vector<std::uint8_t> checkFlipped = intact;
    checkFlipped[2] ^= 1;
    // A save written under the title Another stands as another game's save; the title is set back
    // afterwards.
    TheGameInfo.gameStrings[0] = "Another";
    ASSERT_TRUE(WriteSaveFile(5, true, kDefaultSavePrefix));
    const std::vector<std::uint8_t> foreign = SlotBytes(5);
    TheGameInfo.gameStrings[0] = test::Sjis(u8"表のゲーム");

    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"first sentinel", with(20, 0x18), {damaged}},
        {"last sentinel", with(opened.image.size() - 1, 0), {damaged}},
        {"199 trailing bytes", trailing(199), {}},
        {"200 trailing bytes", trailing(200), {damaged}},
        {"check byte",
         checkFlipped,
         {FormatText(
              test::Sjis(u8"ファイル %s "
                         u8"が改竄されたか、破損している可能性があります。\nロードを中止します。")
                  .c_str(),
              SlotPath(3).c_str()),
          damaged}},
        {"foreign title",
         foreign,
         {test::Sjis(u8"セーブエラー"),
          test::Sjis(u8"異なるゲーム「Another」のセーブデータをロードしようとしました")}},
    };
    // The running game is changed after the saves were written, so any partial load would show in
    // these values.
    V(3) = 1;
    ThePictureList.Pictures.resize(1);
    const auto running = TheVariableStore.variableSets;
    for (const Case& c : cases) {
        PutSlotBytes(3, c.file);
        reports.errors().clear();
        // A good file is read into the cache only: applying it needs the running layer.
        const bool good = c.reports.empty();
        // Damaged files are asked to load into the running game, where the refusal must come
        // before anything is applied.
        const bool loaded = ReadSaveFile(3, !good, false, kDefaultSavePrefix);
        std::vector<std::string> lines;
        for (const auto& error : reports.errors()) {
            lines.push_back(error.line1);
            if (!error.line2.empty())
                lines.push_back(error.line2);
        }
        if (good) {
            EXPECT_TRUE(loaded) << c.name;
            continue;
        }
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_FALSE(LoadPending()) << c.name;
        EXPECT_EQ(lines, c.reports) << c.name;
        EXPECT_EQ(TheVariableStore.variableSets, running) << c.name;
        EXPECT_EQ(ThePictureList.Pictures.size(), 1u) << c.name;
        // The slot's cached state is reset to empty variables rather than kept half read.
        EXPECT_EQ(TheSaveCache.States.at(SlotPath(3)).variableStore.variableSets[0].size(), 0u)
            << c.name << ": the slot is reset";
    }
}

// A save larger than any save (a good one with 500 MB of sparse tail, as a download manager
// leaves it) is refused by its size: loads, plain reads of the slot and the check before a
// write read none of it, the write keeps it beside itself, and the report names it. The
// damage report's seconds of a named save read no file: the empty name would be the game
// folder itself.
TEST_F(SaveFileTest, ASaveLargerThanAnySaveIsRefusedByItsSizeAloneAndKept) {
    // Truncate extends the file to 500 MiB as a sparse file, so the test takes little disk space.
    constexpr off_t kPaddedBytes = 500 << 20;
    const struct {
        int slot;
        const char* prefix;
        const char* file;
        std::string name;
    } cases[] = {
        {3, kDefaultSavePrefix, "Save/SaveData03.sav", "Save\\SaveData03.sav"},
        {0, "Save\\System.sav", "Save/System.sav", "Save\\System.sav"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteSaveFile(c.slot, true, c.prefix));
        ASSERT_EQ(truncate(folder.tree().path(c.file).c_str(), kPaddedBytes), 0);
        TheSaveCache = SaveCache();
        reports.errors().clear();
        // The three calls below together must raise the peak by less than 64 MiB, 64 << 10
        // kilobytes.
        const long resident_before = MaxResidentKilobytes();
        testing::internal::CaptureStderr();
        long long read = 0;
        {
            // Counts bytes read from files while in scope; none may be read from the oversized
            // save.
            const test::CountedReads counted;
            EXPECT_FALSE(ReadSaveFile(c.slot, true, false, c.prefix)) << c.file;
            EXPECT_EQ(GetSlotVariable(c.slot, 2000003, c.prefix), 0) << c.file;
            // The write succeeds: the oversized file is moved aside as .refused-1 and a new save
            // written in its place.
            EXPECT_TRUE(WriteSaveFile(c.slot, true, c.prefix)) << c.file;
            read = counted.bytes();
        }
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read, 0) << c.file;
        EXPECT_LT(MaxResidentKilobytes() - resident_before, 64 << 10) << c.file;
        const std::string& name = c.name;
        EXPECT_EQ(printed,
                  name + " is no save this game accepts; it is kept as " + name + ".refused-1\n")
            << c.file;
        // For the named save, slot 0 formats as 00 in the damage message.
        const std::string damaged =
            FormatText(test::Sjis(u8"セーブデータ%.2iが破損しています 0秒").c_str(), c.slot);
        // Exactly two reports, alike, each giving the limit of 31200000 bytes in its second line.
        ASSERT_EQ(reports.errors().size(), 2u) << c.file;
        for (const auto& error : reports.errors()) {
            EXPECT_EQ(error.line1, damaged) << c.file;
            EXPECT_EQ(error.line2,
                      name + " is larger than any save (31200000 bytes) and is not read")
                << c.file;
        }
        EXPECT_EQ(
            std::filesystem::file_size(folder.tree().path(std::string(c.file) + ".refused-1")),
            static_cast<std::uintmax_t>(kPaddedBytes))
            << c.file;
        // The new save is of ordinary size, under 1 MiB.
        EXPECT_LT(std::filesystem::file_size(folder.tree().path(c.file)), 1u << 20) << c.file;
    }
}

// A state whose save would pass the largest save is not written: the slot keeps its file.
TEST_F(SaveFileTest, AStateLargerThanAnySaveIsNotWritten) {
    ASSERT_TRUE(WriteSaveFile(3, true, kDefaultSavePrefix));
    const std::vector<std::uint8_t> kept = SlotBytes(3);
    // One string as long as the largest save is enough to push the save past the limit.
    CDataBase.types[0].records[0].strings[0] = std::string(kLargestSaveBytes, 'x');
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteSaveFile(3, true, kDefaultSavePrefix));
    const std::string printed = testing::internal::GetCapturedStderr();
    // The message names the save; the file keeps its old bytes.
    EXPECT_NE(printed.find("The save Save\\SaveData03.sav would be"), std::string::npos) << printed;
    EXPECT_EQ(SlotBytes(3), kept);
}

// A stored map size no map can have is damage, refused before anything is made for it (as
// the saves found with the map width 0x7FFFFFFF or 0x1000000 and height 0).
TEST_F(SaveFileTest, AMapSizeNoMapCanHaveIsRefusedAsDamage) {
    SaveState state;
    CopyRunningGame(state);
    // Marker scroll values that appear little-endian in the image as 01 00 5A 5A 02 00 5A 5A; the
    // map width and height follow right after them.
    state.mapState.scrollX = 0x5A5A0001;
    state.mapState.scrollY = 0x5A5A0002;
    const std::vector<std::uint8_t> plain = tools::WriteSaveFileImage(state, {111, {0, 0, 0}});
    const std::uint8_t views[] = {0x01, 0x00, 0x5A, 0x5A, 0x02, 0x00, 0x5A, 0x5A};
    const auto found = std::search(plain.begin(), plain.end(), std::begin(views), std::end(views));
    ASSERT_NE(found, plain.end());
    const auto sizeAt = static_cast<std::size_t>(found - plain.begin()) + sizeof views;
    // Writes width and height as 32-bit little-endian at the found offset; width 20 becomes 14 00
    // 00 00.
    auto sized = [&](std::int32_t width, std::int32_t height) {
        std::vector<std::uint8_t> file = plain;
        for (int i = 0; i < 4; ++i) {
            file[sizeAt + i] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (8 * i));
            file[sizeAt + 4 + i] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
        }
        return file;
    };
    // The true size first, to show that the image reads when only the size bytes are rewritten.
    PutSlotBytes(3,
                 sized(state.mapState.mapData.header.width, state.mapState.mapData.header.height));
    ASSERT_TRUE(ReadSaveFile(3, false, false, kDefaultSavePrefix));

    const std::string damaged = test::Sjis(u8"セーブデータ03が破損しています 0秒");
    // Zero, negative and past-kMaxMapSide sides are refused, and so is kMaxMapSide by kMaxMapSide.
    struct Case {
        std::int32_t width;
        std::int32_t height;
    } const cases[] = {{0x7FFFFFFF, 0},
                       {0x01000000, 0},
                       {kMaxMapSide + 1, 1},
                       {0, 15},
                       {20, 0},
                       {20, -1},
                       {-20, 15},
                       {20, kMaxMapSide + 1},
                       {kMaxMapSide, kMaxMapSide}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        PutSlotBytes(3, sized(c.width, c.height));
        reports.errors().clear();
        EXPECT_FALSE(ReadSaveFile(3, true, false, kDefaultSavePrefix));
        // A refused load leaves no load pending.
        EXPECT_FALSE(LoadPending());
        ASSERT_EQ(reports.errors().size(), 1u);
        EXPECT_EQ(reports.errors()[0].line1, damaged);
    }
}

TEST_F(SaveFileTest, TruncationAtEveryByteIsRefusedAndChangesNothing) {
    // A small save keeps the thousand reads quick: one common event's slots.
    TheVariableStore.commonNumbers.resize(1);
    TheVariableStore.commonStrings.resize(1);
    ASSERT_TRUE(WriteSaveFile(3, true, kDefaultSavePrefix));
    // Kept small so one read per length stays quick.
    ASSERT_LT(SlotBytes(3).size(), 6000u);
    const std::vector<std::uint8_t> good = SlotBytes(3);
    V(3) = 1;
    const auto running = TheVariableStore.variableSets;
    // Every length from empty to one byte short of the save must be refused, with no load pending.
    for (std::size_t length = 0; length < good.size(); ++length) {
        PutSlotBytes(3, std::vector<std::uint8_t>(good.begin(), good.begin() + long(length)));
        ASSERT_FALSE(ReadSaveFile(3, true, false, kDefaultSavePrefix)) << length;
        ASSERT_FALSE(LoadPending()) << length;
    }
    // After all those refusals the running variables are still as they were.
    EXPECT_EQ(TheVariableStore.variableSets, running);
}

TEST_F(SaveFileTest, ALoadWithoutChangeableDataBaseTypesIsRefusedButCached) {
    // With no types the save holds no changeable database information, which a load refuses with
    // its own report.
    CDataBase.types.clear();
    ASSERT_TRUE(WriteSaveFile(3, true, kDefaultSavePrefix));
    TheSaveCache = SaveCache();
    EXPECT_FALSE(ReadSaveFile(3, true, false, kDefaultSavePrefix));
    EXPECT_FALSE(LoadPending());
    ASSERT_EQ(reports.errors().size(), 1u);
    EXPECT_EQ(
        reports.errors()[0].line1,
        test::Sjis(u8"可変DB情報が保存されていないセーブデータを読み込みました、ロード処理中断"));
    // The load is refused, yet the slot's state is cached and its variables still read.
    EXPECT_TRUE(IsLoaded(SlotPath(3)));
    EXPECT_EQ(TheSaveCache.States.at(SlotPath(3)).variableStore.variableSets[0][3], 42);
}

TEST_F(SaveFileTest, AReplayStartHandsTheSlotsRecorderOverAndGoesBackToTheTitle) {
    SaveState state;
    CopyRunningGame(state);
    // The script gives 30 frames of key 16 then 250 frames of no keys with seed 1234; the 250
    // frames split into runs of 240 and 10.
    const ReplayRecorder recorder = tools::RecorderFromKeyScript("30 16\n250 0\n", 1234);
    PutSlotBytes(2, tools::PutReplayIntoSave(tools::WriteSaveFileImage(state), recorder));
    TheScreenState.SceneNumber = 1;
    // The third argument starts the replay: the scene goes back to 0 and the slot's recorder
    // becomes the running one.
    ASSERT_TRUE(ReadSaveFile(2, false, true, kDefaultSavePrefix));
    EXPECT_EQ(TheScreenState.SceneNumber, 0);
    EXPECT_EQ(ReplayActive, 1);
    EXPECT_EQ(ReplayFinished, 0);
    EXPECT_EQ(TheReplayRecorder.Entries, (std::vector<std::uint8_t>{250, 30, 240, 10}));
    EXPECT_EQ(TheReplayRecorder.Values, (std::vector<std::int32_t>{1234, 16, 0, 0}));
    // Cleared so later tests do not run in replay mode.
    ReplayActive = 0;
}

TEST_F(SaveFileTest, OlderVersionsReadWithTheirGates) {
    SaveState state;
    CopyRunningGame(state);
    state.pictureList.Pictures[1].EffectZoom = 150;
    // Versions on both sides of each gate: zoom is kept from 105, map following from 107, the
    // transition graphic from 100 and the extra message text from 103; older files give 100, 0, -1
    // and an empty text.
    for (const std::int16_t version : {96, 99, 104, 105, 106, 107, 111}) {
        PutSlotBytes(1, tools::WriteSaveFileImage(state, {version, {}}));
        ASSERT_TRUE(ReadSaveFile(1, false, false, kDefaultSavePrefix)) << version;
        const SaveState& read = TheSaveCache.States.at(SlotPath(1));
        EXPECT_EQ(read.variableStore.variableSets[0][3], 42) << version;
        EXPECT_EQ(read.variableStore.stringVariables[2], test::Sjis(u8"表示")) << version;
        const Picture& image = read.pictureList.Pictures.at(1);
        EXPECT_EQ(image.EffectZoom, version >= 105 ? 150 : 100) << version;
        // The colour reads neutral for every version.
        EXPECT_EQ(image.EffectColour, kNeutralColour) << version;
        EXPECT_EQ(image.FollowsMap, version >= 107 ? 1 : 0) << version;
        EXPECT_EQ(read.mainInterpreter.TransitionGraphic, version >= 100 ? 4 : -1) << version;
        EXPECT_EQ(read.mainInterpreter.MessageExtraTextA, version >= 103 ? test::Sjis(u8"表") : "")
            << version;
    }
}

}  // namespace
}  // namespace game
