cmake_minimum_required(VERSION 3.25)
# Fails, naming the file, the symbol and where it is defined, when a file of the player uses a
# function or an object that only a higher floor or tier defines: the includes may all point
# down while the link still points up (a class of a lower folder with members defined above, a
# table declared below whose storage lies above). Ranks, bottom up: platform/; the layer's
# floors layer/core, softrender, media, graphics and run; game/core; game/map, interpreter,
# presentation and save, which use each other; game/program; the files at the top of game/.
# A file uses a symbol that is undefined in its object file or defined there only weakly; the
# use points up when the definitions the link chooses from lie in higher ranks only: the strong
# ones, or where there is none the weak ones. A weak definition that a strong one overrides
# counts as none, since the program then runs the strong one, from the weak one's file too.
# Also names each object file that is not built, and each file that lies in no rank.
#
# OBJECTS: a file listing the player's object files, one a line, each where the build puts it,
# <target>.dir/<source path>.o (or <target>.dir/./<source path>.o). NM: the build's nm, run once
# on all of them.

# qvarn_link_rank(<source path> <out>): the rank of the folder the file lies in, -1 for none.
set(link_ranks "^platform/" "^layer/core/" "^layer/softrender/" "^layer/media/" "^layer/graphics/"
  "^layer/run/" "^game/core/" "^game/(map|interpreter|presentation|save)/" "^game/program/"
  "^game/[^/]+$")
function(qvarn_link_rank path out)
  set(rank 0)
  foreach(pattern IN LISTS link_ranks)
    if(path MATCHES "${pattern}")
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

if(NOT NM OR NOT EXISTS "${OBJECTS}")
  message(FATAL_ERROR "the link check needs NM (${NM}) and the list of object files (${OBJECTS})")
endif()
file(STRINGS ${OBJECTS} listed)
set(offenders "")
set(objects "")
foreach(object IN LISTS listed)
  if(NOT object MATCHES "\\.dir/(\\./)?(.+)\\.o$")
    list(APPEND offenders "${object} is not an object file of the build")
  elseif(NOT EXISTS ${object})
    list(APPEND offenders
      "${CMAKE_MATCH_2} is not built: the check reads the object files of a build")
  else()
    set(path ${CMAKE_MATCH_2})
    qvarn_link_rank(${path} rank)
    if(rank EQUAL -1)
      list(APPEND offenders "${path} lies in no floor or tier")
    else()
      list(APPEND objects ${object})
      set(path_of_${object} ${path})
      set(rank_of_${object} ${rank})
    endif()
  endif()
endforeach()

# Every external symbol of every object file, one a line: "<object>: <name> <type> ...". A
# lower-case type is local, but for "u" (unique), "w" and "v" (weak: undefined when lower-case).
if(objects)
  execute_process(COMMAND ${NM} -P -A -g ${objects} OUTPUT_VARIABLE symbols ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} cannot read the object files: ${errors}")
  endif()
endif()
string(REPLACE "\n" ";" lines "${symbols}")
# The lowest rank that defines the line's symbol, strongly (prefix "") or weakly (weak_), and the
# file of that definition.
macro(keep_lowest_definer prefix)
  set(rank ${rank_of_${object}})
  if(NOT DEFINED ${prefix}lowest_${name} OR rank LESS ${prefix}lowest_${name})
    set(${prefix}lowest_${name} ${rank})
    set(${prefix}definer_${name} ${path_of_${object}})
  endif()
endmacro()

set(uses "")
set(overridden "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^(.+): ([^ ]+) ([A-Za-z])")
    continue()
  endif()
  set(object ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  set(type ${CMAKE_MATCH_3})
  if(type MATCHES "^[Uwv]$")
    list(APPEND uses "${object}|${name}")
  elseif(type MATCHES "^[ABCDGRSTiu]$")
    keep_lowest_definer("")
    if(DEFINED weak_in_${name})
      list(APPEND overridden ${name})
    endif()
  elseif(type MATCHES "^[VW]$")
    keep_lowest_definer(weak_)
    list(APPEND weak_in_${name} ${object})
    if(DEFINED lowest_${name})
      list(APPEND overridden ${name})
    endif()
  endif()
endforeach()
# A weak definition that a strong one overrides is a use of the strong one.
list(REMOVE_DUPLICATES overridden)
foreach(name IN LISTS overridden)
  foreach(object IN LISTS weak_in_${name})
    list(APPEND uses "${object}|${name}")
  endforeach()
endforeach()

set(upward "")
foreach(use IN LISTS uses)
  string(REPLACE "|" ";" use "${use}")
  list(GET use 0 object)
  list(GET use 1 name)
  if(NOT DEFINED lowest_${name} AND DEFINED weak_lowest_${name})
    set(lowest_${name} ${weak_lowest_${name}})
    set(definer_${name} ${weak_definer_${name}})
  endif()
  if(DEFINED lowest_${name} AND lowest_${name} GREATER rank_of_${object})
    list(APPEND upward "${path_of_${object}}|${name}")
  endif()
endforeach()

# The symbols by their names in the source, when c++filt is at hand.
if(upward)
  set(names "")
  foreach(use IN LISTS upward)
    string(REGEX REPLACE "^[^|]*\\|" "" name "${use}")
    list(APPEND names ${name})
  endforeach()
  list(REMOVE_DUPLICATES names)
  find_program(QVARN_CXXFILT c++filt)
  if(QVARN_CXXFILT)
    execute_process(COMMAND ${QVARN_CXXFILT} ${names} OUTPUT_VARIABLE readable
      RESULT_VARIABLE result)
    string(REPLACE ";" "\\;" readable "${readable}")
    string(REPLACE "\n" ";" readable "${readable}")
  endif()
  foreach(name IN LISTS names)
    list(FIND names ${name} at)
    set(shown_${name} ${name})
    if(QVARN_CXXFILT AND result EQUAL 0)
      list(GET readable ${at} shown_${name})
    endif()
  endforeach()
  foreach(use IN LISTS upward)
    string(REPLACE "|" ";" use "${use}")
    list(GET use 0 path)
    list(GET use 1 name)
    list(APPEND offenders "${path} uses ${shown_${name}}, which only a higher floor or tier \
defines: ${definer_${name}}")
  endforeach()
endif()

if(offenders)
  list(REMOVE_DUPLICATES offenders)
  list(SORT offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "links that point up:\n${text}")
endif()
