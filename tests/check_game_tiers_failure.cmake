cmake_minimum_required(VERSION 3.25)
# Runs the game's tier check on a tree with an include across each boundary, written plainly,
# through "..", beside the file and after the layer's entry header that includes it already: it
# must fail and name every one by the file it reaches, and pass the same tree with only the
# includes its layout allows, the entry header's own includes of the layer among them.
include(${CMAKE_CURRENT_LIST_DIR}/check_failure.cmake)
file(REMOVE_RECURSE ${WORK})
set(settings layer/core/settings/core_settings.h)
file(WRITE ${WORK}/${settings} "#pragma once\n")
file(WRITE ${WORK}/layer/core/layer_api.h "#pragma once\n#include \"${settings}\"\n")
set(layout_includes
  "game/program/program.h" "#include \"game/map/map_state/map_state.h\""
  "game/map/map_state/map_state.h"
  "game/main.cpp" "#include \"program/program.h\"\n#include \"layer/core/layer_api.h\""
  "game/program/program.h"
  "game/map/map_state/map_state.h" "#include \"game/core/state/strings.h\""
  "game/core/state/strings.h"
  "game/map/view/view_api.cpp" "#include \"./layer/core/layer_api.h\"" "layer/core/layer_api.h")
qvarn_write_includes(layout ${layout_includes})
qvarn_expect_check_pass("includes that keep the layout")

set(crossing_includes
  "game/map/tiles/tiles.cpp" "#include \"layer/graphics/graphs/graph.h\""
  "layer/graphics/graphs/graph.h"
  "game/save/save.cpp" "#include \"platform/files/file_system.h\"" "platform/files/file_system.h"
  "game/core/state/screen.cpp" "#include \"game/map/map_state/map_state.h\""
  "game/map/map_state/map_state.h"
  "game/map/view/view.cpp" "#include \"game/program/program.h\"" "game/program/program.h"
  "game/core/state/variables.cpp" "#include \"../../map/map_state/map_state.h\""
  "game/map/map_state/map_state.h"
  "game/core/state/names.cpp" "#include \"game/core/../map/map_state/map_state.h\""
  "game/map/map_state/map_state.h"
  "game/extra.cpp" "#include \"program/program.h\"" "game/program/program.h"
  "game/map/view/after_api.cpp" "#include \"layer/core/layer_api.h\"\n#include \"${settings}\""
  ${settings}
  "game/save/tool_helper.cpp" "#include \"tools/lib/helper.h\"" "tools/lib/helper.h")
qvarn_write_includes(crossings ${crossing_includes})
qvarn_expect_check_failure("includes across the game's tiers" NAMES ${crossings}
  KEEPS ${layout})
