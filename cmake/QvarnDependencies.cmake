# Every outside library the player links, gathered in one interface target.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QVARN_PKGS REQUIRED IMPORTED_TARGET
  sdl2 x11 xrandr xcb xcb-xfixes freetype2 fontconfig libpng zlib libjpeg ogg vorbis vorbisfile
  theoradec libmpg123
  libsystemd)
# OpenGL's header only: its functions are taken through SDL from the context, so that the
# software route loads no GL library, in a build that links every library it names as well.
pkg_check_modules(QVARN_GL_HEADER REQUIRED gl)
find_package(Threads REQUIRED)

add_library(qvarn_deps INTERFACE)
target_link_libraries(qvarn_deps INTERFACE PkgConfig::QVARN_PKGS Threads::Threads ${CMAKE_DL_LIBS})
target_include_directories(qvarn_deps SYSTEM INTERFACE ${QVARN_GL_HEADER_INCLUDE_DIRS})
add_library(qvarn::deps ALIAS qvarn_deps)

# The libraries the player loads by file name at their first use instead of linking them: the
# MIDI synthesiser's at the first MIDI play, the movies' at the first movie. The platform takes
# their headers, and each one's file name (its soname) as QVARN_<NAME>_FILE.
pkg_check_modules(QVARN_LOADED_PKGS REQUIRED
  fluidsynth libavformat libavcodec libswscale libswresample libavutil)
add_library(qvarn_loaded_libraries INTERFACE)
target_include_directories(qvarn_loaded_libraries SYSTEM INTERFACE ${QVARN_LOADED_PKGS_INCLUDE_DIRS})
target_compile_options(qvarn_loaded_libraries INTERFACE ${QVARN_LOADED_PKGS_CFLAGS_OTHER})
foreach(name fluidsynth avformat avcodec swscale swresample avutil)
  set(library "")
  foreach(linked IN LISTS QVARN_LOADED_PKGS_LINK_LIBRARIES)
    get_filename_component(file ${linked} NAME)
    if(file MATCHES "^lib${name}\\.so")
      set(library ${linked})
    endif()
  endforeach()
  if(library)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump
      RESULT_VARIABLE failed)
    string(REGEX MATCH "SONAME +([^\n]+)" soname "${dump}")
  endif()
  if(NOT library OR failed OR NOT soname)
    message(FATAL_ERROR "No soname read for lib${name} (${QVARN_LOADED_PKGS_LINK_LIBRARIES})")
  endif()
  string(TOUPPER ${name} upper)
  target_compile_definitions(qvarn_loaded_libraries INTERFACE
    QVARN_${upper}_FILE="${CMAKE_MATCH_1}")
endforeach()
