// The demo's window losing the focus on the software route.
#include "tests/game/program/activation_steps.h"

namespace game {
namespace {

TEST_F(DemoActivation, TheGameRunsOnWhileAnotherWindowHasTheFocus) {
    TheGameRunsOnWhileAnotherWindowHasTheFocus();
}

TEST_F(DemoActivation, WithoutRunningWhileInactiveTheGameWaitsForTheFocus) {
    WithoutRunningWhileInactiveTheGameWaitsForTheFocus();
}

TEST_F(FullScreenDemoActivation, AKeyPressedAsTheFullScreenGameComesBackIsAPress) {
    AKeyPressedAsTheFullScreenGameComesBackIsAPress();
}

}  // namespace
}  // namespace game
