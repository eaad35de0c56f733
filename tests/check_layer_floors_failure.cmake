cmake_minimum_required(VERSION 3.25)
# Runs the floor check on a tree with an include up each boundary, written plainly and through
# "..": it must fail and name every one, and pass the same tree with only its includes down.
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/layer/core/window/down.cpp "#include \"platform/window/window.h\"\n")
file(WRITE ${WORK}/layer/graphics/draws.cpp
  "#include \"layer/media/fonts/font.h\"\n#include \"layer/softrender/memimg.h\"\n")
file(WRITE ${WORK}/layer/run/runs.cpp "#include \"layer/graphics/draws.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${CHECK}
  RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the floor check failed a tree whose includes all point down: ${error}")
endif()

set(up_includes
  "layer/softrender/blit.cpp" "layer/media/images/picture.h"
  "layer/media/fonts/glyphs.cpp" "layer/graphics/draws.h"
  "layer/core/window/pump.cpp" "layer/run/window/procedure.h"
  "layer/graphics/frame.cpp" "game/core/model.h"
  "platform/window/window.cpp" "layer/core/layer_api.h"
  "layer/media/fonts/glyph_cache.cpp" "../../run/text_input/text_input.h"
  "layer/media/fonts/glyph_lines.cpp" "layer/media/../run/text_input/text_input.h"
  "platform/fonts/faces.cpp" "../../platform/fonts/faces.h")
set(pairs ${up_includes})
while(pairs)
  list(POP_FRONT pairs file included)
  file(WRITE ${WORK}/${file} "#include <vector>\n#include \"${included}\"\n")
endwhile()
set(offenders "")
set(pairs ${up_includes})
while(pairs)
  list(POP_FRONT pairs file included)
  list(APPEND offenders "${file} [^:]*: #include \"${included}\"")
endwhile()
include(${CMAKE_CURRENT_LIST_DIR}/check_failure.cmake)
qvarn_expect_check_failure("includes that point up" NAMES ${offenders}
  KEEPS down.cpp draws.cpp runs.cpp)
