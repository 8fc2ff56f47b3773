// Tests of HRESULTs that mean more than success or failure.
#pragma once

#include <win/windows.h>

namespace Qvpf {

// S_FALSE: the call ran but refused the value (a locked feature kept its
// option, a kind that does not apply). SUCCEEDED() is true for it, so a
// caller that must tell a refusal from a change tests this instead.
constexpr bool IsRefused(HRESULT result) { return result == S_FALSE; }

}  // namespace Qvpf
