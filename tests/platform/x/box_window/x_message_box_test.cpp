// A message box on an X server of the test's own, bare or under the window manager
// QVARN_WINDOW_MANAGER names, answered as a user answers it: keys and clicks through the
// server's test extension, its close button, another program destroying it, a quit signal.
// Run where QVARN_XVFB names an X server; built where libXtst is there.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#ifdef QVARN_X_INPUT
#include <X11/X.h>
#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "platform/system/quit_signals.h"
#include "platform/box_picture/message_box_layout.h"
#include "platform/box_picture/message_box_picture.h"
#include "platform/x/box_window/x_message_box.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/sjis.h"
#include "tests/support/temp_tree.h"
#include "tests/support/virtual_screen.h"
#include "tests/support/x_input.h"
#include "tests/support/x_windows.h"

namespace platform {
namespace {

// Far more than a loaded machine needs for a box to come or go.
constexpr std::chrono::seconds kPatience{60};
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

const std::string kText =
    test::Sjis(u8"Game.iniに書き込めませんでした。\r\nアクセス権限などをご確認下さい。");
const std::string kCaption = test::Sjis(u8"書き込みエラー");

MessageBoxQuestion Question(bool with_cancel) {
    MessageBoxQuestion question{kText, kCaption, {"OK"}, 0, 0};
    if (with_cancel) {
        question.labels.push_back("Cancel");
        question.escape_button = 1;
    }
    return question;
}

// The box of this process once it is on the screen with the input focus.
std::optional<test::FocusedWindow> ShownBox(const std::string& display) {
    std::optional<test::FocusedWindow> box;
    test::WaitUntil(
        [&] {
            box = test::WindowWithFocus(display);
            return box && box->process == getpid() && box->name == "書き込みエラー";
        },
        kPatience);
    if (box && box->process != getpid())
        box.reset();
    return box;
}

// The box's layout on a screen of the given size, in the box's own face.
MessageBoxLayout LayOut(BoxFont& font, const MessageBoxQuestion& question,
                        int screen_width = kScreenWidth, int screen_height = kScreenHeight) {
    return LayOutMessageBox(
        question.text, question.labels,
        [&font](unsigned code) { return font.GlyphOf(code).metrics.cell_increment_x; },
        font.line_height(), screen_width, screen_height);
}

// Where a button of the box lies on the screen: the middle of where the box lays it out.
std::pair<int, int> MiddleOfButton(const test::FocusedWindow& box,
                                   const MessageBoxQuestion& question, int button,
                                   int screen_width = kScreenWidth,
                                   int screen_height = kScreenHeight) {
    BoxFont font;
    const MessageBoxLayout layout = LayOut(font, question, screen_width, screen_height);
    const BoxArea& area = layout.buttons.at(static_cast<std::size_t>(button));
    return {box.place.x + area.x + area.width / 2, box.place.y + area.y + area.height / 2};
}

// A box asked in a thread of its own. One still up when the test stops early is destroyed, as
// another program can, so that its thread ends.
class BoxInThread {
  public:
    BoxInThread(const std::string& display, const MessageBoxQuestion& question,
                unsigned long owner = 0)
        : display_(display), answer_(std::async(std::launch::async, [this, &question, owner] {
              return AskInXMessageBox(display_.c_str(), question, owner);
          })) {}
    ~BoxInThread() {
        test::WaitUntil(
            [this] {
                if (!answer_.valid() ||
                    answer_.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready)
                    return true;
                test::DestroyWindowsOfProcess(display_, getpid());
                return false;
            },
            kPatience);
    }
    BoxInThread(const BoxInThread&) = delete;
    BoxInThread& operator=(const BoxInThread&) = delete;

    // The button answered; nothing when the box was not shown or not answered in time.
    std::optional<int> Answer() {
        if (answer_.wait_for(kPatience) != std::future_status::ready)
            return std::nullopt;
        return answer_.get();
    }

  private:
    std::string display_;
    std::future<std::optional<int>> answer_;
};

struct AnswerCase {
    const char* name;
    bool with_cancel;
    // What the user does once the box shows; false when it could not be done.
    std::function<bool(const std::string& display, const test::FocusedWindow& box,
                       const MessageBoxQuestion& question)>
        answer;
    int expected;
};

bool Strike(const std::string& display, unsigned long key) {
    return test::StrikeKey(display, key);
}

bool Click(const std::string& display, const test::FocusedWindow& box,
           const MessageBoxQuestion& question, int button) {
    const auto [x, y] = MiddleOfButton(box, question, button);
    return test::ClickAt(display, x, y);
}

const AnswerCase kAnswers[] = {
    {"Return, OK alone", false, [](auto& d, auto&, auto&) { return Strike(d, XK_Return); }, 0},
    {"Return, OK and Cancel", true, [](auto& d, auto&, auto&) { return Strike(d, XK_Return); }, 0},
    {"keypad Enter", true, [](auto& d, auto&, auto&) { return Strike(d, XK_KP_Enter); }, 0},
    {"Esc, OK alone", false, [](auto& d, auto&, auto&) { return Strike(d, XK_Escape); }, 0},
    {"Esc, OK and Cancel", true, [](auto& d, auto&, auto&) { return Strike(d, XK_Escape); }, 1},
    {"a click on OK", true, [](auto& d, auto& b, auto& q) { return Click(d, b, q, 0); }, 0},
    {"a click on Cancel", true, [](auto& d, auto& b, auto& q) { return Click(d, b, q, 1); }, 1},
    {"its close button", true,
     [](auto& d, auto&, auto&) { return test::AskWindowsOfProcessToClose(d, getpid()) == 1; }, 1},
    {"destroyed by another program", true,
     [](auto& d, auto&, auto&) { return test::DestroyWindowsOfProcess(d, getpid()) == 1; }, 1},
};

void AnswerEachWay(test::VirtualScreen::Desktop desktop) {
    if (std::getenv("QVARN_XVFB") == nullptr)
        GTEST_SKIP() << "no X server: QVARN_XVFB names none";
    const test::VirtualScreen screen(desktop);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb or the window manager did not start";
    for (const AnswerCase& c : kAnswers) {
        SCOPED_TRACE(c.name);
        const MessageBoxQuestion question = Question(c.with_cancel);
        BoxInThread asked(screen.Display(), question);
        const std::optional<test::FocusedWindow> box = ShownBox(screen.Display());
        ASSERT_TRUE(box.has_value()) << "the box did not come with the focus";
        EXPECT_TRUE(c.answer(screen.Display(), *box, question));
        EXPECT_EQ(asked.Answer(), c.expected);
        EXPECT_EQ(test::CountWindowsOfProcess(screen.Display(), getpid()), 0);
    }
}

TEST(XMessageBox, ABoxIsAnsweredByItsKeysItsButtonsAndItsClose) {
    AnswerEachWay(test::VirtualScreen::Desktop::kBare);
}

TEST(XMessageBox, UnderAWindowManagerABoxIsAnsweredByItsKeysItsButtonsAndItsClose) {
    if (std::getenv("QVARN_WINDOW_MANAGER") == nullptr)
        GTEST_SKIP() << "no window manager: QVARN_WINDOW_MANAGER names none";
    AnswerEachWay(test::VirtualScreen::Desktop::kWithWindowManager);
}

// Return held down in the game when the box comes (the key that confirmed what failed) does not
// answer it, nor does its release; a new key does.
TEST(XMessageBox, AKeyHeldWhenTheBoxComesIsNotTaken) {
    if (std::getenv("QVARN_XVFB") == nullptr)
        GTEST_SKIP() << "no X server: QVARN_XVFB names none";
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const MessageBoxQuestion question = Question(true);
    ASSERT_TRUE(test::StrikeKey(screen.Display(), XK_Return, test::KeyStroke::kPress));
    BoxInThread asked(screen.Display(), question);
    ASSERT_TRUE(ShownBox(screen.Display()).has_value());
    EXPECT_TRUE(test::StrikeKey(screen.Display(), XK_Return, test::KeyStroke::kRelease));
    EXPECT_TRUE(test::StrikeKey(screen.Display(), XK_Escape));
    EXPECT_EQ(asked.Answer(), 1);
}

// On a desktop of two monitors side by side the box lies centred on the monitor that holds the
// middle of the game's window, wherever the pointer is, and names that window as the one it
// belongs to, so that a window manager keeps it over the game; with no game window (a box during
// the start), or one gone, it lies on the monitor of the pointer.
TEST(XMessageBox, ABoxLiesOnTheMonitorOfTheGameWindowAndBelongsToIt) {
    if (std::getenv("QVARN_XVFB") == nullptr)
        GTEST_SKIP() << "no X server: QVARN_XVFB names none";
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const test::WindowPlace left{0, 0, kScreenWidth / 2, kScreenHeight};
    const test::WindowPlace right{kScreenWidth / 2, 0, kScreenWidth / 2, kScreenHeight};
    ASSERT_TRUE(test::SplitScreenIntoMonitors(screen.Display(), {left, right}));
    const struct {
        const char* name;
        std::optional<test::WindowPlace> game;
        bool gone;
        int pointer_x;
        test::WindowPlace monitor;
    } cases[] = {
        {"a game window on the right monitor", test::WindowPlace{700, 100, 400, 300}, false, 100,
         right},
        {"a game window on the left monitor", test::WindowPlace{40, 600, 400, 300}, false, 1000,
         left},
        {"a game window across the seam, its middle on the right",
         test::WindowPlace{500, 0, 400, 300}, false, 100, right},
        {"no game window, the pointer on the right monitor", std::nullopt, false, 1000, right},
        {"no game window, the pointer on the left monitor", std::nullopt, false, 100, left},
        {"a game window gone, the pointer on the left monitor",
         test::WindowPlace{700, 100, 400, 300}, true, 100, left},
    };
    const MessageBoxQuestion question = Question(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::MovePointer(screen.Display(), c.pointer_x, kScreenHeight / 2));
        std::optional<test::ShownXWindow> game;
        if (c.game) {
            ASSERT_NE(game.emplace(screen.Display(), *c.game).Id(), 0u);
        }
        const unsigned long owner = game ? game->Id() : 0;
        if (c.gone)
            game.reset();
        BoxInThread asked(screen.Display(), question, owner);
        const std::optional<test::FocusedWindow> box = ShownBox(screen.Display());
        ASSERT_TRUE(box.has_value()) << "the box did not come with the focus";
        EXPECT_EQ(box->owner, game ? owner : 0);
        EXPECT_NEAR(box->place.x + box->place.width / 2, c.monitor.x + c.monitor.width / 2, 1);
        EXPECT_NEAR(box->place.y + box->place.height / 2, c.monitor.y + c.monitor.height / 2, 1);
        EXPECT_TRUE(Strike(screen.Display(), XK_Escape));
        EXPECT_EQ(asked.Answer(), 1);
    }
}

// On a screen of 200 x 150, smaller than the box is elsewhere, the box of a missing Game.dat in
// folders of long names lies within the screen, its buttons too. It shows the first lines of its
// text beside a scroll bar, as drawn for them; Down scrolls a line, a turn of the wheel up back
// to the first, End to the last lines, and a click on OK answers.
TEST(XMessageBox, OnAScreenSmallerThanTheBoxItFitsAndItsTextScrolls) {
    if (std::getenv("QVARN_XVFB") == nullptr || std::getenv("QVARN_IMPORT") == nullptr)
        GTEST_SKIP() << "no X server or screen grabber: QVARN_XVFB or QVARN_IMPORT names none";
    constexpr int kWidth = 200;
    constexpr int kHeight = 150;
    const test::VirtualScreen screen(test::VirtualScreen::Desktop::kBare, kWidth, kHeight);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const std::string text = test::Sjis(
        u8"基本情報データ /home/player/games/a-rather-long-game-folder-name/"
        u8"and-another-one-below-it/Game.dat がありません");
    const MessageBoxQuestion question{text, kCaption, {"OK", "Cancel"}, 0, 1};
    BoxFont font;
    const MessageBoxLayout layout = LayOut(font, question, kWidth, kHeight);
    const int last = FirstShownLine(layout, static_cast<long long>(layout.lines.size()));
    ASSERT_GE(last, 2) << "the text scrolls by more than a line";

    BoxInThread asked(screen.Display(), question);
    const std::optional<test::FocusedWindow> box = ShownBox(screen.Display());
    ASSERT_TRUE(box.has_value()) << "the box did not come with the focus";
    const test::WindowPlace& place = box->place;
    EXPECT_GE(place.x, 0);
    EXPECT_GE(place.y, 0);
    EXPECT_LE(place.x + place.width, kWidth);
    EXPECT_LE(place.y + place.height, kHeight);
    ASSERT_EQ(place.width, layout.width);
    ASSERT_EQ(place.height, layout.height);

    const test::TempTree tree;
    const auto shows = [&](int first_line) {
        const BoxPicture drawn = DrawMessageBox(layout, question.labels, font, 0, -1, first_line);
        return test::WaitUntil(
            [&] {
                const std::optional<test::RgbaImage> grabbed =
                    screen.Grab(place.x, place.y, place.width, place.height, tree.path("box.png"));
                if (!grabbed || grabbed->width != drawn.width || grabbed->height != drawn.height)
                    return false;
                for (std::size_t i = 0; i < drawn.pixels.size(); ++i) {
                    const std::uint8_t* rgb = grabbed->pixels.data() + 4 * i;
                    if ((std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2]) !=
                        drawn.pixels[i])
                        return false;
                }
                return true;
            },
            kPatience);
    };
    EXPECT_TRUE(shows(0)) << "the first lines";
    EXPECT_TRUE(Strike(screen.Display(), XK_Down));
    EXPECT_TRUE(shows(1)) << "a line down";
    EXPECT_TRUE(
        test::ClickAt(screen.Display(), place.x + layout.text_x, place.y + layout.text_y, Button4));
    EXPECT_TRUE(shows(0)) << "a turn of the wheel up, as far as the first line";
    EXPECT_TRUE(Strike(screen.Display(), XK_End));
    EXPECT_TRUE(shows(last)) << "the last lines";
    const auto [x, y] = MiddleOfButton(*box, question, 0, kWidth, kHeight);
    EXPECT_TRUE(test::ClickAt(screen.Display(), x, y));
    EXPECT_EQ(asked.Answer(), 0);
}

// A quit signal with a box up answers it as Esc: the program goes on to end as a close does.
TEST(XMessageBoxDeathTest, AQuitSignalAnswersTheBoxAsEsc) {
    if (std::getenv("QVARN_XVFB") == nullptr)
        GTEST_SKIP() << "no X server: QVARN_XVFB names none";
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    EXPECT_EXIT(
        {
            CatchQuitSignals(60, 60);
            std::thread quitter([&] {
                if (ShownBox(screen.Display()))
                    kill(getpid(), SIGTERM);
            });
            const std::optional<int> answer =
                AskInXMessageBox(screen.Display().c_str(), Question(true));
            quitter.join();
            _exit(answer == 1 && TakeQuitSignal() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
#endif
