# The map check's clang plugin (tests/call_marks) builds against the headers of the clang that
# loads it: clang's own (libclang-N-dev) and LLVM's (llvm-N-dev), N being that clang's major
# version, in the include folder of its LLVM tree.

# qvarn_llvm_root(<out> <clang++>): the LLVM tree of <clang++>, read from its resource folder
# (<tree>/lib/clang/<version>).
function(qvarn_llvm_root out clang)
  execute_process(COMMAND ${clang} -print-resource-dir OUTPUT_VARIABLE resources
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(root "${resources}/../../.." ABSOLUTE)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# qvarn_call_marks_missing(<out> <clang++ or nothing> <LLVM tree>): the Debian packages missing
# for the plugin, joined with " and "; empty when none is.
function(qvarn_call_marks_missing out clang root)
  if(NOT clang)
    set(${out} clang PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${clang} -dumpversion OUTPUT_VARIABLE version)
  string(REGEX MATCH "^[0-9]+" major "${version}")
  set(missing "")
  if(NOT EXISTS ${root}/include/clang/Frontend/FrontendPluginRegistry.h)
    list(APPEND missing libclang-${major}-dev)
  endif()
  if(NOT EXISTS ${root}/include/llvm/Support/raw_ostream.h)
    list(APPEND missing llvm-${major}-dev)
  endif()
  list(JOIN missing " and " missing)
  set(${out} "${missing}" PARENT_SCOPE)
endfunction()

# qvarn_require_call_marks(): fails the map check with a line naming the missing packages when
# the plugin could not be built (CALL_MARKS_MISSING names them), or when none is given. The line
# starts with a space, which keeps CMake from wrapping it.
function(qvarn_require_call_marks)
  if(CALL_MARKS_MISSING)
    message(FATAL_ERROR " the map check cannot run: its clang plugin was not built, for want of "
      "${CALL_MARKS_MISSING} (scripts/install-deps --tests installs the tests' packages)")
  endif()
  if(NOT QVARN_CLANG OR NOT EXISTS "${CALL_MARKS}")
    message(FATAL_ERROR "the map check needs clang++ and its plugin, built by the tests "
      "(-DCALL_MARKS=<the plugin>; scripts/install-deps --tests installs what it builds with)")
  endif()
endfunction()
