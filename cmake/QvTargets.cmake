# Sources of a component are the .cpp files of its folders, so a new file
# needs no edit here. A folder that is missing or holds no source is an error:
# a misspelt or not yet written folder must not build as an empty component.
function(qv_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    get_filename_component(path ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT IS_DIRECTORY ${path})
      message(FATAL_ERROR "source folder ${path} does not exist")
    endif()
    file(GLOB found CONFIGURE_DEPENDS ${path}/*.cpp ${path}/*.c)
    if(NOT found)
      message(FATAL_ERROR "source folder ${path} holds no .cpp or .c file")
    endif()
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
