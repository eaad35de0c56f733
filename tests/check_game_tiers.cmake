cmake_minimum_required(VERSION 3.25)
# Fails when an include crosses a boundary of the game's layout:
# - a file under game/ includes a layer/ or platform/ file other than layer/core/layer_api.h;
# - a file under game/core (the data model) includes another game folder;
# - a file under game/ other than game/main.cpp and game/program itself includes game/program;
# - a file under game/ includes a file of the source tree outside the player's folders (the
#   tests', the tools'), whose own includes no check would judge;
# and names each file the preprocessor cannot read, whose includes past the error go unjudged.
# Each include is judged by the file the compiler finds for it (tests/source_includes.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/source_includes.cmake)
file(GLOB_RECURSE files ${SOURCE_DIR}/game/*.h ${SOURCE_DIR}/game/*.cpp)
qvarn_found_includes("${files}" includers found unreadable)
set(offenders "")
foreach(path included IN ZIP_LISTS includers found)
  if(NOT included MATCHES "^(layer|platform|game)/")
    list(APPEND offenders "${path} includes a file outside the player's folders: ${included}")
  elseif(included MATCHES "^(layer|platform)/" AND NOT included STREQUAL "layer/core/layer_api.h")
    list(APPEND offenders "${path} reaches layer internals: ${included}")
  elseif(path MATCHES "^game/core/" AND included MATCHES "^game/" AND NOT included MATCHES "^game/core/")
    list(APPEND offenders "${path} is in the data model and includes an upper folder: ${included}")
  elseif(included MATCHES "^game/program/" AND NOT path MATCHES "^game/(program/|main\\.cpp$)")
    list(APPEND offenders "${path} includes the program's top: ${included}")
  endif()
endforeach()
list(APPEND offenders ${unreadable})
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "game/ crosses its boundaries:\n${text}")
endif()
