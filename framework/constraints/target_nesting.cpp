// Bounds how deeply target evaluations nest on one thread.
#include "framework/constraints/target_nesting.h"

namespace Qvpf {

namespace {

thread_local int t_depth = 0;
thread_local bool t_refused = false;

}  // namespace

CTargetNesting::CTargetNesting() {
  if (++t_depth > kMaxDepth) t_refused = true;
}

CTargetNesting::~CTargetNesting() {
  if (--t_depth == 0) t_refused = false;
}

bool CTargetNesting::Allowed() const { return !t_refused; }

}  // namespace Qvpf
