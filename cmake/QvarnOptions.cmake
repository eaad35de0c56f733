# Compiler settings shared by every target of ours.
add_compile_options(-ffp-contract=off)

if(QVARN_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(QVARN_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT QVARN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QVARN_SANITIZE must be address, thread or empty")
endif()

# Each test's time limit. Under the thread sanitizer the demo runs and the OpenGL pictures take
# several times longer than in a plain build.
set(QVARN_TEST_TIMEOUT 120)
if(QVARN_SANITIZE STREQUAL "thread")
  set(QVARN_TEST_TIMEOUT 600)
endif()

if(QVARN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QVARN_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(qvarn_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QVARN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
