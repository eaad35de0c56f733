# Fails when a source file sits flat in platform/: each stand-in lives in the folder of the
# interface it replaces (display/, files/, window/, ...).
file(GLOB flat ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.texts)
if(flat)
  list(TRANSFORM flat REPLACE "^${SOURCE_DIR}/" "")
  list(JOIN flat "\n" text)
  message(FATAL_ERROR "platform/ holds files outside its interface folders:\n${text}")
endif()
