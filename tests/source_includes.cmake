# qvarn_found_includes(<files> <includers out> <found out> <unreadable out>): the files each of
# <files> includes directly, as the compiler finds them, in two lists of the same length: the
# including file and the included one, each relative to the source root ${SOURCE_DIR}. A header
# made by the build counts as the source file at the same place under ${GENERATED_DIR}; headers
# of the system folders are left out, and so is any other file outside the source tree.
#
# Every file goes through clang's preprocessor on its own, with the player's include path and
# definitions (qvarn_player_flags), so an include counts as the file it reaches however it is
# written: through "..", "./" or "//", beside its file, behind a comment or a macro. The
# preprocessor's report lists an include that a guard skips too: a file that includes a header
# after another header that includes it already is still seen including it. A file the
# preprocessor cannot read gets a line in <unreadable out> with the compiler's errors, for the
# check to fail on, since what follows the error would go unjudged; the other files are judged
# all the same.
#
# The system headers are nearly all of the preprocessor's work, and what a file includes directly
# changes with them only through their macros, which reach its includes only through a condition
# or an include by macro in its own text. So each file is first read with the system headers it
# names, and those its headers of the source tree name, as empty files; a file with such a
# condition or include in its text is read again with the real headers, as is a file the first
# reading could not finish, and that reading is the one judged.
find_program(QVARN_CLANG clang++)

# qvarn_player_flags(<flags out> <source roots out>): clang's flags that read a file of the
# player as its build does: the include path ${INCLUDE_DIRS} ("|"-separated: the source root
# ${SOURCE_DIR} and ${GENERATED_DIR} as its own folders, the others as system folders, as the
# build has them) and the definitions ${DEFINITIONS}; and the real folders of the made headers
# and of the source tree, in that order (the generated folder may lie in the source tree).
function(qvarn_player_flags flags_out roots_out)
  set(flags -I${SOURCE_DIR})
  set(roots "")
  if(GENERATED_DIR)
    list(APPEND flags -I${GENERATED_DIR})
    file(REAL_PATH ${GENERATED_DIR} generated_root)
    list(APPEND roots ${generated_root})
  endif()
  file(REAL_PATH ${SOURCE_DIR} source_root)
  list(APPEND roots ${source_root})
  string(REPLACE "|" ";" definitions "${DEFINITIONS}")
  list(TRANSFORM definitions PREPEND "-D")
  list(APPEND flags ${definitions})
  string(REPLACE "|" ";" include_dirs "${INCLUDE_DIRS}")
  foreach(dir IN LISTS include_dirs)
    if(NOT dir STREQUAL SOURCE_DIR AND NOT dir STREQUAL GENERATED_DIR)
      list(APPEND flags -isystem ${dir})
    endif()
  endforeach()
  set(${flags_out} "${flags}" PARENT_SCOPE)
  set(${roots_out} "${roots}" PARENT_SCOPE)
endfunction()

# A run of what may stand between a directive's "#" and its name, or between an include's name
# and its file: anything but a letter, a digit, a line end or the start of a file name, and
# whole comments. Lines continued with "\" are joined before it is used.
set(qvarn_directive_gap "([^A-Za-z0-9_<\"\n]|/\\*([^*]|\\*+[^*/])*\\*+/)*")

# qvarn_include_check_fails(<message>): ends the check with <message>, the empty system headers
# of ${stubs} removed.
function(qvarn_include_check_fails text)
  if(stubs)
    file(REMOVE_RECURSE ${stubs})
  endif()
  message(FATAL_ERROR "${text}")
endfunction()

# qvarn_preprocessor_command(<flags> <probe> <out>): clang's front-end command for <probe> with
# <flags>, made to preprocess only and to take its input files at the end. The front end takes
# many inputs in one process, which the driver would run one process each.
function(qvarn_preprocessor_command flags probe out)
  execute_process(COMMAND ${QVARN_CLANG} "-###" -fsyntax-only -std=c++20 -x c++ ${flags} ${probe}
    ERROR_VARIABLE driver RESULT_VARIABLE result)
  string(REGEX MATCH "\n [^\n]*\"-cc1\"[^\n]*" line "\n${driver}")
  if(NOT result EQUAL 0 OR NOT line)
    qvarn_include_check_fails("clang gives no front-end command: ${driver}")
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

# qvarn_system_headers_split(<command> <stubs> <folders out> <stub command out>): the system
# folders a front-end command searches, and the same command with the folder <stubs> as its only
# system folder: what the driver gives for -nostdinc -nostdinc++ -isystem <stubs>, without asking
# it a second time.
function(qvarn_system_headers_split command stubs folders_out stub_command_out)
  set(folders "")
  set(stub_command "")
  set(take FALSE)
  foreach(argument IN LISTS command)
    if(take)
      list(APPEND folders ${argument})
      set(take FALSE)
    elseif(argument MATCHES "^-(internal-isystem|internal-externc-isystem|isystem)$")
      set(take TRUE)
    else()
      list(APPEND stub_command "${argument}")
    endif()
  endforeach()
  list(APPEND stub_command -nostdsysteminc -nobuiltininc -isystem ${stubs})
  set(${folders_out} "${folders}" PARENT_SCOPE)
  set(${stub_command_out} "${stub_command}" PARENT_SCOPE)
endfunction()

# qvarn_directive_text(<file> <out>): the text of <file> with its continued lines joined.
function(qvarn_directive_text file out)
  file(READ ${file} text)
  string(REPLACE "\\\r\n" "" text "${text}")
  string(REPLACE "\\\n" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# qvarn_write_stub_headers(<files> <system folders> <stubs>): an empty file in <stubs> for every
# file name that <files>, and the files of the source tree they include by name, include by name
# and that lies in one of <system folders> and in none of ${source_roots}. A name that could
# lead out of <stubs> gets none: a file that includes it is read with the real headers.
function(qvarn_write_stub_headers files folders stubs)
  set(work ${files})
  foreach(file IN LISTS files)
    set(scanned_${file} TRUE)
  endforeach()
  set(system_names "")
  while(work)
    list(POP_FRONT work file)
    qvarn_directive_text(${file} text)
    string(REGEX MATCHALL
      "(#|%:)${qvarn_directive_gap}include(_next)?${qvarn_directive_gap}(<[^<>\"\n;]*>|\"[^<>\"\n;]*\")"
      includes "${text}")
    get_filename_component(beside ${file} DIRECTORY)
    foreach(include IN LISTS includes)
      string(REGEX MATCH "([<\"])([^<>\"]*)[>\"]$" name "${include}")
      set(name "${CMAKE_MATCH_2}")
      set(own "")
      if(CMAKE_MATCH_1 STREQUAL "\"" AND EXISTS ${beside}/${name})
        set(own ${beside}/${name})
      else()
        if(NOT DEFINED in_roots_${name})
          set(in_roots_${name} "")
          foreach(root IN LISTS source_roots)
            if(EXISTS ${root}/${name})
              set(in_roots_${name} ${root}/${name})
              break()
            endif()
          endforeach()
        endif()
        set(own "${in_roots_${name}}")
      endif()
      if(own)
        cmake_path(NORMAL_PATH own)
        if(NOT scanned_${own} AND NOT IS_DIRECTORY ${own})
          set(scanned_${own} TRUE)
          list(APPEND work ${own})
        endif()
      elseif(NOT name STREQUAL "" AND NOT name MATCHES "^/|(^|/)\\.\\.(/|$)")
        list(APPEND system_names "${name}")
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES system_names)
  foreach(name IN LISTS system_names)
    foreach(folder IN LISTS folders)
      if(EXISTS ${folder}/${name} AND NOT IS_DIRECTORY ${folder}/${name})
        file(WRITE ${stubs}/${name} "")
        break()
      endif()
    endforeach()
  endforeach()
endfunction()

# qvarn_reads_macros(<file> <out>): true when the text of <file> holds a condition or an include
# that is no plain file name, through which a macro could change what it includes.
function(qvarn_reads_macros file out)
  qvarn_directive_text(${file} text)
  if(text MATCHES "(#|%:)${qvarn_directive_gap}(if|elif|import|include${qvarn_directive_gap}([A-Za-z0-9_\n]|$))")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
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

# qvarn_read_includes(<command> <files>): runs <command> on <files>. For each file, relative to
# the source root as <path>, sets in the caller direct_<path> (the files of the source tree it
# includes directly, relative), errors_<path> (the errors in its part of the report) and
# unread_<path> (true when the preprocessor could not read it: an error of its own, or a fatal
# one before, which silences the errors of the files after it).
function(qvarn_read_includes command files)
  execute_process(COMMAND ${command} ${files} WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_QUIET ERROR_VARIABLE report)
  # Each file's part of the report starts where its search list ends; its direct includes are
  # depth one; its errors follow them. A ";" in an error would split it as a list.
  string(REPLACE ";" "," report "${report}")
  string(REGEX MATCHALL "\nEnd of search list\\.|\n\\. [^\n]*|\n[^\n]*error:[^\n]*" items
    "\n${report}")
  set(index -1)
  set(fatal FALSE)
  foreach(item IN LISTS items)
    if(item STREQUAL "\nEnd of search list.")
      math(EXPR index "${index} + 1")
      list(GET files ${index} file)
      file(RELATIVE_PATH path ${SOURCE_DIR} ${file})
      set(direct_${path} "")
      set(errors_${path} "")
      set(unread_${path} ${fatal})
      list(APPEND paths ${path})
    elseif(item MATCHES "^\n\\. (.*)$")
      qvarn_source_path("${CMAKE_MATCH_1}" included)
      if(included AND NOT included IN_LIST direct_${path})
        list(APPEND direct_${path} ${included})
      endif()
    else()
      string(STRIP "${item}" error)
      string(REPLACE "${SOURCE_DIR}/" "" error "${error}")
      list(APPEND errors_${path} "${error}")
      set(unread_${path} TRUE)
      if(item MATCHES "fatal error:")
        set(fatal TRUE)
      endif()
    endif()
  endforeach()
  list(LENGTH files count)
  math(EXPR index "${index} + 1")
  if(NOT index EQUAL count)
    qvarn_include_check_fails("the preprocessor reported ${index} of ${count} files")
  endif()
  foreach(path IN LISTS paths)
    set(direct_${path} "${direct_${path}}" PARENT_SCOPE)
    set(errors_${path} "${errors_${path}}" PARENT_SCOPE)
    set(unread_${path} "${unread_${path}}" PARENT_SCOPE)
  endforeach()
endfunction()

# qvarn_read_with_real_headers(<command> <files> <unreadable out>): runs <command> on <files>
# as qvarn_read_includes does, until every file is read or names its own errors: the files a
# fatal error silenced are read again, and each pass reads at least its first file. <unreadable
# out> gets a line for each file that cannot be read, with its errors. The files listed last are
# read last: those that showed errors of their own go there, so that they silence no other file.
function(qvarn_read_with_real_headers command files unreadable_out)
  set(unreadable "")
  set(reading ${files})
  while(reading)
    qvarn_read_includes("${command}" "${reading}")
    set(silenced "")
    foreach(file IN LISTS reading)
      file(RELATIVE_PATH path ${SOURCE_DIR} ${file})
      set(direct_${path} "${direct_${path}}" PARENT_SCOPE)
      if(NOT unread_${path})
        continue()
      elseif(errors_${path})
        list(JOIN errors_${path} " / " errors)
        list(APPEND unreadable "${path} cannot be read by the preprocessor: ${errors}")
      else()
        list(APPEND silenced ${file})
      endif()
    endforeach()
    set(reading ${silenced})
  endwhile()
  set(${unreadable_out} "${unreadable}" PARENT_SCOPE)
endfunction()

function(qvarn_found_includes files includers_out found_out unreadable_out)
  if(NOT QVARN_CLANG)
    message(FATAL_ERROR
      "the include checks need clang++ (scripts/install-deps --tests installs it)")
  endif()
  qvarn_player_flags(player_flags source_roots)
  list(GET files 0 probe)
  qvarn_preprocessor_command("-w;-v;-H;-fshow-skipped-includes;-ferror-limit=0;${player_flags}"
    ${probe} real_headers)
  # The empty headers lie outside the source tree, which the build folder may lie in.
  execute_process(COMMAND mktemp -d OUTPUT_VARIABLE stubs OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "no folder can be made for the empty system headers")
  endif()
  qvarn_system_headers_split("${real_headers}" ${stubs} system_folders empty_headers)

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
  set(unreadable "")
  set(round ${files})
  while(round)
    qvarn_write_stub_headers("${round}" "${system_folders}" ${stubs})
    qvarn_read_includes("${empty_headers}" "${round}")
    set(again "")
    set(again_last "")
    # A file with errors of its own is read again last, so that its fatal error silences none of
    # the others.
    foreach(file IN LISTS round)
      file(RELATIVE_PATH path ${SOURCE_DIR} ${file})
      if(errors_${path})
        list(APPEND again_last ${file})
        continue()
      endif()
      set(read_again ${unread_${path}})
      if(NOT read_again)
        qvarn_reads_macros(${file} read_again)
      endif()
      if(read_again)
        list(APPEND again ${file})
      endif()
    endforeach()
    list(APPEND again ${again_last})
    if(again)
      qvarn_read_with_real_headers("${real_headers}" "${again}" unreadable_now)
      list(APPEND unreadable ${unreadable_now})
    endif()
    set(next "")
    foreach(file IN LISTS round)
      file(RELATIVE_PATH path ${SOURCE_DIR} ${file})
      foreach(included IN LISTS direct_${path})
        list(APPEND includers ${path})
        list(APPEND found ${included})
        string(REGEX REPLACE "/.*" "" folder "${included}")
        if(NOT judged_${included} AND folder IN_LIST folders AND EXISTS ${SOURCE_DIR}/${included})
          set(judged_${included} TRUE)
          list(APPEND next ${SOURCE_DIR}/${included})
        endif()
      endforeach()
    endforeach()
    set(round ${next})
  endwhile()
  file(REMOVE_RECURSE ${stubs})
  set(${includers_out} "${includers}" PARENT_SCOPE)
  set(${found_out} "${found}" PARENT_SCOPE)
  set(${unreadable_out} "${unreadable}" PARENT_SCOPE)
endfunction()
