cmake_minimum_required(VERSION 3.25)
# Runs the map check on a tree whose map misses a folder and names one that is gone: it must
# fail and name both, and nothing that is in its place.
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/game/map/view/map_view.cpp "")
file(WRITE ${WORK}/game/map/tiles/tile_set.h "")
file(WRITE ${WORK}/tools/mkdemo.cpp "")
file(WRITE ${WORK}/docs/ARCHITECTURE.md "- `game/map/view/` the view\n- `game/map/gone/` a folder that was\n- `tools/` the tools\n")
include(${CMAKE_CURRENT_LIST_DIR}/check_failure.cmake)
qvarn_expect_check_failure("a map that misses a folder"
  NAMES "game/map/tiles/ has no line" "names game/map/gone/"
  KEEPS "game/map/view/" "tools/ ")
