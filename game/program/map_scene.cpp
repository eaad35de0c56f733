/*
 * Builds and tears down the map scene. Construction links its two windows to the global pointers
 * and destruction unlinks them. DispatchScene picks a handler by SceneNumber.
 */
#include "game/program/map_scene.h"

#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/program/frame_loop.h"

namespace game {

// The lambda adapts IdleScene, which takes a const void pointer, to the handler signature.
MapScene::MapScene() : sceneHandlers{[](MapScene& scene) { IdleScene(&scene); }, RunMapScene} {
    LoadMessageWaitCursor(messageWindow);
    LoadChoiceWindowSkin(choiceWindow);
    // The draw accumulator starts at one full DrawStep.
    pacing.drawAccumulator = TheMainInterpreter.DrawStep;
    TheMessageWindow = &messageWindow;
    TheChoiceWindow = &choiceWindow;
}

MapScene::~MapScene() {
    // The globals are cleared so no one reaches the windows after the scene is gone.
    TheMessageWindow = nullptr;
    TheChoiceWindow = nullptr;
}

void DispatchScene(MapScene& mapScene) {
    const int scene = TheScreenState.SceneNumber;
    // Scene numbers outside 0 and 1 run no handler.
    if (scene >= 0 && scene < static_cast<int>(mapScene.sceneHandlers.size()))
        mapScene.sceneHandlers[static_cast<std::size_t>(scene)](mapScene);
}

void RunMapScene(MapScene& mapScene) {
    RunMapSceneLoop(mapScene);
}

void IdleScene(const void*) {}

}  // namespace game
