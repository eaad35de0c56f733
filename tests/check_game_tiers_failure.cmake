cmake_minimum_required(VERSION 3.25)
# Runs the game's tier check on a tree with an include across each boundary, written plainly,
# through ".." and beside the file: it must fail and name every one, and pass the same tree with
# only the includes its layout allows.
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/game/program/program.h "#include \"game/map/map_state/map_state.h\"\n")
file(WRITE ${WORK}/game/main.cpp
  "#include \"program/program.h\"\n#include \"layer/core/layer_api.h\"\n")
file(WRITE ${WORK}/game/map/map_state/map_state.h "#include \"game/core/state/strings.h\"\n")
file(WRITE ${WORK}/game/core/state/strings.h "#include <string>\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${CHECK}
  RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the tier check failed a tree whose includes keep the layout: ${error}")
endif()

set(crossing_includes
  "game/map/tiles/tiles.cpp" "layer/graphics/graphs/graph.h"
  "game/save/save.cpp" "platform/files/file_system.h"
  "game/core/state/screen.cpp" "game/map/map_state/map_state.h"
  "game/map/view/view.cpp" "game/program/program.h"
  "game/core/state/variables.cpp" "../../map/map_state/map_state.h"
  "game/core/state/names.cpp" "game/core/../map/map_state/map_state.h"
  "game/extra.cpp" "program/program.h")
set(pairs ${crossing_includes})
while(pairs)
  list(POP_FRONT pairs file included)
  file(WRITE ${WORK}/${file} "#include <vector>\n#include \"${included}\"\n")
endwhile()
set(offenders "")
set(pairs ${crossing_includes})
while(pairs)
  list(POP_FRONT pairs file included)
  list(APPEND offenders "${file} [^:]*: #include \"${included}\"")
endwhile()
include(${CMAKE_CURRENT_LIST_DIR}/check_failure.cmake)
qvarn_expect_check_failure("includes across the game's tiers" NAMES ${offenders}
  KEEPS "game/main.cpp [a-z]" "program.h [a-z]" "map_state.h [a-z]" "strings.h [a-z]")
