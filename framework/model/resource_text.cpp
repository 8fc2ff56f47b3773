// Default folder paths composed from the documents folders and strings of the
// description's string module.
#include "framework/model/resource_text.h"

#include <win/shlobj.h>

#include "framework/description/device_description_plugin.h"

namespace Qvpf {

namespace {

// Each folder lookup and string load here turns failure into an empty string, which the path
// composition then skips, so callers get no error code.
constexpr UINT kBaseFolderNameId = 20836;

std::u16string SpecialFolder(int csidl) {
  WCHAR path[MAX_PATH] = {};
  // A valid folder id whose folder does not exist gives S_FALSE, which a SUCCEEDED test would let
  // through.
  if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return {};
  return path;
}

void AppendPart(std::u16string& path, const std::u16string& part) {
  // Without the test, an empty part would leave a stray separator: "A" plus "" stays "A", "A" plus
  // "B" gives "A\B".
  if (!part.empty()) path += u"\\" + part;
}

}  // namespace

ResourceText::ResourceText(CDeviceDescription_PlugIn* description, UINT textId)
    : handler(description ? description->GetFolder() : std::u16string()), description(description), textId(textId) {}

std::u16string ResourceText::GetFolderPath() {
  std::u16string path = GetCommonDocumentsFolder();
  AppendPart(path, GetBaseFolderName());
  AppendPart(path, GetText());
  return path;
}

std::u16string ResourceText::GetCommonDocumentsFolder() { return SpecialFolder(CSIDL_COMMON_DOCUMENTS); }

std::u16string ResourceText::GetBaseFolderName() { return LoadText(kBaseFolderNameId); }

std::u16string ResourceText::GetText() { return textId ? LoadText(textId) : std::u16string(); }

std::u16string ResourceText::LoadText(UINT id) {
  std::u16string text;
  // The null test comes first so the handler is never asked without a description.
  if (!description || !handler.GetString(description, id, text)) return {};
  return text;
}

std::u16string GetKnownFolderPath() { return SpecialFolder(CSIDL_PERSONAL); }

}  // namespace Qvpf
