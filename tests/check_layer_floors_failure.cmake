cmake_minimum_required(VERSION 3.25)
# Runs the floor check on a tree with an include up each boundary, written plainly and through
# "..": it must fail and name every one, and pass the same tree with only its includes down.
include(${CMAKE_CURRENT_LIST_DIR}/check_failure.cmake)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/layer/core/window/down.cpp "#include \"platform/window/window.h\"\n")
file(WRITE ${WORK}/layer/graphics/draws.cpp
  "#include \"layer/media/fonts/font.h\"\n#include \"layer/softrender/memimg.h\"\n")
file(WRITE ${WORK}/layer/run/runs.cpp "#include \"layer/graphics/draws.h\"\n")
qvarn_expect_check_pass("includes that all point down")

set(up_includes
  "layer/softrender/blit.cpp" "layer/media/images/picture.h"
  "layer/media/fonts/glyphs.cpp" "layer/graphics/draws.h"
  "layer/core/window/pump.cpp" "layer/run/window/procedure.h"
  "layer/graphics/frame.cpp" "game/core/model.h"
  "platform/window/window.cpp" "layer/core/layer_api.h"
  "layer/media/fonts/glyph_cache.cpp" "../../run/text_input/text_input.h"
  "layer/media/fonts/glyph_lines.cpp" "layer/media/../run/text_input/text_input.h"
  "platform/fonts/faces.cpp" "../../platform/fonts/faces.h")
qvarn_write_includes(offenders ${up_includes})
qvarn_expect_check_failure("includes that point up" NAMES ${offenders}
  KEEPS down.cpp draws.cpp runs.cpp)
