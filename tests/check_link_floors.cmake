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
# Among weak definitions only, the link takes the first it meets, which the order of the objects
# decides: the copies of one inline definition (an inline function, a template's instance, each
# in a COMDAT group of its object) are one definition, lying in the lowest rank that holds one,
# but any other weak definition is one of its own. Where a symbol has two or more, the link may
# take the highest, and the uses and weak definitions below it point up to it.
# Also names each object file that is not built, and each file that lies in no rank.
#
# OBJECTS: a file listing the player's object files, one a line, each where the build puts it,
# <target>.dir/<source path>.o (or <target>.dir/./<source path>.o). NM: the build's nm, run once
# on all of them. READELF: a readelf, run once on the objects that define a symbol weakly where
# other ranks do too and none strongly, for their COMDAT groups.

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

if(NOT NM OR NOT READELF OR NOT EXISTS "${OBJECTS}")
  message(FATAL_ERROR "the link check needs NM (${NM}), READELF (${READELF}) and the list of \
object files (${OBJECTS})")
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
set(weak_across "")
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
    if(DEFINED weak_lowest_${name} AND NOT rank_of_${object} EQUAL weak_lowest_${name})
      list(APPEND weak_across ${name})
    endif()
    keep_lowest_definer(weak_)
    list(APPEND weak_in_${name} ${object})
    if(DEFINED lowest_${name})
      list(APPEND overridden ${name})
    endif()
  endif()
endforeach()

# The symbols defined weakly in more than one rank and nowhere strongly, and the objects that
# define them: which of those definitions are copies of one inline definition, in a COMDAT group
# (readelf's "[ index]" lines under a group), and which are each their own.
set(weak_only "")
set(weak_definers "")
list(REMOVE_DUPLICATES weak_across)
foreach(name IN LISTS weak_across)
  if(NOT DEFINED lowest_${name})
    list(APPEND weak_only ${name})
    list(APPEND weak_definers ${weak_in_${name}})
  endif()
endforeach()
if(weak_definers)
  list(REMOVE_DUPLICATES weak_definers)
  execute_process(COMMAND ${READELF} -W -g -s ${weak_definers} OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} cannot read the object files: ${errors}")
  endif()
  # One part a file, its name first: its group members' section indices, its weak definitions'
  # section indices and names.
  string(REPLACE "\nFile: " ";" files "${listing}")
  foreach(file IN LISTS files)
    if(NOT file MATCHES "^([^\n]+)\n")
      continue()
    endif()
    set(object ${CMAKE_MATCH_1})
    string(REGEX MATCHALL "\n +\\[ *[0-9]+\\] " grouped "${file}")
    string(REGEX REPLACE "[^0-9;]" "" grouped "${grouped}")
    string(REPLACE ";" "|" grouped "|${grouped}|")
    string(REGEX MATCHALL "WEAK +[A-Z_]+ +[0-9]+ [^\n]+" definitions "${file}")
    foreach(definition IN LISTS definitions)
      string(REGEX MATCH "([0-9]+) ([^ ]+)$" match "${definition}")
      set(name ${CMAKE_MATCH_2})
      if(name IN_LIST weak_only AND NOT grouped MATCHES "\\|${CMAKE_MATCH_1}\\|")
        list(APPEND own_${name} ${object})
      endif()
    endforeach()
  endforeach()
endif()
# Where the link may take one of several weak definitions, it may take the highest: the weak
# definitions below it point up to it as the uses do.
set(replaceable "")
foreach(name IN LISTS weak_only)
  if(NOT DEFINED own_${name})
    continue()
  endif()
  set(taken_rank -1)
  set(inline_rank "")
  foreach(object IN LISTS weak_in_${name})
    set(rank ${rank_of_${object}})
    if(NOT object IN_LIST own_${name})
      if(inline_rank STREQUAL "" OR rank LESS inline_rank)
        set(inline_rank ${rank})
        set(inline_definer ${path_of_${object}})
      endif()
    elseif(rank GREATER taken_rank)
      set(taken_rank ${rank})
      set(taken_definer ${path_of_${object}})
    endif()
  endforeach()
  if(NOT inline_rank STREQUAL "" AND inline_rank GREATER taken_rank)
    set(taken_rank ${inline_rank})
    set(taken_definer ${inline_definer})
  endif()
  list(LENGTH own_${name} definitions)
  if(definitions GREATER 1 OR NOT inline_rank STREQUAL "")
    set(weak_lowest_${name} ${taken_rank})
    set(weak_definer_${name} ${taken_definer})
    list(APPEND replaceable ${name})
    foreach(object IN LISTS weak_in_${name})
      list(APPEND uses "${object}|${name}")
    endforeach()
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
    if(name IN_LIST replaceable)
      list(APPEND offenders "${path} uses ${shown_${name}}, which a higher floor or tier also \
defines weakly, and the link may take that one: ${definer_${name}}")
    else()
      list(APPEND offenders "${path} uses ${shown_${name}}, which only a higher floor or tier \
defines: ${definer_${name}}")
    endif()
  endforeach()
endif()

if(offenders)
  list(REMOVE_DUPLICATES offenders)
  list(SORT offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "links that point up:\n${text}")
endif()
