cmake_minimum_required(VERSION 3.25)
# Fails when a source file sits outside the folders of its part of the player:
# - platform/ holds every stand-in in the folder of the interface it replaces (display/, files/,
#   window/, ...), and what speaks X in x/, whose folders hold it by purpose (connection/,
#   window/, keys/, ...), none at the top of either;
# - layer/core, layer/media and layer/run hold each file in the folder of the part of the layer it
#   serves (archives/, input/, fonts/, sound/, window/, ...); only the files below, which serve
#   the whole core, the whole media side or the whole layer's entries, stay at their tops;
# - layer/graphics, layer/softrender, game/core, game/interpreter, game/map, game/presentation and
#   tools/lib hold every file in the folder of what it serves (screen/, blits/, databases/, flow/,
#   characters/, pictures/, demo/, ...), none at their tops;
# - no source file of those folders, of game/program or of game/save lies two folders down, where
#   the build, which gathers a folder and its subfolders, would never see it (a grouped folder
#   inside another, as platform/x in platform, is gathered as a folder of its own);
# - no source folder holds more than 40 files at its top, past which it reads as a heap.
set(layer_core_top layer_api.h core_settings.h core_settings.cpp test_hooks.cpp)
set(layer_media_top media_services.h tracked_block.h little_endian.h bound_stream.h
  bound_stream.cpp undecodable_file.h undecodable_file.cpp undecodable_file.texts zero_padding.h
  zero_padding.cpp)
set(layer_run_top graphics_entries.cpp media_entries.cpp)

set(grouped platform platform/x layer/core layer/softrender layer/media layer/graphics layer/run game/core
  game/interpreter game/map game/presentation tools/lib)
set(largest_folder 40)
include(${CMAKE_CURRENT_LIST_DIR}/source_folders.cmake)

set(offenders "")
foreach(folder IN LISTS grouped)
  string(REPLACE "/" "_" allowed_name "${folder}_top")
  file(GLOB flat ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp
    ${SOURCE_DIR}/${folder}/*.texts)
  foreach(file IN LISTS flat)
    get_filename_component(name ${file} NAME)
    if(NOT name IN_LIST ${allowed_name})
      list(APPEND offenders "${folder}/${name} is outside the folders of ${folder}/")
    endif()
  endforeach()
endforeach()
foreach(folder IN LISTS grouped ITEMS game/program game/save)
  file(GLOB_RECURSE deep ${SOURCE_DIR}/${folder}/*/*/*.h ${SOURCE_DIR}/${folder}/*/*/*.cpp
    ${SOURCE_DIR}/${folder}/*/*/*.texts)
  foreach(file IN LISTS deep)
    file(RELATIVE_PATH path ${SOURCE_DIR} ${file})
    set(in_inner_group FALSE)
    foreach(inner IN LISTS grouped)
      string(FIND "${inner}/" "${folder}/" at)
      string(FIND "${path}" "${inner}/" inside)
      if(NOT inner STREQUAL folder AND at EQUAL 0 AND inside EQUAL 0)
        set(in_inner_group TRUE)
      endif()
    endforeach()
    if(NOT in_inner_group)
      list(APPEND offenders "${path} is more than one folder down in ${folder}/")
    endif()
  endforeach()
endforeach()
qvarn_source_folders(${SOURCE_DIR} folders)
foreach(folder IN LISTS folders)
  file(GLOB top ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp
    ${SOURCE_DIR}/${folder}/*.texts)
  list(LENGTH top count)
  if(count GREATER largest_folder)
    list(APPEND offenders "${folder}/ holds ${count} files at its top, more than ${largest_folder}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "source files outside their folders:\n${text}")
endif()
