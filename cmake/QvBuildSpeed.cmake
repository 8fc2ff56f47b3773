# Build-time choices that change no behaviour of what is built.

# Standard headers that most sources of the product and the tests include.
# clang reads a precompiled header lazily, so the sanitizer build parses them
# once per target instead of once per source. g++ loads the whole header for
# every source, which here costs about what it saves, so the g++ build gets
# none for the product (the tests keep theirs: gtest and gmock cost more).
set(qv_precompiled_std_headers <algorithm> <array> <atomic> <cerrno> <charconv> <cmath> <cstddef> <cstdint>
  <cstdio> <cstdlib> <cstring> <functional> <iterator> <limits> <list> <map> <memory> <mutex> <new> <optional>
  <set> <span> <string> <string_view> <unordered_map> <utility> <vector>)

# qv_precompile_std_headers(<folder>...): the compiled targets of each folder
# with more than two sources (product libraries, test programs) get the
# standard headers above precompiled; for one or two sources the header costs
# more than it saves. Folders are walked rather than targets listed, so a
# library or test program added later gets them too.
function(qv_precompile_std_headers)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  qv_folder_targets(targets ${ARGN})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    # A target that reuses another's precompiled header gets its headers there.
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(reused)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" AND count GREATER 2)
      target_precompile_headers(${target} PRIVATE ${qv_precompiled_std_headers})
    endif()
  endforeach()
endfunction()

# The platform's win/winsock2.h declares the names the C library's socket
# headers declare (struct sockaddr, AF_INET, fd_set...), so a source that
# includes a system network header cannot share a unity batch with one that
# includes the platform's. qv_unity_build_alone_system_sockets(<folder>...):
# such sources of each folder's targets are compiled on their own, and so is
# a source that includes another source, whose includes are not looked at.
# They are found by their includes, so a new one needs no entry here.
set(qv_compiled_alone_include
  "^#include (<(sys/socket|sys/ioctl|poll|netdb|ifaddrs|arpa/[a-z_]+|net/[a-z_]+|netinet/[a-z_]+|netpacket/[a-z_]+)\\.h>|\"[^\"]+\\.cpp\")")
function(qv_unity_build_alone_system_sockets)
  qv_folder_targets(targets ${ARGN})
  foreach(target IN LISTS targets)
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(type ${target} TYPE)
    if(NOT unity OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|c)$")
    foreach(source IN LISTS sources)
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      if(NOT EXISTS ${path})
        continue()
      endif()
      file(STRINGS ${path} includes REGEX "${qv_compiled_alone_include}" LIMIT_COUNT 1)
      if(includes)
        set_property(SOURCE ${path} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
