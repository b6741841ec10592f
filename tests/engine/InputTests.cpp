// Keys as the game reads them between frames.
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace {

TEST(InputKeys, AQuickTapBetweenTwoFramesIsSeenInTheNextFrameOnly) {
    engine::Input input;
    constexpr int kEscape = 41;
    input.SetKeyDown(kEscape, true);
    input.SetKeyDown(kEscape, false);  // released before the frame began
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(kEscape));
    EXPECT_FALSE(input.GetKey(kEscape));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(kEscape));
    // Held over several frames: one press, in the first of them.
    input.SetKeyDown(kEscape, true);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(kEscape));
    input.SetKeyDown(kEscape, true);  // the keyboard's repeat
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(kEscape));
    EXPECT_TRUE(input.GetKey(kEscape));
}

}  // namespace
