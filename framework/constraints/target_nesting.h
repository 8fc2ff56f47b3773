// Bounds how deeply target evaluations nest on one thread. A combination
// that cannot be split, or a macro whose returned target leads back to
// itself, would otherwise recur without end. Past the limit every guarded
// evaluation is refused until the outermost one has returned, so a looping
// description costs a bounded amount of work and answers "false, no options"
// however often its targets branch.
#pragma once

namespace Qvpf {

class CTargetNesting {
 public:
  static constexpr int kMaxDepth = 32;

  CTargetNesting();
  ~CTargetNesting();
  CTargetNesting(const CTargetNesting&) = delete;
  CTargetNesting& operator=(const CTargetNesting&) = delete;

  // False once the limit was passed anywhere in the current evaluation;
  // asked again after the nested work to learn whether it was cut short.
  bool Allowed() const;
};

}  // namespace Qvpf
