/*
 * Checks entries that need no started service. Key-input calls given a handle that names no
 * key-input string return -1, leave the caller's buffer as it was and log nothing. The millisecond
 * clock returns its reading with bit 31 and everything above it cleared. The log console reports
 * itself hidden.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "layer/core/layer_api.h"
#include "tests/layer/core/log_capture.h"

namespace {

class LayerEntriesTest : public test::LogCapture {};

// Handles that name no key-input string: a value of another kind, a free slot, a negative one.
TEST_F(LayerEntriesTest, KeyInputEntriesRefuseBadHandlesWithoutALogLine) {
    for (const int handle : {0x50000000 | 3, 10 << 27, -1, 1}) {
        SCOPED_TRACE(handle);
        char text[4] = "x";
        EXPECT_EQ(layer::DeleteTextInput(handle), -1);
        EXPECT_EQ(layer::GetTextInputState(handle), -1);
        EXPECT_EQ(layer::SetTextInputString("abc", handle), -1);
        EXPECT_EQ(layer::GetTextInputString(text, sizeof text, handle), -1);
        // The buffer still holds "x", so a refused call writes nothing into it.
        EXPECT_STREQ(text, "x");
        EXPECT_EQ(layer::DrawTextInput(0, 0, handle), -1);
        if (handle != -1) {
            EXPECT_EQ(layer::ActivateTextInput(handle), -1);
        }
    }
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(LayerEntriesTest, MillisecondsHaveTheTopBitCleared) {
    struct ClockCase {
        std::uint64_t milliseconds;
        int expected;
    };
    for (const ClockCase& reading :
         {ClockCase{1234, 1234}, ClockCase{0x80000007u, 7}, ClockCase{0x17FFFFFFFu, 0x7FFFFFFF}}) {
        // 1234 passes through. 0x80000007 loses its top bit to give 7, and 0x17FFFFFFF keeps only
        // its low 31 bits, 0x7FFFFFFF. The reading is multiplied by a million for the fake clock.
        platform::InstallFakeClock(reading.milliseconds * 1'000'000);
        EXPECT_EQ(layer::GetMilliseconds(), reading.expected);
    }
}

TEST_F(LayerEntriesTest, LogConsoleIsHidden) {
    EXPECT_EQ(layer::IsLogConsoleVisible(), 0);
}

}  // namespace
