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

# qv_folder_targets(<out> <folder>...): the targets defined in each of the
# folders that the build has added; folders it has not added are skipped.
function(qv_folder_targets out)
  get_property(added DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  set(found)
  foreach(folder IN LISTS ARGN)
    if(${CMAKE_SOURCE_DIR}/${folder} IN_LIST added)
      get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
      list(APPEND found ${targets})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
