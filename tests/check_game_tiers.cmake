cmake_minimum_required(VERSION 3.25)
# Fails when an include crosses a boundary of the game's layout, judged where the include leads:
# - a file under game/ includes a layer/ or platform/ header other than layer/core/layer_api.h;
# - a file under game/core (the data model) includes another game folder;
# - a file under game/ other than game/main.cpp and game/program itself includes game/program;
# - an include steps through "..", which could lead anywhere.
include(${CMAKE_CURRENT_LIST_DIR}/source_includes.cmake)
file(GLOB_RECURSE files ${SOURCE_DIR}/game/*.h ${SOURCE_DIR}/game/*.cpp)
set(offenders "")
foreach(file IN LISTS files)
  file(RELATIVE_PATH path ${SOURCE_DIR} ${file})
  qvarn_source_includes(${file} ${SOURCE_DIR} included_paths lines)
  foreach(included line IN ZIP_LISTS included_paths lines)
    if(included STREQUAL "..")
      list(APPEND offenders "${path} includes through \"..\": ${line}")
    elseif(included MATCHES "^(layer|platform)/" AND NOT included STREQUAL "layer/core/layer_api.h")
      list(APPEND offenders "${path} reaches layer internals: ${line}")
    elseif(path MATCHES "^game/core/" AND included MATCHES "^game/" AND NOT included MATCHES "^game/core/")
      list(APPEND offenders "${path} is in the data model and includes an upper folder: ${line}")
    elseif(included MATCHES "^game/program/" AND NOT path MATCHES "^game/(program/|main\\.cpp$)")
      list(APPEND offenders "${path} includes the program's top: ${line}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "game/ crosses its boundaries:\n${text}")
endif()
