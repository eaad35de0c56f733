# qvarn_expect_check_failure(<tree> NAMES <pattern>... KEEPS <pattern>... [DEFINES <-D...>...]):
# runs the check ${CHECK} on the tree ${WORK}, which holds <tree>, given the definitions. The
# check must fail; its message must match every NAMES pattern and none of the KEEPS patterns. The
# message is read with its white space folded, since it is wrapped at spaces.
function(qvarn_expect_check_failure tree)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "NAMES;KEEPS;DEFINES")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} ${arg_DEFINES} -P ${CHECK}
    RESULT_VARIABLE result ERROR_VARIABLE error)
  if(result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with ${tree}")
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" " " error "${error}")
  foreach(named IN LISTS arg_NAMES)
    if(NOT error MATCHES "${named}")
      message(FATAL_ERROR "the failure does not name ${named}: ${error}")
    endif()
  endforeach()
  foreach(kept IN LISTS arg_KEEPS)
    if(error MATCHES "${kept}")
      message(FATAL_ERROR "the failure names ${kept}, which is in its place: ${error}")
    endif()
  endforeach()
endfunction()

# qvarn_expect_check_pass(<tree> [DEFINES <-D...>...]): runs the check ${CHECK} on the tree
# ${WORK}, which holds <tree>, given the definitions; the check must pass.
function(qvarn_expect_check_pass tree)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEFINES")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} ${arg_DEFINES} -P ${CHECK}
    RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the check failed a tree with ${tree}: ${error}")
  endif()
endfunction()

# qvarn_write_includes(<out> <file> <include> <found> ...): writes each file into ${WORK}: a
# system include (a small one: a file read again with the real headers reads it whole), then
# <include>, which leads to <found> (written as an empty header when it is not there yet). Sets
# <out> to the patterns that name each in the check's message.
function(qvarn_write_includes out)
  set(triples ${ARGN})
  set(patterns "")
  while(triples)
    list(POP_FRONT triples file include found)
    file(WRITE ${WORK}/${file} "#include <climits>\n${include}\n")
    if(NOT EXISTS ${WORK}/${found})
      file(WRITE ${WORK}/${found} "#pragma once\n")
    endif()
    list(APPEND patterns "${file} [^:]*: ${found}")
  endwhile()
  set(${out} ${patterns} PARENT_SCOPE)
endfunction()
