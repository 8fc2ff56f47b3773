// Whether the accounting component, an outside in-process COM server, is
// installed.
#pragma once

namespace Qvpf {

// Creates an object of the component's class for its interface and releases
// it at once; every call tries again.
bool IsComClassAvailable();

}  // namespace Qvpf
