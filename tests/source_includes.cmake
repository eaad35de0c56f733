# qvarn_found_includes(<files> <includers out> <found out>): the files each of <files> includes
# directly, as the compiler finds them, in two lists of the same length: the including file and
# the included one, each relative to the source root ${SOURCE_DIR}. A header made by the build
# counts as the source file at the same place under ${GENERATED_DIR}; headers of the system
# folders are left out, and so is any other file outside the source tree.
#
# Every file goes through clang's preprocessor on its own, with the player's include path
# (${INCLUDE_DIRS}, "|"-separated: the source root and ${GENERATED_DIR} as its own folders, the
# others as system folders, as the build has them) and definitions (${DEFINITIONS}), so an
# include counts as the file it reaches however it is written: through "..", "./" or "//",
# beside its file, behind a comment or a macro. The preprocessor's report lists an include that
# a guard skips too: a file that includes a header after another header that includes it
# already is still seen including it. A file the preprocessor cannot read fails the check with
# the compiler's errors, since what follows the error would go unjudged.
find_program(QVARN_CLANG clang++)

# qvarn_preprocessor_command(<flags> <probe> <out>): clang's front-end command for <probe> with
# <flags>, made to preprocess only and to take its input files at the end. The front end takes
# many inputs in one process, which the driver would run one process each.
function(qvarn_preprocessor_command flags probe out)
  execute_process(COMMAND ${QVARN_CLANG} "-###" -fsyntax-only -std=c++20 -x c++ ${flags} ${probe}
    ERROR_VARIABLE driver RESULT_VARIABLE result)
  string(REGEX MATCH "\n [^\n]*\"-cc1\"[^\n]*" line "\n${driver}")
  if(NOT result EQUAL 0 OR NOT line)
    message(FATAL_ERROR "clang gives no front-end command: ${driver}")
  endif()
  string(REGEX MATCHALL "\"([^\"\\\\]|\\\\.)*\"" quoted "${line}")
  set(command "")
  foreach(argument IN LISTS quoted)
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" argument "${argument}")
    string(REGEX REPLACE "\\\\(.)" "\\1" argument "${argument}")
    list(APPEND command "${argument}")
  endforeach()
  # The probe and its name go; the system headers stay out of the report; preprocessing is all.
  list(POP_BACK command)
  list(FIND command "-main-file-name" name_at)
  math(EXPR name_value_at "${name_at} + 1")
  list(REMOVE_AT command ${name_at} ${name_value_at})
  list(REMOVE_ITEM command "-sys-header-deps")
  list(TRANSFORM command REPLACE "^-fsyntax-only$" "-Eonly")
  set(${out} "${command}" PARENT_SCOPE)
endfunction()

# qvarn_source_path(<file> <out>): <file> relative to the first of ${source_roots} it lies in
# (the generated folder comes first: it may lie in the source tree); empty for a file outside both.
function(qvarn_source_path file out)
  file(REAL_PATH "${file}" real BASE_DIRECTORY ${SOURCE_DIR})
  set(path "")
  foreach(root IN LISTS source_roots)
    cmake_path(IS_PREFIX root "${real}" inside)
    if(inside)
      file(RELATIVE_PATH path ${root} ${real})
      break()
    endif()
  endforeach()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# qvarn_report_includes(<files>): runs ${command} on <files> and appends each direct include it
# reports to ${includers} and ${found} in the caller.
function(qvarn_report_includes files)
  execute_process(COMMAND ${command} ${files} WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_QUIET ERROR_VARIABLE report RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REGEX MATCHALL "[^\n]*error:[^\n]*" errors "${report}")
    list(JOIN errors "\n" errors)
    message(FATAL_ERROR "the preprocessor cannot read every file:\n${errors}")
  endif()
  # Each file's report starts where its search list ends; its direct includes are depth one.
  string(REGEX MATCHALL "\nEnd of search list\\.|\n\\. [^\n]*" items "${report}")
  set(index -1)
  foreach(item IN LISTS items)
    if(item STREQUAL "\nEnd of search list.")
      math(EXPR index "${index} + 1")
      list(GET files ${index} file)
      file(RELATIVE_PATH includer ${SOURCE_DIR} ${file})
      set(seen "")
    else()
      string(REGEX REPLACE "^\n\\. " "" included "${item}")
      qvarn_source_path("${included}" included)
      if(included AND NOT included IN_LIST seen)
        list(APPEND seen ${included})
        list(APPEND includers ${includer})
        list(APPEND found ${included})
      endif()
    endif()
  endforeach()
  list(LENGTH files count)
  math(EXPR index "${index} + 1")
  if(NOT index EQUAL count)
    message(FATAL_ERROR "the preprocessor reported ${index} of ${count} files")
  endif()
  set(includers "${includers}" PARENT_SCOPE)
  set(found "${found}" PARENT_SCOPE)
endfunction()

function(qvarn_found_includes files includers_out found_out)
  if(NOT QVARN_CLANG)
    message(FATAL_ERROR "the include checks need clang++ (scripts/install-deps installs it)")
  endif()
  set(flags -w -v -H -fshow-skipped-includes -I${SOURCE_DIR})
  set(source_roots "")
  if(GENERATED_DIR)
    list(APPEND flags -I${GENERATED_DIR})
    file(REAL_PATH ${GENERATED_DIR} generated_root)
    list(APPEND source_roots ${generated_root})
  endif()
  file(REAL_PATH ${SOURCE_DIR} source_root)
  list(APPEND source_roots ${source_root})
  string(REPLACE "|" ";" include_dirs "${INCLUDE_DIRS}")
  foreach(dir IN LISTS include_dirs)
    if(NOT dir STREQUAL SOURCE_DIR AND NOT dir STREQUAL GENERATED_DIR)
      list(APPEND flags -isystem ${dir})
    endif()
  endforeach()
  string(REPLACE "|" ";" definitions "${DEFINITIONS}")
  list(TRANSFORM definitions PREPEND "-D")
  list(GET files 0 probe)
  qvarn_preprocessor_command("${flags};${definitions}" ${probe} command)

  # A file of the same folders that only an include reaches (not a .h or .cpp of its own) is
  # judged too, in a further round.
  set(folders "")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH path ${SOURCE_DIR} ${file})
    set(judged_${path} TRUE)
    string(REGEX REPLACE "/.*" "" folder "${path}")
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(includers "")
  set(found "")
  set(round ${files})
  while(round)
    qvarn_report_includes("${round}")
    set(round "")
    foreach(path IN LISTS found)
      string(REGEX REPLACE "/.*" "" folder "${path}")
      if(NOT judged_${path} AND folder IN_LIST folders AND EXISTS ${SOURCE_DIR}/${path})
        set(judged_${path} TRUE)
        list(APPEND round ${SOURCE_DIR}/${path})
      endif()
    endforeach()
  endwhile()
  set(${includers_out} "${includers}" PARENT_SCOPE)
  set(${found_out} "${found}" PARENT_SCOPE)
endfunction()
