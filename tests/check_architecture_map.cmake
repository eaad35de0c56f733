cmake_minimum_required(VERSION 3.25)
# Fails when the map of the house (docs/ARCHITECTURE.md) and the source folders disagree: every
# folder under platform/, layer/, game/ and tools/ that holds a source file has a line of its own,
# written "- `folder/` ...", every folder such a line names exists, and so does every file the map
# names.
#
# It also holds the map's calls up to the headers the game includes of the layer, as the compiler
# reads them: the entry header layer/core/layer_api.h and every header of the layer it reaches,
# however the include is written. There every function the game hands the layer is written as a
# CallUp<...> (the layer keeps it and calls it later) or a CallDuring<...> (called only while the
# entry runs), directly or through an alias, a template's argument or a struct that holds one; a
# function handed any other way (a pointer or reference to a function, a function type, a
# parameter of one, a std::function, a std::add_pointer_t) is named, and so is a parameter whose
# type is left to a template or `auto`, which may be a function. Each entry that takes a CallUp
# (and any variable that holds one), whatever its name, is a call up and has a line of its own,
# written "- `layer::Entry` ...", and every such line names a call up. A header the compiler
# cannot read is named with its errors.
set(map ${SOURCE_DIR}/docs/ARCHITECTURE.md)
if(NOT EXISTS ${map})
  message(FATAL_ERROR "docs/ARCHITECTURE.md is missing")
endif()
file(STRINGS ${map} lines REGEX "^- `[a-z0-9_/]+/`")
set(mapped "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^- `([a-z0-9_/]+)/`" match "${line}")
  list(APPEND mapped ${CMAKE_MATCH_1})
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/source_folders.cmake)
qvarn_source_folders(${SOURCE_DIR} folders)

set(offenders "")
foreach(folder IN LISTS folders)
  if(NOT folder IN_LIST mapped)
    list(APPEND offenders "${folder}/ has no line in docs/ARCHITECTURE.md")
  endif()
endforeach()
foreach(folder IN LISTS mapped)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    list(APPEND offenders "docs/ARCHITECTURE.md names ${folder}/, which is gone")
  endif()
endforeach()

# Every file the map names is there: a path from the top of the tree anywhere in it (one inside a
# longer path, such as the build's, is let be), and a bare file name in a folder's line, in that
# folder.
set(tops platform|layer|game|tools|tests|bench|scripts|docs|cmake)
set(file_name "[A-Za-z0-9_.-]*[A-Za-z0-9_]\\.[a-z]+")
file(READ ${map} text)
string(REGEX MATCHALL "(^|[^A-Za-z0-9_./-])(${tops})/[A-Za-z0-9_./-]*[A-Za-z0-9_]\\.[a-z]+" paths
  "${text}")
foreach(path IN LISTS paths)
  string(REGEX REPLACE "^[^a-z]" "" path "${path}")
  if(NOT EXISTS ${SOURCE_DIR}/${path})
    list(APPEND offenders "docs/ARCHITECTURE.md names ${path}, which is gone")
  endif()
endforeach()
foreach(line IN LISTS lines)
  string(REGEX MATCH "^- `([a-z0-9_/]+)/`" match "${line}")
  set(folder ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "`${file_name}`" names "${line}")
  foreach(name IN LISTS names)
    string(REPLACE "`" "" name "${name}")
    if(NOT EXISTS ${SOURCE_DIR}/${folder}/${name})
      list(APPEND offenders "docs/ARCHITECTURE.md names ${name} in ${folder}/, which is gone")
    endif()
  endforeach()
endforeach()

# The calls up, and the functions of the game handed any other way, as the compiler reads the
# entry header with the player's include path and definitions: the clang plugin of
# tests/call_marks (${CALL_MARKS}) judges the declarations of the layer headers it reaches.
include(${CMAKE_CURRENT_LIST_DIR}/source_includes.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/call_marks_packages.cmake)
set(calls_up "")
set(entry_header layer/core/layer_api.h)
if(EXISTS ${SOURCE_DIR}/${entry_header})
  qvarn_require_call_marks()
  qvarn_player_flags(flags roots)
  list(TRANSFORM roots PREPEND "-fplugin-arg-call_marks-root=")
  execute_process(COMMAND ${QVARN_CLANG} -fsyntax-only -std=c++20 -x c++ -w -ferror-limit=0
    ${flags} -fplugin=${CALL_MARKS} ${roots} ${SOURCE_DIR}/${entry_header}
    WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE report
    ERROR_VARIABLE errors)
  # A ";" in a line would split it as a list.
  string(REPLACE ";" "," report "${report}")
  string(REPLACE ";" "," errors "${errors}")
  if(NOT result EQUAL 0)
    # What follows an error would go unjudged.
    string(REGEX MATCHALL "[^\n]*error:[^\n]*" errors "${errors}")
    if(NOT errors)
      set(errors "clang ended with ${result}")
    endif()
    list(JOIN errors " / " errors)
    foreach(root IN ITEMS "${GENERATED_DIR}" "${SOURCE_DIR}")
      if(root)
        string(REPLACE "${root}/" "" errors "${errors}")
      endif()
    endforeach()
    list(APPEND offenders "${entry_header} cannot be read by the compiler: ${errors}")
  endif()
  string(REGEX MATCHALL "fault: [^\n]*" faults "${report}")
  list(TRANSFORM faults REPLACE "^fault: " "")
  list(APPEND offenders ${faults})
  string(REGEX MATCHALL "call up: [^\n]*" calls_up "${report}")
  list(TRANSFORM calls_up REPLACE "^call up: " "")
endif()

file(STRINGS ${map} lines REGEX "^- `layer::")
set(named "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^- `(layer::[A-Za-z_0-9:]+)`" match "${line}")
  list(APPEND named ${CMAKE_MATCH_1})
endforeach()
foreach(entry IN LISTS calls_up)
  if(NOT entry IN_LIST named)
    list(APPEND offenders "docs/ARCHITECTURE.md does not name ${entry}, a call up")
  endif()
endforeach()
foreach(entry IN LISTS named)
  if(NOT entry IN_LIST calls_up)
    list(APPEND offenders "docs/ARCHITECTURE.md names ${entry}, which is no call up")
  endif()
endforeach()
if(offenders)
  list(REMOVE_DUPLICATES offenders)
  list(SORT offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "the map of the house is out of date:\n${text}")
endif()
