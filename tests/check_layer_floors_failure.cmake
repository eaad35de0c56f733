cmake_minimum_required(VERSION 3.25)
# Runs the floor check once on a tree with an include up each boundary (the platform's folders'
# among them, those of platform/x too), written plainly and in every other way the compiler takes
# (through "..", "./", "//", behind a comment, by a macro, in a file that only an include reaches,
# behind a condition on a system header's macro), beside includes down written in those ways too
# (a system header's macro choosing them, a system header reached only through a macro among
# them), a platform file in no folder of the platform's order, and two files with an include the
# compiler cannot find, read before some of the includes up. The check must fail, name every
# include up by the file it reaches, the file in no folder and each file it cannot read, and name
# none of the files whose includes all point down.
include(${CMAKE_CURRENT_LIST_DIR}/check_failure.cmake)
file(REMOVE_RECURSE ${WORK})
set(text_input layer/run/text_input/text_input.h)
set(down_includes
  "layer/core/window/down.cpp" "#include \"platform/window/window.h\"" "platform/window/window.h"
  "layer/graphics/draws.cpp" "#include \"layer/media/fonts/font.h\"" "layer/media/fonts/font.h"
  "layer/graphics/blits.cpp" "#include \"layer/softrender/memimg.h\"" "layer/softrender/memimg.h"
  "layer/run/runs.cpp" "#include \"./layer/graphics/draws.h\"" "layer/graphics/draws.h"
  "layer/media/fonts/glyphs.h" "#include \"font.h\"" "layer/media/fonts/font.h"
  "platform/fonts/faces.cpp" "#include \"../../platform/fonts/faces.h\"" "platform/fonts/faces.h"
  "layer/media/fonts/fragments.cpp" "#include \"fragment.inc\"" "layer/media/fonts/fragment.inc"
  "layer/media/fonts/by_limits.cpp"
  "#include <climits>\n#ifdef CHAR_BIT\n#include \"font.h\"\n#else\n#include \"${text_input}\"\n#endif"
  "layer/media/fonts/font.h"
  "layer/media/fonts/picked.cpp" "#include \"picking.h\"" "layer/media/fonts/picking.h"
  "platform/files/names.cpp" "#include \"platform/text/bytes.h\"" "platform/text/bytes.h"
  "platform/x/keys/keys.cpp" "#include \"../input_method/taken.h\""
  "platform/x/input_method/taken.h"
  "platform/gfx3d/device.cpp" "#include \"platform/display/display.h\"" "platform/display/display.h"
  "platform/gl/surface.h" "#include \"platform/pixels/rect.h\"" "platform/pixels/rect.h")
set(picking layer/media/fonts/picking.h)
file(WRITE ${WORK}/${picking} "#pragma once\n#define PICKED <climits>\n#include PICKED\n")
qvarn_write_includes(downs ${down_includes})
# The files whose includes all point down: named nowhere in the failure.
set(honest ${picking})
set(triples ${down_includes})
while(triples)
  list(POP_FRONT triples file include found)
  list(APPEND honest ${file})
endwhile()

set(up_includes
  "layer/softrender/blit.cpp" "#include \"layer/media/images/picture.h\""
  "layer/media/images/picture.h"
  "layer/media/fonts/glyphs.cpp" "#include \"layer/graphics/draws.h\"" "layer/graphics/draws.h"
  "layer/core/window/pump.cpp" "#include \"layer/run/window/procedure.h\""
  "layer/run/window/procedure.h"
  "layer/graphics/frame.cpp" "#include \"game/core/model.h\"" "game/core/model.h"
  "platform/window/window.cpp" "#include \"layer/core/layer_api.h\"" "layer/core/layer_api.h"
  "layer/media/fonts/glyph_cache.cpp" "#include \"../../run/text_input/text_input.h\""
  ${text_input}
  "layer/media/fonts/glyph_lines.cpp" "#include \"layer/media/../run/text_input/text_input.h\""
  ${text_input}
  "layer/media/fonts/leading_dot.cpp" "#include \"./${text_input}\"" ${text_input}
  "layer/media/fonts/double_slash.cpp" "#include \"layer//run/text_input/text_input.h\""
  ${text_input}
  "layer/media/fonts/inner_dot.cpp" "#include \"layer/./run/text_input/text_input.h\""
  ${text_input}
  "layer/media/fonts/comment.cpp" "#include/**/\"${text_input}\"" ${text_input}
  "layer/media/fonts/macro.cpp" "#define HIGHER \"${text_input}\"\n#include HIGHER" ${text_input}
  "layer/media/fonts/on_limits.cpp" "#include <climits>\n#if CHAR_BIT == 8\n#include \"${text_input}\"\n#endif"
  ${text_input}
  "layer/media/fonts/test_helper.cpp" "#include \"tests/support/helper.h\""
  "tests/support/helper.h"
  "layer/media/fonts/fragment.inc" "#include \"${text_input}\"" ${text_input}
  "platform/text/encoding.cpp" "#include \"platform/files/names.h\"" "platform/files/names.h"
  "platform/x/game_window/x_window.cpp" "#include \"platform/window/window.h\""
  "platform/window/window.h"
  "platform/x/input_method/keys.cpp" "#include \"../keys/focus.h\"" "platform/x/keys/focus.h"
  "platform/window/exposure.cpp" "#include \"platform/display/presenter.h\""
  "platform/display/presenter.h"
  "platform/window/closing.cpp" "#include \"platform/gl/context.h\"" "platform/gl/context.h"
  "platform/gl/context.cpp" "#include \"../display/copies.h\"" "platform/display/copies.h"
  "platform/display/object.cpp" "#include \"platform/gfx3d/device.h\"" "platform/gfx3d/device.h")
qvarn_write_includes(ups ${up_includes})

# Two files the compiler cannot read: the first's fatal error silences the second's.
set(unfound "")
foreach(file layer/run/unfound.cpp platform/files/unfound.cpp)
  string(REPLACE "unfound.cpp" "missing.h" missing ${file})
  file(WRITE ${WORK}/${file} "#include \"${missing}\"\n")
  list(APPEND unfound "${file} [^:]*: ${file}:[0-9:]* fatal error: '${missing}' file not found")
endforeach()
file(WRITE ${WORK}/platform/x/loose.h "#pragma once\n")
qvarn_expect_check_failure("includes that point up and two the compiler cannot find"
  NAMES ${ups} ${unfound} "platform/x/loose.h lies in no folder of the platform's order"
  KEEPS ${honest})
