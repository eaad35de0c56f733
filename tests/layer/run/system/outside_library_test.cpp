#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "layer/core/layer_api.h"
#include "layer/media/midi/builtin_midi_player.h"
#include "platform/files/game_path.h"
#include "tests/support/fifo_in_place.h"
#include "tests/support/installed_library_scope.h"
#include "tests/support/temp_tree.h"

namespace test {
namespace {

class OutsideLibraries : public testing::Test {
  protected:
    std::string Folder() const { return platform::DiskPathToGamePath(tree.root().string()); }
    void CopyIn(const char* library, const char* name) const {
        std::filesystem::copy_file(library, tree.path(name));
    }
    // Whether the copy of a library in the folder is loaded in this process.
    bool IsLoaded(const char* name) const {
        void* loaded = dlopen(tree.path(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (loaded != nullptr)
            dlclose(loaded);
        return loaded != nullptr;
    }

    TempTree tree;
};

TEST_F(OutsideLibraries, WithoutAnInstalledLibraryTheMidiLibraryIsTheLayersOwn) {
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

TEST_F(OutsideLibraries, AnInstalledLibraryIsLoadedUnderEitherName) {
    const InstalledLibraryScope midi_installed(QVARN_TEST_MIDI_LIBRARY);
    const InstalledLibraryScope speech_installed(QVARN_TEST_SPEECH_LIBRARY);
    ASSERT_TRUE(midi_installed.installed() && speech_installed.installed());
    const int midi = layer::LoadOutsideLibrary(Folder().c_str(), "GuruGuruSMF");
    const int speech = layer::LoadOutsideLibrary(Folder().c_str(), "AquesTalk");
    ASSERT_GE(midi, 0);
    ASSERT_GE(speech, 0);
    void* play = layer::FindOutsideLibraryEntry(midi, "GGSPlay");
    ASSERT_NE(play, nullptr);
    EXPECT_NE(play, layer::FindBuiltInMidiEntry("GGSPlay"));
    EXPECT_NE(layer::FindOutsideLibraryEntry(speech, "AquesTalk_Synthe"), nullptr);
    layer::FreeOutsideLibrary(midi);
    layer::FreeOutsideLibrary(speech);
}

// A library in the game folder is native code that came with the game: it is not loaded, and
// one line says where it would have to be installed.
TEST_F(OutsideLibraries, ALibraryInTheGameFolderIsNotLoaded) {
    CopyIn(QVARN_TEST_MIDI_LIBRARY, "libGuruGuruSMF.so");
    CopyIn(QVARN_TEST_SPEECH_LIBRARY, "AquesTalk.so");
    testing::internal::CaptureStderr();
    const int midi = layer::LoadOutsideLibrary(Folder().c_str(), "GuruGuruSMF");
    const int speech = layer::LoadOutsideLibrary(Folder().c_str(), "AquesTalk");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(layer::FindOutsideLibraryEntry(midi, "GGSPlay"),
              layer::FindBuiltInMidiEntry("GGSPlay"));
    EXPECT_EQ(speech, -1);
    EXPECT_FALSE(IsLoaded("libGuruGuruSMF.so"));
    EXPECT_FALSE(IsLoaded("AquesTalk.so"));
    EXPECT_EQ(errors,
              "libGuruGuruSMF.so in the game folder is not loaded: no library is run from a game "
              "folder; to use it, install it as libGuruGuruSMF.so where the system keeps "
              "libraries (such as /usr/local/lib, then run ldconfig)\n"
              "AquesTalk.so in the game folder is not loaded: no library is run from a game "
              "folder; to use it, install it as libAquesTalk.so where the system keeps libraries "
              "(such as /usr/local/lib, then run ldconfig)\n");
    layer::FreeOutsideLibrary(midi);
}

// The installed library is still loaded when the game folder brings one of its own.
TEST_F(OutsideLibraries, AnInstalledLibraryIsLoadedBesideOneInTheGameFolder) {
    const InstalledLibraryScope installed(QVARN_TEST_SPEECH_LIBRARY);
    ASSERT_TRUE(installed.installed());
    CopyIn(QVARN_TEST_MARKER_LIBRARY, "AquesTalk.so");
    testing::internal::CaptureStderr();
    const int speech = layer::LoadOutsideLibrary(Folder().c_str(), "AquesTalk");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("AquesTalk.so in the game folder"),
              std::string::npos);
    EXPECT_NE(layer::FindOutsideLibraryEntry(speech, "AquesTalk_Synthe"), nullptr);
    EXPECT_FALSE(IsLoaded("AquesTalk.so"));
    layer::FreeOutsideLibrary(speech);
}

// A folder the loader searches (here the system's own library folder, taken as the game folder)
// loads nothing: the file the loader would find could be one of the game's.
TEST_F(OutsideLibraries, AGameFolderOnTheLoadersSearchPathLoadsNothing) {
    const InstalledLibraryScope installed(QVARN_TEST_SPEECH_LIBRARY);
    ASSERT_TRUE(installed.installed());
    testing::internal::CaptureStderr();
    EXPECT_EQ(layer::LoadOutsideLibrary("\\usr\\lib", "AquesTalk"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "AquesTalk is not loaded: the library search path (LD_LIBRARY_PATH) reaches into "
              "the game folder; install libAquesTalk.so where the system keeps libraries (such "
              "as /usr/local/lib, then run ldconfig) and keep the game folder off that path\n");
}

// A FIFO or a folder under the library's name is no library: nothing is said of it, and the
// layer's own MIDI player stands in without waiting on the FIFO.
TEST_F(OutsideLibraries, AFifoOrAFolderUnderTheNameIsPassedOver) {
    const FifoInPlace fifo(tree.path("GuruGuruSMF.so"));
    ASSERT_TRUE(fifo.made());
    std::filesystem::create_directory(tree.path("libGuruGuruSMF.so"));
    testing::internal::CaptureStderr();
    const int library = layer::LoadOutsideLibrary(Folder().c_str(), "GuruGuruSMF");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_GE(library, 0);
    EXPECT_EQ(layer::FindOutsideLibraryEntry(library, "GGSPlay"),
              layer::FindBuiltInMidiEntry("GGSPlay"));
    layer::FreeOutsideLibrary(library);
}

// The start's check: a folder the loader searches that is the game folder or lies in it ends
// the start with a line naming the entry as written (an empty or relative one taken from the
// working folder, as the loader takes it); a search that stays out of it lets the start go on.
// The loader also tries each entry's subfolders for the machine's capabilities (x86_64, tls,
// glibc-hwcaps/x86-64-v2 and the like), and folders are judged as folders, not as spellings: a
// subfolder that is a link to the game folder or into it reaches it as well.
TEST_F(OutsideLibraries, ALibrarySearchEntryIntoTheGameFolderEndsTheStart) {
    for (const char* folder :
         {"game/lib", "lib", "x86_64", "tls", "E/x86_64", "H/glibc-hwcaps/x86-64-v2",
          "T/tls/x86_64", "L", "M", "O/x86_64", "game2", "beside"})
        std::filesystem::create_directories(tree.path(folder));
    std::filesystem::create_directory_symlink("../game", tree.path("L/x86_64"));
    std::filesystem::create_directory_symlink("../game/lib", tree.path("M/tls"));
    const std::string root = std::filesystem::canonical(tree.root()).string();
    // "@" stands for the scratch folder's path.
    const auto expand = [&](std::string text) {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
            text.replace(at, 1, root);
        return text;
    };
    const struct {
        const char* game;
        const char* search;  // nullptr: unset; set but empty, the loader passes it over
        const char* working_folder;
        const char* named;  // nullptr: the start goes on
    } cases[] = {
        {"game", ":/usr/local/lib", "game", ""},
        {"game", "/usr/local/lib:", "game", ""},
        {"game", "/usr/local/lib;.", "game", "."},
        {"game", "lib", "game", "lib"},
        {"game", "/usr/local/lib:game/lib", "", "game/lib"},
        {"game", "/usr/local/lib:@/game", "", "@/game"},
        {"game", "@/game/lib", "", "@/game/lib"},
        {"game", ":/usr/local/lib", "", nullptr},
        {"game", "lib", "", nullptr},
        {"game", "/usr/local/lib", "game", nullptr},
        {"game", "", "game", nullptr},
        {"game", nullptr, "game", nullptr},
        // The game folder as one of the loader's subfolders of an entry.
        {"x86_64", ":/usr/local/lib", "", ""},
        {"tls", ".", "", "."},
        {"E/x86_64", "@/E", "", "@/E"},
        {"H/glibc-hwcaps/x86-64-v2", "/usr/local/lib:@/H", "", "@/H"},
        {"T/tls/x86_64", "@/T", "", "@/T"},
        // A subfolder that is a link to the game folder, or into it.
        {"game", "@/L", "", "@/L"},
        {"game", "@/M", "", "@/M"},
        // Folders beside the game folder, one whose name starts like it, and a subfolder of the
        // game folder's name that is another folder.
        {"game", "/usr/lib/x86_64-linux-gnu:@/beside:@/game2:@/O", "", nullptr},
        {"x86_64", "@/E:@/O", "", nullptr},
    };
    const std::filesystem::path test_folder = std::filesystem::current_path();
    const char* search = std::getenv("LD_LIBRARY_PATH");
    const std::optional<std::string> kept =
        search ? std::optional<std::string>(search) : std::nullopt;
    for (const auto& c : cases) {
        const std::string folder = root + "/" + c.game;
        SCOPED_TRACE(std::string(c.search ? c.search : "(unset)") + " from " + c.working_folder +
                     " for " + c.game);
        if (c.search == nullptr)
            unsetenv("LD_LIBRARY_PATH");
        else
            setenv("LD_LIBRARY_PATH", expand(c.search).c_str(), 1);
        std::filesystem::current_path(tree.path(c.working_folder));
        testing::internal::CaptureStderr();
        const int checked =
            layer::CheckLibrarySearchOutsideFolder(platform::DiskPathToGamePath(folder).c_str());
        const std::string said = testing::internal::GetCapturedStderr();
        std::filesystem::current_path(test_folder);
        EXPECT_EQ(checked, c.named == nullptr ? 0 : -1);
        EXPECT_EQ(said, c.named == nullptr
                            ? ""
                            : "The library search path entry \"" + expand(c.named) +
                                  "\" (LD_LIBRARY_PATH; an empty or relative entry is the "
                                  "current folder) reaches into the game folder " +
                                  folder +
                                  ", where a library named like one the player loads would run as "
                                  "this program. Remove the entry and start again; the game does "
                                  "not start.\n");
    }
    if (kept)
        setenv("LD_LIBRARY_PATH", kept->c_str(), 1);
    else
        unsetenv("LD_LIBRARY_PATH");
}

}  // namespace
}  // namespace test
