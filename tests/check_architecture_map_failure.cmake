cmake_minimum_required(VERSION 3.25)
# Runs the map check on a tree whose map misses a folder and a handler of the layer's entry header,
# and names a folder and a handler that are gone: it must fail and name each, and nothing that is
# in its place.
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/game/map/view/map_view.cpp "")
file(WRITE ${WORK}/game/map/tiles/tile_set.h "")
file(WRITE ${WORK}/tools/mkdemo.cpp "")
file(WRITE ${WORK}/layer/core/layer_api.h "int InstallGraphRestoreHandler(GraphRestoreHandler \
handler);\nint InstallDisplayLossHandler(DisplayLossHandler handler);\n")
file(WRITE ${WORK}/docs/ARCHITECTURE.md "Calls up: `layer::InstallGraphRestoreHandler`, \
`layer::InstallGoneHandler`.\n- `game/map/view/` the view\n- `game/map/gone/` a folder that \
was\n- `layer/core/` the base floor\n- `tools/` the tools\n")
include(${CMAKE_CURRENT_LIST_DIR}/check_failure.cmake)
qvarn_expect_check_failure("a map that misses a folder"
  NAMES "game/map/tiles/ has no line" "names game/map/gone/"
  "does not name layer::InstallDisplayLossHandler" "names layer::InstallGoneHandler, which is gone"
  KEEPS "game/map/view/" "tools/ " "layer/core/" "InstallGraphRestoreHandler")
