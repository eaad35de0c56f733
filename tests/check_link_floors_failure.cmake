cmake_minimum_required(VERSION 3.25)
# Runs the link check on object files compiled from a small tree, laid out as the build lays
# them out. With a use up each kind of boundary (a table declared below whose storage lies above,
# a function and a member function of the game's data model defined in the interpreter, a
# definition above that is only weak, a weak definition below that one above overrides, strong
# or weak (the link may take the weak one above first), which the program runs from the file that
# uses it and from the weak one's own, the platform into the layer, the layer into the game, a
# game folder into the program), a file in no floor or tier and an object file not built, the
# check must fail and name each, and none of the uses down or within a rank: a table defined below
# and filled above, the folders of one rank of the game using each other, a symbol outside the
# player, one defined both in its own rank and above (weakly above), an inline function's copies
# in two ranks, two weak definitions in one rank, the program's entry using the program. The same
# tree without the faults must pass.
include(${CMAKE_CURRENT_LIST_DIR}/check_failure.cmake)
file(REMOVE_RECURSE ${WORK})

# qvarn_compile_object(<out> <path> <code>): compiles the code as the file <path> into
# ${WORK}/fixture.dir/<path>.o, where the build would put it, and appends the object to <out>.
function(qvarn_compile_object out path code)
  set(object ${WORK}/fixture.dir/${path}.o)
  file(WRITE ${WORK}/sources/${path} "${code}\n")
  get_filename_component(folder ${object} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${CXX} -std=c++20 -c ${WORK}/sources/${path} -o ${object}
    RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fixture ${path} does not compile: ${error}")
  endif()
  set(${out} ${${out}} ${object} PARENT_SCOPE)
endfunction()

set(honest "")
qvarn_compile_object(honest layer/media/fonts/sizes.cpp
  "namespace layer { int FontSize() { return 16; } }")
qvarn_compile_object(honest layer/graphics/text_drawing/draws.cpp
  "namespace layer { int FontSize(); int Draw() { return FontSize(); } }")
set(drivers "namespace layer { struct Drivers { int (*procedure)(); }; }")
qvarn_compile_object(honest layer/core/window/drivers.cpp
  "${drivers} namespace layer { Drivers window_drivers; }")
qvarn_compile_object(honest layer/core/window/pump.cpp "${drivers} namespace layer {
  extern Drivers window_drivers; int Pump() { return window_drivers.procedure(); } }")
qvarn_compile_object(honest layer/run/window/install.cpp "${drivers} namespace layer {
  extern Drivers window_drivers; int Procedure() { return 0; }
  void Install() { window_drivers.procedure = Procedure; } }")
qvarn_compile_object(honest game/map/characters/party.cpp
  "namespace game { int Interpret(); int Members() { return Interpret() + 1; } }")
qvarn_compile_object(honest game/interpreter/running/interpreter.cpp
  "namespace game { int Members(); int Interpret() { return Members() > 9; } }")
qvarn_compile_object(honest layer/media/sound/mixer.cpp
  "extern \"C\" int outside_library_call(); int Mix() { return outside_library_call(); }")
qvarn_compile_object(honest game/core/state/shared.cpp "int Shared() { return 1; }")
qvarn_compile_object(honest game/core/state/shared_use.cpp
  "int Shared(); int UseShared() { return Shared(); }")
qvarn_compile_object(honest game/program/shared_again.cpp
  "[[gnu::weak]] int Shared() { return 2; }")
set(twice "inline int Twice(int value) { return value * 2; }")
qvarn_compile_object(honest layer/core/routines/twice_use.cpp "${twice} int Double(int value) {
  return Twice(value); }")
qvarn_compile_object(honest layer/graphics/screen/twice_use_above.cpp
  "${twice} int Quadruple(int value) { return Twice(Twice(value)); }")
qvarn_compile_object(honest layer/media/sound/volume.cpp
  "[[gnu::weak]] int Volume() { return 1; } int Loudness() { return Volume(); }")
qvarn_compile_object(honest layer/media/images/volume_again.cpp
  "[[gnu::weak]] int Volume() { return 2; }")
qvarn_compile_object(honest game/program/program.cpp
  "namespace game { int RunProgram() { return 0; } }")
qvarn_compile_object(honest game/main.cpp
  "namespace game { int RunProgram(); } int main() { return game::RunProgram(); }")

set(faulty ${honest})
set(table "namespace layer { struct Table { int (*bits)(); }; }")
qvarn_compile_object(faulty layer/media/fonts/glyphs.cpp "${table} namespace layer {
  extern Table screen_table; int GlyphBits() { return screen_table.bits(); } }")
qvarn_compile_object(faulty layer/graphics/text_drawing/bindings.cpp "${table} namespace layer {
  int ThirtyTwo() { return 32; } Table screen_table{ThirtyTwo}; }")
qvarn_compile_object(faulty game/core/messages/box.cpp "namespace game { struct InputState;
  void UpdateInput(InputState&); void Poll(InputState& input) { UpdateInput(input); } }")
qvarn_compile_object(faulty game/interpreter/input/update.cpp
  "namespace game { struct InputState {}; void UpdateInput(InputState&) {} }")
set(store "namespace game { struct Store { int Read(int) const; }; }")
qvarn_compile_object(faulty game/core/state/store.cpp
  "${store} namespace game { int ReadOne(const Store& store) { return store.Read(1); } }")
qvarn_compile_object(faulty game/interpreter/variables/store_reads.cpp
  "${store} namespace game { int Store::Read(int id) const { return id; } }")
qvarn_compile_object(faulty layer/softrender/blits/blit.cpp
  "int Kernel(); int Blit() { return Kernel(); }")
qvarn_compile_object(faulty layer/graphics/software/kernels.cpp
  "[[gnu::weak]] int Kernel() { return 1; }")
qvarn_compile_object(faulty layer/core/system/ticks.cpp
  "[[gnu::weak]] int Ticks() { return 0; } int Now() { return Ticks(); }")
qvarn_compile_object(faulty layer/core/system/ticks_use.cpp
  "int Ticks(); int Elapsed() { return Ticks(); }")
qvarn_compile_object(faulty layer/graphics/screen/ticks_above.cpp "int Ticks() { return 60; }")
qvarn_compile_object(faulty layer/core/system/clock.cpp
  "[[gnu::weak]] int Clock() { return 0; } int ReadClock() { return Clock(); }")
qvarn_compile_object(faulty layer/core/system/clock_use.cpp
  "int Clock(); int Elapsed() { return Clock(); }")
qvarn_compile_object(faulty layer/graphics/screen/clock_above.cpp
  "[[gnu::weak]] int Clock() { return 60; }")
qvarn_compile_object(faulty platform/window/window.cpp
  "namespace layer { int Pump(); } int Events() { return layer::Pump(); }")
qvarn_compile_object(faulty layer/run/entries.cpp
  "namespace game { int Members(); } int Entry() { return game::Members(); }")
qvarn_compile_object(faulty game/map/view/view.cpp
  "namespace game { int RunProgram(); int View() { return RunProgram(); } }")
qvarn_compile_object(faulty layer/extra/stray.cpp "int Stray() { return 0; }")
list(APPEND faulty ${WORK}/fixture.dir/layer/core/files/unbuilt.cpp.o)

set(nm -DNM=${NM} -DREADELF=${READELF})
string(REPLACE ";" "\n" text "${honest}")
file(WRITE ${WORK}/honest.txt "${text}\n")
qvarn_expect_check_pass("uses down and within a rank" DEFINES ${nm} -DOBJECTS=${WORK}/honest.txt)

string(REPLACE ";" "\n" text "${faulty}")
file(WRITE ${WORK}/faulty.txt "${text}\n")
# Each use up, named by its file, its symbol as written in the source and the file defining it.
set(higher "which only a higher floor or tier defines:")
set(ups
  "layer/media/fonts/glyphs.cpp uses layer::screen_table"
  "layer/graphics/text_drawing/bindings.cpp"
  "game/core/messages/box.cpp uses game::UpdateInput\\(game::InputState&\\)"
  "game/interpreter/input/update.cpp"
  "game/core/state/store.cpp uses game::Store::Read\\(int\\) const"
  "game/interpreter/variables/store_reads.cpp"
  "layer/softrender/blits/blit.cpp uses Kernel\\(\\)" "layer/graphics/software/kernels.cpp"
  "layer/core/system/ticks.cpp uses Ticks\\(\\)" "layer/graphics/screen/ticks_above.cpp"
  "layer/core/system/ticks_use.cpp uses Ticks\\(\\)" "layer/graphics/screen/ticks_above.cpp"
  "platform/window/window.cpp uses layer::Pump\\(\\)" "layer/core/window/pump.cpp"
  "layer/run/entries.cpp uses game::Members\\(\\)" "game/map/characters/party.cpp"
  "game/map/view/view.cpp uses game::RunProgram\\(\\)" "game/program/program.cpp")
set(named "")
while(ups)
  list(POP_FRONT ups use definer)
  list(APPEND named "${use}, ${higher} ${definer}")
endwhile()
# A weak definition below that one above may replace, from the link's order of the objects.
set(replaceable "which a higher floor or tier also defines weakly, and the link may take that one:")
foreach(use "layer/core/system/clock.cpp" "layer/core/system/clock_use.cpp")
  list(APPEND named "${use} uses Clock\\(\\), ${replaceable} layer/graphics/screen/clock_above.cpp")
endforeach()
qvarn_expect_check_failure("uses up each boundary"
  NAMES ${named} "layer/extra/stray.cpp lies in no floor or tier"
  "layer/core/files/unbuilt.cpp is not built"
  KEEPS "sizes.cpp uses" "draws.cpp uses" "pump.cpp uses" "install.cpp uses" "party.cpp uses"
  "interpreter.cpp uses" "mixer.cpp uses" "shared_use.cpp uses" "shared_again.cpp uses"
  "main.cpp uses" "Twice" "Volume" "clock_above.cpp uses"
  DEFINES ${nm} -DOBJECTS=${WORK}/faulty.txt)
