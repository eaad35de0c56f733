#include "platform/dbus_methods/waiting_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

SDL_KeyboardEvent Key(SDL_Scancode scancode, bool down) {
    SDL_KeyboardEvent key{};
    key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    key.state = down ? SDL_PRESSED : SDL_RELEASED;
    key.keysym.scancode = scancode;
    return key;
}

SDL_TextInputEvent Text(const char* text) {
    SDL_TextInputEvent event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text, sizeof event.text, "%s", text);
    return event;
}

// The events as "+A" (a key-down), "-A" (a key-up) and "'a'" (a text).
std::string Shown(const std::vector<SDL_Event>& events) {
    std::string shown;
    for (const SDL_Event& event : events) {
        if (!shown.empty()) {
            shown += ' ';
        }
        if (event.type == SDL_TEXTINPUT) {
            shown += std::string("'") + event.text.text + "'";
        } else {
            shown += event.key.state == SDL_PRESSED ? '+' : '-';
            shown += SDL_GetScancodeName(event.key.keysym.scancode);
        }
    }
    return shown;
}

TEST(WaitingKeys, EachKeyWaitsForItsAnswerAndForEveryKeyBeforeIt) {
    WaitingKeys keys;
    const auto a = keys.Keep(Key(SDL_SCANCODE_A, true));
    EXPECT_TRUE(keys.KeepText(a, Text("a")));
    const auto b = keys.Keep(Key(SDL_SCANCODE_B, true));
    EXPECT_TRUE(keys.KeepText(b, Text("b")));
    const auto a_up = keys.Keep(Key(SDL_SCANCODE_A, false));
    EXPECT_TRUE(keys.WithMethod()[SDL_SCANCODE_A]);
    EXPECT_TRUE(keys.WithMethod()[SDL_SCANCODE_B]);

    keys.Answer(b, false);
    keys.Answer(a_up, true);
    EXPECT_EQ(Shown(keys.TakeAnswered()), "") << "b waits for a";
    keys.Answer(a, false);
    EXPECT_EQ(Shown(keys.TakeAnswered()), "+A 'a' +B 'b' -A");
    EXPECT_TRUE(keys.IsEmpty());
    EXPECT_FALSE(keys.WithMethod()[SDL_SCANCODE_A]);
    EXPECT_FALSE(keys.WithMethod()[SDL_SCANCODE_B]) << "sent on: the game's now";
}

// A key the method takes is never sent on, nor its text; it stays the method's until its key-up,
// which is sent on whatever the answer, so that no key stays down.
TEST(WaitingKeys, AKeyTakenIsTheMethodsUntilItIsLetGo) {
    WaitingKeys keys;
    const auto down = keys.Keep(Key(SDL_SCANCODE_RETURN, true));
    EXPECT_TRUE(keys.KeepText(down, Text("\r")));
    keys.Answer(down, true);
    EXPECT_EQ(Shown(keys.TakeAnswered()), "");
    EXPECT_TRUE(keys.WithMethod()[SDL_SCANCODE_RETURN]);
    const auto up = keys.Keep(Key(SDL_SCANCODE_RETURN, false));
    keys.Answer(up, true);
    EXPECT_EQ(Shown(keys.TakeAnswered()), "-Return");
    EXPECT_FALSE(keys.WithMethod()[SDL_SCANCODE_RETURN]);
}

// SDL's text of a key comes after its key-down: where the key was sent on meanwhile, the text
// follows what waits now; where the method took it, the text is dropped.
TEST(WaitingKeys, ATextThatComesAfterItsKeyWasAnswered) {
    WaitingKeys keys;
    const auto given = keys.Keep(Key(SDL_SCANCODE_X, true));
    keys.Answer(given, false);
    EXPECT_EQ(Shown(keys.TakeAnswered()), "+X");
    const auto waiting = keys.Keep(Key(SDL_SCANCODE_Y, true));
    EXPECT_TRUE(keys.KeepText(given, Text("x")));
    keys.Answer(waiting, false);
    EXPECT_EQ(Shown(keys.TakeAnswered()), "+Y 'x'");

    const auto taken = keys.Keep(Key(SDL_SCANCODE_Z, true));
    keys.Answer(taken, true);
    EXPECT_EQ(Shown(keys.TakeAnswered()), "");
    EXPECT_FALSE(keys.KeepText(taken, Text("z"))) << "dropped with its key";
    EXPECT_TRUE(keys.IsEmpty());
}

// A method gone gives every key that waits back, once each, in order; an answer that comes after
// changes nothing.
TEST(WaitingKeys, AllGivenBackOnceWhenTheMethodGoes) {
    WaitingKeys keys;
    const auto a = keys.Keep(Key(SDL_SCANCODE_A, true));
    const auto b = keys.Keep(Key(SDL_SCANCODE_B, true));
    keys.Answer(b, true);
    keys.GiveAllBack();
    EXPECT_EQ(Shown(keys.TakeAnswered()), "+A");
    keys.Answer(a, true);
    EXPECT_EQ(Shown(keys.TakeAnswered()), "");
    EXPECT_TRUE(keys.IsEmpty());
}

// Whatever order the answers come in, the keys given back come out once each, in the order they
// came, and none taken does.
TEST(WaitingKeys, AnswersInAnyOrderKeepTheKeysOrder) {
    std::mt19937 random(20261216);
    for (int round = 0; round < 500; ++round) {
        WaitingKeys keys;
        std::vector<WaitingKeys::Number> numbers;
        std::vector<bool> taken;
        std::string expected;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i);
            numbers.push_back(keys.Keep(Key(scancode, true)));
            taken.push_back(random() % 2 == 0);
            if (!taken.back()) {
                expected +=
                    std::string(expected.empty() ? "" : " ") + "+" + SDL_GetScancodeName(scancode);
            }
        }
        std::vector<int> order(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            order[static_cast<std::size_t>(i)] = i;
        }
        std::shuffle(order.begin(), order.end(), random);
        std::vector<SDL_Event> sent;
        for (const int i : order) {
            keys.Answer(numbers[static_cast<std::size_t>(i)], taken[static_cast<std::size_t>(i)]);
            const std::vector<SDL_Event> now = keys.TakeAnswered();
            sent.insert(sent.end(), now.begin(), now.end());
        }
        ASSERT_EQ(Shown(sent), expected) << "round " << round;
        ASSERT_TRUE(keys.IsEmpty());
    }
}

}  // namespace
}  // namespace platform
