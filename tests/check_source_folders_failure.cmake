cmake_minimum_required(VERSION 3.25)
# Runs the folder check on a tree with a stray file at the top of grouped folders (platform/x, a
# grouped folder inside another, among them), files two folders down and a flat folder of 41
# files: it must fail and name every one, and no file in a folder of platform/x.
file(REMOVE_RECURSE ${WORK})
set(strays platform/stray.cpp layer/core/stray.h layer/media/stray.texts layer/run/stray.cpp
  game/map/stray.cpp game/interpreter/stray.h tools/lib/stray.cpp layer/core/files/deeper/stray.cpp
  layer/graphics/text_drawing/deeper/stray.cpp layer/softrender/stray.h
  game/save/deeper/deepest/stray.cpp platform/x/stray.h platform/x/game_window/deeper/stray.cpp)
foreach(stray IN LISTS strays)
  file(WRITE ${WORK}/${stray} "")
endforeach()
foreach(n RANGE 1 41)
  file(WRITE ${WORK}/game/program/heap_${n}.cpp "")
endforeach()
foreach(n RANGE 1 40)
  file(WRITE ${WORK}/game/save/full_${n}.cpp "")
endforeach()
file(WRITE ${WORK}/layer/core/layer_api.h "")
file(WRITE ${WORK}/platform/x/keys/x_key_scancodes.cpp "")
file(WRITE ${WORK}/layer/media/images/image_pixels.h "")
file(WRITE ${WORK}/layer/run/graphics_entries.cpp "")
file(WRITE ${WORK}/layer/graphics/screen/screen_mode.cpp "")
include(${CMAKE_CURRENT_LIST_DIR}/check_failure.cmake)
qvarn_expect_check_failure("stray files"
  NAMES ${strays} "game/program/ holds 41 files"
  KEEPS layer_api.h image_pixels.h graphics_entries.cpp screen_mode.cpp "game/save/ holds" full_
  x_key_scancodes.cpp)
