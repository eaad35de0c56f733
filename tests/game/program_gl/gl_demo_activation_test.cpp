// The demo's window losing the focus on the OpenGL route: the same rule as on the software
// route.
#include "tests/game/program/activation_steps.h"

namespace game {
namespace {

using GlDemoActivation = OnGlRoute<DemoActivation>;
using GlFullScreenDemoActivation = OnGlRoute<FullScreenDemoActivation>;

TEST_F(GlDemoActivation, TheGameRunsOnWhileAnotherWindowHasTheFocus) {
    TheGameRunsOnWhileAnotherWindowHasTheFocus();
}

TEST_F(GlDemoActivation, WithoutRunningWhileInactiveTheGameWaitsForTheFocus) {
    WithoutRunningWhileInactiveTheGameWaitsForTheFocus();
}

TEST_F(GlFullScreenDemoActivation, AKeyPressedAsTheFullScreenGameComesBackIsAPress) {
    AKeyPressedAsTheFullScreenGameComesBackIsAPress();
}

}  // namespace
}  // namespace game
