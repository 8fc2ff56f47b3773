// The items of the paper loaded in each input tray.
#include "framework/devmode/items/ddm_tray_paper.h"

#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"
#include "framework/model/forms/form.h"

namespace Qvpf {

namespace {

// Translates between integer items, six attributes for each of twenty tray positions, and the
// option text of per-tray features in the DEVMODE. The id table links an id to its attribute and
// position in both directions, and the feeder remap swaps positions through it. Getters turn the
// current option into a number; setters find the option for a number and write it through one
// helper. User forms take their size codes from their index in the form list, so reading and
// writing must see the same order. Custom sizes are built from the tray's width and length items,
// and writing either dimension applies the size again.
struct AttributeIds {
  const char* name;
  DdmItemId firstIds;  // positions 1-15
  DdmItemId lastIds;   // positions 16-20
};
// Indexed by attribute - 1.
constexpr AttributeIds kAttributes[] = {
    {"PaperSize", 0x1801, 0x184C},  {"PaperDirection", 0x1810, 0x185B}, {"PaperType", 0x181F, 0x186A},
    {"PaperWidth", 0x182E, 0x1879}, {"PaperLength", 0x183D, 0x1888},    {"PaperColor", 0x1897, 0x18A6},
};
// The ids of an attribute lie in two separate runs, fifteen and then five, so the offset in the
// second run is the position less 16.
constexpr int kFirstBlock = 15;
constexpr int kLastBlock = 5;

// Only positions 1 to 7 and 11 have a feature: position 3 of kTrayWidth gives "PaperWidth_Tray3",
// and position 11 gives the "_Tray8" name. The rest get an empty string, which the getters read as
// 0 and the setters accept without writing. The attribute must be 1 to 6, as it indexes the table
// unchecked.
std::string TrayKeyword(LONG attribute, int position) {
  const std::string name = kAttributes[attribute - 1].name;
  if (position >= 1 && position <= 7) return name + "_Tray" + std::to_string(position);
  if (position == 11) return name + "_Tray8";
  return {};
}

// Position of a user form among the size codes: 262-266 for 1-5, 287-301
// for 6-20; -1 for any other code.
LONG FormIndexOfCode(LONG code) {
  // The result counts from zero and closes the gap between the code ranges: 266 gives 4, 287 gives
  // 5 and 301 gives 19.
  if (code >= 262 && code <= 266) return code - 262;
  if (code >= 287 && code <= 301) return code - 282;
  return -1;
}

// Inverse of FormIndexOfCode: index 4 gives 266 and index 5 gives 287. A form after the twentieth
// has no code of its own and is reported as a custom size.
LONG CodeOfFormIndex(size_t index) {
  if (index < 5) return static_cast<LONG>(262 + index);
  if (index < 20) return static_cast<LONG>(282 + index);
  return kTrayCustomSize;
}

HRESULT Change(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const std::string& keyword,
               const std::string& option) {
  return manager->ChangeOptionSimple(devmode, devmodeSize, keyword.c_str(), option.c_str());
}

// A reversed feed exchanges the numbers of "SEF" and "LEF", so the direction getter and setter
// must both ask here to stay inverse to each other.
bool IsReversedFeed(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize) {
  return DdmFeatureIs(manager, devmode, devmodeSize, "pfsst_FeedDirection", "FB");
}

// The first option of the feature whose "*DdmMap:" value equals the value.
bool OptionOfDdmValue(CDeviceModelMgr* manager, const char* feature, LONG value, std::string& option,
                      const char* skip = nullptr) {
  std::vector<std::string> options;
  if (FAILED(manager->GetOptionKeywords(feature, options, 0))) return false;
  for (const std::string& candidate : options) {
    LONG number = 0;
    if (skip && candidate == skip) continue;
    // An option without a readable number is passed over, and the output string stays untouched
    // when no candidate matches.
    if (ReadOptionNumber(manager, feature, candidate, "*DdmMap:", number) && number == value) {
      option = candidate;
      return true;
    }
  }
  return false;
}

bool HasOptionNamed(CDeviceModelMgr* manager, const char* feature, const std::string& option) {
  std::vector<std::string> options;
  if (FAILED(manager->GetOptionKeywords(feature, options, 0))) return false;
  for (const std::string& candidate : options) {
    if (candidate == option) return true;
  }
  return false;
}

// Picks the number for a size text that names nothing known. The bounds are size ids: below 0x1808
// means positions 1 to 7, below 0x1807 positions 1 to 6, and 0x180B is position 11. Position 7
// therefore reads 273 in states 1 and 2, but 0 in state 0.
LONG UndefinedSizeByPosition(DdmItemId id, int feederState) {
  if (feederState == 2 && (id < 0x1808 || id == 0x180B)) return kTrayUndefinedPaper;
  if (feederState == 1 && id < 0x1808) return kTrayUndefinedPaper;
  if (feederState == 0 && id < 0x1807) return kTrayUndefinedPaper;
  return 0;
}

// The option's own number wins; only an option without one is looked up by name among the user
// forms.
LONG SizeOfOption(CDeviceModelMgr* manager, const std::string& option) {
  LONG value = 0;
  if (ReadOptionNumber(manager, "OutputPaperSize", option, "*DdmMap:", value)) return value;
  const std::u16string name = Utf8ToWide(option);
  const std::vector<PaperFormInfo> forms = TrayUserForms(manager);
  // The index counts every form in the list, including those of another type that cannot match,
  // because FormIndexOfCode's result is used on the same full list when a size is written.
  for (size_t index = 0; index < forms.size(); ++index) {
    if (forms[index].formType == kFormTypeLocal && forms[index].formName == name) return CodeOfFormIndex(index);
  }
  return kTrayCustomSize;
}

// The tolerance is in item units and includes its limit: 2000 and 2100 are near, 2000 and 2101 are
// not.
bool IsNear(LONG a, LONG b) { return std::labs(a - b) <= 100; }

// Prefers a user form of about the wanted size over a free size text. The width and length come
// from the items at the position of the unmapped id, so they must be set before the custom size
// can be right.
HRESULT SetCustomSize(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, DdmItemId unmappedId,
                      const std::string& keyword, const std::vector<PaperFormInfo>& forms) {
  TrayPaperItem item;
  FindTrayPaperItem(unmappedId, item);
  LONG width = 0;
  LONG length = 0;
  manager->GetItemInt(devmode, devmodeSize, TrayPaperItemId(kTrayWidth, item.position), &width);
  manager->GetItemInt(devmode, devmodeSize, TrayPaperItemId(kTrayLength, item.position), &length);
  // Form dimensions are a hundred times finer than the items, so 210000 compares as 2100. Either
  // orientation matches, and the first match wins, which puts local forms before common ones.
  for (const PaperFormInfo& form : forms) {
    const LONG formWidth = form.width / 100;
    const LONG formLength = form.length / 100;
    if ((IsNear(formWidth, width) && IsNear(formLength, length)) ||
        (IsNear(formWidth, length) && IsNear(formLength, width)))
      return Change(manager, devmode, devmodeSize, keyword, WideToUtf8(form.formName));
  }
  // The text looks like "*Size:210000,297000". Multiplying as long long avoids overflow: the
  // largest LONG gives 12 digits, so two of them need 6 + 12 + 1 + 12 = 31 characters, just the
  // limit.
  constexpr size_t kMaxSizeText = 31;
  const std::string text = "*Size:" + std::to_string(static_cast<long long>(width) * 100) + "," +
                           std::to_string(static_cast<long long>(length) * 100);
  return Change(manager, devmode, devmodeSize, keyword, text.substr(0, kMaxSizeText));
}

// The option of "PaperType" (or "PaperColor") read as its "*DdmMap:" value.
HRESULT ReadMappedOption(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const std::string& keyword,
                         const char* feature, LONG unknown, LONG* value) {
  if (!value) return E_FAIL;
  if (keyword.empty()) {
    *value = 0;
    return S_OK;
  }
  std::string option;
  const HRESULT read = ReadDdmFeature(manager, devmode, devmodeSize, keyword.c_str(), option);
  // The result of the read is passed on, so an empty option gives the unknown value with S_OK,
  // while a failed read gives it with the error.
  if (FAILED(read) || option.empty()) {
    *value = unknown;
    return read;
  }
  // Text that is not among the feature's options is treated as a valid but unknown state, not as
  // an error.
  if (!HasOptionNamed(manager, feature, option)) {
    *value = unknown;
    return S_OK;
  }
  LONG mapped = 0;
  // A listed option without a number is an error, and the caller's value is left as it was.
  if (!ReadOptionNumber(manager, feature, option, "*DdmMap:", mapped)) return E_FAIL;
  *value = mapped;
  return S_OK;
}

}  // namespace

// The order is part of the size codes: the form at index 0 is 262, and the one at index 5 is 287.
// Without a form collection the list is empty.
std::vector<PaperFormInfo> TrayUserForms(CDeviceModelMgr* manager) {
  std::vector<PaperFormInfo> forms;
  CForm* collection = CForm::GetInstance(manager);
  if (!collection) return forms;
  collection->GetForms(forms, CForm::kLocalForms, false);
  collection->GetForms(forms, CForm::kCommonForms, false);
  return forms;
}

// Returns 0 for an attribute or position out of range. Width at position 3 is 0x182E + 2 = 0x1830;
// width at position 16 starts the second run at 0x1879.
DdmItemId TrayPaperItemId(LONG attribute, int position) {
  if (attribute < kTraySize || attribute > kTrayColor || position < 1 || position > kTrayPositions) return 0;
  const AttributeIds& ids = kAttributes[attribute - 1];
  return static_cast<DdmItemId>(position <= kFirstBlock ? ids.firstIds + position - 1
                                                        : ids.lastIds + position - kFirstBlock - 1);
}

// Inverse of TrayPaperItemId: 0x185C is one past the start of the direction's second run, so its
// position is 1 + 15 + 1 = 17. Success does not imply a keyword, since positions such as 8 have
// none.
bool FindTrayPaperItem(DdmItemId id, TrayPaperItem& item) {
  for (LONG attribute = kTraySize; attribute <= kTrayColor; ++attribute) {
    const AttributeIds& ids = kAttributes[attribute - 1];
    int position = 0;
    if (id >= ids.firstIds && id < ids.firstIds + kFirstBlock) position = id - ids.firstIds + 1;
    if (id >= ids.lastIds && id < ids.lastIds + kLastBlock) position = id - ids.lastIds + kFirstBlock + 1;
    if (position == 0) continue;
    item = {id, TrayKeyword(attribute, position), attribute, position};
    return true;
  }
  return false;
}

// Each swap works both ways, so applying the function twice gives the first id back. With "HCF2",
// size id 0x1807 (position 7) becomes 0x184D (position 17), and 0x184D becomes 0x1807, which
// reaches the "_Tray7" feature.
DdmItemId RemapTrayItemForHcf(DdmItemId id, const std::string& option) {
  static const struct {
    const char* option;
    // The {0, 0} pairs are fillers; they match nothing because a found item's position is at least
    // 1.
    std::pair<int, int> swaps[2];
  } kSwaps[] = {{"HCF2", {{7, 17}, {0, 0}}}, {"HCF1A3", {{7, 16}, {0, 0}}}, {"HCF2A3", {{7, 18}, {11, 19}}}};
  TrayPaperItem item;
  if (!FindTrayPaperItem(id, item)) return id;
  for (const auto& row : kSwaps) {
    if (option != row.option) continue;
    for (const auto& [first, second] : row.swaps) {
      if (item.position == first) return TrayPaperItemId(item.attribute, second);
      if (item.position == second) return TrayPaperItemId(item.attribute, first);
    }
  }
  return id;
}

HRESULT GetTrayPaperSize(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id,
                         const std::string& keyword, bool fourTray, int feederState, LONG* value) {
  if (!value) return E_FAIL;
  if (keyword.empty()) {
    *value = 0;
    return S_OK;
  }
  // These are the size ids of positions 3 and 4, then 5 and 6. Depending on fourTray, one of the
  // two pairs reads as undefined paper without its feature being consulted.
  const bool trays34 = id == 0x1803 || id == 0x1804;
  const bool trays56 = id == 0x1805 || id == 0x1806;
  if ((trays34 && fourTray) || (trays56 && !fourTray)) {
    *value = kTrayUndefinedPaper;
    return S_OK;
  }
  std::string option;
  std::vector<std::string> sizes;
  // When either read fails the result is still S_OK and *value is not written, so a caller needs
  // to give it a starting value.
  if (FAILED(ReadDdmFeature(manager, devmode, devmodeSize, keyword.c_str(), option)) ||
      FAILED(manager->GetOptionKeywords("OutputPaperSize", sizes, 0)))
    return S_OK;
  for (const std::string& size : sizes) {
    if (size == option) {
      *value = SizeOfOption(manager, option);
      return S_OK;
    }
  }
  *value = option.starts_with("*Size:") ? kTrayCustomSize : UndefinedSizeByPosition(id, feederState);
  return S_OK;
}

// Special codes are settled before the option lookup: custom sizes, user forms and undefined paper
// never reach the "*DdmMap:" search. A value of 0 changes nothing and succeeds.
HRESULT SetTrayPaperSize(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, DdmItemId unmappedId,
                         const std::string& keyword, LONG value) {
  if (keyword.empty() || value == 0) return S_OK;
  const std::vector<PaperFormInfo> forms = TrayUserForms(manager);
  if (value == kTrayCustomSize) return SetCustomSize(manager, devmode, devmodeSize, unmappedId, keyword, forms);
  const LONG formIndex = FormIndexOfCode(value);
  if (formIndex >= 0) {
    // A form code past the end of the list is accepted without a change. With six forms, 287
    // (index 5) is written and 288 is not.
    if (static_cast<size_t>(formIndex) >= forms.size()) return S_OK;
    return Change(manager, devmode, devmodeSize, keyword, WideToUtf8(forms[formIndex].formName));
  }
  if (value == kTrayUndefinedPaper) return Change(manager, devmode, devmodeSize, keyword, "*Undefined");
  std::string option;
  // "SameAsPaperSize" is passed over even if its number matches, so an item value cannot select
  // it.
  if (!OptionOfDdmValue(manager, "OutputPaperSize", value, option, "SameAsPaperSize")) return E_FAIL;
  return Change(manager, devmode, devmodeSize, keyword, option);
}

HRESULT GetTrayPaperDirection(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize,
                              const std::string& keyword, LONG* value) {
  if (!value) return E_FAIL;
  if (keyword.empty()) {
    *value = 0;
    return S_OK;
  }
  const bool reversed = IsReversedFeed(manager, devmode, devmodeSize);
  std::string option;
  const HRESULT read = ReadDdmFeature(manager, devmode, devmodeSize, keyword.c_str(), option);
  if (FAILED(read)) return read;
  *value = 0;
  // Normally "LEF" is 1 and "SEF" is 2, and a reversed feed exchanges them. Any other text keeps
  // the 0 set above.
  if (option == "SEF") *value = reversed ? 1 : 2;
  if (option == "LEF") *value = reversed ? 2 : 1;
  return S_OK;
}

HRESULT SetTrayPaperDirection(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize,
                              const std::string& keyword, LONG value) {
  if (keyword.empty()) return S_OK;
  const bool reversed = IsReversedFeed(manager, devmode, devmodeSize);
  // Values other than 1 and 2 write "*Undefined", which the getter reads back as 0.
  const char* option = "*Undefined";
  if (value == 1) option = reversed ? "SEF" : "LEF";
  if (value == 2) option = reversed ? "LEF" : "SEF";
  return Change(manager, devmode, devmodeSize, keyword, option);
}

HRESULT GetTrayPaperType(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const std::string& keyword,
                         LONG* value) {
  return ReadMappedOption(manager, devmode, devmodeSize, keyword, "PaperType", kTrayUndefinedType, value);
}

HRESULT SetTrayPaperType(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const std::string& keyword,
                         LONG value) {
  if (keyword.empty()) return S_OK;
  // The undefined type is written as a fixed text, so it needs no option carrying the number 28.
  if (value == kTrayUndefinedType) return Change(manager, devmode, devmodeSize, keyword, "*Undefined");
  std::string option;
  // The bypass feature's options are a second source for the number only; the option found is
  // still written to the tray's own keyword.
  if (!OptionOfDdmValue(manager, "PaperType", value, option) &&
      !OptionOfDdmValue(manager, "BypassPaperType", value, option))
    return E_FAIL;
  return Change(manager, devmode, devmodeSize, keyword, option);
}

HRESULT GetTrayPaperColor(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const std::string& keyword,
                          LONG* value) {
  return ReadMappedOption(manager, devmode, devmodeSize, keyword, "PaperColor", 0, value);
}

// Unlike the type, no colour value stands for undefined: 0 is searched for like any other number
// and fails if no option has it.
HRESULT SetTrayPaperColor(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const std::string& keyword,
                          LONG value) {
  if (keyword.empty()) return S_OK;
  std::string option;
  if (!OptionOfDdmValue(manager, "PaperColor", value, option)) return E_FAIL;
  return Change(manager, devmode, devmodeSize, keyword, option);
}

HRESULT GetTrayPaperDimension(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id,
                              const std::string& keyword, bool fourTray, LONG* value) {
  if (!value) return E_FAIL;
  if (keyword.empty()) {
    *value = 0;
    return S_OK;
  }
  std::string option;
  const HRESULT read = ReadDdmFeature(manager, devmode, devmodeSize, keyword.c_str(), option);
  // The feature holds hundredths of the item's unit, so "210000" reads as 2100. Text that does not
  // begin with a number reads as 0.
  if (SUCCEEDED(read)) *value = std::strtol(option.c_str(), nullptr, 10) / 100;
  // These are the width and length ids of positions 3 and 4, then 5 and 6, matching the size ids
  // tested in GetTrayPaperSize.
  const bool trays34 = id == 0x1830 || id == 0x1831 || id == 0x183F || id == 0x1840;
  const bool trays56 = id == 0x1832 || id == 0x1833 || id == 0x1841 || id == 0x1842;
  if ((trays34 && fourTray) || (trays56 && !fourTray)) *value = 0;
  return read;
}

HRESULT SetTrayPaperDimension(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, DdmItemId unmappedId,
                              const std::string& keyword, LONG value) {
  if (keyword.empty()) return S_OK;
  // The value comes from an outside client; one whose hundredths pass a
  // LONG names no size.
  if (value > std::numeric_limits<LONG>::max() / 100 || value < std::numeric_limits<LONG>::min() / 100) return E_FAIL;
  // After the range check the product fits a LONG: 21474836 becomes 2147483600, while 21474837 has
  // already been refused.
  const HRESULT result = Change(manager, devmode, devmodeSize, keyword, IntToString(value * 100));
  TrayPaperItem item;
  if (!FindTrayPaperItem(unmappedId, item)) return result;
  const DdmItemId sizeId = TrayPaperItemId(kTraySize, item.position);
  LONG size = 0;
  // Writing the same custom code again makes the size be worked out from the new dimension;
  // otherwise the tray would keep a form or size text chosen for the old one. The function still
  // returns the result of the dimension write.
  if (SUCCEEDED(manager->GetItemInt(devmode, devmodeSize, sizeId, &size)) && size == kTrayCustomSize)
    manager->SetItemInt(devmode, devmodeSize, sizeId, kTrayCustomSize);
  return result;
}

}  // namespace Qvpf
