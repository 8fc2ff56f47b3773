// Compiling the statement tree into an image.
#pragma once

#include <memory>

#include "framework/description/compiled_image.h"

namespace Qvpf {

class CDxdTree;

// Magic "BDXD", identity 0. Throws std::invalid_argument when the tree has
// more distinct texts than 16-bit string indexes can name, or is too large
// for 32-bit offsets, rather than produce an image that names wrong texts.
std::unique_ptr<CompiledImage> CompileDescription(const CDxdTree& tree);

}  // namespace Qvpf
