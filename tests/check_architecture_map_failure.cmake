cmake_minimum_required(VERSION 3.25)
# Runs the map check on a tree whose map misses a folder and calls up, and names a folder and a
# call up that are gone: it must fail and name each, and nothing that is in its place. The calls
# up it misses go by any name: in the entry header and in a layer header it includes, a CallUp
# taken directly, through an alias and through a struct, and a variable that holds one. A
# function handed in a way that says neither CallUp nor CallDuring is named in either header; a
# CallDuring (a visitor, a struct's judge) is no call up, nor is an entry that takes a struct
# declared before one that holds a CallUp; a layer header the entry header does not include is
# not read.
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/game/map/view/map_view.cpp "")
file(WRITE ${WORK}/game/map/tiles/tile_set.h "")
file(WRITE ${WORK}/tools/mkdemo.cpp "")
file(WRITE ${WORK}/layer/core/layer_api.h [[
#pragma once
// Comments are no code: int InstallCommentHook(void (*hook)());
#include "layer/core/hooks.h"
namespace layer {
template <typename Function>
using CallUp = Function*;
template <typename Function>
using CallDuring = Function*;
using GraphRestoreHandler = CallUp<void(int)>;
int InstallGraphRestoreHandler(GraphRestoreHandler handler);
int InstallDisplayLossHandler(CallUp<void()> handler);
int Install3DLossHandler(CallUp<void()> handler);
int InstallQuitHook(void (*hook)());
int ListFolder(const char* path, CallDuring<void(const char* name, void* context)> visit,
               void* context);
struct LinkedFileKind {
    CallDuring<int(const char* path)> accepts;
};
int WriteWholeFile(const char* path, const LinkedFileKind* kind);
int GetInstalledFontNames(char (*names)[64], int max_count);
}
]])
file(WRITE ${WORK}/layer/core/hooks.h [[
#pragma once
#include <functional>
namespace layer {
using ShutdownHandler = CallUp<void()>;
int SetShutdownHandler(ShutdownHandler handler);
struct Image;
int LoadImage(Image* image);
struct EndHooks {
    int order;
    ShutdownHandler at_end;
};
int SetEndHooks(const EndHooks* hooks);
extern CallUp<void()> quit_hook;
using TickHook = void(int);
int SetTicker(std::function<int()> ticker);
}
]])
file(WRITE ${WORK}/layer/core/window/drivers.h
  "namespace layer { void SetWindowProcedure(int (*procedure)()); }\n")
file(WRITE ${WORK}/docs/ARCHITECTURE.md "Calls up:
- `layer::InstallGraphRestoreHandler`: the graph-restore handler.
- `layer::InstallGoneHandler`: a handler that was.
- `game/map/view/` the view
- `game/map/gone/` a folder that was
- `layer/core/` the base floor
- `layer/core/window/` the window
- `tools/` the tools
")
include(${CMAKE_CURRENT_LIST_DIR}/check_failure.cmake)
set(unmarked "hands the layer a function marked neither CallUp nor CallDuring:")
qvarn_expect_check_failure("a map that misses a folder and calls up"
  NAMES "game/map/tiles/ has no line" "names game/map/gone/"
  "does not name layer::InstallDisplayLossHandler, a call up"
  "does not name layer::Install3DLossHandler, a call up"
  "does not name layer::SetShutdownHandler, a call up"
  "does not name layer::SetEndHooks, a call up" "does not name layer::quit_hook, a call up"
  "names layer::InstallGoneHandler, which is no call up"
  "layer/core/layer_api.h ${unmarked} int InstallQuitHook\\(void \\(\\*hook\\)\\(\\)\\)"
  "layer/core/hooks.h ${unmarked} using TickHook = void\\(int\\)"
  "layer/core/hooks.h ${unmarked} int SetTicker\\(std::function<int\\(\\)> ticker\\)"
  KEEPS "game/map/view/" "tools/ " "layer/core/ has" "names layer/core/" "InstallGraphRestoreHandler"
  "InstallCommentHook" "ListFolder" "WriteWholeFile" "GetInstalledFontNames" "LoadImage" "drivers.h"
  "SetWindowProcedure")
