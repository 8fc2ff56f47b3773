# The sanitizer runtimes are linked into the executables only, so a shared
# library of the sanitizer build leaves their symbols to the program that
# loads it. qv_sanitized_shared_libraries_allow_undefined(<folder>...): the
# shared libraries of each folder undo a -Wl,--no-undefined of their own in
# the sanitizer build (the last of the two options holds), and keep it in
# every other build.
function(qv_sanitized_shared_libraries_allow_undefined)
  qv_folder_targets(targets ${ARGN})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      target_link_options(${target} PRIVATE -Wl,-z,undefs)
    endif()
  endforeach()
endfunction()
