# qvarn_source_includes(<file> <source dir> <paths out> <lines out>): the include lines of <file>
# and, in the same order, the path each one names from the source root, so that a check judges
# an include where it leads. A quoted include found beside the file is taken from there, as the
# compiler takes it; every other include is read from the root. A path that steps through ".." is
# given as "..", which no check lets through: it could lead anywhere.
function(qvarn_source_includes file source_dir paths_out lines_out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  get_filename_component(folder ${file} DIRECTORY)
  set(paths "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "[\"<]([^\">]+)[\">]" quoted "${line}")
    set(name "${CMAKE_MATCH_1}")
    if(name MATCHES "(^|/)\\.\\.(/|$)")
      set(path "..")
    elseif(quoted MATCHES "^\"" AND EXISTS ${folder}/${name})
      file(RELATIVE_PATH path ${source_dir} ${folder}/${name})
    else()
      set(path "${name}")
    endif()
    list(APPEND paths "${path}")
  endforeach()
  set(${paths_out} "${paths}" PARENT_SCOPE)
  set(${lines_out} "${lines}" PARENT_SCOPE)
endfunction()
