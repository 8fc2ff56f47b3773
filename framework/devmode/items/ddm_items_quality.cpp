// Items of image quality and colour, of page marks and their texts, and the
// requisite items every set answers when the description does not map them.
#include "framework/devmode/items/ddm_items_quality.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/option_rules.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

// Ids used by more than one method, or read and written through the item interface instead of
// directly as features. 297 and 1855 are only forwarded to here, and 1314 is only read, so the
// classes below depend on those items being answered elsewhere in the set.
constexpr DdmItemId kTonerSaveOn = 1320;
constexpr DdmItemId kTonerSaveLevel = 29199;
constexpr DdmItemId kStampName = 297;
constexpr DdmItemId kStampNameAlias = 298;
constexpr DdmItemId kStampColor = 1855;
constexpr DdmItemId kAdjustByObject = 1314;

// An item of listed options on a feature that "PDLKind" picks.
struct PdlPickedItem {
  DdmItemId id;
  const char* feature;    // any kind but "PS"
  const char* psFeature;  // "PS"
  // Points at a static array; only the pointer and its length are held here.
  const char* const* options;
  size_t count;
};
// Positions are the item values: "5000K" is 0, "6500K" 1, "9300K" 2.
constexpr const char* kTemperatures[] = {"5000K", "6500K", "9300K"};
constexpr const char* kGammas[] = {"Lightest", "Light", "Standard", "Dark", "Darkest"};
constexpr PdlPickedItem kTemperatureItem = {287, "ProColorTemperature", "RGBColorTemperature", kTemperatures,
                                            std::size(kTemperatures)};
constexpr PdlPickedItem kGammaItem = {288, "ProGammaCorrection", "RGBGammaCorrection", kGammas, std::size(kGammas)};

// Resolves the feature name for the current "PDLKind". It is looked up on each get and set because
// the kind can differ from one DEVMODE to the next. On failure the output pointer is left as it
// was.
HRESULT PickedFeature(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const PdlPickedItem& item,
                      const char*& feature) {
  std::string kind;
  // The parameter called feature does not hide the namespace here: a name in front of :: is looked
  // up among namespaces and types only.
  if (FAILED(ReadDdmFeature(manager, devmode, devmodeSize, feature::kPdlKind, kind))) return E_FAIL;
  feature = kind == "PS" ? item.psFeature : item.feature;
  return S_OK;
}

// Reads the picked feature and turns its option text into a list position. With kind "PS" and
// "RGBColorTemperature" at "6500K", item 287 answers 1.
HRESULT GetPicked(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const PdlPickedItem& item,
                  LONG* value) {
  const char* feature = nullptr;
  // The null check comes first because the value is written directly through the pointer at the
  // end.
  if (!value || FAILED(PickedFeature(manager, devmode, devmodeSize, item, feature))) return E_FAIL;
  std::string option;
  // The result is not checked; whatever text is left in the option has to match a listed entry, or
  // the call ends in E_FAIL.
  ReadDdmFeature(manager, devmode, devmodeSize, feature, option);
  const auto found =
      std::find_if(item.options, item.options + item.count, [&](const char* listed) { return option == listed; });
  // An option outside the list has no position, so the call fails and the caller's value stays
  // unchanged.
  if (found == item.options + item.count) return E_FAIL;
  *value = static_cast<LONG>(found - item.options);
  return S_OK;
}

// Reverse of GetPicked: the value indexes the option list, and the option goes to the feature the
// current kind selects. Gamma value 3 writes "Dark".
HRESULT SetPicked(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const PdlPickedItem& item,
                  LONG value) {
  const char* feature = nullptr;
  if (FAILED(PickedFeature(manager, devmode, devmodeSize, item, feature))) return E_FAIL;
  // The negative test must precede the cast, since a negative LONG would become a huge size_t.
  // Together the two tests keep the index inside the option array.
  if (value < 0 || static_cast<size_t>(value) >= item.count) return E_FAIL;
  return manager->ChangeOptionSimple(devmode, devmodeSize, feature, item.options[value]);
}

// Offers every list position, 0 to count - 1, whatever the current kind, because both features of
// an item share one list.
bool ListPicked(const PdlPickedItem& item, DdmValueList& values) {
  for (size_t value = 0; value < item.count; ++value) values.push_back(static_cast<LONG>(value));
  return true;
}

// One density item: its feature holds a level as text, while the item value holds that level as a
// single bit moved up by the shift.
struct DensityItem {
  DdmItemId id;
  const char* feature;
  // 0 for low, 8 for middle and 16 for high density, so the three items of one colour occupy
  // separate bytes and their values could be combined without overlap.
  int shift;
};
constexpr DensityItem kDensities[] = {
    {392, "LowDensity_Cyan", 0},    {393, "MiddleDensity_Cyan", 8},    {394, "HighDensity_Cyan", 16},
    {395, "LowDensity_Magenta", 0}, {396, "MiddleDensity_Magenta", 8}, {397, "HighDensity_Magenta", 16},
    {398, "LowDensity_Yellow", 0},  {399, "MiddleDensity_Yellow", 8},  {400, "HighDensity_Yellow", 16},
    {401, "LowDensity_Black", 0},   {402, "MiddleDensity_Black", 8},   {403, "HighDensity_Black", 16},
};
// Levels -3 to 3 as bits 0 to 6.
constexpr int kLowestLevel = -3;
constexpr int kLevels = 7;

// Returns a pointer into the static table, or null for an id that is no density item; callers must
// test it before use.
const DensityItem* FindDensity(DdmItemId id) {
  const auto found = std::find_if(std::begin(kDensities), std::end(kDensities),
                                  [&](const DensityItem& item) { return item.id == id; });
  return found == std::end(kDensities) ? nullptr : found;
}

// A fixed answer for one feature: the id is served only while the feature has no map of its own,
// and the value is both the answer and the sole listed choice.
struct RequisiteRow {
  const char* feature;
  DdmItemId id;
  LONG value;
};
constexpr RequisiteRow kRequisites[] = {{"ImageQuality", 271, 1}, {"PrintAsGray", 1318, 0}, {"OutputColor", 270, 1},
                                        {"PaperSize", 8, 9},      {"Margins", 383, 0},      {"BarcodeMode", 1355, 0}};

// Looks a row up by id alone; it does not check whether the id is currently served. Null means the
// id is not in the table.
const RequisiteRow* FindRequisite(DdmItemId id) {
  const auto found = std::find_if(std::begin(kRequisites), std::end(kRequisites),
                                  [&](const RequisiteRow& row) { return row.id == id; });
  return found == std::end(kRequisites) ? nullptr : found;
}

}  // namespace

// ---------------------------------------------------------------------------
// Toner saving

CDdmAdpt_TonerSave::CDdmAdpt_TonerSave(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}

void CDdmAdpt_TonerSave::AddServedIds(DdmIdList& ids) {
  ids.push_back(kTonerSaveOn);
  ids.push_back(kTonerSaveLevel);
}

// Both items are views of the one "TonerSave" option: 1320 tells whether it is anything but "Off",
// 29199 grades it. "Lightest" gives 1 and 3, "Off" gives 0 and 0.
HRESULT CDdmAdpt_TonerSave::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) {
  // "On" carries no grade of its own and reads as level 2, the same as "Lighter".
  static const struct {
    const char* option;
    LONG level;
  } kLevelsOf[] = {{"Light", 1}, {"Lighter", 2}, {"Lightest", 3}, {"On", 2}};
  std::string option;
  if (FAILED(ReadFeature(devmode, devmodeSize, "TonerSave", option))) return E_FAIL;
  if (id == kTonerSaveOn) return Answer(value, option == "Off" ? 0 : 1);
  if (id != kTonerSaveLevel) return E_FAIL;
  for (const auto& row : kLevelsOf) {
    if (option == row.option) return Answer(value, row.level);
  }
  // "Off" and options without a row have level 0. An unlisted option therefore still reads as on
  // through 1320.
  return Answer(value, 0);
}

// Chooses the option from the item, the value and "pfsst_TonerSave", which tells whether the model
// takes plain "On" ("Off" there) or graded levels ("On" there). When no option is chosen, nothing
// is written and the result is S_OK.
HRESULT CDdmAdpt_TonerSave::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  static const char* const kLevelOptions[] = {"Off", "Light", "Lighter", "Lightest"};
  if (id != kTonerSaveOn && id != kTonerSaveLevel) return E_FAIL;
  std::string form;
  PlainRead("pfsst_TonerSave", form);
  LONG on = 0;
  // The current state is needed so that switching on a graded model that is already on does not
  // overwrite its level.
  ReadItem(devmode, devmodeSize, kTonerSaveOn, on);
  const char* option = nullptr;
  // Any nonzero value means on. A graded model goes from "Off" to "Lighter", but one already at
  // "Lightest" stays there.
  if (id == kTonerSaveOn) {
    if (value == 0)
      option = "Off";
    else if (form == "Off")
      option = "On";
    else if (on == 0)
      option = "Lighter";
  } else if (form == "On") {
    // Values outside 1 to 3 fall back to index 0, "Off", which also keeps the array index in
    // range. On models that are not graded, a level write changes nothing.
    option = kLevelOptions[value >= 1 && value <= 3 ? value : 0];
  }
  return option ? SetIgnoringResult(devmode, devmodeSize, "TonerSave", option) : S_OK;
}

bool CDdmAdpt_TonerSave::GetValueList(DdmItemId id, DdmValueList& values) {
  // Last value by item: 0 to 1 for the switch, 0 to 3 for the level. With -1 the loop does not
  // run, so another id gets an empty list.
  const LONG last = id == kTonerSaveOn ? 1 : (id == kTonerSaveLevel ? 3 : -1);
  for (LONG value = 0; value <= last; ++value) values.push_back(value);
  return true;
}

// ---------------------------------------------------------------------------
// Colour temperature and gamma

CDdmAdpt_ColorTemperature::CDdmAdpt_ColorTemperature(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_ColorTemperature::AddServedIds(DdmIdList& ids) { ids.push_back(kTemperatureItem.id); }
HRESULT CDdmAdpt_ColorTemperature::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  return GetPicked(Manager(), devmode, devmodeSize, kTemperatureItem, value);
}
HRESULT CDdmAdpt_ColorTemperature::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  return SetPicked(Manager(), devmode, devmodeSize, kTemperatureItem, value);
}
bool CDdmAdpt_ColorTemperature::GetValueList(DdmItemId, DdmValueList& values) {
  return ListPicked(kTemperatureItem, values);
}

CDdmAdpt_GammaCorrection::CDdmAdpt_GammaCorrection(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_GammaCorrection::AddServedIds(DdmIdList& ids) { ids.push_back(kGammaItem.id); }
HRESULT CDdmAdpt_GammaCorrection::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  return GetPicked(Manager(), devmode, devmodeSize, kGammaItem, value);
}
HRESULT CDdmAdpt_GammaCorrection::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  return SetPicked(Manager(), devmode, devmodeSize, kGammaItem, value);
}
bool CDdmAdpt_GammaCorrection::GetValueList(DdmItemId, DdmValueList& values) { return ListPicked(kGammaItem, values); }

// ---------------------------------------------------------------------------
// Negative image and colour-adjustment mode

CDdmAdpt_NegativeImage::CDdmAdpt_NegativeImage(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}

// The item exists only on models whose "pfsst_ImagerType" is "Mono"; elsewhere the id is not
// announced at all.
void CDdmAdpt_NegativeImage::AddServedIds(DdmIdList& ids) {
  if (PlainIs("pfsst_ImagerType", "Mono")) ids.push_back(29215);
}

HRESULT CDdmAdpt_NegativeImage::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string option;
  if (FAILED(ReadFeature(devmode, devmodeSize, "NegativeImage", option))) return E_FAIL;
  return Answer(value, option == "True" ? 1 : 0);
}

// Only 1 turns the negative image on; every other value writes "False".
HRESULT CDdmAdpt_NegativeImage::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  return SetFeature(devmode, devmodeSize, "NegativeImage", value == 1 ? "True" : "False");
}

bool CDdmAdpt_NegativeImage::GetValueList(DdmItemId, DdmValueList& values) {
  values.push_back(1);
  values.push_back(0);
  return true;
}

CDdmAdpt_ICMMode::CDdmAdpt_ICMMode(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_ICMMode::AddServedIds(DdmIdList& ids) { ids.push_back(293); }

namespace {
// Modes that exist only under "Expert". Value 2 has no row because it stands for "GraphicsMode" at
// "General", which get and set handle apart from this table.
constexpr struct {
  LONG value;
  const char* option;
} kAdjustmentModes[] = {{1, "CMSAdjustment"}, {3, "ICMAdjustment"}, {4, "ComplementaryColorConversion"}};
}  // namespace

// Folds two features into one number: "GraphicsMode" decides first, and "ImageAdjustmentMode"
// counts only under "Expert". "Expert" with "ICMAdjustment" gives 3.
HRESULT CDdmAdpt_ICMMode::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string mode;
  if (FAILED(ReadFeature(devmode, devmodeSize, "GraphicsMode", mode))) return E_FAIL;
  if (mode == "General") return Answer(value, 2);
  // Another graphics mode, or an adjustment without a row, returns S_OK without writing the value,
  // so callers should initialise it beforehand.
  if (mode != "Expert") return S_OK;
  std::string adjustment;
  if (FAILED(ReadFeature(devmode, devmodeSize, "ImageAdjustmentMode", adjustment))) return E_FAIL;
  for (const auto& row : kAdjustmentModes) {
    if (adjustment == row.option) return Answer(value, row.value);
  }
  return S_OK;
}

HRESULT CDdmAdpt_ICMMode::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  for (const auto& row : kAdjustmentModes) {
    if (value != row.value) continue;
    // Both features are written, since the getter looks at the adjustment only under "Expert". The
    // result of this first write is dropped; the caller sees that of the second.
    SetFeature(devmode, devmodeSize, "GraphicsMode", "Expert");
    return SetFeature(devmode, devmodeSize, "ImageAdjustmentMode", row.option);
  }
  // Value 2 and any value without a row end here. "ImageAdjustmentMode" keeps its previous option,
  // which the getter ignores under "General".
  return SetFeature(devmode, devmodeSize, "GraphicsMode", "General");
}

bool CDdmAdpt_ICMMode::GetValueList(DdmItemId id, DdmValueList& values) {
  if (id == 293) values.insert(values.end(), {1, 2, 3, 4});
  return true;
}

// ---------------------------------------------------------------------------
// Density levels

CDdmAdpt_FixedQuality::CDdmAdpt_FixedQuality(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 4) {}

void CDdmAdpt_FixedQuality::AddServedIds(DdmIdList& ids) {
  for (const DensityItem& item : kDensities) ids.push_back(item.id);
}

// Converts the level text to a one-hot bit in the item's byte. "MiddleDensity_Cyan" at 1 gives 1
// << (1 + 3) = 16, moved up by 8 to 4096.
HRESULT CDdmAdpt_FixedQuality::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) {
  const DensityItem* item = FindDensity(id);
  std::string text;
  if (!item || FAILED(ReadFeature(devmode, devmodeSize, item->feature, text))) return E_FAIL;
  const auto level = static_cast<LONG>(ParseNumber(text));
  // A level outside -3 to 3 reads as bit 3, value 8, which is level 0. The range test also keeps
  // the shift count from going negative or too large.
  const LONG bit = level >= kLowestLevel && level < kLowestLevel + kLevels ? 1L << (level - kLowestLevel) : 8;
  return Answer(value, bit << item->shift);
}

// Undoes the getter's shift and looks for the single matching bit: 4096 >> 8 is 16, index 4, level
// 1.
HRESULT CDdmAdpt_FixedQuality::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  const DensityItem* item = FindDensity(id);
  if (!item) return E_FAIL;
  const LONG bit = value >> item->shift;
  // Level 0 stands when no single level bit matches, for example for 0 or for two bits set
  // together such as 24. Bits below the item's shift are lost in the shift and do not matter.
  LONG level = 0;
  for (int index = 0; index < kLevels; ++index) {
    if (bit == (1L << index)) level = index + kLowestLevel;
  }
  return SetFeature(devmode, devmodeSize, item->feature, IntToString(level));
}

bool CDdmAdpt_FixedQuality::GetValueList(DdmItemId id, DdmValueList& values) {
  const DensityItem* item = FindDensity(id);
  if (!item) return true;
  // The listed values carry the shift as well, so they can be passed to SetValue unchanged; for a
  // high density item they run from 65536 to 4194304.
  for (int index = 0; index < kLevels; ++index) values.push_back((1L << index) << item->shift);
  return true;
}

// ---------------------------------------------------------------------------
// Per-object adjustment and gradation

CDdmAdpt_AdjustObject::CDdmAdpt_AdjustObject(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_AdjustObject::AddServedIds(DdmIdList& ids) { ids.push_back(273); }

// Computes a bit mask from other items instead of reading a feature: a group contributes its bits
// when at least one of its three items is nonzero.
HRESULT CDdmAdpt_AdjustObject::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  struct Group {
    DdmItemId items[3];
    LONG bits;
  };
  // Each group collects the three items of one object kind under its own bit. With 276 and 281
  // nonzero and the rest 0, the result is 2 | 4 = 6.
  static const Group kByObject[] = {{{275, 279, 283}, 1}, {{276, 280, 284}, 2}, {{277, 281, 285}, 4}};
  // Without per-object adjustment a single group stands for all objects, so the result is either 0
  // or 7.
  static const Group kAllObjects[] = {{{274, 278, 282}, 7}};
  LONG byObject = 0;
  if (!value || FAILED(ReadItem(devmode, devmodeSize, kAdjustByObject, byObject))) return E_FAIL;
  LONG result = 0;
  // Only the value 1 of item 1314 selects the per-object groups. Begin and end must be chosen by
  // the same test, since they point into different arrays.
  const auto groups = byObject == 1 ? std::begin(kByObject) : std::begin(kAllObjects);
  const auto end = byObject == 1 ? std::end(kByObject) : std::end(kAllObjects);
  for (auto group = groups; group != end; ++group) {
    for (const DdmItemId item : group->items) {
      LONG adjustment = 0;
      // One unreadable item fails the whole call; the caller's value is written only after all
      // groups have been gone through.
      if (FAILED(ReadItem(devmode, devmodeSize, item, adjustment))) return E_FAIL;
      if (adjustment == 0) continue;
      result |= group->bits;
      // One nonzero adjustment settles the group, so its remaining items are not read.
      break;
    }
  }
  *value = result;
  return S_OK;
}

// Accepts and ignores the value, as the mask is derived from the adjustment items and has no
// storage of its own.
HRESULT CDdmAdpt_AdjustObject::SetValue(DEVMODEW*, DWORD, DdmItemId, LONG) { return S_OK; }

bool CDdmAdpt_AdjustObject::GetValueList(DdmItemId, DdmValueList& values) {
  values.insert(values.end(), {0, 1, 2});
  return true;
}

CDdmAdpt_GradationEnhance::CDdmAdpt_GradationEnhance(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_GradationEnhance::AddServedIds(DdmIdList& ids) { ids.push_back(1366); }

// The meaning of 0 and 1 is swapped for model families that IsListedModeCode accepts: there "On"
// reads as 0, elsewhere as 1.
HRESULT CDdmAdpt_GradationEnhance::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string option;
  if (FAILED(ReadFeature(devmode, devmodeSize, "GradationCorrection", option))) return E_FAIL;
  const bool inverted = IsListedModeCode(ModelFamily(devmode, devmodeSize));
  return Answer(value, (option == "On") != inverted ? 1 : 0);
}

HRESULT CDdmAdpt_GradationEnhance::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  // Must use the same family test as the getter, or a value read and written back would flip the
  // correction. Any value other than the family's on value writes "Off".
  const LONG onValue = IsListedModeCode(ModelFamily(devmode, devmodeSize)) ? 0 : 1;
  return SetFeature(devmode, devmodeSize, "GradationCorrection", value == onValue ? "On" : "Off");
}

bool CDdmAdpt_GradationEnhance::GetValueList(DdmItemId, DdmValueList& values) {
  values.insert(values.end(), {0, 1});
  return true;
}

// ---------------------------------------------------------------------------
// Page marks

CDdmAdpt_StampNameList::CDdmAdpt_StampNameList(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmText, 64) {}
void CDdmAdpt_StampNameList::AddServedIds(DdmIdList& ids) { ids.push_back(kStampNameAlias); }

// Item 298 is an alias that reads the text of item 297. The text is copied into the caller's
// string, and it is emptied when the read fails or yields no name, while the original result is
// still returned.
HRESULT CDdmAdpt_StampNameList::GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, std::u16string& text) {
  LPCWSTR name = nullptr;
  const HRESULT result = Manager()->GetItemTextRef(devmode, devmodeSize, kStampName, &name);
  text = SUCCEEDED(result) && name ? std::u16string(name) : std::u16string();
  return result;
}

HRESULT CDdmAdpt_StampNameList::SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, const std::u16string& text) {
  // The item interface takes narrow text with its length in bytes, so the size comes from the
  // converted string: one wide character can need several bytes. The local string must outlive the
  // call.
  const std::string narrow = WideToAnsi(text);
  return Manager()->SetItemText(devmode, devmodeSize, kStampName, narrow.c_str(), static_cast<DWORD>(narrow.size()));
}

CDdmAdpt_StampColor::CDdmAdpt_StampColor(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 0) {}
void CDdmAdpt_StampColor::AddServedIds(DdmIdList& ids) { ids.push_back(301); }

// Item 301 is a second id for the colour held by item 1855; reads and writes both go through that
// item, so the two cannot drift apart.
HRESULT CDdmAdpt_StampColor::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  return Manager()->GetItemInt(devmode, devmodeSize, kStampColor, value);
}

HRESULT CDdmAdpt_StampColor::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  return SetItem(devmode, devmodeSize, kStampColor, value);
}

CDdmAdpt_StampScale::CDdmAdpt_StampScale(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 2) {}
void CDdmAdpt_StampScale::AddServedIds(DdmIdList& ids) { ids.push_back(1856); }

// The item counts in tenths of the feature's unit: a "wmScale" of "5" reads as 50.
HRESULT CDdmAdpt_StampScale::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string text;
  if (FAILED(ReadFeature(devmode, devmodeSize, "wmScale", text))) return E_FAIL;
  return Answer(value, static_cast<LONG>(ParseNumber(text)) * 10);
}

HRESULT CDdmAdpt_StampScale::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  // Integer division drops the remainder, so 57 stores "5" and reads back as 50.
  return SetFeature(devmode, devmodeSize, "wmScale", IntToString(value / 10));
}

CDdmAdpt_HeaderLFHeight::CDdmAdpt_HeaderLFHeight(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 0) {}
void CDdmAdpt_HeaderLFHeight::AddServedIds(DdmIdList& ids) { ids.push_back(359); }

HRESULT CDdmAdpt_HeaderLFHeight::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string text;
  if (FAILED(ReadFeature(devmode, devmodeSize, "HFFontSize", text))) return E_FAIL;
  // Text that does not start with a number gives 0, and anything after the leading digits is
  // ignored.
  return Answer(value, std::strtol(text.c_str(), nullptr, 10));
}

HRESULT CDdmAdpt_HeaderLFHeight::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  return SetFeature(devmode, devmodeSize, "HFFontSize", IntToString(value));
}

CDdmAdpt_DefaultFontSize::CDdmAdpt_DefaultFontSize(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 0) {}
void CDdmAdpt_DefaultFontSize::AddServedIds(DdmIdList& ids) { ids.push_back(385); }

// Tenths of the stored size, so "10.5" reads as 105; decimals beyond the first are cut off by the
// cast.
HRESULT CDdmAdpt_DefaultFontSize::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string text;
  // Unlike the getters above, a failed read is reported as S_OK with the value left unwritten, so
  // the caller keeps whatever it had put there.
  if (FAILED(ReadFeature(devmode, devmodeSize, "FontSetupNotAppFontSize", text))) return S_OK;
  return Answer(value, static_cast<LONG>(std::strtod(text.c_str(), nullptr) * 10));
}

HRESULT CDdmAdpt_DefaultFontSize::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  char text[32];
  // One decimal is enough to hold tenths: 105 becomes "10.5" and 100 becomes "10.0". The buffer
  // has room for the longest text a LONG divided by ten can give.
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(static_cast<float>(value / 10.0)));
  return SetFeature(devmode, devmodeSize, "FontSetupNotAppFontSize", text);
}

// ---------------------------------------------------------------------------
// Requisite items

CDdmAdpt_RequisiteFeatures::CDdmAdpt_RequisiteFeatures(CDeviceModelMgr* manager)
    : CDdmAdapter(manager, kDdmPickOne, 2) {}

// Serves a row's id only when its feature has no "*DdmMap:" attribute, so a mapping in the model
// description takes precedence over the fixed answer here.
void CDdmAdpt_RequisiteFeatures::AddServedIds(DdmIdList& ids) {
  for (const RequisiteRow& row : kRequisites) {
    std::vector<std::string> maps;
    Manager()->GetFeatureAttributeList(row.feature, "*DdmMap:", maps);
    if (maps.empty()) ids.push_back(row.id);
  }
}

// The answer depends on the id alone and not on the DEVMODE. An id without a row returns S_OK and
// leaves the value unwritten.
HRESULT CDdmAdpt_RequisiteFeatures::GetValue(DEVMODEW*, DWORD, DdmItemId id, LONG* value) {
  const RequisiteRow* row = FindRequisite(id);
  return row ? Answer(value, row->value) : S_OK;
}

// The answers are constants, so a write is accepted without effect; the next read gives the table
// value again.
HRESULT CDdmAdpt_RequisiteFeatures::SetValue(DEVMODEW*, DWORD, DdmItemId, LONG) { return S_OK; }

bool CDdmAdpt_RequisiteFeatures::GetValueList(DdmItemId id, DdmValueList& values) {
  if (const RequisiteRow* row = FindRequisite(id)) values.push_back(row->value);
  return true;
}

// Builds the id list afresh to learn whether there is anything to serve; false means the
// description maps every feature in the table.
bool CDdmAdpt_RequisiteFeatures::HasServedIds() {
  DdmIdList ids;
  AddServedIds(ids);
  return !ids.empty();
}

}  // namespace Qvpf
