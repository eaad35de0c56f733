cmake_minimum_required(VERSION 3.25)
# Runs the folder check on a tree with a stray file at the top of grouped folders, and one two
# folders down: it must fail and name every one.
file(REMOVE_RECURSE ${WORK})
set(strays platform/stray.cpp layer/core/stray.h layer/media/stray.texts layer/run/stray.cpp
  game/map/stray.cpp game/interpreter/stray.h tools/lib/stray.cpp layer/core/files/deeper/stray.cpp
  layer/graphics/text_drawing/deeper/stray.cpp)
foreach(stray IN LISTS strays)
  file(WRITE ${WORK}/${stray} "")
endforeach()
file(WRITE ${WORK}/layer/core/layer_api.h "")
file(WRITE ${WORK}/layer/media/images/image_pixels.h "")
file(WRITE ${WORK}/layer/run/graphics_entries.cpp "")
file(WRITE ${WORK}/layer/graphics/screen_mode.cpp "")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${CHECK}
  RESULT_VARIABLE result ERROR_VARIABLE error)
if(result EQUAL 0)
  message(FATAL_ERROR "the folder check passed a tree with stray files")
endif()
foreach(named IN LISTS strays)
  if(NOT error MATCHES "${named}")
    message(FATAL_ERROR "the failure does not name ${named}: ${error}")
  endif()
endforeach()
foreach(kept layer_api.h image_pixels.h graphics_entries.cpp screen_mode.cpp)
  if(error MATCHES "${kept}")
    message(FATAL_ERROR "the failure names ${kept}, which is in its place: ${error}")
  endif()
endforeach()
