// The DEVMODE-emulation configuration of a driver.
#include "framework/model/dme_config.h"

#include <iterator>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "framework/base/ini_section.h"
#include "framework/model/customize_info.h"

namespace Qvpf {

namespace {

// ReadIniSection fetches this one section; without it LoadDmeConfig returns no configuration at
// all, not one filled with defaults.
constexpr char16_t kSection[] = u"DME,1";
constexpr char16_t kFormDbModePrefix[] = u"formdb.mode=";

// The keys an entry may carry, in the order they are read.
enum DmeKey : unsigned { kMerge = 1, kMode = 2, kDefault = 4, kWindowsValue = 8 };

// The name is the part of a line between the dot and the equals sign, so TRAY2 of "bin" is read
// from lines that start with "bin.TRAY2=". For "fields", driverValue is a dmFields bit; for the
// other settings it is the value stored in the DEVMODE field.
struct DmeItem {
  const char16_t* name;
  DWORD driverValue;
};

struct DmeRow {
  DWORD driverValue;
  DWORD windowsValue;
};

// InitialEntry recognises "fields" by the address of this table, so a copy or a second table would
// get identity mappings instead of "no action".
constexpr DmeItem kFieldItems[] = {
    {u"ORIENTATION", 0x1},     {u"PAPERSIZE", 0x2},        {u"PAPERLENGTH", 0x4},     {u"PAPERWIDTH", 0x8},
    {u"SCALE", 0x10},          {u"COPIES", 0x100},         {u"DEFAULTSOURCE", 0x200}, {u"PRINTQUALITY", 0x400},
    {u"COLOR", 0x800},         {u"DUPLEX", 0x1000},        {u"YRESOLUTION", 0x2000},  {u"TTOPTION", 0x4000},
    {u"COLLATE", 0x8000},      {u"FORMNAME", 0x10000},     {u"ICMMETHOD", 0x800000},  {u"ICMINTENT", 0x1000000},
    {u"MEDIATYPE", 0x2000000}, {u"DITHERTYPE", 0x4000000},
};
constexpr DmeItem kCollateItems[] = {{u"COLLATE_TRUE", 1}, {u"COLLATE_FALSE", 0}};
constexpr DmeItem kBinItems[] = {
    {u"AUTO", 7},
    {u"TRAY1", 1},
    {u"TRAY2", 3},
    {u"TRAY3", 2},
    {u"TRAY4", 257},
    {u"PRINTER", 259},
    {u"MANUAL", 4},
    {u"MANUAL_CONFIRM", 260},
    {u"LARGECAPACITY", 11},
    {u"LARGECAPACITY2", 268},
    {u"TRAY3_LARGE", 261},
    {u"TRAY4_LARGE", 262},
    {u"INTERPORSER", 264},
    {u"TRAY2-1", 265},
    {u"TRAY2-2", 266},
    {u"TRAY2-3", 267},
    {u"TRAY1_LCASSETTE", 269},
    {u"TRAY2_LCASSETTE", 270},
    {u"TRAY1_LARGE", 272},
    {u"TRAY2_LARGE", 271},
};
constexpr DmeItem kMediaItems[] = {
    {u"PAPER_NORMAL", 513},  {u"PAPER_THICK", 514},   {u"PAPER_SUPERTHICK", 515},
    {u"PAPER_OHP", 516},     {u"PAPER_DEFINE1", 526}, {u"PAPER_DEFINE2", 527},
    {u"PAPER_DEFINE3", 528}, {u"PAPER_DEFINE4", 529}, {u"PAPER_DEFINE5", 530},
};

// The Windows values of another driver, taken over with "WindowsValue=1".
constexpr DmeRow kBinWindowsRows[] = {
    {7, 7},     {1, 14},    {1, 8},     {1, 9},     {3, 3},     {2, 2},     {257, 257}, {259, 259}, {4, 4},
    {4, 5},     {4, 6},     {4, 11},    {4, 10},    {260, 260}, {11, 11},   {268, 268}, {261, 261}, {262, 262},
    {264, 264}, {265, 265}, {266, 266}, {267, 267}, {269, 269}, {270, 270}, {272, 272}, {271, 271},
};
// Both 515 and 516 have Windows value 2. LookupDmeValue returns the first mapped match, so 2 gives
// 515 and the order of the rows matters.
constexpr DmeRow kMediaWindowsRows[] = {
    {513, 1}, {514, 3}, {515, 2}, {516, 2}, {526, 13}, {527, 14}, {528, 15}, {529, 16}, {530, 17},
};

// How the item lines of a setting are read.
enum class ItemLines {
  kLastSetsWindowsValue,  // the last line gives the Windows value of the item's mapping
  kEveryLineMaps,         // every line maps its Windows value to the item
};

// The four SHORT values are the starting values, which stand until a line replaces them. A key is
// read only when its bit is in keys, so "color.merge=" has no effect.
struct EntryRule {
  const char16_t* name;
  DWORD id;
  SHORT merge, defaultValue, mode, windowsValue;
  unsigned keys;
  std::span<const DmeItem> items;
  std::span<const DmeRow> windowsRows;
  ItemLines itemLines;
};

// LoadDmeConfig copies rule i into entries[i], and the other functions pick entries by DmeIndex,
// so the order here must match DmeIndex. The assertion below checks the count, not the order.
constexpr EntryRule kEntryRules[] = {
    {u"fields", 6, -1, -1, -1, -1, 0, kFieldItems, {}, ItemLines::kLastSetsWindowsValue},
    {u"collate", 18, 1, 0, -1, -1, kMerge | kDefault, kCollateItems, {}, ItemLines::kLastSetsWindowsValue},
    {u"resolution", 14, 1, 0, 0, -1, kMerge | kMode | kDefault, {}, {}, ItemLines::kLastSetsWindowsValue},
    {u"bin", 13, 1, 0, -1, 0, kMerge | kDefault | kWindowsValue, kBinItems, kBinWindowsRows, ItemLines::kEveryLineMaps},
    {u"media", 24, 0, 0, -1, 0, kMerge | kDefault | kWindowsValue, kMediaItems, kMediaWindowsRows,
     ItemLines::kEveryLineMaps},
    {u"color", 15, -1, -1, 0, -1, kMode, {}, {}, ItemLines::kLastSetsWindowsValue},
};
static_assert(std::size(kEntryRules) == std::tuple_size_v<decltype(DmeConfig::entries)>);

struct KeyField {
  DmeKey key;
  const char16_t* name;
  SHORT DmeEntry::*field;
};

constexpr KeyField kKeyFields[] = {
    {kMerge, u"merge", &DmeEntry::merge},
    {kMode, u"mode", &DmeEntry::mode},
    {kDefault, u"default", &DmeEntry::defaultValue},
    {kWindowsValue, u"WindowsValue", &DmeEntry::windowsValue},
};

// The numbers of the entries that start with the prefix and carry a number
// after it, in file order.
std::vector<int> LineNumbers(LPCWSTR section, const std::u16string& prefix) {
  std::vector<int> numbers;
  GlobalText value;
  // Each search resumes one past the entry just found, and a result of 0 ends the list.
  for (int entry = SplitDmeList(1, FALSE, section, prefix.c_str(), value); entry != 0;
       entry = SplitDmeList(entry + 1, FALSE, section, prefix.c_str(), value)) {
    int number = 0;
    // An empty or non-numeric value is skipped, so such a line neither configures an item nor
    // hides an earlier valid number.
    if (value.get()[0] != u'\0' && ParseWideNumber(value.get(), &number)) numbers.push_back(number);
  }
  return numbers;
}

// The last usable line wins. Without one, value keeps what the caller put there.
bool LastNumber(LPCWSTR lines, const std::u16string& prefix, int& value) {
  const std::vector<int> numbers = LineNumbers(lines, prefix);
  if (numbers.empty()) return false;
  value = numbers.back();
  return true;
}

std::u16string Prefix(const EntryRule& rule, const char16_t* name) {
  return std::u16string(rule.name) + u"." + name + u"=";
}

// Every value maps onto itself; a "fields" bit starts with no action (0).
DmeEntry InitialEntry(const EntryRule& rule) {
  DmeEntry entry{rule.name, rule.id, rule.merge, rule.defaultValue, rule.mode, rule.windowsValue, 0, {}};
  const bool isFields = rule.items.data() == kFieldItems;
  for (const DmeItem& item : rule.items)
    entry.mappings.push_back({item.driverValue, isFields ? 0 : item.driverValue, 0});
  return entry;
}

// Replaces the identity mappings as a whole. A row counts as mapped when its two values differ:
// {1, 8} is, {7, 7} is not.
void UseWindowsRows(const EntryRule& rule, DmeEntry& entry) {
  entry.mappings.clear();
  for (const DmeRow& row : rule.windowsRows)
    entry.mappings.push_back({row.driverValue, row.windowsValue, row.driverValue != row.windowsValue});
}

// The Windows value is the key. With identity mappings, "bin.TRAY2=2" turns TRAY3's {2, 2} into
// {3, 2}, so a request for 2 now gives 3. A Windows value not yet listed is appended.
void MapWindowsValue(DmeEntry& entry, DWORD driverValue, DWORD windowsValue) {
  const BYTE mapped = driverValue != windowsValue;
  for (DmeMapping& mapping : entry.mappings) {
    if (mapping.windowsValue != windowsValue) continue;
    mapping = {driverValue, windowsValue, mapped};
    return;
  }
  entry.mappings.push_back({driverValue, windowsValue, mapped});
}

void ReadItems(LPCWSTR lines, const EntryRule& rule, DmeEntry& entry) {
  for (const DmeItem& item : rule.items) {
    const std::vector<int> numbers = LineNumbers(lines, Prefix(rule, item.name));
    if (numbers.empty()) continue;
    entry.configured = 1;
    if (rule.itemLines == ItemLines::kEveryLineMaps) {
      // Lines are applied in file order, so for the same Windows value the later one takes over.
      for (int number : numbers) MapWindowsValue(entry, item.driverValue, static_cast<DWORD>(number));
      continue;
    }
    // The mapped flag stays 0 here. "fields.COPIES=1" stores 1 as the action for bit 0x100, which
    // ComputeDmeFields takes as "clear".
    for (DmeMapping& mapping : entry.mappings)
      if (mapping.driverValue == item.driverValue) mapping.windowsValue = static_cast<DWORD>(numbers.back());
  }
}

void ReadEntry(LPCWSTR lines, const EntryRule& rule, DmeEntry& entry) {
  for (const KeyField& key : kKeyFields) {
    if (!(rule.keys & key.key)) continue;
    int value = 0;
    if (!LastNumber(lines, Prefix(rule, key.name), value)) continue;
    entry.*key.field = static_cast<SHORT>(value);
    entry.configured = 1;
  }
  // This has to come after the keys, which supply windowsValue, and before ReadItems, since it
  // clears the mappings and would discard the item lines.
  if (entry.windowsValue == 1 && !rule.windowsRows.empty()) UseWindowsRows(rule, entry);
  ReadItems(lines, rule, entry);
}

// The merge rule of a setting's dmFields bits: "collate" 0 clears, 1 sets
// and 2 sets only for an uncollated request; the others set with 1 and
// clear with anything else.
DWORD MergeBits(size_t index, SHORT merge, DWORD bits, DWORD fields, DWORD mappedCollation) {
  if (index == DmeIndex::kCollate) {
    if (merge == 0) return fields & ~bits;
    if (merge == 1) return fields | bits;
    if (merge == 2) return mappedCollation == 0 ? fields | bits : fields & ~bits;
    return fields;
  }
  // "media" starts with merge 0, so its bit is cleared unless "media.merge=1" is given.
  return merge == 1 ? fields | bits : fields & ~bits;
}

// A field of the DEVMODE that its dmSize holds, or null.
template <typename Field>
Field* HeldField(DEVMODEW* devmode, Field DEVMODEW::*member) {
  const size_t offset = reinterpret_cast<const BYTE*>(&(devmode->*member)) - reinterpret_cast<const BYTE*>(devmode);
  // The whole field must lie within dmSize, so a shorter DEVMODE is never read or written past its
  // recorded end.
  return offset + sizeof(Field) <= devmode->dmSize ? &(devmode->*member) : nullptr;
}

template <typename Field>
void MapField(const DmeEntry& entry, DEVMODEW* devmode, Field DEVMODEW::*member) {
  if (Field* field = HeldField(devmode, member))
    *field = static_cast<Field>(LookupDmeValue(entry, static_cast<DWORD>(*field)));
}

}  // namespace

std::unique_ptr<DmeConfig> LoadDmeConfig(const std::u16string& path) {
  if (path.empty()) return nullptr;
  const GlobalText section = ReadIniSection(path.c_str(), kSection);
  if (!section) return nullptr;
  // This pointer borrows from section, which must live until the last read below.
  const LPCWSTR lines = section.get();

  auto config = std::make_unique<DmeConfig>();
  config->present = 1;
  for (size_t i = 0; i < config->entries.size(); ++i) {
    config->entries[i] = InitialEntry(kEntryRules[i]);
    ReadEntry(lines, kEntryRules[i], config->entries[i]);
  }
  int mode = 0;
  if (LastNumber(lines, kFormDbModePrefix, mode)) config->formDbMode = static_cast<BYTE>(mode & 0xFF);
  return config;
}

// A mapped entry wins over an identity one for the same Windows value. In the bin rows 11 appears
// as {4, 11} and {11, 11}, and the result is 4. With no match a nonzero default is returned,
// sign-extended to a DWORD; a default of 0 passes the value through.
DWORD LookupDmeValue(const DmeEntry& entry, DWORD windowsValue) {
  const DmeMapping* first = nullptr;
  for (const DmeMapping& mapping : entry.mappings) {
    if (mapping.windowsValue != windowsValue) continue;
    if (mapping.mapped) return mapping.driverValue;
    if (!first) first = &mapping;
  }
  if (first) return first->driverValue;
  return entry.defaultValue != 0 ? static_cast<DWORD>(static_cast<LONG>(entry.defaultValue)) : windowsValue;
}

// "fields" and "color" lie outside the accepted range and give -1, with merge left untouched.
int GetDmeEntryMerge(const DmeConfig* config, size_t index, SHORT& merge) {
  if (!config || index < DmeIndex::kCollate || index > DmeIndex::kMedia) return -1;
  merge = config->entries[index].merge;
  return 1;
}

// Pairs are driver value first, then Windows value. Identity mappings are left out, so a
// configuration without bin mappings gives an empty list and still returns 1.
int CollectDmeEntryItems(const DmeConfig* config, std::vector<std::pair<DWORD, DWORD>>& items) {
  items.clear();
  if (!config) return -1;
  for (const DmeMapping& mapping : config->entries[DmeIndex::kBin].mappings)
    if (mapping.mapped) items.emplace_back(mapping.driverValue, mapping.windowsValue);
  return 1;
}

// The fields are rewritten in place, so a second call would map values that are already mapped:
// with 2 to 3 and 3 to 2 configured, it would undo the first.
int MapDmeValues(const DmeConfig* config, DEVMODEW* devmode) {
  if (!config || !devmode) return -1;
  MapField(config->entries[DmeIndex::kCollate], devmode, &DEVMODEW::dmCollate);
  MapField(config->entries[DmeIndex::kBin], devmode, &DEVMODEW::dmDefaultSource);
  MapField(config->entries[DmeIndex::kMedia], devmode, &DEVMODEW::dmMediaType);
  return 1;
}

// The "fields" actions run first and the merge rules second, so the merge rules decide the
// collate, resolution, bin and media bits. With starting values and fields 0 the result is 0x8000
// | 0x2400 | 0x200 = 0xA600. The collation passed in is the Windows value, since it is mapped
// here.
int ComputeDmeFields(const DmeConfig* config, DWORD fields, DWORD collation, DWORD& outFields) {
  if (!config) return -1;
  for (const DmeMapping& mapping : config->entries[DmeIndex::kFields].mappings) {
    // Action 1 clears the bit and 2 sets it; any other number, including the initial 0, leaves it
    // as requested.
    if (mapping.windowsValue == 1) fields &= ~mapping.driverValue;
    if (mapping.windowsValue == 2) fields |= mapping.driverValue;
  }
  static constexpr struct {
    size_t index;
    DWORD bits;
  } kMergedBits[] = {
      {DmeIndex::kCollate, DM_COLLATE},
      {DmeIndex::kResolution, DM_PRINTQUALITY | DM_YRESOLUTION},
      {DmeIndex::kBin, DM_DEFAULTSOURCE},
      {DmeIndex::kMedia, DM_MEDIATYPE},
  };
  const DWORD mappedCollation = LookupDmeValue(config->entries[DmeIndex::kCollate], collation);
  for (const auto& merged : kMergedBits) {
    SHORT merge = 0;
    if (const int result = GetDmeEntryMerge(config, merged.index, merge); result < 0) return result;
    fields = MergeBits(merged.index, merge, merged.bits, fields, mappedCollation);
  }
  outFields = fields;
  return 1;
}

}  // namespace Qvpf
