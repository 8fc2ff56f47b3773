#include "ui/favorites/favorite_tree_view.h"

#include <win/commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "framework/base/number_text.h"
#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "ui/favorites/edit_setting_controls.h"
#include "ui/favorites/favorite_data_cache.h"
#include "ui/host/data_mgr.h"
#include "ui/minigdi/mini_gdi.h"

namespace Qvpf {

// Lengths by the unit they are stored in: tenths of a millimetre (scale
// 100 to thousandths) or hundredths (scale 10), and the decimals shown.
struct FavoriteLengthGroup {
  std::vector<std::string_view> keywords;
  uint32_t scale;
  int millimetreDecimals;
  int inchDecimals;
};

namespace {

// How deep dialogs opened from dialogs are followed.
constexpr int kFavoriteTreeDepth = 3;

bool ContainsKeyword(const std::vector<std::string>& list, const std::string& keyword) {
  return std::find(list.begin(), list.end(), keyword) != list.end();
}

const std::vector<FavoriteLengthGroup>& FavoriteLengthGroups() {
  static const std::vector<FavoriteLengthGroup> groups = {
      {{"LeftRightShift", "UpDownShift", "Margins_Left", "Margins_Right", "Margins_Top", "Margins_Bottom", "TrimWidth",
        "TabMarginShiftValue"},
       100,
       1,
       2},
      {{"MarginShiftSide1", "MarginShiftSide2", "wmHorizontal", "wmVertical", "CenterMarginWidth", "CreepMarginSize"},
       100,
       0,
       1},
      {{"NormalPaperCreepSize", "ThickPaperCreepSize", "CreepSize"}, 10, 2, 3}};
  return groups;
}

// "MarginsEntry<n>_<what>": one of the six margins entries.
bool IsMarginsEntryKeyword(const std::string& keyword) {
  return keyword.size() > 14 && keyword.starts_with("MarginsEntry") && keyword[12] >= '1' && keyword[12] <= '6' &&
         keyword[13] == '_';
}

const FavoriteLengthGroup* LengthGroupOf(const std::string& keyword) {
  const bool entrySide = IsMarginsEntryKeyword(keyword) && !keyword.ends_with("_PaperSize");
  for (const FavoriteLengthGroup& group : FavoriteLengthGroups())
    if (entrySide || std::find(group.keywords.begin(), group.keywords.end(), keyword) != group.keywords.end())
      return &group;
  return nullptr;
}

}  // namespace

std::u16string CFavNodeCreator::PageTitle(const std::string& page) {
  std::u16string module;
  UINT id = 0;
  std::u16string title;
  try {
    if (m_dataMgr.GetResource(page, "Name", module, id)) m_dataMgr.LoadResourceString(module, id, title);
  } catch (const std::invalid_argument&) {
    title.clear();
  }
  return title.empty() ? Utf8ToWide(page) : StripAccessKeys(title);
}

std::u16string CFavNodeCreator::LengthText(const std::string& keyword, const FavoriteLengthGroup& group,
                                           const std::u16string& value) {
  const long number = std::strtol(WideToUtf8(value).c_str(), nullptr, 10);
  UnitLength length;
  length.millimetres = static_cast<uint32_t>(std::labs(number)) * group.scale;
  length.inches = static_cast<uint32_t>(uint64_t{length.millimetres} * 1000000 / 254000);
  std::string units;
  if (keyword == "TabMarginShiftValue" || m_dataMgr.GetCurrentOptionA("Units", units) != S_OK) units = "Millimeter";
  const bool inches = units == "Inches";
  if (!inches && units != "Millimeter") return {};
  char text[64] = {};
  if (!FormatUnitValue(length, text, inches ? group.inchDecimals : group.millimetreDecimals, inches ? 2 : 1)) return {};
  return (number < 0 ? u"-" : u"") + Utf8ToWide(text);
}

std::u16string CFavNodeCreator::ValueText(const std::string& keyword, const std::u16string& value) {
  if (m_cache.GetStore().IsSecretFeature(keyword)) return std::u16string(value.size(), u'*');
  const unsigned number = ParseNumber(WideToUtf8(value));
  // Hours in bits 8-15, minutes in bits 0-7.
  if (keyword == "DelayedPrintTime")
    return Utf8ToWide(std::to_string((number >> 8) & 0xFF) + ":" + std::to_string(number & 0xFF));
  if (keyword == "ScaleHorizontal" || keyword == "ScaleVertical") {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%u.%02u", number / 100, number % 100);
    return Utf8ToWide(text);
  }
  if (const FavoriteLengthGroup* group = LengthGroupOf(keyword)) return LengthText(keyword, *group, value);
  std::u16string shown;
  if (!m_dataMgr.GetOptionDisplayNameW(keyword, WideToUtf8(value), shown) || shown.empty()) shown = value;
  return shown;
}

bool CFavNodeCreator::IsShownSetting(const std::string& keyword) {
  if (!IsMarginsEntryKeyword(keyword)) return true;
  // Margins entries count only while the entry specifies margins.
  std::u16string value;
  bool isDefault = true;
  if (!m_cache.GetValue("SpecifyMargins", value, isDefault) || value == u"Off") return false;
  if (!keyword.ends_with("_PaperSize")) return true;
  if (m_cache.GetValue("SpecifyMarginsPaperSize", value, isDefault) && value == u"Off") return false;
  return m_cache.GetValue(keyword, value, isDefault) && value != u"NotDefined";
}

std::u16string CFavNodeCreator::SettingText(const std::string& keyword, const std::u16string& value) {
  std::u16string label;
  if (!m_dataMgr.GetFeatureDisplayNameW(keyword, label)) label = Utf8ToWide(keyword);
  const std::u16string shown = ValueText(keyword, value);
  return StripAccessKeys(label) + u" : " + StripAccessKeys(shown);
}

void CFavNodeCreator::AddSettings(const std::string& name, FavoriteTreeNode& page, std::vector<std::string>& shown,
                                  int depth) {
  LayoutNames entries;
  try {
    if (!m_dataMgr.EnumLayout(name, entries, true)) return;
  } catch (const std::invalid_argument&) {
    return;
  }
  const FeatureList& saved = m_cache.GetStore().GetFeatureList();
  for (const std::string& entry : entries) {
    std::string keyword;
    if (!m_dataMgr.GetFeature(entry, keyword) || keyword.empty()) continue;
    std::vector<std::string> action;
    if (m_dataMgr.GetFeatureAttributeList(keyword, "*Action:", action) == S_OK && action.size() >= 2 &&
        action.front() == "OpenDialog" && action[1] != name && depth < kFavoriteTreeDepth)
      AddSettings(action[1], page, shown, depth + 1);
    if (!ContainsKeyword(saved, keyword) || ContainsKeyword(shown, keyword) || !IsShownSetting(keyword)) continue;
    std::u16string value;
    bool isDefault = true;
    if (!m_cache.GetValue(keyword, value, isDefault)) continue;
    shown.push_back(keyword);
    FavoriteTreeNode node{SettingText(keyword, value), !isDefault, {}};
    if (node.marked) node.text = u"*" + node.text;
    page.marked = page.marked || node.marked;
    page.children.push_back(std::move(node));
  }
}

std::vector<FavoriteTreeNode> CFavNodeCreator::CreatePages() {
  std::vector<FavoriteTreeNode> pages;
  LayoutNames tabs;
  if (!m_dataMgr.EnumTabs("DOCPROP", tabs)) return pages;
  std::vector<std::string> shown;
  for (const std::string& tab : tabs) {
    FavoriteTreeNode page{PageTitle(tab), false, {}};
    AddSettings(tab, page, shown, 0);
    // The dialogs the sheet lists below the page.
    LayoutNames dialogs;
    if (m_dataMgr.EnumAllLayout(tab, dialogs, false))
      for (const std::string& dialog : dialogs) AddSettings(dialog, page, shown, 1);
    if (page.children.empty()) continue;
    if (page.marked) page.text = u"*" + page.text;
    pages.push_back(std::move(page));
  }
  return pages;
}

CTreeView_Favorite::CTreeView_Favorite(const CCtrlArgs& args, CFavoriteDataCache& cache)
    : CCtrlBase(args.info, args.dataMgr, args.dialog, args.name, args.textId), m_cache(cache) {}

std::unique_ptr<CCtrlBase> CTreeView_Favorite::Make(const CCtrlArgs& args) {
  CFavoriteDataCache* cache = FavoriteCacheOf(args);
  return cache ? std::make_unique<CTreeView_Favorite>(args, *cache) : nullptr;
}

bool CTreeView_Favorite::Init(CToolTip* /*toolTip*/) { return GetHwnd() != nullptr; }

void CTreeView_Favorite::InsertNodes(const std::vector<FavoriteTreeNode>& nodes, HTREEITEM parent) {
  for (const FavoriteTreeNode& node : nodes) {
    std::u16string text = node.text;
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.itemex.mask = TVIF_TEXT;
    insert.itemex.pszText = text.data();
    insert.itemex.cchTextMax = static_cast<int>(text.size());
    auto item =
        reinterpret_cast<HTREEITEM>(SendMessageW(GetHwnd(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    InsertNodes(node.children, item);
    if (node.marked && !node.children.empty())
      SendMessageW(GetHwnd(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  }
}

LRESULT CTreeView_Favorite::Refresh(CMsgInfo* /*message*/) {
  const FavoriteCacheEntry* current = m_cache.GetEntry(static_cast<size_t>(std::max(m_cache.GetCurrentIndex(), 0)));
  if (m_bBuilt && current == m_pShown) return 0;
  m_bBuilt = true;
  m_pShown = current;
  SendMessageW(GetHwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  if (current == nullptr) return 0;
  InsertNodes(CFavNodeCreator(*GetDataMgr(), m_cache).CreatePages(), TVI_ROOT);
  return 0;
}

}  // namespace Qvpf
