cmake_minimum_required(VERSION 3.25)
# Runs the map check on a tree whose map misses a folder and calls up, and names a folder, files
# (by path, and bare in their folder's line) and a call up that are gone: it must fail and name
# each, and nothing that is in its place (nor a path inside the build's). The calls
# up it misses go by any name: in the entry header and in the layer headers it includes (with
# quotes or angle brackets), a CallUp taken directly, through an alias, through a struct and by a
# template entry, and a variable that holds one. A function handed in a way that says neither
# CallUp nor CallDuring is named in each header: a pointer, a function type (an alias of one, or
# a parameter of one, named or not), a std::function, a std::add_pointer_t, a class of virtual
# functions for the game to implement (by pointer, by reference to a class derived from it, as a
# class template's instance and as a struct's member), and a parameter whose type is left to a
# template or `auto`. A CallDuring (a visitor, a struct's judge) is no call up, nor is an entry
# that takes a struct declared before one that holds a CallUp; a template entry that takes no
# function, a std::add_pointer_t of no function, a final class of virtual functions (the game
# cannot implement them) and a layer header the entry header does not include are let be. Then a tree whose entry header the compiler cannot read: it is
# named with its error. Without the check's plugin it fails as the check does, naming the
# packages the plugin wants.
include(${CMAKE_CURRENT_LIST_DIR}/call_marks_packages.cmake)
qvarn_require_call_marks()
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/game/map/view/map_view.cpp "")
file(WRITE ${WORK}/game/map/tiles/tile_set.h "")
file(WRITE ${WORK}/tools/mkdemo.cpp "")
file(WRITE ${WORK}/layer/core/call_marks.h [[
#pragma once
namespace layer {
template <typename Function>
using CallUp = Function*;
template <typename Function>
using CallDuring = Function*;
}
]])
file(WRITE ${WORK}/layer/core/layer_api.h [[
#pragma once
// Comments are no code: int InstallCommentHook(void (*hook)());
#include "layer/core/call_marks.h"
#include "layer/core/hooks.h"
#include <layer/core/late_hooks.h>
namespace layer {
using GraphRestoreHandler = CallUp<void(int)>;
int InstallGraphRestoreHandler(GraphRestoreHandler handler);
int InstallDisplayLossHandler(CallUp<void()> handler);
int Install3DLossHandler(CallUp<void()> handler);
int InstallQuitHook(void (*hook)());
int InstallFrameHook(void frame_hook(int));
int SetWrapFilter(int(int));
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
#include <type_traits>
#include "layer/core/call_marks.h"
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
int SetAlarm(std::add_pointer_t<void(int)> alarm);
int CountInto(std::add_pointer_t<int> count);
int SetWatcher(auto watcher);
template <typename Visitor>
int VisitAll(Visitor visit);
template <typename Function>
int InstallAnyHandler(CallUp<Function> handler);
template <int size>
int ReadName(char (&name)[size]);
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    virtual void Put(int frame) = 0;
};
int SetFrameSink(FrameSink* sink);
struct SoundSink : FrameSink {};
int SetSoundSink(const SoundSink& sink);
template <int channels>
struct SampleSource {
    virtual int Read(short* into) = 0;
};
int SetSampleSource(SampleSource<2>* source);
struct Sinks {
    int count;
    FrameSink* first;
};
class Clock final {
  public:
    virtual int Now() const;
};
int SetClock(const Clock* clock);
}
]])
file(WRITE ${WORK}/layer/core/late_hooks.h [[
#pragma once
#include "layer/core/call_marks.h"
namespace layer {
int SetLateHook(void (*late_hook)());
int SetLateHandler(CallUp<void()> handler);
}
]])
file(WRITE ${WORK}/layer/core/window/drivers.h
  "namespace layer { void SetWindowProcedure(int (*procedure)()); }\n")
file(WRITE ${WORK}/docs/ARCHITECTURE.md "Calls up:
- `layer::InstallGraphRestoreHandler`: the graph-restore handler.
- `layer::InstallGoneHandler`: a handler that was.
- `game/map/view/` the view (`map_view.cpp`; its tiles, `tile_view.cpp`), read beside
  game/map/tiles/tile_set.h and game/map/tiles/tile_sheet.h (the build writes build/tests/list.txt)
- `game/map/gone/` a folder that was
- `layer/core/` the base floor
- `layer/core/window/` the window
- `tools/` the tools
")
include(${CMAKE_CURRENT_LIST_DIR}/check_failure.cmake)
set(tools -DCALL_MARKS=${CALL_MARKS} -DQVARN_CLANG=${QVARN_CLANG})
set(unmarked "hands the layer a function marked neither CallUp nor CallDuring:")
set(left "hands the layer a value of a type left to a template, which may be a function:")
qvarn_expect_check_failure("a map that misses a folder and calls up"
  NAMES "game/map/tiles/ has no line" "names game/map/gone/"
  "does not name layer::InstallDisplayLossHandler, a call up"
  "does not name layer::Install3DLossHandler, a call up"
  "does not name layer::SetShutdownHandler, a call up"
  "does not name layer::SetEndHooks, a call up" "does not name layer::quit_hook, a call up"
  "does not name layer::InstallAnyHandler, a call up"
  "does not name layer::SetLateHandler, a call up"
  "names layer::InstallGoneHandler, which is no call up"
  "names tile_view.cpp in game/map/view/, which is gone"
  "names game/map/tiles/tile_sheet.h, which is gone"
  "layer/core/layer_api.h:11 ${unmarked} layer::InstallQuitHook\\(void \\(\\*hook\\)\\(\\)\\)"
  "layer/core/layer_api.h:12 ${unmarked} layer::InstallFrameHook\\(void frame_hook\\(int\\)\\)"
  "layer/core/layer_api.h:13 ${unmarked} layer::SetWrapFilter\\(int\\(int\\)\\)"
  "layer/core/hooks.h:16 ${unmarked} using TickHook = void\\(int\\)"
  "layer/core/hooks.h:17 ${unmarked} layer::SetTicker\\(std::function<int\\(\\)> ticker\\)"
  "layer/core/hooks.h:18 ${unmarked} layer::SetAlarm\\(std::add_pointer_t<void\\(int\\)> alarm\\)"
  "layer/core/hooks.h:20 ${left} layer::SetWatcher\\(auto watcher\\)"
  "layer/core/hooks.h:22 ${left} layer::VisitAll\\(Visitor visit\\)"
  "layer/core/hooks.h:32 ${unmarked} layer::SetFrameSink\\(FrameSink\\* sink\\)"
  "layer/core/hooks.h:34 ${unmarked} layer::SetSoundSink\\(const SoundSink& sink\\)"
  "layer/core/hooks.h:39 ${unmarked} layer::SetSampleSource\\(SampleSource<2>\\* source\\)"
  "layer/core/hooks.h:42 ${unmarked} FrameSink\\* first"
  "layer/core/late_hooks.h:4 ${unmarked} layer::SetLateHook\\(void \\(\\*late_hook\\)\\(\\)\\)"
  KEEPS "game/map/view/ " "tools/ " "map_view.cpp" "tile_set.h" "list.txt" "layer/core/ has" "names layer/core/" "InstallGraphRestoreHandler"
  "InstallCommentHook" "ListFolder" "WriteWholeFile" "GetInstalledFontNames" "LoadImage" "CountInto"
  "ReadName" "InstallAnyHandler\\(" "drivers.h" "SetWindowProcedure" "call_marks.h" "SetClock"
  "int count"
  DEFINES ${tools})

file(WRITE ${WORK}/layer/core/layer_api.h [[
#pragma once
namespace layer {
int InstallQuitHook(void (*hook)();
}
]])
qvarn_expect_check_failure("an entry header the compiler cannot read"
  NAMES "layer/core/layer_api.h cannot be read by the compiler: layer/core/layer_api.h:3:[0-9]+: error:"
  KEEPS "InstallQuitHook\\(void" DEFINES ${tools})
