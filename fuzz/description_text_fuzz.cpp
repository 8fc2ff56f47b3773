// Description text from outside bytes: parsing (with includes, defines,
// layering and compiled-file detection) either builds a tree or throws
// invalid_argument, and a tree always compiles into an image that passes
// the loader's validation.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "framework/description/compile_description.h"
#include "framework/description/dxd_tree.h"
#include "input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qvfuzz::InputFile input("input.dxd");
  const std::u16string& path = input.Write(data, size);
  try {
    Qvpf::CDxdTree tree(path);
    tree.MergeFile(path);
    const auto image = Qvpf::CompileDescription(tree);
    if (!image->IsValid()) std::abort();
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
