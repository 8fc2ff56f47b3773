// The in-process class table behind CoCreateInstance, filled only by tests.
#pragma once

namespace qvplat {

// Forgets every class a test registered.
void ResetComClasses();

}  // namespace qvplat
