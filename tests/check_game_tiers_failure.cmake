cmake_minimum_required(VERSION 3.25)
# Runs the game's tier check on a tree with an include across each boundary, written plainly,
# through ".." and beside the file: it must fail and name every one, and pass the same tree with
# only the includes its layout allows.
include(${CMAKE_CURRENT_LIST_DIR}/check_failure.cmake)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/game/program/program.h "#include \"game/map/map_state/map_state.h\"\n")
file(WRITE ${WORK}/game/main.cpp
  "#include \"program/program.h\"\n#include \"layer/core/layer_api.h\"\n")
file(WRITE ${WORK}/game/map/map_state/map_state.h "#include \"game/core/state/strings.h\"\n")
file(WRITE ${WORK}/game/core/state/strings.h "#include <string>\n")
qvarn_expect_check_pass("includes that keep the layout")

set(crossing_includes
  "game/map/tiles/tiles.cpp" "layer/graphics/graphs/graph.h"
  "game/save/save.cpp" "platform/files/file_system.h"
  "game/core/state/screen.cpp" "game/map/map_state/map_state.h"
  "game/map/view/view.cpp" "game/program/program.h"
  "game/core/state/variables.cpp" "../../map/map_state/map_state.h"
  "game/core/state/names.cpp" "game/core/../map/map_state/map_state.h"
  "game/extra.cpp" "program/program.h")
qvarn_write_includes(offenders ${crossing_includes})
qvarn_expect_check_failure("includes across the game's tiers" NAMES ${offenders}
  KEEPS "game/main.cpp [a-z]" "program.h [a-z]" "map_state.h [a-z]" "strings.h [a-z]")
