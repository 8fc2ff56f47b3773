// scratch_block: working room for one element of a message, on the stack
// when the caller's block there is big enough and otherwise in a container
// the codec keeps for such long elements.
#pragma once

#include <cstddef>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/base/status_codes.h"

namespace devlink {

// Room for count elements; nullptr when memory runs out.
template <class T, size_t N, class Container>
T* scratch_block(T (&local)[N], Container& heap, size_t count) {
  if (count <= N) return local;
  const int status = guard_alloc([&] {
    heap.resize(count);
    return kOk;
  });
  return status == kOk ? heap.data() : nullptr;
}

}  // namespace devlink
