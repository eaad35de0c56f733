#include "game/core/settings/game_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "layer/core/layer_api.h"
#include "platform/files/file_hooks.h"
#include "tests/game/core/report_capture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/write_confinement_scope.h"

namespace game {
namespace {

struct Values {
    int start, soft, window, sound, frameSkip;
    std::string proxy, proxyPort;
    int screenShot;
    bool operator==(const Values&) const = default;
};

Values Parse(const std::string& text) {
    Values v{};
    ParseGameIniText(text, v.start, v.soft, v.window, v.sound, v.frameSkip);
    v.proxy = Proxy;
    v.proxyPort = ProxyPort;
    v.screenShot = ScreenShotFlag;
    return v;
}

TEST(GameIni, ReadsTheTable) {
    struct Case {
        const char* name;
        std::string text;
        Values values;
    };
    const Case cases[] = {
        {"only frame skip", "FrameSkip=2", {0, 0, 1, 3, 2, "", "", 1}},
        {"spaces removed", "Window Mode Flag = 0\r\n", {0, 0, 0, 3, 0, "", "", 1}},
        {"start keeps its sign and digits",
         "Start=-12\r\nSEandBGM=1",
         {-12, 0, 1, 1, 0, "", "", 1}},
        {"first digit only", "SoftModeFlag=17\r\nScreenShotFlag=x", {0, 1, 1, 3, 0, "", "", 0}},
        {"proxy without final line feed keeps its text",
         "Proxy=host\r\nProxyPort=80",
         {0, 0, 1, 3, 0, "host", "80", 1}},
        {"proxy with LF line ends", "Proxy=a.b\nProxyPort=8\n", {0, 0, 1, 3, 0, "a.b", "8", 1}},
        {"empty", "", {0, 0, 1, 3, 0, "", "", 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parse(c.text), c.values);
    }
}

class GameIniFile : public testing::Test {
  protected:
    GameIniFile() : previous_(std::filesystem::current_path()) {
        layer::ChangeCurrentFolder(tree_.root().c_str());
        GameIniWriteErrorShown = false;
    }
    ~GameIniFile() override {
        layer::TakeBackgroundWriteFailures(1);
        platform::FailNextFlushes(0);
        GameIniWriteErrorShown = false;
        layer::ChangeCurrentFolder(previous_.c_str());
        WindowModeFlag = 1;
        SEandBGM = 3;
        Proxy.clear();
        ProxyPort.clear();
        ScreenShotFlag = 1;
    }
    test::TempTree tree_;
    std::filesystem::path previous_;
};

TEST_F(GameIniFile, AMissingFileGivesDefaultsAndStartMinusOne) {
    Proxy = "kept";
    Values v{};
    EXPECT_EQ(ReadGameIni(v.start, v.soft, v.window, v.sound, v.frameSkip), -1);
    EXPECT_EQ(v.start, -1);
    EXPECT_EQ(v.window, 1);
    EXPECT_EQ(v.sound, 3);
    EXPECT_EQ(Proxy, "kept");
}

TEST_F(GameIniFile, WrittenFilesReadBackAndRewriteByteExact) {
    WindowModeFlag = 0;
    SEandBGM = 2;
    Proxy = "proxy.example";
    ProxyPort = "8080";
    ScreenShotFlag = 0;
    ASSERT_TRUE(WriteGameIni(1, 1, 2));
    const std::string written = tree_.read("Game.ini");
    EXPECT_EQ(written.substr(0, 9), "Start=1\r\n");
    EXPECT_NE(written.back(), '\n');
    // "SEandBGM=2  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり"
    EXPECT_NE(written.find("SEandBGM=2  # 0:SE\xA5"
                           "BGM\x82\xC8\x82\xB5 1:SE\x82\xCC\x82\xDD "
                           "2:BGM\x82\xCC\x82\xDD 3:SE+BGM\x82\xA0\x82\xE8\r\n"),
              std::string::npos);

    Values v{};
    ASSERT_EQ(ReadGameIni(v.start, v.soft, v.window, v.sound, v.frameSkip), 1);
    EXPECT_EQ(v.start, 1);
    EXPECT_EQ(v.soft, 1);
    EXPECT_EQ(v.window, 0);
    EXPECT_EQ(v.sound, 2);
    EXPECT_EQ(v.frameSkip, 2);
    EXPECT_EQ(Proxy, "proxy.example");
    EXPECT_EQ(ProxyPort, "8080");
    EXPECT_EQ(ScreenShotFlag, 0);
    WindowModeFlag = v.window;
    SEandBGM = v.sound;
    ASSERT_TRUE(WriteGameIni(v.start, v.soft, v.frameSkip));
    EXPECT_EQ(tree_.read("Game.ini"), written);
}

// A proxy string the game set puts its first line on its setting's line, at most 255 bytes and
// no half character of it: no line of another setting, and no settings file of the size of the
// text; the line reads back as written.
TEST_F(GameIniFile, AProxyStringPutsOnlyASettingsWorthOnItsLine) {
    const std::string host(255, 'h');
    const struct {
        const char* name;
        std::string proxy;
        std::string line;
    } cases[] = {
        {"a long text", std::string(1 << 20, 'p'), std::string(255, 'p')},
        {"a line break", "host\r\nScreenShotFlag=0", "host"},
        {"a line feed", "host\nStart=1", "host"},
        {"a double-byte character across the cut", std::string(254, 'h') + "\x95\x5C",
         std::string(254, 'h')},
        {"a host name as long as they come", host, host},
    };
    for (const auto& [name, proxy, line] : cases) {
        SCOPED_TRACE(name);
        Proxy = proxy;
        ProxyPort = proxy;
        ASSERT_TRUE(WriteGameIni(0, 0, 1));
        const std::string written = tree_.read("Game.ini");
        EXPECT_NE(
            written.find("\r\nProxy=" + line + "\r\nProxyPort=" + line + "\r\nScreenShotFlag=1"),
            std::string::npos);
        EXPECT_LT(written.size(), 1000u);
        Values v{};
        ASSERT_EQ(ReadGameIni(v.start, v.soft, v.window, v.sound, v.frameSkip), 1);
        EXPECT_EQ(v.start, 0);
        EXPECT_EQ(Proxy, line);
        EXPECT_EQ(ProxyPort, line);
        EXPECT_EQ(ScreenShotFlag, 1);
    }
}

TEST_F(GameIniFile, AnUnwritableFileShowsTheWriteError) {
    std::filesystem::create_directory(tree_.path("Game.ini"));
    ReportCapture capture;
    EXPECT_FALSE(WriteGameIni(0, 0, 0));
    ASSERT_EQ(capture.boxes().size(), 1u);
    // "書き込みエラー"
    EXPECT_EQ(capture.boxes()[0].caption, "\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x83G\x83\x89\x81[");
}

// A folder that cannot be written fails every write of the settings alike: the box says so
// once a session, whichever way the writes were made.
TEST_F(GameIniFile, TheWriteErrorIsShownOnceASession) {
    std::filesystem::create_directory(tree_.path("Game.ini"));
    ReportCapture capture;
    EXPECT_FALSE(WriteGameIni(1, 0, 0));
    for (int press = 0; press < 3; ++press)
        WriteGameIniInBackground(0, 0, press);
    EXPECT_FALSE(WriteGameIni(0, 0, 0));
    ReportFailedGameIniWrites();
    EXPECT_EQ(capture.boxes().size(), 1u);
}

// A write in the background that fails is shown at the next look, once every write handed over
// has been made; the writes after it land.
TEST_F(GameIniFile, AFailedWriteInTheBackgroundIsShownAtTheNextLook) {
    ReportCapture capture;
    platform::FailNextFlushes(1);
    WriteGameIniInBackground(0, 0, 1);
    EXPECT_TRUE(WriteGameIni(0, 0, 2));
    EXPECT_TRUE(capture.boxes().empty());
    ReportFailedGameIniWrites();
    EXPECT_EQ(capture.boxes().size(), 1u);
    EXPECT_NE(tree_.read("Game.ini").find("FrameSkip=2"), std::string::npos);
    WriteGameIniInBackground(0, 0, 1);
    EXPECT_EQ(layer::TakeBackgroundWriteFailures(1), 0);
    EXPECT_NE(tree_.read("Game.ini").find("FrameSkip=1"), std::string::npos);
}

// "Game.ini" kept elsewhere through a link is written there when the file linked to holds this
// game's settings under the same name: nothing but lines of this player's own keys, or nothing
// at all, which a rewrite cannot lose; a link to any other file outside the game folder is
// refused, with no box asking after access rights, and that file stays as it was.
TEST_F(GameIniFile, ALinkedGameIniIsWrittenOnlyToAFileOfSettings) {
    const std::string written = FormatGameIni(3, 1, 2);
    const struct {
        const char* linked_to;
        std::string holds;
        bool written_through;
    } cases[] = {{"cloud/Game.ini", "SoftModeFlag=1\r\n", true},
                 {"cloud/game.INI", "FrameSkip = 2", true},
                 {"cloud/Game.ini", written, true},
                 {"cloud/Game.ini", "\nStart = 3\n\nProxy=\n", true},
                 {"cloud/Game.ini", "[Game]\r\nLibrary=other.dll\r\n", false},
                 {"cloud/game.ini", "AutoStart=1\r\n", false},
                 {"cloud/game.ini", "[Launcher]\r\nAutoStart=1\r\nSoftModeFlag=1\r\n", false},
                 {"cloud/Game.ini", written + "\r\nTheme=dark", false},
                 {"cloud/Game.ini", "# my settings\r\n" + written, false},
                 {"cloud/Game.ini", "", true},
                 {"cloud/Game.ini", "\r\n \r\n\n", true},
                 {"cloud/Game.ini", "\r\n[Game]\r\n", false},
                 {"cloud/settings.txt", "Start=1\r\n", false},
                 {".bashrc", "alias ll='ls -l'\n", false}};
    for (const auto& [linked_to, holds, written_through] : cases) {
        test::TempTree home;
        home.write(linked_to, holds);
        std::filesystem::remove(tree_.path("Game.ini"));
        std::filesystem::create_symlink(home.path(linked_to), tree_.path("Game.ini"));
        test::WriteConfinementScope confined(tree_.root());
        ReportCapture capture;
        EXPECT_EQ(WriteGameIni(0, 0, 0), written_through) << linked_to << " " << holds;
        EXPECT_TRUE(std::filesystem::is_symlink(tree_.path("Game.ini"))) << linked_to;
        EXPECT_EQ(home.read(linked_to).rfind("Start=0\r\n", 0) == 0, written_through)
            << linked_to << " " << holds;
        EXPECT_EQ(confined.refused().size(), written_through ? 0u : 1u) << linked_to;
        EXPECT_TRUE(capture.boxes().empty()) << linked_to;
    }
}

}  // namespace
}  // namespace game
