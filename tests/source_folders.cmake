# qvarn_source_folders(<source dir> <out>): every folder under platform/, layer/, game/ and tools/
# that holds a source file (.h, .cpp, .texts), relative to the source dir, sorted.
function(qvarn_source_folders source_dir out)
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${source_dir}/platform/* ${source_dir}/layer/*
    ${source_dir}/game/* ${source_dir}/tools/*)
  set(folders "")
  foreach(file IN LISTS files)
    if(file MATCHES "\\.(h|cpp|texts)$")
      get_filename_component(folder ${file} DIRECTORY)
      file(RELATIVE_PATH folder ${source_dir} ${folder})
      list(APPEND folders ${folder})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()
