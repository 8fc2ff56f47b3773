// How a document-properties sheet was opened.
#include "framework/base/sheet_invocation.h"

#include <cwchar>
#include <optional>
#include <vector>

#include <win/winreg.h>

#include "framework/base/activation_context.h"
#include "framework/base/system_queries.h"

namespace Qvpf {

namespace {

// Works out how a sheet was opened from its sheet kind, its chain of parent windows and a caption
// in that chain. For kind 1, GetSheetInvocationSource lets MatchDefaultsCaption compare the
// caption with the system's own localized text first and the built-in texts after it. The system's
// text comes from a string resource: FindCaptionSource picks the file and string id by language
// and Windows version, and CaptionFromString removes the insertion mark. A failure on that path
// only means that the built-in captions decide alone.
constexpr int kCaptionLength = 260;
constexpr UINT kCaptionOfOldSystems = 18026;  // the caption itself
constexpr UINT kCaptionWithMark = 15382;      // the caption with a three-character insertion mark
constexpr size_t kMarkLength = 3;
// Counted in bytes, as the registry call expects: 520 bytes are 260 wide characters.
constexpr DWORD kMaxLanguageIdBytes = 520;
constexpr char16_t kPrintSettingsModule[] = u"printui.dll";

// Built-in captions of the defaults sheet, in the order they are tried.
const char16_t* const kBuiltInCaptions[] = {u"\u6a19\u6e96\u306e\u8a2d\u5b9a", u"Printing Defaults"};

struct CaptionSource {
  std::u16string folder;  // with its trailing backslash
  std::u16string file;
  UINT string_id;
};

void SetDetail(DWORD* detail, DWORD value) {
  if (detail) *detail = value;
}

std::u16string WindowText(HWND window) {
  WCHAR text[kCaptionLength + 1] = {};
  const int length = GetWindowTextW(window, text, kCaptionLength + 1);
  // A failed call or an empty caption both give the empty string.
  return std::u16string(text, length > 0 ? length : 0);
}

// When the driver name holds the text, one occurrence in the caption may be
// the driver name, so a second one is needed.
bool ContainsUnderDriverNameRule(const std::u16string& caption, const std::u16string& text,
                                 const std::u16string& driver_name) {
  const size_t first = caption.find(text);
  if (first == std::u16string::npos) return false;
  if (driver_name.find(text) == std::u16string::npos) return true;
  // The second search starts behind the first hit, so the two cannot overlap. With a driver named
  // "Printing Defaults X", the caption "Printing Defaults X" alone gives false, while "Printing
  // Defaults X Printing Defaults" gives true.
  return caption.find(text, first + text.size()) != std::u16string::npos;
}

// "%04x": lower-case hexadecimal of at least four digits.
std::u16string Hex4(DWORD value) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  // Digits are put in front from the lowest up, and the length test adds the leading zeros: 0x411
  // gives "0411", and 0 gives "0000".
  for (; value || text.size() < 4; value >>= 4) text.insert(text.begin(), kDigits[value & 0xF]);
  return text;
}

std::optional<std::u16string> Folder(UINT (*query)(LPWSTR, UINT)) {
  WCHAR folder[MAX_PATH] = {};
  const UINT length = query(folder, MAX_PATH);
  // When the buffer is too small, these calls return the size they need, not a copied length, so a
  // result of MAX_PATH or more means the buffer holds no usable path.
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return std::u16string(folder, length);
}

// The language id the user chose for the interface, as hexadecimal text in
// the registry; nullopt when it is not there.
std::optional<DWORD> MultiUiLanguageId() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  // Registry text need not end in a NUL. The array is one character longer than the size passed to
  // the query and starts zeroed, so the loop below always meets a terminator.
  WCHAR value[kMaxLanguageIdBytes / sizeof(WCHAR) + 1] = {};
  DWORD type = 0, size = kMaxLanguageIdBytes;
  const LSTATUS status =
      RegQueryValueExW(key, u"MultiUILanguageID", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return std::nullopt;
  DWORD id = 0;
  // Reads up to the first character that is no hexadecimal digit: "00000411" gives 0x411. A value
  // without leading digits gives 0, which still counts as a language id for FindCaptionSource.
  for (const WCHAR* c = value; *c; ++c) {
    const int digit = *c >= u'0' && *c <= u'9'   ? *c - u'0'
                      : *c >= u'a' && *c <= u'f' ? *c - u'a' + 10
                      : *c >= u'A' && *c <= u'F' ? *c - u'A' + 10
                                                 : -1;
    if (digit < 0) break;
    id = (id << 4) | static_cast<DWORD>(digit);
  }
  return id;
}

std::optional<std::u16string> FirstPreferredUiLanguage() {
  ULONG count = 0, size = 0;
  // The first call, without a buffer, only asks for the size in characters. The second fills a
  // list of NUL-separated names, of which the string built from names.data() takes the first.
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) return std::nullopt;
  std::vector<WCHAR> names(size);
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size) || !names[0]) return std::nullopt;
  return std::u16string(names.data());
}

std::optional<CaptionSource> FindCaptionSource() {
  const std::u16string mui_file = std::u16string(kPrintSettingsModule) + u".mui";
  // A language id in the registry takes precedence over the Windows version. If the Windows folder
  // cannot be read then, the search ends without trying the system folder.
  if (const auto id = MultiUiLanguageId()) {
    const auto windows = Folder(GetWindowsDirectoryW);
    if (!windows) return std::nullopt;
    return CaptionSource{*windows + u"\\MUI\\Fallback\\" + Hex4(*id) + u"\\", mui_file, kCaptionOfOldSystems};
  }
  const DWORD kind = GetWindowsVersionKind();
  if (kind == 0) return std::nullopt;
  const auto system = Folder(GetSystemDirectoryW);
  if (!system) return std::nullopt;
  // Kinds 1 to 3 (5.0 to 5.2) read the module itself; later systems keep its strings in a .mui
  // file in a folder named after the language, such as "en-US" below the system folder.
  if (kind <= 3) return CaptionSource{*system + u"\\", kPrintSettingsModule, kCaptionOfOldSystems};
  const auto language = FirstPreferredUiLanguage();
  if (!language) return std::nullopt;
  return CaptionSource{*system + u"\\" + *language + u"\\", mui_file, kCaptionWithMark};
}

std::optional<std::u16string> CaptionFromString(const std::u16string& text, UINT string_id) {
  if (string_id == kCaptionOfOldSystems) return text;
  if (text.size() <= kMarkLength) return std::nullopt;
  // A mark at the start is cut from the front, otherwise the last three characters go: "%1
  // Printing Defaults" and "Printing Defaults %1" both give "Printing Defaults".
  if (text.find(u'%') == 0) return text.substr(kMarkLength);
  return text.substr(0, text.size() - kMarkLength);
}

}  // namespace

DWORD GetSheetInvocationSource(HWND page, const std::u16string& driver_name, DWORD sheet_kind, DWORD* detail) {
  // Before 5.1 the window overrules the caller: outside the shell each kind becomes 2, and inside
  // it only kind 2 changes, to 1.
  if (!IsXpOrLater()) {
    if (!IsShellOwnedWindow(page))
      sheet_kind = 2;
    else if (sheet_kind == 2)
      sheet_kind = 1;
  }
  SetDetail(detail, 0);
  switch (sheet_kind) {
    case 0: return 0;
    case 1: return MatchDefaultsCaption(page, driver_name, detail) ? 2 : 1;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
  }
  return 10;
}

bool IsShellOwnedWindow(HWND window) {
  if (!window) return false;
  for (HWND parent = GetParent(window); parent; parent = GetParent(window)) window = parent;
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
  WCHAR path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
  // A length of MAX_PATH means that the path was cut off, so its file name cannot be relied on.
  if (length == 0 || length >= MAX_PATH) return false;
  std::u16string name(path, length);
  // The folder goes first, so a dot in a folder name cannot be taken for the start of the
  // extension.
  if (const size_t slash = name.find_last_of(u"\\/"); slash != std::u16string::npos) name.erase(0, slash + 1);
  if (const size_t dot = name.rfind(u'.'); dot != std::u16string::npos) name.resize(dot);
  return name == u"SHELL32";
}

bool MatchDefaultsCaption(HWND window, const std::u16string& driver_name, DWORD* detail) {
  std::u16string caption;
  // The caption is read before moving up, so the loop ends with that of the window just below the
  // top one. A window without a parent leaves it empty, which matches nothing and gives detail 1.
  for (HWND parent = GetParent(window); parent; parent = GetParent(window)) {
    caption = WindowText(window);
    window = parent;
  }
  std::u16string system_caption;
  if (GetPrintingDefaultsCaption(system_caption) && ContainsUnderDriverNameRule(caption, system_caption, driver_name)) {
    SetDetail(detail, 3);
    return false;
  }
  for (const char16_t* built_in : kBuiltInCaptions) {
    if (ContainsUnderDriverNameRule(caption, built_in, driver_name)) {
      SetDetail(detail, 2);
      return false;
    }
  }
  SetDetail(detail, 1);
  return true;
}

// The module is mapped for its strings only: its code never runs.
bool GetPrintingDefaultsCaption(std::u16string& caption) {
  const auto source = FindCaptionSource();
  if (!source) return false;
  const std::u16string path = source->folder + source->file;
  HMODULE module = LoadLibraryInModuleActCtx(path.c_str(), LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return false;
  WCHAR text[kCaptionLength] = {};
  const int length = LoadStringW(module, source->string_id, text, kCaptionLength);
  FreeLibrary(module);
  if (length <= 0) return false;
  const auto found = CaptionFromString(std::u16string(text, length), source->string_id);
  // An empty text would be found in each caption and make MatchDefaultsCaption report the system's
  // caption, so it counts as not available. The caller's string changes only on success.
  if (!found || found->empty()) return false;
  caption = *found;
  return true;
}

}  // namespace Qvpf
