# Compiler settings shared by every target of ours.
add_compile_options(-ffp-contract=off)

# Debug information is kept compressed, and the default build keeps line tables only: backtraces,
# profiles and sanitizer reports keep their files and lines, and a build with its tests and
# benchmarks takes 0.6 GB of disk, not 5 GB. A Debug build keeps full information for gdb.
add_compile_options(-gz $<$<CONFIG:RelWithDebInfo>:-g1>)
add_link_options(-gz)

# Sanitized builds, like debug builds, check the rules the interpreter's speed paths rest on.
if(QVARN_SANITIZE OR QVARN_FUZZ)
  add_compile_definitions(QVARN_SANITIZED)
endif()

if(QVARN_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  # Code that keeps what the leak check needs (platform/gl/gl_context.cpp).
  add_compile_definitions(QVARN_LEAK_CHECKED)
elseif(QVARN_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(QVARN_SANITIZE STREQUAL "undefined")
  # Undefined behaviour alone, with the conversions of doubles out of an int's range, which
  # gcc leaves out of -fsanitize=undefined.
  add_compile_options(-fsanitize=undefined,float-cast-overflow -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=undefined,float-cast-overflow -fno-sanitize-recover=all)
elseif(NOT QVARN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QVARN_SANITIZE must be address, thread, undefined or empty")
endif()

# A sanitized build runs several times slower: the tests' time limits, ctest's and the player
# tests' own, are scaled by QVARN_TIME_SCALE.
set(QVARN_TIME_SCALE 1)
if(QVARN_SANITIZE)
  set(QVARN_TIME_SCALE 5)
endif()
math(EXPR QVARN_TEST_TIMEOUT "120 * ${QVARN_TIME_SCALE}")
# The tests that run the player as a program, or a window on an X server, run it again and
# again: on a loaded machine (three copies beside a build) they take minutes. Their limit only
# ends a hung test.
math(EXPR QVARN_PLAYER_TEST_TIMEOUT "900 * ${QVARN_TIME_SCALE}")
# The cases that start a real input method on an X server of their own (a D-Bus session, the
# method's daemon and its engine): at load 100 on 8 cores they took 50 to 140 s.
math(EXPR QVARN_METHOD_TEST_TIMEOUT "600 * ${QVARN_TIME_SCALE}")

if(QVARN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QVARN_FUZZ needs clang (CXX=clang++)")
  endif()
  # Undefined behaviour stops a unit as a crash does, so the fuzzer keeps the unit.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

function(qvarn_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QVARN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
