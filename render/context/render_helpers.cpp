/*
 * Answers the rendering side's questions about its surroundings: the driver's folders, the string
 * resource library, the user and country, the Windows version, text conversion and the keywords of
 * the device model. Two process-wide states, the plug-in module and the resource library, each sit
 * behind a mutex of their own; loading the library asks for the module's folder, so
 * SetPluginModule has to come first. The keyword functions fetch a text through ReadKeyword or
 * ReadFeatureAttribute and then map, parse or join it. Success is 0 in some functions and 1 in
 * others, so check each one before testing its result. Returned text and printer blocks come from
 * GlobalAlloc and belong to the caller.
 */
#include "render/context/render_helpers.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/encodings.h"
#include "framework/base/file_query.h"
#include "framework/base/framework_log.h"
#include "framework/base/ini_section.h"
#include "framework/base/printer_data.h"
#include "framework/base/printer_module.h"
#include "framework/base/secure_value.h"
#include "framework/base/text_convert.h"
#include "framework/description/resource_handler.h"
#include "framework/jobcontrol/companion_module.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/process_environment.h"

#include <win/wcsicmp.h>

namespace Qvpf {

namespace {

struct ModuleState {
  std::mutex lock;
  // While this is null, GetModuleFileNameW names the process's executable, so the folder would be
  // that of the host program.
  HMODULE module = nullptr;
  std::u16string folder;  // with its trailing backslash; empty until computed
};

ModuleState& Module() {
  static ModuleState state;
  return state;
}

// Needs state.lock held, because it may fill state.folder. Only a folder that was found is kept;
// after a failure the next call tries again.
std::u16string ModuleFolderLocked(ModuleState& state) {
  if (!state.folder.empty()) return state.folder;
  WCHAR path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(state.module, path, MAX_PATH);
  // A result of MAX_PATH means a cut path, whose last backslash could point to the wrong folder.
  if (length == 0 || length >= MAX_PATH) return {};
  const std::u16string file(path, length);
  const size_t slash = file.rfind(u'\\');
  if (slash == std::u16string::npos) return {};
  // The backslash is kept so that callers can append a file name directly: "C:\a\b.dll" gives
  // "C:\a\".
  state.folder = file.substr(0, slash + 1);
  return state.folder;
}

}  // namespace

void SetPluginModule(HMODULE module) {
  ModuleState& state = Module();
  std::lock_guard guard(state.lock);
  state.module = module;
  // Without this the folder of the previous module would go on being answered.
  state.folder.clear();
}

int GetDriverDirectory(LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  ModuleState& state = Module();
  std::lock_guard guard(state.lock);
  const std::u16string folder = ModuleFolderLocked(state);
  if (folder.empty()) return 0;
  // A folder that does not fit is cut without notice; with a size of 10 at most nine characters
  // are copied and the result is still 1.
  const size_t count = std::min<size_t>(folder.size(), size - 1);
  std::copy_n(folder.begin(), count, buffer);
  buffer[count] = 0;
  return 1;
}

int EnsureDebugLogFolder(LPWSTR buffer) {
  if (!buffer) return 0;
  const std::u16string base = CLog::GetLogFolder();
  if (base.empty() || base.back() != u'\\') return 0;
  const std::u16string folder = base + u"WIN2000";
  // Counts the backslash added below, and the strict limit leaves the last of the 260 places for
  // the terminator.
  if (folder.size() + 1 >= MAX_PATH) return 0;
  if (!IsRealFolder(folder) && !CreateDirectoryW(folder.c_str(), nullptr)) return 0;
  std::copy(folder.begin(), folder.end(), buffer);
  buffer[folder.size()] = u'\\';
  buffer[folder.size() + 1] = 0;
  return 1;
}

namespace {

constexpr UINT kCustomFormString = 26102;
constexpr UINT kLanguageNumberString = 8308;
constexpr int kMaxCustomPrefix = 32;
constexpr char16_t kUnknownUser[] = u"UnknownUser";
constexpr char16_t kResourceStringValue[] = u"ResourseStringdll";
constexpr DWORD kWin9xPlatform = 1;

struct ResourceState {
  std::mutex lock;
  HMODULE module = nullptr;
  // Counts the loads that left a module in place; module is non-null exactly while this is above
  // 0.
  DWORD uses = 0;
};

ResourceState& Resources() {
  static ResourceState state;
  return state;
}

// Reads at most limit characters; the extra place takes the terminator LoadStringW writes. No
// library or no such string gives an empty text. The resource lock must not be held here, as
// GetResourceModule takes it and the mutex is not recursive.
std::u16string ResourceString(UINT id, int limit) {
  const HMODULE module = GetResourceModule();
  if (!module) return {};
  std::u16string text(static_cast<size_t>(limit) + 1, u'\0');
  const int length = LoadStringW(module, id, text.data(), limit + 1);
  text.resize(static_cast<size_t>(std::max(length, 0)));
  return text;
}

// GPTR clears the block, and several callers rely on that for the closing zero of their text. Null
// when memory runs out; released with GlobalFree.
template <typename T>
T* GlobalBlock(size_t count) {
  return static_cast<T*>(GlobalAlloc(GPTR, count * sizeof(T)));
}

// The user's country as LOCALE_ICOUNTRY gives it.
bool UserCountry(int& country) {
  WCHAR text[8] = {};
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 8);
  // The length includes the terminator, so 0 is a failure and 1 an empty text. "81" answers 3, and
  // the loop reads two digits: 8, then 8 * 10 + 1 = 81.
  if (length <= 1) return false;
  country = 0;
  for (int i = 0; i < length - 1; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    country = country * 10 + (text[i] - u'0');
  }
  return true;
}

// One country number with its class (0 to 4) and a flag, which is 1 only for 86 and 852.
struct CountryRow {
  int country;
  BYTE countryClass;
  BYTE flag;
};

// Searched from the start by FindCountry, so the order is free but a second row for the same
// country would never be reached. The count asserted below has to change with the table.
constexpr CountryRow kCountries[] = {
    {7, 0, 0},   {20, 0, 0},  {27, 0, 0},  {30, 0, 0}, {31, 0, 0},  {32, 0, 0},  {33, 0, 0},  {34, 0, 0},  {36, 0, 0},
    {39, 0, 0},  {40, 0, 0},  {41, 0, 0},  {43, 0, 0}, {44, 0, 0},  {45, 0, 0},  {46, 0, 0},  {47, 0, 0},  {48, 0, 0},
    {49, 0, 0},  {61, 0, 0},  {64, 0, 0},  {90, 0, 0}, {91, 0, 0},  {212, 0, 0}, {351, 0, 0}, {353, 0, 0}, {358, 0, 0},
    {359, 0, 0}, {420, 0, 0}, {1, 4, 0},   {2, 4, 0},  {51, 3, 0},  {52, 3, 0},  {54, 3, 0},  {55, 3, 0},  {56, 3, 0},
    {57, 3, 0},  {58, 3, 0},  {593, 3, 0}, {60, 2, 0}, {62, 2, 0},  {63, 2, 0},  {65, 2, 0},  {66, 2, 0},  {82, 2, 0},
    {84, 2, 0},  {886, 2, 0}, {81, 1, 0},  {86, 2, 1}, {852, 2, 1},
};
static_assert(std::size(kCountries) == 50);

const CountryRow* FindCountry(int country) {
  for (const CountryRow& row : kCountries)
    if (row.country == country) return &row;
  return nullptr;
}

// Bytes of one character in the code page (one or two).
int CharacterBytes(UINT codePage, char16_t c) {
  char bytes[4] = {};
  // A failed conversion answers 0 and is counted as one byte.
  const int n = WideCharToMultiByte(codePage, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
  return n > 1 ? 2 : 1;
}

// Adds up the bytes without a terminator: one single-byte and one double-byte character give 3.
int CountedLength(UINT codePage, std::u16string_view text) {
  int length = 0;
  for (char16_t c : text) length += CharacterBytes(codePage, c);
  return length;
}

// The three buffer sizes include a terminator, so the readers keep at most 255, 31 and 63 bytes.
// The two limits after them count characters only.
constexpr size_t kKeywordBuffer = 256;
constexpr size_t kCapabilityBuffer = 32;
constexpr size_t kAttributeBuffer = 64;
constexpr size_t kMaxRegistryKey = 512;
constexpr size_t kMaxFormFolder = 259;

struct KeywordValue {
  std::string_view text;
  BYTE value;
};

// Looks the keyword's text up in the table, with exact, case-sensitive comparison. 0 when a row
// matched; 1 when the keyword cannot be read or its text is not listed, and then *out keeps its
// old value.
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
  // The number must reach the end of the text: "12" is taken, "12x" refused. Leading blanks and a
  // sign pass, and strtol holds a number out of range at the limit of long.
  if (*end != 0) return false;
  value = static_cast<LONG>(parsed);
  return true;
}

// With a keyword the device model decides and fixed is not looked at; without one, fixed is the
// answer.
struct Capability {
  DWORD code;
  const char* keyword;  // null: the fixed answer
  bool fixed;
};

// The colon is part of each keyword as it is passed to the device model. The four rows without a
// keyword answer the same for every device.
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

// Any other kind gives null, which GetRenderModuleDllName turns into its failure answer before it
// asks the device model.
const char* RenderModuleKeyword(DWORD kind) {
  switch (kind) {
    case 1: return "*RMTzoDLL:";
    case 4: return "*RMTzoIFDLL:";
    case 5: return "*RMMMRDLL:";
    default: return nullptr;
  }
}

LPWSTR GlobalText16(const std::u16string& text) {
  auto* block = static_cast<LPWSTR>(GlobalAlloc(GPTR, (text.size() + 1) * sizeof(WCHAR)));
  // Only the characters are copied; the terminator is the zero already in the cleared block.
  if (block) std::copy(text.begin(), text.end(), block);
  return block;
}

bool ReadVersion(OSVERSIONINFOW& info) {
  info = {};
  // GetVersionExW fails unless the size is set first. From Windows 8.1 on, the version it reports
  // depends on the manifest of the running program.
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) != FALSE;
}

}  // namespace

// Reads a global keyword and cuts it to room - 1 bytes without telling the caller. room must be at
// least 1, since room - 1 would wrap around at 0.
bool ReadKeyword(IDeviceModelMgr* manager, const char* keyword, size_t room, std::string& value) {
  if (!manager || FAILED(manager->GetGlobalAttributeText(keyword, value))) return false;
  if (value.size() >= room) value.resize(room - 1);
  return true;
}

bool ReadFeatureAttribute(IDeviceModelMgr* manager, const char* feature, const char* attribute, size_t room,
                          std::string& value) {
  std::vector<std::string> values;
  // An empty list counts as a failure, which also keeps front() valid. Further values of the
  // attribute are ignored.
  if (!manager || FAILED(manager->GetFeatureAttributeList(feature, attribute, values)) || values.empty()) return false;
  value = values.front();
  if (value.size() >= room) value.resize(room - 1);
  return true;
}

// The name stored with the printer wins; the device description is asked only when none is stored.
// What is found there is stored for the next call, so a later change in the description goes
// unnoticed while the stored name remains.
std::u16string GetResourceStringModuleName(HANDLE printer, CDeviceDescription_PlugIn* description) {
  std::u16string name;
  if (GetPrinterDataString(printer, u"", kResourceStringValue, name) && !name.empty()) return name;
  std::u16string modules;
  if (!description || !LookupDefaultResourceDll(description, "String", modules)) return {};
  const size_t comma = modules.find(u',');
  // The module is what follows the first comma: "a,b.dll" gives "b.dll". A text without a comma
  // gives no name, and nothing is stored.
  name = comma == std::u16string::npos ? std::u16string() : modules.substr(comma + 1);
  if (!name.empty()) SetPrinterDataString(printer, u"", kResourceStringValue, name);
  return name;
}

// The first successful call loads the library and later ones only add a use, whatever printer or
// description they bring. A failed load adds no use and must not be matched by a
// ReleaseResourceDll, which would take away the use of another caller.
void LoadResourceDllFor(HANDLE printer, CDeviceDescription_PlugIn* description) {
  ResourceState& state = Resources();
  std::lock_guard guard(state.lock);
  if (state.uses == 0 && !state.module) {
    WCHAR folder[MAX_PATH] = {};
    const std::u16string name = GetResourceStringModuleName(printer, description);
    // GetDriverDirectory takes the module lock while the resource lock is held; code that needs
    // both must take them in this order to avoid a deadlock.
    if (IsBareFileName(name) && GetDriverDirectory(folder, MAX_PATH)) {
      const std::u16string path = folder + name;
      // The library is only read for its strings, so DONT_RESOLVE_DLL_REFERENCES maps it without
      // running its entry point or loading its imports. The altered search path calls for a full
      // path, which the folder supplies.
      if (path.size() < MAX_PATH)
        state.module =
            LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH);
    }
  }
  if (state.module) ++state.uses;
}

// The handle is borrowed: no use is added, so the caller needs a use of its own for as long as it
// works with it.
HMODULE GetResourceModule() {
  ResourceState& state = Resources();
  std::lock_guard guard(state.lock);
  return state.module;
}

void ReleaseResourceDll() {
  ResourceState& state = Resources();
  std::lock_guard guard(state.lock);
  // Stops a surplus release from wrapping the unsigned count around.
  if (state.uses == 0) return;
  if (state.uses == 1 && state.module) {
    FreeLibrary(state.module);
    // Cleared so that the next LoadResourceDllFor loads again instead of counting uses of a freed
    // module.
    state.module = nullptr;
  }
  --state.uses;
}

int MakeCustomFormName(WORD index, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::u16string name = ResourceString(kCustomFormString, kMaxCustomPrefix);
  if (name.empty()) name = u"Custom";
  // Names count from 1: index 0 gives "Custom1" when the resource has no prefix. The sum is an
  // int, so index 65535 gives 65536 and not 0.
  name += Utf8ToWide(std::to_string(index + 1));
  const size_t count = std::min<size_t>(name.size(), size - 1);
  std::copy_n(name.begin(), count, buffer);
  buffer[count] = 0;
  return 1;
}

int LoadLanguageNumber(DWORD* number) {
  if (!number) return 0;
  // Four digits at most, so the value cannot overflow; longer resource text is cut to its first
  // four characters.
  const std::u16string text = ResourceString(kLanguageNumberString, 4);
  if (text.empty()) return 0;
  DWORD value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
  }
  *number = value;
  return 1;
}

// Tries the account name, then the default user name, then "UnknownUser", so the buffer gets a
// name even when both lookups fail. The result is the caller's own buffer, or null when there is
// none.
LPWSTR GetJobUserName(LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return nullptr;
  std::u16string name;
  WCHAR system[257] = {};
  DWORD length = 257;
  // On success length includes the terminator, hence the - 1 and the test for more than 1.
  if (GetUserNameW(system, &length) && length > 1) name.assign(system, length - 1);
  // A process running under the system account has no useful name of its own, so "System" in any
  // case is treated like a missing name.
  if (name.empty() || _wcsicmp(name.c_str(), u"System") == 0) {
    std::u16string fallback;
    name.clear();
    // A default name that does not fit is dropped and ends as "UnknownUser", whereas a long
    // account name is cut further down.
    if (GetDefaultUserName(fallback) && fallback.size() < size) name = fallback;
  }
  // Skips leading spaces, both the ordinary and the ideographic one; a name made only of them
  // counts as missing.
  const size_t first = name.find_first_not_of(u"\u0020\u3000");
  if (first == std::u16string::npos) name = kUnknownUser;
  // After the replacement first is still npos, and substr would throw on it, so "UnknownUser" is
  // taken from 0.
  const std::u16string_view kept = std::u16string_view(name).substr(name == kUnknownUser ? 0 : first);
  const size_t count = std::min<size_t>(kept.size(), size - 1);
  std::copy_n(kept.begin(), count, buffer);
  buffer[count] = 0;
  return buffer;
}

int GetRegionPaperClass(WORD* paperClass) {
  int country = 0;
  if (!paperClass || !UserCountry(country)) return 0;
  // The ranges leave out 55 and 593: country 54 gives class 0, 55 gives 1. This list is separate
  // from kCountries, so a change to one does not reach the other.
  const bool letter = (country >= 1 && country <= 2) || (country >= 50 && country <= 54) ||
                      (country >= 56 && country <= 59) || (country >= 500 && country <= 592) ||
                      (country >= 594 && country <= 599);
  *paperClass = letter ? 0 : 1;
  return 1;
}

int GetCountryClass(BYTE* countryClass, BOOL fold) {
  int country = 0;
  if (!countryClass || !UserCountry(country)) return 0;
  const CountryRow* row = FindCountry(country);
  // A country outside the table gets class 0, the same as the first rows.
  BYTE value = row ? row->countryClass : 0;
  // Folding leaves only 0, 1 and 4: country 66 has class 2 and answers 1, country 52 has class 3
  // and answers 0.
  if (fold && value == 2) value = 1;
  if (fold && value == 3) value = 0;
  *countryClass = value;
  return 1;
}

BYTE GetCountryFlag() {
  // 255 means not yet worked out. 254 stands for a country that could not be read and is kept like
  // any other answer, so later changes of the user's locale have no effect here.
  static std::atomic<BYTE> answer{255};
  const BYTE stored = answer.load();
  if (stored != 255) return stored;
  int country = 0;
  BYTE flag = 254;
  if (UserCountry(country)) {
    const CountryRow* row = FindCountry(country);
    flag = row ? row->flag : 0;
  }
  BYTE expected = 255;
  // When two threads get here together the first value stored wins; the failed exchange loads it
  // into expected, so both return the same flag.
  return answer.compare_exchange_strong(expected, flag) ? flag : expected;
}

UINT GetUsableCodePage(UINT codePage) {
  const char16_t probe = u'a';
  // Converts one letter with no output buffer, which only asks for the length; a code page Windows
  // does not know answers 0. A codePage of 0 goes straight to the system's ANSI code page.
  if (codePage != 0 && WideCharToMultiByte(codePage, 0, &probe, 1, nullptr, 0, nullptr, nullptr) > 0) return codePage;
  return GetACP();
}

int WideToAnsiAlloc(LPCWSTR text, LPSTR* out, DWORD* length) {
  if (!text || !out || !length) return 0;
  const UINT codePage = GetUsableCodePage(0);
  // A length of -1 converts up to and including the terminator, so bytes counts it and the block
  // needs no extra room.
  const int bytes = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return 0;
  LPSTR block = GlobalBlock<char>(static_cast<size_t>(bytes));
  if (!block) return 0;
  WideCharToMultiByte(codePage, 0, text, -1, block, bytes, nullptr, nullptr);
  *out = block;
  *length = static_cast<DWORD>(bytes - 1);
  return 1;
}

// Unlike WideToAnsiAlloc, the count given back includes the terminator: "ab" gives 3 here and 2
// there. Nothing is written to the outputs on failure.
int AnsiToWideAlloc(LPCSTR text, LPWSTR* out, DWORD* count) {
  if (!text || !out || !count) return 0;
  const UINT codePage = GetUsableCodePage(0);
  const int units = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (units <= 0) return 0;
  LPWSTR block = GlobalBlock<WCHAR>(static_cast<size_t>(units));
  if (!block) return 0;
  MultiByteToWideChar(codePage, 0, text, -1, block, units);
  *out = block;
  *count = static_cast<DWORD>(units);
  return 1;
}

// With size 0 it answers the bytes needed including the terminator, otherwise the bytes written
// without it: "ab" gives 3, then 2. A buffer that is too small is left untouched and answers 0,
// which is also the answer for an empty text.
int WideToAnsiCounted(UINT codePage, LPCWSTR text, LPSTR buffer, int size) {
  if (!text || size < 0) return 0;
  const std::u16string_view view(text);
  const int length = CountedLength(codePage, view);
  if (size == 0) return length + 1;
  if (!buffer || size < length + 1) return 0;
  WideCharToMultiByte(codePage, 0, view.data(), static_cast<int>(view.size()), buffer, length, nullptr, nullptr);
  buffer[length] = 0;
  return length;
}

LPSTR WideToAnsiDup(LPCWSTR text) {
  if (!text) return nullptr;
  const UINT codePage = GetUsableCodePage(0);
  const int length = CountedLength(codePage, text);
  // Room for the terminator and one more zero byte.
  LPSTR block = GlobalBlock<char>(static_cast<size_t>(length) + 2);
  if (block) WideToAnsiCounted(codePage, text, block, length + 2);
  return block;
}

LPWSTR AnsiToWideDup(LPCSTR text, DWORD* count) {
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  // One unit per byte is enough, as a character never takes more UTF-16 units than it had bytes.
  // The conversion leaves out the terminator, so the last, cleared unit serves as one, and count
  // does not include it.
  LPWSTR block = GlobalBlock<WCHAR>(length + 1);
  if (!block) return nullptr;
  const int units =
      MultiByteToWideChar(GetUsableCodePage(0), 0, text, static_cast<int>(length), block, static_cast<int>(length));
  if (count) *count = static_cast<DWORD>(std::max(units, 0));
  return block;
}

int IsSplWow64Host() { return IsPrintHostProcess() ? 1 : 0; }

LPWSTR GetHostExeName() {
  std::u16string name;
  if (!GetProcessFileName(name)) return nullptr;
  // The name is copied without its end; the extra cleared unit closes it.
  LPWSTR block = GlobalBlock<WCHAR>(name.size() + 1);
  if (block) std::copy(name.begin(), name.end(), block);
  return block;
}

// Answers 1 with a code, or -1. The high byte tells the platform family and the low byte the step
// within it: NT with major version 10 gives 0x202, Windows 9x with version 4.10 gives 0x102.
int GetOsVersionCode(WORD* code) {
  OSVERSIONINFOW info;
  if (!code || !ReadVersion(info)) return -1;
  const DWORD major = info.dwMajorVersion;
  if (info.dwPlatformId == kWin9xPlatform) {
    *code = major < 4 ? 0x100 : (major == 4 && info.dwMinorVersion == 0) ? 0x101 : 0x102;
  } else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    *code = major < 4 ? 0x200 : major == 4 ? 0x201 : 0x202;
  } else {
    *code = 0;
  }
  return 1;
}

int GetLegacyOsCode(WORD* code) {
  WORD current = 0;
  if (!code || GetOsVersionCode(&current) != 1) return -1;
  // These four codes answer 0 and leave *code alone. The rest, including the 0 given for an
  // unknown platform, become 0x200 with the answer 1.
  if (current == 0x100 || current == 0x101 || current == 0x200 || current == 0x201) return 0;
  *code = 0x200;
  return 1;
}

BOOL IsOsVersion51OrLater() {
  OSVERSIONINFOW info;
  if (!ReadVersion(info)) return FALSE;
  // The minor version matters only for major 5: 5.0 is FALSE, 5.1 and 6.0 are TRUE. A version that
  // cannot be read also answers FALSE.
  return info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion >= 1) ? TRUE : FALSE;
}

LPBYTE GetPrinterDriverInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  // This call is expected to fail; it only fetches the size, and 0 means that not even that was
  // available.
  GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  LPBYTE block = GlobalBlock<BYTE>(needed);
  // The strings of the structure lie in the same block, so one GlobalFree releases everything. If
  // the data has grown since the size was asked, this call fails and the block is freed below.
  if (block && GetPrinterDriverW(printer, nullptr, level, block, needed, &needed)) return block;
  if (block) GlobalFree(block);
  return nullptr;
}

LONGLONG GetUnixTime() {
  constexpr ULONGLONG kTicksPerSecond = 10000000;
  constexpr ULONGLONG kEpochSeconds = 11644473600;  // 1601 to 1970
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // FILETIME counts steps of 100 nanoseconds in UTC, ten million to a second. The division drops
  // the fraction, and 116444736000000000 ticks give exactly 0.
  const ULONGLONG ticks = (ULONGLONG{now.dwHighDateTime} << 32) | now.dwLowDateTime;
  return static_cast<LONGLONG>(ticks / kTicksPerSecond - kEpochSeconds);
}

PRINTER_INFO_5W* GetPrinterInfo5(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 5, nullptr, 0, &needed);
  // Also covers a failed size query, where needed stays 0, and makes sure the block can hold the
  // whole structure before it is cast.
  if (needed < sizeof(PRINTER_INFO_5W)) return nullptr;
  LPBYTE block = GlobalBlock<BYTE>(needed);
  if (block && GetPrinterW(printer, 5, block, needed, &needed)) return reinterpret_cast<PRINTER_INFO_5W*>(block);
  if (block) GlobalFree(block);
  return nullptr;
}

// Reads exactly 18 bytes, so the caller must supply that many. Answers 0, -10 when memory runs
// out, or the codec's own code; text is given its terminator only on success.
int ScrambleAndEncode(const BYTE* bytes, char* text, int capacity) {
  constexpr int kInput = 18;
  constexpr int kBlock = kInput + 1;
  if (!bytes || !text) return kCodecNullPointer;
  const UniqueGlobal<BYTE> block(GlobalBlock<BYTE>(kBlock));
  if (!block) return -10;
  int scrambled = 0;
  if (const int rc = ScrambleBytes(bytes, kInput, block.get(), &scrambled, kBlock); rc != kCodecOk) return rc;
  int written = 0;
  // Must come before the encoding, which is given capacity - 1 so that the terminator has a place;
  // a capacity of 0 would hand it -1.
  if (capacity < 1) return kCodecNoRoom;
  if (const int rc = Base64Encode(block.get(), scrambled, text, &written, capacity - 1); rc != kCodecOk) return rc;
  text[written] = 0;
  return 0;
}

// Answers 0 with the kind, or 1 with *kind unchanged, as for a lower-case "color".
int GetColorDeviceKind(IDeviceModelMgr* manager, BYTE* kind) {
  return ReadMapped(manager, "*RMColorDevice:", {{"BW", 1}, {"COLOR", 2}, {"COLORONLY", 18}}, kind);
}

// "PRINTER" maps to 0, so a caller has to look at the return value to tell that mode from a failed
// read.
int GetDeviceMode(IDeviceModelMgr* manager, BYTE* mode) {
  return ReadMapped(manager, "*RMDeviceMode:", {{"PRINTER", 0}, {"DIRECTFAX", 1}, {"PRINTER_MN", 2}, {"MF_MN", 3}},
                    mode);
}

// The number is parsed as signed and stored unsigned: "-1" gives 0xFFFFFFFF. On a result of 1
// *value is unchanged.
int GetFontStreamSetting(IDeviceModelMgr* manager, DWORD* value) {
  std::string text;
  LONG number = 0;
  if (!value || !ReadKeyword(manager, "*RMFontStream:", kKeywordBuffer, text) || !ParseDecimal(text, number)) return 1;
  *value = static_cast<DWORD>(number);
  return 0;
}

int QueryCapSupport(IDeviceModelMgr* manager, DWORD capability) {
  const auto row = std::find_if(std::begin(kCapabilities), std::end(kCapabilities),
                                [capability](const Capability& c) { return c.code == capability; });
  if (row == std::end(kCapabilities)) return 0;
  if (!row->keyword) return row->fixed ? 1 : 0;
  std::string value;
  // Only the exact text "True" counts; a missing keyword, "TRUE" or "1" answers 0, just like an
  // unlisted capability.
  return ReadKeyword(manager, row->keyword, kCapabilityBuffer, value) && value == "True" ? 1 : 0;
}

int GetRenderModuleDllName(IDeviceModelMgr* manager, DWORD kind, LPWSTR name, DWORD size) {
  const char* keyword = RenderModuleKeyword(kind);
  std::string value;
  if (!keyword || !name || size == 0 || !ReadKeyword(manager, keyword, kKeywordBuffer, value)) return 1;
  const std::u16string file = Utf8ToWide(value);
  // A name that is too long is refused, not cut, because a shortened name would mean a different
  // module.
  if (!IsBareFileName(file) || file.size() >= size) return 1;
  std::copy(file.begin(), file.end(), name);
  name[file.size()] = 0;
  return 0;
}

LPWSTR GetRenderModuleDllPath(IDeviceModelMgr* manager, HANDLE printer, DWORD kind) {
  WCHAR name[MAX_PATH] = {};
  if (GetRenderModuleDllName(manager, kind, name, MAX_PATH) != 0) return nullptr;
  const std::u16string folder = GetDriverFolder(printer);
  // Folder and name are joined as they are, so the folder has to end in a backslash; the sum stays
  // below 260 to leave room for the terminator.
  if (folder.empty() || folder.size() + std::u16string_view(name).size() >= MAX_PATH) return nullptr;
  return GlobalText16(folder + name);
}

int GetDriverRegistryKey(IDeviceModelMgr* manager, LPWSTR key, DWORD size) {
  if (!key || size == 0) return 1;
  std::string value;
  const bool read = ReadKeyword(manager, "*RegSubKey:", kKeywordBuffer, value);
  std::u16string text = read && !value.empty() ? Utf8ToWide(value) + u"\\" : std::u16string();
  // The smallest of the three limits holds, and size - 1 keeps a place for the terminator. When
  // the keyword is missing or empty, the buffer receives an empty text and the answer is 1.
  text.resize(std::min<size_t>({text.size(), kMaxRegistryKey, size - 1}));
  std::copy(text.begin(), text.end(), key);
  key[text.size()] = 0;
  return text.empty() ? 1 : 0;
}

LPWSTR GetFormFolder(IDeviceModelMgr* manager) {
  std::string value;
  if (!ReadFeatureAttribute(manager, "FormFolder", "*DefaultOption:", kKeywordBuffer, value)) return nullptr;
  std::u16string folder = Utf8ToWide(value);
  // The limit applies before the backslash is added, so the result can be one character longer
  // than kMaxFormFolder.
  folder.resize(std::min(folder.size(), kMaxFormFolder));
  return GlobalText16(folder + u"\\");
}

// Both ends must be present and be whole decimal numbers; otherwise the answer is 0 and neither
// output is touched, so a caller never sees half a range.
int GetFeatureValueRange(IDeviceModelMgr* manager, const char* feature, LONG* minimum, LONG* maximum) {
  std::string low, high;
  LONG lowValue = 0, highValue = 0;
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
