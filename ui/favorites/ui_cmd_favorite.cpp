// The saved settings of a printer and user in the user's registry, and the
// command that reads and writes them.
#include "ui/favorites/ui_cmd_favorite.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <utility>

#include "framework/base/current_user_reg_access.h"
#include "framework/base/encodings.h"
#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/devmode/stores/favorite_registry.h"
#include "framework/model/feature_names.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {

namespace {

constexpr char kFavoriteDefaultList[] = "FavoriteDefaultList";
// "Order" and "Comment" stand on an entry's key among its setting values, so code that lists or
// clears settings checks each value name against the feature list. "DriverVersion" stands on the
// store key itself.
constexpr char16_t kOrderValue[] = u"Order";
constexpr char16_t kCommentValue[] = u"Comment";
constexpr char16_t kDriverVersionValue[] = u"DriverVersion";

// Filled once by the first command of the process; it lives as long as the
// module.
FeatureList& FavoriteFeatureList() {
  static FeatureList list;
  return list;
}

constexpr std::array<const char*, 5> kHeaderFooterFonts = {"HFFont", "HFFontSize", "HFFontBold", "HFFontItalic",
                                                           "HFFontColor"};

// The face the header and footer print in when none was chosen.
constexpr UINT kHeaderFooterDefaultFace = 20540;

bool Contains(const FeatureList& list, const std::string& keyword) {
  return std::find(list.begin(), list.end(), keyword) != list.end();
}

// A failed read comes back as an empty string; ReconcileHeaderFooter takes an empty position as
// having no position to hold.
std::u16string CurrentValueOf(CDataMgr& dataMgr, const std::string& keyword) {
  std::u16string value;
  if (dataMgr.GetCurrentOptionW(keyword, value) != S_OK) value.clear();
  return value;
}

}  // namespace

// m_sKeyPath must be set before the store is upgraded, because the upgrade reaches the entries
// through methods that use the member and not the path handed to it. With an empty path no store
// is touched, and FavoriteExists then answers false, which makes the methods that ask it first
// refuse.
CUICmd_Favorite::CUICmd_Favorite(CDataMgr* dataMgr) : CUICmd_DefaultBase(dataMgr, 1, 1) {
  m_sKeyPath = GetFavoriteKeyPath(dataMgr->GetPrinter());
  if (!m_sKeyPath.empty()) {
    if (CCurrentUserRegAccess(m_sKeyPath).KeyExists())
      UpgradeFavoriteStore(m_sKeyPath);
    else
      CreateFavoriteStore(m_sKeyPath);
  }
  if (FavoriteFeatureList().empty()) BuildFeatureList(FavoriteFeatureList());
}

// GetFeatureList hands out a reference to this same list, so existing commands see it empty too
// until the next constructor fills it.
void CUICmd_Favorite::ResetFeatureListForTesting() { FavoriteFeatureList().clear(); }

// The name is hex-encoded because a backslash in it would otherwise split the registry path into a
// further subkey. Code that looks for an entry among the store's keys has to encode the name the
// same way.
std::u16string CUICmd_Favorite::EntryKeyPath(const std::u16string& name) const {
  return m_sKeyPath + u"\\" + HexEncodeWide(name);
}

std::u16string CUICmd_Favorite::GetFavoriteKeyPath(HANDLE printer) { return Qvpf::GetFavoriteKeyPath(printer); }

// ---- the list of entries

bool CUICmd_Favorite::FavoriteExists(const std::u16string& name) {
  // An entry exists as soon as its subkey does, whatever values the key holds. The encoded names
  // are compared, so the match is exact.
  std::vector<std::u16string> keys;
  if (m_sKeyPath.empty() || !CCurrentUserRegAccess(m_sKeyPath).EnumKeys(keys)) return false;
  return std::find(keys.begin(), keys.end(), HexEncodeWide(name)) != keys.end();
}

// The number is stored as decimal text. When the value is missing, `order` keeps what the caller
// put in it.
bool CUICmd_Favorite::ReadOrder(const std::u16string& name, DWORD& order) {
  std::u16string text;
  if (!CCurrentUserRegAccess(EntryKeyPath(name)).GetString(kOrderValue, text)) return false;
  order = ParseNumber(WideToUtf8(text));
  return true;
}

bool CUICmd_Favorite::WriteOrder(const std::u16string& name, DWORD order) {
  return CCurrentUserRegAccess(EntryKeyPath(name)).SetString(kOrderValue, Utf8ToWide(std::to_string(order)));
}

// Listing may also write: after it the "Order" values are meant to run 0, 1, 2 without gaps, which
// AddFavorite and RemoveFavorite build on. Stored values 0, 2, 2 and a missing one become 0, 1, 2,
// 3; the third already fits its place and isn't rewritten.
void CUICmd_Favorite::GetFavoriteNames(FavoriteNames& names) {
  names.clear();
  std::vector<std::u16string> keys;
  if (m_sKeyPath.empty() || !CCurrentUserRegAccess(m_sKeyPath).EnumKeys(keys)) return;
  // Every entry keeps its place by its "Order"; one whose "Order" is out of
  // range, unreadable or shared goes after those before it instead of
  // costing the user the saved settings. The store is renumbered to match.
  std::vector<std::pair<DWORD, std::u16string>> placed;
  for (const std::u16string& key : keys) {
    const std::u16string name = HexDecodeWide(key);
    DWORD order = 0;
    // The largest DWORD sorts an entry without a readable "Order" behind the others.
    if (!ReadOrder(name, order)) order = std::numeric_limits<DWORD>::max();
    placed.emplace_back(order, name);
  }
  // The sort has to be stable: entries sharing an "Order" then stay in the sequence the registry
  // listed them.
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < placed.size(); ++i) {
    if (placed[i].first != i) WriteOrder(placed[i].second, static_cast<DWORD>(i));
    names.push_back(placed[i].second);
  }
}

DWORD CUICmd_Favorite::GetFavoriteCount() {
  std::vector<std::u16string> keys;
  if (m_sKeyPath.empty()) return 0;
  CCurrentUserRegAccess(m_sKeyPath).EnumKeys(keys);
  return static_cast<DWORD>(keys.size());
}

// Decided by display name alone, against the model's options; whether the entry is stored plays no
// part.
bool CUICmd_Favorite::IsDefaultFavorite(const std::u16string& name) {
  FavoriteNames defaults;
  ListDefaultFavorites(defaults);
  return std::find(defaults.begin(), defaults.end(), name) != defaults.end();
}

void CUICmd_Favorite::ListDefaultFavorites(FavoriteNames& names) {
  names.clear();
  CDataMgr& dataMgr = *GetDataMgr();
  std::vector<std::string> options;
  if (dataMgr.GetOptionKeywords(kFavoriteDefaultList, options) != S_OK) return;
  const bool customized = dataMgr.GetDeviceModelMgr()->IsCustomizedDriver();
  for (const std::string& option : options) {
    // A customized driver offers just these two. Any other option's name is then no default for
    // IsDefaultFavorite, so an entry of that name is handled as a user's own.
    if (customized && option != "Standard" && option != "Previous") continue;
    std::u16string name;
    if (dataMgr.GetOptionDisplayNameW(kFavoriteDefaultList, option, name)) names.push_back(name);
  }
}

void CUICmd_Favorite::GetPreviousName(std::u16string& name) {
  if (!GetDataMgr()->GetOptionDisplayNameW(kFavoriteDefaultList, "Previous", name)) name.clear();
}

bool CUICmd_Favorite::IsPreviousEntry(const std::u16string& name) {
  std::u16string previous;
  GetPreviousName(previous);
  // Without the check for an empty name, an entry with an empty name would match when the model
  // has no "Previous" option.
  return !previous.empty() && name == previous;
}

// Decides where an entry's values live. A user's entry and the "Previous" one keep them in the
// registry; the other predefined ones take them from the attributes of their option in the model,
// so the methods that write or clear values refuse those.
bool CUICmd_Favorite::HoldsOwnValues(const std::u16string& name) {
  return !IsDefaultFavorite(name) || IsPreviousEntry(name);
}

// A readable "Comment" marks a user's entry: GetUserFavoriteNames lists by it, and
// UpgradeFavoriteStore deletes entries that have neither a comment nor a predefined name. The
// comment's text doesn't matter here.
bool CUICmd_Favorite::HasComment(const std::u16string& name) {
  std::u16string comment;
  return CCurrentUserRegAccess(EntryKeyPath(name)).GetString(kCommentValue, comment);
}

void CUICmd_Favorite::GetUserFavoriteNames(FavoriteNames& names) {
  GetFavoriteNames(names);
  names.erase(std::remove_if(names.begin(), names.end(), [&](const std::u16string& name) { return !HasComment(name); }),
              names.end());
}

bool CUICmd_Favorite::ReorderFavorites(const FavoriteNames& names) {
  FavoriteNames stored;
  GetFavoriteNames(stored);
  if (names.size() != stored.size()) return false;
  // Both checks come before the first new "Order" is written, so a list of the wrong length or
  // with an unknown name doesn't rearrange the entries.
  if (!std::all_of(names.begin(), names.end(), [&](const std::u16string& name) { return FavoriteExists(name); }))
    return false;
  for (size_t i = 0; i < names.size(); ++i)
    if (!WriteOrder(names[i], static_cast<DWORD>(i))) return false;
  return true;
}

// Writing "Order" is what creates the key. The count is taken before that, so with entries 0 to 2
// the new one gets 3. The entry has no comment yet and isn't among the user's entries until
// SetFavoriteComment gives it one.
bool CUICmd_Favorite::AddFavorite(const std::u16string& name) {
  if (m_sKeyPath.empty() || FavoriteExists(name)) return false;
  return WriteOrder(name, GetFavoriteCount());
}

bool CUICmd_Favorite::RemoveFavorite(const std::u16string& name) {
  if (IsDefaultFavorite(name)) return false;
  FavoriteNames names;
  // Besides finding the entry, this closes gaps in the numbering, so that lowering each later
  // number by one keeps the sequence whole.
  GetFavoriteNames(names);
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return false;
  if (!CCurrentUserRegAccess(m_sKeyPath).DeleteKey(HexEncodeWide(name))) return false;
  // Removing entry 1 of 0 to 3 turns 2 into 1 and 3 into 2. The names were read before the
  // deletion, so `found` still points into a valid list. An "Order" of 0 is rejected because
  // subtracting from it would wrap around to the largest DWORD.
  for (auto next = found + 1; next != names.end(); ++next) {
    DWORD order = 0;
    if (!ReadOrder(*next, order) || order == 0 || !WriteOrder(*next, order - 1)) return false;
  }
  return true;
}

// Renaming copies every value to a key of the new name and then deletes the old key. "Order" and
// "Comment" are copied along, so the entry keeps its place and its comment. A new name already in
// use is refused, since the copy would mix two entries.
bool CUICmd_Favorite::RenameFavorite(const std::u16string& oldName, const std::u16string& newName) {
  if (!FavoriteExists(oldName) || IsDefaultFavorite(oldName) || FavoriteExists(newName)) return false;
  CCurrentUserRegAccess from(EntryKeyPath(oldName));
  CCurrentUserRegAccess to(EntryKeyPath(newName));
  CCurrentUserRegAccess store(m_sKeyPath);
  std::vector<std::u16string> valueNames;
  bool copied = from.EnumValueNames(valueNames);
  for (const std::u16string& valueName : valueNames) {
    std::u16string text;
    copied = copied && from.GetString(valueName, text) && to.SetString(valueName, text);
    if (!copied) break;
  }
  // A half-filled copy would carry the old entry's "Order" beside it.
  if (!copied || !store.DeleteKey(HexEncodeWide(oldName))) {
    store.DeleteKey(HexEncodeWide(newName));
    return false;
  }
  return true;
}

// ---- the values of one entry

bool CUICmd_Favorite::ClearFavoriteValues(const std::u16string& name) {
  if (!FavoriteExists(name) || !HoldsOwnValues(name)) return false;
  CCurrentUserRegAccess entry(EntryKeyPath(name));
  // The names are collected before anything is deleted, since deleting during a registry
  // enumeration shifts the values still to come.
  std::vector<std::u16string> valueNames;
  entry.EnumValueNames(valueNames);
  const FeatureList& features = GetFeatureList();
  for (const std::u16string& valueName : valueNames) {
    // Leaves alone what isn't a listed setting, such as the entry's place and comment.
    if (!Contains(features, WideToUtf8(valueName))) continue;
    if (!entry.DeleteValue(valueName)) return false;
  }
  return true;
}

// The keyword test is case-sensitive and matches anywhere in the word. Other keywords count as
// secret when the model gives them "*Security:" with "Encrypt".
bool CUICmd_Favorite::IsSecretFeature(const std::string& keyword) {
  if (keyword.find("Password") != std::string::npos) return true;
  std::string security;
  return GetFirstAttribute(*GetDataMgr(), keyword, "*Security:", security) && security == "Encrypt";
}

// Values equal to the default aren't stored: a missing value reads back as the default, and an
// older stored value has to go so that it doesn't win. A secret value is left out with the same
// result, true, so the caller can't tell it from a stored one.
bool CUICmd_Favorite::SetFavoriteValue(const std::u16string& name, const std::string& keyword,
                                       const std::u16string& value) {
  if (!FavoriteExists(name) || !HoldsOwnValues(name)) return false;
  CCurrentUserRegAccess entry(EntryKeyPath(name));
  const std::u16string valueName = Utf8ToWide(keyword);
  // A passcode or password stays out of the registry, where it would lie
  // in the clear.
  const bool dropped = IsSecretFeature(keyword) || (keyword != "Duplex" && IsDefaultValue(keyword, value));
  if (dropped) {
    std::u16string old;
    if (entry.GetString(valueName, old)) entry.DeleteValue(valueName);
    return true;
  }
  return entry.SetString(valueName, value);
}

// The size goes in under its own keyword and as the selected form's name, together with the form
// type current at this moment. Unlike SetFavoriteValue, this stores a size that equals the default
// too.
bool CUICmd_Favorite::SetFavoritePaperSize(const std::u16string& name, const std::string& keyword,
                                           const std::u16string& value) {
  if (!FavoriteExists(name) || !HoldsOwnValues(name)) return false;
  CCurrentUserRegAccess entry(EntryKeyPath(name));
  std::u16string formType;
  if (GetDataMgr()->GetCurrentOptionW("SelectedFormType", formType) != S_OK) formType.clear();
  entry.SetString(Utf8ToWide(keyword), value);
  entry.SetString(u"SelectedFormName", value);
  return entry.SetString(u"SelectedFormType", formType);
}

// The result tells whether the entry has a value for the keyword; `value` is filled with the
// default even when it has none. For an entry that doesn't exist, the result is false and both
// outputs stay untouched.
bool CUICmd_Favorite::GetFavoriteValue(const std::u16string& name, const std::string& keyword, std::u16string& value,
                                       bool& isDefault) {
  if (!FavoriteExists(name)) return false;
  isDefault = true;
  bool found = false;
  if (!HoldsOwnValues(name)) {
    std::string option;
    std::vector<std::string> values;
    if (FindDefaultOption(name, option) &&
        GetDataMgr()->GetOptionAttributeList(kFavoriteDefaultList, option, "*" + keyword + ":", values) == S_OK &&
        !values.empty()) {
      value = Utf8ToWide(values.front());
      isDefault = false;
      found = true;
    }
  } else if (CCurrentUserRegAccess(EntryKeyPath(name)).GetString(Utf8ToWide(keyword), value)) {
    isDefault = false;
    found = true;
  } else if (keyword == "Duplex") {
    // A missing "Duplex" counts as a found value: the default for the "Previous" entry, "None" for
    // a user's.
    value = IsPreviousEntry(name) ? GetDefaultValue(keyword) : u"None";
    isDefault = false;
    found = true;
  }
  if (isDefault) value = GetDefaultValue(keyword);
  // For "Duplex" the flag follows the value instead of where it came from. With a default of
  // "None", a user's entry without the value yields both found and default.
  if (keyword == "Duplex") isDefault = value == GetDefaultValue(keyword);
  return found;
}

bool CUICmd_Favorite::SetFavoriteComment(const std::u16string& name, const std::u16string& comment) {
  if (!FavoriteExists(name) || IsDefaultFavorite(name)) return false;
  return CCurrentUserRegAccess(EntryKeyPath(name)).SetString(kCommentValue, comment);
}

bool CUICmd_Favorite::GetFavoriteComment(const std::u16string& name, std::u16string& comment) {
  if (!FavoriteExists(name)) return false;
  // The "Previous" entry, being predefined, takes its comment from the model although its values
  // are in the registry.
  if (!IsDefaultFavorite(name)) return CCurrentUserRegAccess(EntryKeyPath(name)).GetString(kCommentValue, comment);
  std::string option;
  std::vector<std::string> values;
  if (!FindDefaultOption(name, option) ||
      GetDataMgr()->GetOptionAttributeList(kFavoriteDefaultList, option, "*Comment:", values) != S_OK || values.empty())
    return false;
  comment = Utf8ToWide(values.front());
  return true;
}

// Goes through all options, without the limit for customized drivers, and takes the first whose
// display name matches. `option` is unchanged when none does.
bool CUICmd_Favorite::FindDefaultOption(const std::u16string& name, std::string& option) {
  CDataMgr& dataMgr = *GetDataMgr();
  std::vector<std::string> options;
  if (dataMgr.GetOptionKeywords(kFavoriteDefaultList, options) != S_OK) return false;
  for (const std::string& candidate : options) {
    std::u16string display;
    if (dataMgr.GetOptionDisplayNameW(kFavoriteDefaultList, candidate, display) && display == name) {
      option = candidate;
      return true;
    }
  }
  return false;
}

const FeatureList& CUICmd_Favorite::GetFeatureList() { return FavoriteFeatureList(); }

bool CUICmd_Favorite::GetFavoriteFeatures(const std::u16string& name, FeatureList& keywords) {
  keywords.clear();
  if (!FavoriteExists(name)) return false;
  const FeatureList& features = GetFeatureList();
  if (HoldsOwnValues(name)) {
    std::vector<std::u16string> valueNames;
    CCurrentUserRegAccess(EntryKeyPath(name)).EnumValueNames(valueNames);
    for (const std::u16string& valueName : valueNames)
      if (Contains(features, WideToUtf8(valueName))) keywords.push_back(WideToUtf8(valueName));
  } else {
    std::string option;
    // The result needs no check: the entry doesn't hold its own values, so its name is one that
    // ListDefaultFavorites read from these same options.
    FindDefaultOption(name, option);
    for (const std::string& keyword : features) {
      std::vector<std::string> values;
      if (GetDataMgr()->GetOptionAttributeList(kFavoriteDefaultList, option, "*" + keyword + ":", values) == S_OK &&
          !values.empty())
        keywords.push_back(keyword);
    }
  }
  // Reported even when the entry doesn't mention it, because GetFavoriteValue gives "Duplex" a
  // meaning of its own when it is missing.
  if (!Contains(keywords, "Duplex")) keywords.push_back("Duplex");
  return true;
}

bool CUICmd_Favorite::IsDefaultValue(const std::string& keyword, const std::u16string& value) {
  return IsSameValue(keyword, value, GetDefaultValue(keyword));
}

bool CUICmd_Favorite::IsSameValue(const std::string& keyword, const std::u16string& value,
                                  const std::u16string& other) {
  if (value == other) return true;
  // Real numbers come back from the settings in a form of their own
  // ("2.200000" for "2.2").
  std::string type;
  if (!GetFirstAttribute(*GetDataMgr(), keyword, "*DataType:", type) || (type != "FLOAT" && type != "DOUBLE"))
    return false;
  const std::string text = WideToUtf8(value);
  const std::string otherText = WideToUtf8(other);
  char* end = nullptr;
  char* otherEnd = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  const double otherNumber = std::strtod(otherText.c_str(), &otherEnd);
  // Both texts must be numbers to their last character, so "2.2x" doesn't equal "2.2". The checks
  // for empty text are needed because strtod reads an empty text as 0 with nothing left over,
  // which would make it equal to "0".
  return !text.empty() && !otherText.empty() && *end == '\0' && *otherEnd == '\0' && number == otherNumber;
}

// A keyword without a default option gives an empty string, so for it only an empty value counts
// as the default.
std::u16string CUICmd_Favorite::GetDefaultValue(const std::string& keyword) {
  std::string value;
  if (!GetFirstAttribute(*GetDataMgr(), keyword, "DefaultOption", value)) return {};
  if (IsByteFeature(keyword))
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return Utf8ToWide(value);
}

// ---- header and footer

bool CUICmd_Favorite::FilterHeaderFooter(FeatureList& keywords) {
  RemoveHeaderFooterFeatures(*this, keywords);
  return true;
}

// Compares the entry's header and footer settings with the current ones and favours the current:
// their values go into `solutions`, the keywords that differ into `changed`. `changedFlag` is only
// ever raised here, so the caller must set its starting value.
void CUICmd_Favorite::ReconcileHeaderFooter(IFavoriteInterfaceForCstMsg& saved, CFinalSolutionsInfo& solutions,
                                            std::vector<std::string>& changed, bool& changedFlag) {
  CDataMgr& dataMgr = *GetDataMgr();
  if (!IsFeatureValue(dataMgr, "IsEnableChangeHF", "True")) return;
  const auto keep = [&](const std::string& feature, const std::u16string& current) {
    changedFlag = true;
    solutions.SetSolution(feature, WideToUtf8(current));
  };
  for (const feature::HeaderFooterItemNames& pair : feature::kHeaderFooterItemSettings) {
    std::u16string savedPrint;
    // An item the entry doesn't save is not compared, even if it prints now.
    if (!saved.GetSavedValue(pair.print, savedPrint)) continue;
    const std::u16string currentPosition = CurrentValueOf(dataMgr, pair.position);
    std::u16string savedPosition;
    const bool hasPosition = saved.GetSavedValue(pair.position, savedPosition);
    if (savedPrint != CurrentValueOf(dataMgr, pair.print)) {
      // The header or footer stays where it prints now; without a current
      // position there is nothing to hold on to, and no empty option goes in.
      changedFlag = true;
      if (!currentPosition.empty()) solutions.SetSolution(pair.position, WideToUtf8(currentPosition));
      changed.push_back(pair.print);
      if (hasPosition) changed.push_back(pair.position);
    } else if (hasPosition && savedPosition != currentPosition) {
      keep(pair.position, currentPosition);
      changed.push_back(pair.print);
      changed.push_back(pair.position);
    } else if (!hasPosition && currentPosition != GetDefaultValue(pair.position)) {
      keep(pair.position, currentPosition);
      changed.push_back(pair.print);
    }
  }
  for (const char* font : kHeaderFooterFonts) {
    std::u16string savedValue;
    if (!saved.GetSavedValue(font, savedValue)) continue;
    std::u16string current = CurrentValueOf(dataMgr, font);
    // No chosen face means the default face from the resources, so an entry that saved that face
    // by name isn't taken as different.
    if (current.empty() && std::string_view(font) == "HFFont")
      dataMgr.GetModelResourceString(kHeaderFooterDefaultFace, current);
    if (savedValue == current) continue;
    keep(font, current);
    changed.push_back(font);
  }
}

// ---- the store key

bool CUICmd_Favorite::CreateFavoriteStore(const std::u16string& path) {
  // Each predefined entry gets only its "Order". Its values come from the model, or, for
  // "Previous", are the defaults until some are written.
  if (!CCurrentUserRegAccess(path).SetString(kDriverVersionValue, kDriverVersion)) return false;
  FavoriteNames defaults;
  ListDefaultFavorites(defaults);
  for (size_t i = 0; i < defaults.size(); ++i)
    if (!CCurrentUserRegAccess(path + u"\\" + HexEncodeWide(defaults[i]))
             .SetString(kOrderValue, Utf8ToWide(std::to_string(i))))
      return false;
  return true;
}

// Brings a store of another driver version in line with the predefined entries of this one. From
// Standard 0, Old 1 and Draft 2, where only Draft has a comment and the defaults are Standard and
// Previous, Old is deleted and the rest become Standard 0, Draft 1, Previous 2.
bool CUICmd_Favorite::UpgradeFavoriteStore(const std::u16string& path) {
  CCurrentUserRegAccess store(path);
  std::u16string version;
  if (store.GetString(kDriverVersionValue, version) && version == kDriverVersion) return true;
  FavoriteNames names;
  GetFavoriteNames(names);
  FavoriteNames defaults;
  ListDefaultFavorites(defaults);
  FavoriteNames kept;
  for (const std::u16string& name : names) {
    if (HasComment(name) || std::find(defaults.begin(), defaults.end(), name) != defaults.end()) {
      kept.push_back(name);
      continue;
    }
    if (!store.DeleteKey(HexEncodeWide(name))) return false;
  }
  // Numbered directly: a look-up of the names now would take the gaps the
  // deleted keys left for a damaged store and drop the user's entries.
  for (size_t i = 0; i < kept.size(); ++i)
    if (!WriteOrder(kept[i], static_cast<DWORD>(i))) return false;
  DWORD next = static_cast<DWORD>(kept.size());
  for (const std::u16string& name : defaults) {
    if (std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
    if (!WriteOrder(name, next++)) return false;
  }
  // The version is written last, so an upgrade that stopped early runs again with the next
  // command.
  return store.SetString(kDriverVersionValue, kDriverVersion);
}

// The list decides which registry values count as settings when an entry is listed or cleared.
// "WarningDisplaying" is added after the filters, so none of them can take it out again, and only
// if it isn't there already.
void CUICmd_Favorite::BuildFeatureList(FeatureList& list) {
  list.clear();
  GetDataMgr()->GetFeatureKeywords(list);
  DropInvocationFeatures(list);
  DropNoDataFeatures(list);
  FilterPrinterPropertyFeatures(*this, list);
  FilterExternalFeatures(*this, list);
  DropTemporaryFeatures(list);
  if (IsFeatureValue(*GetDataMgr(), "PDLKind", "MRQ") && !Contains(list, "WarningDisplaying"))
    list.push_back("WarningDisplaying");
  list.erase(std::remove(list.begin(), list.end(), "Sealwise"), list.end());
}

// ---- the registry entry's view

bool CFavoriteFromReg::GetSavedValue(const std::string& keyword, std::u16string& value) {
  // The flag is dropped: the result alone says whether the entry has a value, and `value` may hold
  // the default when it is false.
  bool isDefault = true;
  return m_store.GetFavoriteValue(m_name, keyword, value, isDefault);
}

// Once removed, the setting reads as its default again, or as "None" for "Duplex" in a user's
// entry. A value that isn't there is no error.
void CFavoriteFromReg::RemoveSavedValue(const std::string& keyword) {
  CCurrentUserRegAccess entry(m_store.EntryKeyPath(m_name));
  std::u16string old;
  if (entry.GetString(Utf8ToWide(keyword), old)) entry.DeleteValue(Utf8ToWide(keyword));
}

}  // namespace Qvpf
