// The render side of secure marking.
#include "render/context/sealwise_bridge.h"

#include <cstring>
#include <initializer_list>

#include "render/context/ansi_text.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/context/render_settings_bridge.h"
#include "render/context/resource_module.h"
#include "render/context/system_queries.h"

namespace Qvpf {

namespace {

// Makes handles of the secure-marking module, fetches the item ids it asks for and fills in the
// matching device settings. PassPdlKindToSealwise creates the handle; GetSealwiseItemTable then
// uses it to fetch the ids first and their values second. SendSealwiseRequest passes the job's
// texts on through an entry point looked up by name. Holders and tables reach the caller only once
// complete, and a table goes back through FreeSealwiseItemTable.
constexpr DWORD kKeywordBytes = 32;

// Item ids first to last that map to consecutive device settings.
struct ItemRun {
  // Both ends belong to the run; an item's distance from the first is added to the first setting.
  WORD first;
  WORD last;
  DeviceSettingId firstSetting;
};
// A range may be wider than its runs. Item 985 lies in 961 to 988 but past the run that ends at
// 981, so it has no setting.
struct ItemRange {
  WORD low;
  WORD high;
  std::initializer_list<ItemRun> runs;
};

// In lookup order; 1189 pairs.
const ItemRange kSealwiseItemMap[] = {
    {1, 25, {{1, 25, 1}}},
    {257, 303, {{257, 303, 257}}},
    {304, 351, {{304, 351, 304}}},
    {352, 399, {{352, 399, 352}}},
    {400, 447, {{400, 447, 400}}},
    {4097, 4129, {{4097, 4129, 448}}},
    {449, 512, {{449, 512, 1281}}},
    {961, 988, {{961, 981, 1348}}},
    {513, 578, {{513, 577, 1793}}},
    {2305, 2560, {{2305, 2560, 2305}}},
    {769, 831, {{769, 831, 4097}}},
    {897, 928, {{897, 928, 4609}}},
    {1025, 1113, {{1025, 1025, 5121}, {1026, 1026, 1333}, {1027, 1027, 5123}, {1028, 1028, 1332}, {1029, 1113, 5125}}},
    {1281, 1674, {{1281, 1310, 8201}, {1311, 1555, 5889}}},
    {36865, 36874, {{36865, 36868, 29186}, {36869, 36869, 29185}, {36870, 36874, 29190}}},
    {8193, 9489, {{8193, 8257, 29195}}},
};

// The device setting of an item id; 0 when the map has none.
DeviceSettingId SettingOfItem(WORD item) {
  // The first range that holds the item decides, and later ones are not tried. Item 1400 falls in
  // the run from 1311, 89 places in, and gives 5889 + 89 = 5978.
  for (const ItemRange& range : kSealwiseItemMap) {
    if (item < range.low || item > range.high) continue;
    for (const ItemRun& run : range.runs)
      if (item >= run.first && item <= run.last)
        return static_cast<DeviceSettingId>(run.firstSetting + item - run.first);
    return 0;
  }
  return 0;
}

// The PDL kinds the module is offered; the first enabled is named.
struct PdlKind {
  bool enabled;
  const char* name;
};
// The order is the order of preference; with the first entry disabled, "PCLXL" is offered.
constexpr PdlKind kSealwisePdlKinds[] = {{false, "QUMAR"}, {true, "PCLXL"}};

const char* OfferedPdlKind() {
  for (const PdlKind& kind : kSealwisePdlKinds)
    if (kind.enabled) return kind.name;
  return nullptr;
}

// A GlobalAlloc'ed ANSI copy freed with its holder.
class AnsiText {
 public:
  // A null text or a failed conversion leaves the pointer null, so users must test get() before
  // relying on it.
  explicit AnsiText(LPCWSTR text) {
    DWORD length = 0;
    if (text) WideToAnsiAlloc(text, &m_text, &length);
  }
  ~AnsiText() {
    if (m_text) GlobalFree(m_text);
  }
  // Copying is barred because two holders would free the same memory.
  AnsiText(const AnsiText&) = delete;
  AnsiText& operator=(const AnsiText&) = delete;
  LPCSTR get() const { return m_text; }

 private:
  LPSTR m_text = nullptr;
};

}  // namespace

void FreeSealwiseItemTable(SealwiseItemTable* table) {
  if (!table) return;
  // The items go first, since the table holds the only pointer to them. A table without items is
  // accepted, which the failure path of GetSealwiseItemTable needs.
  if (table->items) GlobalFree(table->items);
  GlobalFree(table);
}

int IsSealwiseInteractionEnabled(RenderContext* context, LPCWSTR modelName) {
  if (!context || !context->pdev || !modelName) return 0;
  char value[kKeywordBytes] = {};
  // The value must be exactly "True", case included. Registration is asked about only after the
  // module is known to be installed.
  if (GetDeviceKeywordValue(context->pdev, "*CapSupport_ENABLE_SLW_INTERACTION:", value, sizeof value) == 0 ||
      std::strcmp(value, "True") != 0 || !IsSlwInstalled())
    return 0;
  const AnsiText name(modelName);
  return name.get() && IsSlwRegisteredForPrinter(name.get()) ? 1 : 0;
}

int PassPdlKindToSealwise(LPCWSTR jobText, LPCWSTR modelName, const void*, SealwiseHandleHolder** holder) {
  if (!jobText || !modelName || !holder) return kSealwiseBadArgument;
  DWORD language = 0;
  if (!LoadLanguageNumber(&language)) return kSealwiseNoLanguage;
  const AnsiText job(jobText);
  const AnsiText model(modelName);
  if (!job.get() || !model.get()) return kSealwiseBadText;
  const SlwHandle handle = SlwCreateHandle(job.get(), model.get(), OfferedPdlKind(), static_cast<WORD>(language));
  if (!handle) return kSealwiseModuleFailed;
  auto* made = static_cast<SealwiseHandleHolder*>(GlobalAlloc(GPTR, sizeof(SealwiseHandleHolder)));
  if (!made) {
    // No one else knows the handle yet, so it must be given back here or it would be lost.
    SlwReleaseHandle(handle);
    return kSealwiseNoMemory;
  }
  made->handle = handle;
  *holder = made;
  return kSealwiseOk;
}

int GetSealwiseItemTable(SealwiseHandleHolder* holder, RenderContext* context, const void* settings, void* work,
                         SealwiseItemTable** table) {
  if (!holder || !context || !settings || !work || !table) return kSealwiseBadArgument;
  // GPTR fills the table with zeros, so its item pointer is null and it can be freed after a
  // failure at either step.
  auto* made = static_cast<SealwiseItemTable*>(GlobalAlloc(GPTR, sizeof(SealwiseItemTable)));
  if (!made) return kSealwiseNoMemory;
  int result = FetchSealwiseItemIds(holder->handle, made);
  // An empty id list passes the fetch but fails here with kSealwiseNoItems, so the caller never
  // receives an empty table.
  if (result == kSealwiseOk) result = FillSealwiseItemValues(context, made);
  if (result != kSealwiseOk) {
    FreeSealwiseItemTable(made);
    return result;
  }
  *table = made;
  return kSealwiseOk;
}

int FetchSealwiseItemIds(SlwHandle handle, SealwiseItemTable* table) {
  if (!table) return kSealwiseBadArgument;
  const LONG count = SlwGetNumOfIDs(handle);
  if (count < 0) return kSealwiseModuleFailed;
  // A count no settings list reaches is refused rather than allocated.
  if (count > kSlwMostIds) return kSealwiseModuleFailed;
  table->count = static_cast<DWORD>(count);
  if (count == 0) return kSealwiseOk;
  table->items = static_cast<SlwIdRecord*>(GlobalAlloc(GPTR, sizeof(SlwIdRecord) * count));
  if (!table->items) return kSealwiseNoMemory;
  // Each record must state its size before the list goes to the module.
  for (DWORD i = 0; i < table->count; ++i) table->items[i].dwSize = sizeof(SlwIdRecord);
  if (SlwGetIDList(handle, table->items) != 0) return kSealwiseOk;
  GlobalFree(table->items);
  // Cleared after the free so that a later FreeSealwiseItemTable does not free the items twice.
  table->items = nullptr;
  table->count = 0;
  return kSealwiseModuleFailed;
}

int FillSealwiseItemValues(RenderContext* context, SealwiseItemTable* table) {
  if (!table || table->count == 0 || !table->items) return kSealwiseNoItems;
  if (!context) return kSealwiseBadArgument;
  const DeviceSettingScope scope = SettingScopeOf(*context);
  for (DWORD i = 0; i < table->count; ++i) {
    SlwIdRecord& item = table->items[i];
    const DeviceSettingId setting = SettingOfItem(item.wFuncId);
    // One unmapped item ends the whole fill. Values already written stay in the table, which
    // GetSealwiseItemTable then frees.
    if (setting == 0) return kSealwiseUnmappedItem;
    // Type and size are passed by address, so they are set afresh for each item and cannot carry
    // over from the one before.
    WORD type = kTypeInt;
    DWORD size = sizeof(LONG);
    LONGLONG value = 0;
    if (GetDeviceSetting(setting, scope, &type, &size, &value) != kSettingDelivered) return kSealwiseUnreadableSetting;
    item.lValue = static_cast<LONG>(value);
  }
  return kSealwiseOk;
}

int SendSealwiseRequest(SlwHandle handle, LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, LPCWSTR text4) {
  SealwiseRequestBlock block{};
  block.dwSize = sizeof block;
  block.time = GetUnixTime();
  // A null text is no failure and leaves its field empty; a text that cannot be converted stops
  // the request before the module is called.
  if (!CopyAnsiTruncated(text2, sizeof block.text2, block.text2) ||
      !CopyAnsiTruncated(text4, sizeof block.text4, block.text4) ||
      !CopyAnsiTruncated(text1, sizeof block.text1, block.text1) ||
      !CopyAnsiTruncated(text3, sizeof block.text3, block.text3))
    return kSealwiseModuleFailed;
  return InvokeSlwSetJobInfo(handle, &block) != 0 ? kSealwiseOk : kSealwiseModuleFailed;
}

LONG InvokeSlwSetJobInfo(SlwHandle handle, SealwiseRequestBlock* block) {
  using Entry = LONG(WINAPI*)(SlwHandle, SealwiseRequestBlock*);
  const auto entry = reinterpret_cast<Entry>(GetSlwEntry("QVSLW_SetJobInfo"));
  // A missing entry point answers 0, which SendSealwiseRequest reports just like a refusal by the
  // module.
  return entry ? entry(handle, block) : 0;
}

LONG InvokeSlwAddTM(SlwHandle handle, const char* source, const char* destination, const char* identifier, LONG value) {
  using Entry = LONG(WINAPI*)(SlwHandle, const char*, const char*, const char*, LONG);
  const auto entry = reinterpret_cast<Entry>(GetSlwEntry("QVSLW_AddTM"));
  return entry ? entry(handle, source, destination, identifier, value) : 0;
}

int CopyAnsiTruncated(LPCWSTR text, DWORD room, char* out) {
  if (!out || room == 0) return 0;
  // Terminated before anything can fail, so the caller finds an empty text even when the
  // conversion does not succeed.
  out[0] = '\0';
  if (!text) return 1;
  const AnsiText ansi(text);
  if (!ansi.get()) return 0;
  const size_t length = std::strlen(ansi.get());
  // A text as long as the room must lose a byte to the terminator: length 8 in room 8 keeps 7.
  size_t kept = length < room ? length : room - 1;
  // Only a cut can split a character: find whether the last kept byte
  // starts one.
  if (kept < length) {
    // Walks whole characters from the start, because a trail byte can look like a lead byte. With
    // two single bytes and one double-byte character in room 4, kept is 3 and the walk goes 1, 2,
    // 4; 4 is past 3, so kept drops to 2.
    size_t at = 0;
    while (at < kept) at += IsDBCSLeadByte(static_cast<BYTE>(ansi.get()[at])) ? 2 : 1;
    if (at > kept) --kept;
  }
  std::memcpy(out, ansi.get(), kept);
  out[kept] = '\0';
  return 1;
}

}  // namespace Qvpf
