cmake_minimum_required(VERSION 3.25)
# Where the map check's clang plugin cannot be built, the map check fails with a line of its own
# naming the packages missing, as the build finds them (tests/call_marks_packages.cmake): clang
# where there is no clang++; else clang's headers and LLVM's of that clang's version, each where
# it is missing from the clang's LLVM tree. With both there, nothing is missing. A clang++ of the
# test's own tells its version, 17; the LLVM trees are scratch folders.
include(${CMAKE_CURRENT_LIST_DIR}/call_marks_packages.cmake)
file(REMOVE_RECURSE ${WORK})
set(clang ${WORK}/bin/clang++)
file(WRITE ${clang} "#!/bin/sh\necho 17.0.1\n")
file(CHMOD ${clang} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(clang_header include/clang/Frontend/FrontendPluginRegistry.h)
set(llvm_header include/llvm/Support/raw_ostream.h)
file(WRITE ${WORK}/clang_only/${clang_header} "")
file(WRITE ${WORK}/llvm_only/${llvm_header} "")
file(WRITE ${WORK}/both/${clang_header} "")
file(WRITE ${WORK}/both/${llvm_header} "")
file(WRITE ${WORK}/tree/docs/ARCHITECTURE.md "- `layer/core/` the base floor\n")
file(WRITE ${WORK}/tree/layer/core/layer_api.h "#pragma once\n")

# <clang++>, <LLVM tree>, <packages named>.
set(cases
  QVARN_CLANG-NOTFOUND ${WORK}/both "clang"
  ${clang} ${WORK}/none "libclang-17-dev and llvm-17-dev"
  ${clang} ${WORK}/llvm_only "libclang-17-dev"
  ${clang} ${WORK}/clang_only "llvm-17-dev"
  ${clang} ${WORK}/both "")
while(cases)
  list(POP_FRONT cases case_clang root expected)
  qvarn_call_marks_missing(missing ${case_clang} ${root})
  if(NOT missing STREQUAL expected)
    message(FATAL_ERROR "${case_clang} on ${root}: \"${missing}\" is missing, not \"${expected}\"")
  endif()
  if(missing)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK}/tree
      "-DCALL_MARKS_MISSING=${missing}" -P ${CHECK} RESULT_VARIABLE result ERROR_VARIABLE error)
    if(result EQUAL 0)
      message(FATAL_ERROR "the map check passed without its plugin, for want of ${missing}")
    endif()
    if(NOT error MATCHES "\n *the map check cannot run: [^\n]*for want of ${missing} ")
      message(FATAL_ERROR "the map check does not name ${missing} in a line: ${error}")
    endif()
  endif()
endwhile()
