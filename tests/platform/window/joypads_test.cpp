/*
 * Checks that ScaleJoypadAxis reads axis values near the centre as zero and stretches the rest
 * over the setting's range, keeping the sign.
 */
#include "platform/window/joypads.h"

#include <gtest/gtest.h>

namespace {

TEST(JoypadAxes, DeadZoneReadsZeroAndTheRestStretchesOverTheRange) {
    struct AxisCase {
        int value;
        int reading;
    };
    const platform::JoypadAxisSetting setting{1000, 2500};
    // 8191 and -8192 are the last values read as zero. 20479 lies halfway from 8191 to 32767 and
    // reads 500. 8300, just past the dead zone, reads 4.
    for (const AxisCase axis : {AxisCase{0, 0}, AxisCase{8191, 0}, AxisCase{-8192, 0},
                                AxisCase{8300, 4}, AxisCase{-8300, -4}, AxisCase{20479, 500},
                                AxisCase{32767, 1000}, AxisCase{-32768, -1000}}) {
        EXPECT_EQ(platform::ScaleJoypadAxis(axis.value, setting), axis.reading) << axis.value;
    }
}

}  // namespace
