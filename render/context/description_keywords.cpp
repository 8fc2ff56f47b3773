// The render core's reads of description keywords and feature attributes:
// the capability table, the render modules and the registry and form folders.
#include "render/context/description_keywords.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/printer_module.h"
#include "framework/base/text_convert.h"
#include "framework/jobcontrol/companion_module.h"
#include "framework/model/device_model_mgr.h"
#include "render/context/ansi_text.h"

namespace Qvpf {

namespace {

// Text values of the device description become numbers, answers, file names and folders here.
// ReadKeyword and ReadFeatureAttribute are the two ways to the manager: both refuse a null one and
// cut the value to the room given. The other functions map, parse or convert that text, and most
// write their outputs only after every check has passed. Success is 0 in some functions and 1 in
// others, so check the sense of a result before passing it on.
constexpr size_t kKeywordBuffer = 256;
constexpr size_t kCapabilityBuffer = 32;
constexpr size_t kAttributeBuffer = 64;
constexpr size_t kMaxRegistryKey = 512;
constexpr size_t kMaxFormFolder = 259;

struct KeywordValue {
  std::string_view text;
  BYTE value;
};

// The value must equal a row's text exactly, case included. Without a match the result is 1 and
// the output stays as it was, so a value new to the description needs its own row.
int ReadMapped(IDeviceModelMgr* manager, const char* keyword, std::initializer_list<KeywordValue> table, BYTE* out) {
  std::string value;
  if (!out || !ReadKeyword(manager, keyword, kKeywordBuffer, value)) return 1;
  for (const KeywordValue& row : table) {
    if (value != row.text) continue;
    *out = row.value;
    return 0;
  }
  return 1;
}

bool ParseDecimal(const std::string& text, LONG& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // The number must reach the end of the text: "12" and "-5" parse, "12pt" does not. Text without
  // digits stops at its first character and fails here too.
  if (*end != 0) return false;
  value = static_cast<LONG>(parsed);
  return true;
}

// A row is answered either by its keyword or, when that is null, by the fixed flag; the flag is
// not looked at when there is a keyword.
struct Capability {
  DWORD code;
  const char* keyword;  // null: the fixed answer
  bool fixed;
};

constexpr Capability kCapabilities[] = {
    {0x400, "*CapSupport_BOOKLET_ORDER_FACEUP:", false},
    {0x800, "*CapSupport_RYOBI_FONT:", false},
    {0x1000, "*CapSupport_HEISEI_FONT:", false},
    {0x2000, nullptr, false},
    {0x10000, nullptr, true},
    {0x20000, nullptr, true},
    {0x40000, nullptr, true},
    {0x2000000, "*CapSupport_JBA:", false},
    {0x4000000, "*CapSupport_VJCL_BKTP:", false},
    {0x20000000, "*CapSupport_FONTHDR_WO_METRICS:", false},
    {0xFFFF0024, "*CapSupport_ENABLE_SLW_INTERACTION:", false},
    {0xFFFF0026, "*CapSupport_INTERPOSER_BY_PDL:", false},
    {0xFFFF002A, "*CapSupport_CONST_BOXPRINT:", false},
    {0xFFFF002D, "*CapSupport_COMBO_BKLT_FINISHING:", false},
    {0xFFFF0035, "*CapSupport_SWITCH_BOOKLET_HEADERFOOTER:", false},
    {0xFFFF003C, "*CapSupport_PCL_NEWSECTION_COMMAND:", false},
};

// A null result marks an unknown kind, which GetRenderModuleDllName reports as a failure before it
// reads anything.
const char* RenderModuleKeyword(DWORD kind) {
  switch (kind) {
    case 1: return "*RMTzoDLL:";
    case 4: return "*RMTzoIFDLL:";
    case 5: return "*RMMMRDLL:";
    default: return nullptr;
  }
}

}  // namespace

bool ReadKeyword(IDeviceModelMgr* manager, const char* keyword, size_t room, std::string& value) {
  if (!manager || FAILED(manager->GetGlobalAttributeText(keyword, value))) return false;
  // One byte of the room is kept for a terminator, so a room of 256 leaves at most 255 bytes. The
  // room must be at least 1, or the subtraction wraps around.
  if (value.size() >= room) value.resize(room - 1);
  return true;
}

bool ReadFeatureAttribute(IDeviceModelMgr* manager, const char* feature, const char* attribute, size_t room,
                          std::string& value) {
  std::vector<std::string> values;
  // A feature without values counts as a failed read, which also makes the call to front below
  // valid.
  if (!manager || FAILED(manager->GetFeatureAttributeList(feature, attribute, values)) || values.empty()) return false;
  value = values.front();
  if (value.size() >= room) value.resize(room - 1);
  return true;
}

int GetColorDeviceKind(IDeviceModelMgr* manager, BYTE* kind) {
  return ReadMapped(manager, "*RMColorDevice:", {{"BW", 1}, {"COLOR", 2}, {"COLORONLY", 18}}, kind);
}

int GetDeviceMode(IDeviceModelMgr* manager, BYTE* mode) {
  return ReadMapped(manager, "*RMDeviceMode:", {{"PRINTER", 0}, {"DIRECTFAX", 1}, {"PRINTER_MN", 2}, {"MF_MN", 3}},
                    mode);
}

int GetFontStreamSetting(IDeviceModelMgr* manager, DWORD* value) {
  std::string text;
  LONG number = 0;
  // A negative number passes the parser and wraps in the cast: "-1" is stored as 0xFFFFFFFF.
  if (!value || !ReadKeyword(manager, "*RMFontStream:", kKeywordBuffer, text) || !ParseDecimal(text, number)) return 1;
  *value = static_cast<DWORD>(number);
  return 0;
}

int QueryCapSupport(IDeviceModelMgr* manager, DWORD capability) {
  const auto row = std::find_if(std::begin(kCapabilities), std::end(kCapabilities),
                                [capability](const Capability& c) { return c.code == capability; });
  if (row == std::end(kCapabilities)) return 0;
  // Answered before the manager is touched, so these codes work with a null manager: 0x2000 gives
  // 0 and 0x10000 gives 1.
  if (!row->keyword) return row->fixed ? 1 : 0;
  std::string value;
  // Only the exact text "True" counts; "TRUE" or a failed read gives 0.
  return ReadKeyword(manager, row->keyword, kCapabilityBuffer, value) && value == "True" ? 1 : 0;
}

int GetRenderModuleDllName(IDeviceModelMgr* manager, DWORD kind, LPWSTR name, DWORD size) {
  const char* keyword = RenderModuleKeyword(kind);
  std::string value;
  if (!keyword || !name || size == 0 || !ReadKeyword(manager, keyword, kKeywordBuffer, value)) return 1;
  const std::u16string file = Utf8ToWide(value);
  // A name that does not fit is refused, not cut, since a shortened name would mean another file.
  // "abc.dll" has 7 characters and needs a size of at least 8.
  if (!IsBareFileName(file) || file.size() >= size) return 1;
  std::copy(file.begin(), file.end(), name);
  name[file.size()] = 0;
  return 0;
}

LPWSTR GetRenderModuleDllPath(IDeviceModelMgr* manager, HANDLE printer, DWORD kind) {
  WCHAR name[MAX_PATH] = {};
  if (GetRenderModuleDllName(manager, kind, name, MAX_PATH) != 0) return nullptr;
  const std::u16string folder = GetDriverFolder(printer);
  // Folder and name together may have at most MAX_PATH - 1 characters, leaving one for the
  // terminator. They are joined as they stand, so the folder has to bring its own trailing
  // separator.
  if (folder.empty() || folder.size() + std::u16string_view(name).size() >= MAX_PATH) return nullptr;
  return GlobalWideCopy(folder + name);
}

int GetDriverRegistryKey(IDeviceModelMgr* manager, LPWSTR key, DWORD size) {
  if (!key || size == 0) return 1;
  std::string value;
  const bool read = ReadKeyword(manager, "*RegSubKey:", kKeywordBuffer, value);
  // A failed read or empty value gives empty text, not a lone backslash that would pass for a key.
  std::u16string text = read && !value.empty() ? Utf8ToWide(value) + u"\\" : std::u16string();
  // The last limit keeps room for the terminator, and the backslash is the first to be cut: for
  // the value "ab", size 4 holds the backslash and size 3 only "ab".
  text.resize(std::min<size_t>({text.size(), kMaxRegistryKey, size - 1}));
  std::copy(text.begin(), text.end(), key);
  key[text.size()] = 0;
  return text.empty() ? 1 : 0;
}

LPWSTR GetFormFolder(IDeviceModelMgr* manager) {
  std::string value;
  if (!ReadFeatureAttribute(manager, "FormFolder", "*DefaultOption:", kKeywordBuffer, value)) return nullptr;
  std::u16string folder = Utf8ToWide(value);
  // Cutting before the backslash is added makes sure that the folder still ends in one, so the
  // result has at most 260 characters.
  folder.resize(std::min(folder.size(), kMaxFormFolder));
  return GlobalWideCopy(folder + u"\\");
}

int GetFeatureValueRange(IDeviceModelMgr* manager, const char* feature, LONG* minimum, LONG* maximum) {
  std::string low, high;
  LONG lowValue = 0, highValue = 0;
  // Both limits are read and parsed before either output is written. With "10" as minimum and "x"
  // as maximum the answer is 0 and the caller's values stay unchanged.
  if (!feature || !minimum || !maximum ||
      !ReadFeatureAttribute(manager, feature, "*MinValue:", kAttributeBuffer, low) ||
      !ReadFeatureAttribute(manager, feature, "*MaxValue:", kAttributeBuffer, high) || !ParseDecimal(low, lowValue) ||
      !ParseDecimal(high, highValue))
    return 0;
  *minimum = lowValue;
  *maximum = highValue;
  return 1;
}

}  // namespace Qvpf
