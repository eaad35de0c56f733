cmake_minimum_required(VERSION 3.25)
# Fails, naming the file and the file it includes, when an include points up:
# - the layer's floors, bottom to top, are core, softrender, media, graphics and run; a file in
#   one floor includes only its own floor (any of its folders) and the floors below it;
# - nothing in layer/ includes game/, and nothing in platform/ includes layer/ or game/;
# - the platform's folders, bottom to top, are text, files, system, network, audio,
#   media_streams, fonts, then what speaks X (x/connection, x/game_window, x/screen, x/input_method,
#   x/keys, x/box_window), message_box, dbus_methods, pixels, window, gl, display and gfx3d; a
#   file in one
#   includes only its own folder and those below it;
# - nothing in layer/ or platform/ includes a file of the source tree outside the player's
#   folders (the tests', the tools'), whose own includes no check would judge;
# and names each file the preprocessor cannot read, whose includes past the error go unjudged.
# Each include is judged by the file the compiler finds for it (tests/source_includes.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/source_includes.cmake)
set(layer_floors core softrender media graphics run)
set(platform_folders text files system network audio media_streams fonts box_picture key_holds
  method_events x/connection x/game_window x/screen x/input_method x/keys x/box_window message_box
  dbus_methods pixels window gl display gfx3d)

# qvarn_layer_level(<path> <out>): the level of the floor <path> lies in, -1 for none.
function(qvarn_layer_level path out)
  string(REGEX MATCH "^layer/([^/]+)/" in_layer "${path}")
  list(FIND layer_floors "${CMAKE_MATCH_1}" level)
  if(NOT in_layer)
    set(level -1)
  endif()
  set(${out} ${level} PARENT_SCOPE)
endfunction()

# qvarn_platform_level(<path> <out>): the rank of the platform folder <path> lies in (a folder of
# platform/x/ for what speaks X), -1 for none; <out>_folder names the folder.
function(qvarn_platform_level path out)
  set(level -1)
  set(folder "")
  if(path MATCHES "^platform/(x/[^/]+|[^/]+)/")
    set(folder ${CMAKE_MATCH_1})
    set(rank 0)
    foreach(folders IN LISTS platform_folders)
      if(folder MATCHES "^(${folders})$")
        set(level ${rank})
      endif()
      math(EXPR rank "${rank} + 1")
    endforeach()
  endif()
  set(${out} ${level} PARENT_SCOPE)
  set(${out}_folder ${folder} PARENT_SCOPE)
endfunction()

set(offenders "")
file(GLOB_RECURSE files ${SOURCE_DIR}/layer/*.h ${SOURCE_DIR}/layer/*.cpp
  ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp)
foreach(file IN LISTS files)
  file(RELATIVE_PATH path ${SOURCE_DIR} ${file})
  qvarn_layer_level(${path} level)
  if(path MATCHES "^layer/" AND level EQUAL -1)
    list(APPEND offenders "${path} lies in no floor of the layer")
  endif()
  qvarn_platform_level(${path} platform_level)
  if(path MATCHES "^platform/" AND platform_level EQUAL -1)
    list(APPEND offenders "${path} lies in no folder of the platform's order")
  endif()
endforeach()

qvarn_found_includes("${files}" includers found unreadable)
foreach(path included IN ZIP_LISTS includers found)
  qvarn_layer_level(${path} level)
  qvarn_layer_level(${included} included_level)
  if(NOT included MATCHES "^(layer|platform|game)/")
    list(APPEND offenders "${path} includes a file outside the player's folders: ${included}")
  elseif(path MATCHES "^platform/")
    qvarn_platform_level(${path} platform_level)
    qvarn_platform_level(${included} included_platform_level)
    if(included MATCHES "^(layer|game)/")
      list(APPEND offenders "${path} is below the layer and the game and includes: ${included}")
    elseif(platform_level GREATER_EQUAL 0 AND included_platform_level GREATER platform_level)
      set(higher ${included_platform_level_folder})
      list(APPEND offenders "${path} includes the higher platform folder ${higher}: ${included}")
    endif()
  elseif(included MATCHES "^game/")
    list(APPEND offenders "${path} includes the game: ${included}")
  elseif(level GREATER_EQUAL 0 AND included_level GREATER level)
    list(GET layer_floors ${included_level} floor)
    list(APPEND offenders "${path} includes the higher floor ${floor}: ${included}")
  endif()
endforeach()

list(APPEND offenders ${unreadable})
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "includes that point up:\n${text}")
endif()
