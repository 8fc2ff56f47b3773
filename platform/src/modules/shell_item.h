// The file-system items of the shell (win/shobjidl.h).
#pragma once

#include <string>

#include <win/shobjidl.h>

namespace qvplat {

// A new item of the absolute path, with one reference; null when memory is short.
IShellItem* NewShellItem(std::u16string path);

}  // namespace qvplat
