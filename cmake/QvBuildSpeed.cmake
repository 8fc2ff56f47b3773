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
