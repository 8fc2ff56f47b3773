// Compiled description images from outside bytes (a planted or damaged
// ".dxdc" file): loading validates every byte; whatever is accepted answers
// every query and replays into a tree without reading outside the image.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/description/compile_description.h"
#include "framework/description/description_cache_file.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/dxd_tree.h"
#include "input_file.h"

namespace {

// Asks about every statement by its own keyword and value, list by list
// down through the blocks.
void QueryAll(const Qvpf::CompiledImage& image, Qvpf::CDeviceDescription_PlugIn_bin& description) {
  Qvpf::DDNodeRef first;
  if (!description.GetFirstNode(&first)) return;
  std::vector<Qvpf::DDNodeRef> lists{first};
  while (!lists.empty()) {
    const Qvpf::DDNodeRef list = lists.back();
    lists.pop_back();
    for (DWORD i = list.index; description.GetValueAt(i); ++i) {
      const Qvpf::DDNodeRef node{nullptr, i};
      const LPCSTR keyword = image.GetText(image.GetNode(i).keyword);
      const LPCSTR value = description.GetNodeText(&node);
      std::vector<Qvpf::DDNodeRef> children;
      description.FindChildren(&node, keyword, children);
      Qvpf::DDNodeRef found;
      description.FindConstruct(nullptr, &found, keyword, value);
      description.FindConstruct(&node, &found, "*Feature:", value);
      LPCSTR* values = nullptr;
      DWORD count = 0;
      description.GetValues(nullptr, &values, &count, keyword, true);
      LPCSTR text = nullptr;
      description.GetKeywordValue(nullptr, &text, &count, keyword, 1);
      if (description.GetFirstChild(&node, &found)) lists.push_back(found);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = Qvpf::LoadCompiledDescription(std::vector<BYTE>(data, data + size));
  const Qvpf::CompiledImage& view = *image;
  const bool valid = view.IsValid();
  Qvpf::CDeviceDescription_PlugIn_bin description(std::move(image));
  QueryAll(view, description);

  if (!valid) return 0;
  static const qvfuzz::InputFile input("input.dxdc");
  try {
    const Qvpf::CDxdTree tree(input.Write(data, size));
    if (!Qvpf::CompileDescription(tree)->IsValid()) std::abort();
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
