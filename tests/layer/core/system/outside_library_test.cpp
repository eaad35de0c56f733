/*
 * Tests how named outside libraries are found and loaded from a game folder. A regular file named
 * with or without a "lib" prefix and a ".so" suffix is loaded, and its entries are looked up
 * through an integer handle until FreeOutsideLibrary. When no regular file exists, the MIDI
 * library name falls back to the layer's built-in MIDI entries, while a name with no built-in
 * fails. Each test gets a fresh TempTree folder, passed to the layer as a game path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "layer/core/layer_api.h"
#include "layer/media/midi/builtin_midi_player.h"
#include "platform/files/game_path.h"
#include "tests/support/fifo_in_place.h"
#include "tests/support/temp_tree.h"

namespace test {
namespace {

class OutsideLibraries : public testing::Test {
  protected:
    // The layer takes game paths, so the temporary folder's disk path is converted first.
    std::string Folder() const { return platform::DiskPathToGamePath(tree.root().string()); }
    void CopyIn(const char* library, const char* name) const {
        std::filesystem::copy_file(library, tree.path(name));
    }

    TempTree tree;
};

TEST_F(OutsideLibraries, WithoutAFileTheMidiLibraryIsTheLayersOwn) {
    // The presence check answers 0 here, yet the load still yields a handle, because the built-in
    // player stands in. The built-in player does not answer "GGSCofigDlg". A second free returns
    // -1, and a freed handle finds nothing. "AquesTalk" has no built-in, so its load fails with
    // -1.
    EXPECT_EQ(layer::IsOutsideLibraryPresent(Folder().c_str(), "GuruGuruSMF"), 0);
    const int library = layer::LoadOutsideLibrary(Folder().c_str(), "GuruGuruSMF");
    ASSERT_GE(library, 0);
    EXPECT_EQ(layer::FindOutsideLibraryEntry(library, "GGSPlay"),
              layer::FindBuiltInMidiEntry("GGSPlay"));
    EXPECT_EQ(layer::FindOutsideLibraryEntry(library, "GGSCofigDlg"), nullptr);
    EXPECT_EQ(layer::FreeOutsideLibrary(library), 0);
    EXPECT_EQ(layer::FreeOutsideLibrary(library), -1);
    EXPECT_EQ(layer::FindOutsideLibraryEntry(library, "GGSPlay"), nullptr);
    EXPECT_EQ(layer::LoadOutsideLibrary(Folder().c_str(), "AquesTalk"), -1);
}

TEST_F(OutsideLibraries, AFileInTheFolderIsLoadedUnderEitherName) {
    // One library is copied with the "lib" prefix and the other without, so both naming forms are
    // exercised.
    CopyIn(QVARN_TEST_MIDI_LIBRARY, "libGuruGuruSMF.so");
    CopyIn(QVARN_TEST_SPEECH_LIBRARY, "AquesTalk.so");
    EXPECT_EQ(layer::IsOutsideLibraryPresent(Folder().c_str(), "GuruGuruSMF"), 1);
    EXPECT_EQ(layer::IsOutsideLibraryPresent(Folder().c_str(), "AquesTalk"), 1);
    const int midi = layer::LoadOutsideLibrary(Folder().c_str(), "GuruGuruSMF");
    const int speech = layer::LoadOutsideLibrary(Folder().c_str(), "AquesTalk");
    ASSERT_GE(midi, 0);
    ASSERT_GE(speech, 0);
    void* play = layer::FindOutsideLibraryEntry(midi, "GGSPlay");
    ASSERT_NE(play, nullptr);
    // An entry address different from the built-in one shows that the file was loaded rather than
    // the fallback.
    EXPECT_NE(play, layer::FindBuiltInMidiEntry("GGSPlay"));
    EXPECT_NE(layer::FindOutsideLibraryEntry(speech, "AquesTalk_Synthe"), nullptr);
    layer::FreeOutsideLibrary(midi);
    layer::FreeOutsideLibrary(speech);
}

TEST_F(OutsideLibraries, AFileThatIsNoLibraryFailsToLoad) {
    // A file that exists counts as present even though it cannot be loaded. The load then fails
    // with -1 instead of falling back to the built-in player.
    tree.write("GuruGuruSMF.so", "not a library");
    EXPECT_EQ(layer::IsOutsideLibraryPresent(Folder().c_str(), "GuruGuruSMF"), 1);
    EXPECT_EQ(layer::LoadOutsideLibrary(Folder().c_str(), "GuruGuruSMF"), -1);
}

// A FIFO or a folder under the library's name counts as no file: the layer's own MIDI player
// stands in, and the load does not wait on the FIFO.
TEST_F(OutsideLibraries, AFifoOrAFolderUnderTheNameCountsAsMissing) {
    // The FIFO takes the bare name and the folder takes the "lib" name, so neither naming form
    // finds a regular file.
    const FifoInPlace fifo(tree.path("GuruGuruSMF.so"));
    ASSERT_TRUE(fifo.made());
    std::filesystem::create_directory(tree.path("libGuruGuruSMF.so"));
    EXPECT_EQ(layer::IsOutsideLibraryPresent(Folder().c_str(), "GuruGuruSMF"), 0);
    const int library = layer::LoadOutsideLibrary(Folder().c_str(), "GuruGuruSMF");
    ASSERT_GE(library, 0);
    EXPECT_EQ(layer::FindOutsideLibraryEntry(library, "GGSPlay"),
              layer::FindBuiltInMidiEntry("GGSPlay"));
    layer::FreeOutsideLibrary(library);
}

}  // namespace
}  // namespace test
