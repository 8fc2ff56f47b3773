// The edit-settings dialog's tree of what the current entry sets, page by
// page.
#include "ui/favorites/favorite_tree_view.h"

#include <win/commctrl.h>
#include <win/wingdi.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "framework/base/encodings.h"
#include "framework/base/number_text.h"
#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "framework/model/display_text.h"
#include "ui/favorites/edit_setting_controls.h"
#include "ui/favorites/favorite_data_cache.h"
#include "ui/host/data_mgr.h"
#include "ui/minigdi/mini_gdi.h"
#include "ui/specialpages/sp_list_view_display_info.h"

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
        "TabMarginShiftValue", "CustomPageWidth", "CustomPageLength"},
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

// The model's texts of a font's rows: its face, size and style, and the
// four styles by weight and slant.
constexpr UINT kFavoriteFontFace = 20629;
constexpr UINT kFavoriteFontSize = 20630;
constexpr UINT kFavoriteFontStyle = 20631;
constexpr UINT kFavoriteFontRegular = 20632;
constexpr UINT kFavoriteFontBoldWeight = 700;
// The face a header and footer print in when none was chosen.
constexpr UINT kFavoriteHeaderFooterFace = 20540;

// The page and the dialog that show the special pages, the setting that
// holds them, and the editor's own special-pages data set.
constexpr std::string_view kFavoriteSpecialPagesLayouts[] = {"TAB_T010_SpecialPages", "DLG_D045_SpecialPages"};
constexpr char kFavoriteSpecialPagesSetting[] = "SpecialPagesSummary";
constexpr int kFavoriteSpecialPagesDataKey = 1;

constexpr std::string_view kFavoritePaperSizeKeywords[] = {
    "PaperSize", "OutputPaperSize", "BookletOutputPaperSize", "wmPreviewPaperSize", "SPPaperSize", "SPPaperSize2nd"};

// A font held as the hexadecimal text of its bytes; one that does not
// decode to a whole font reads as an empty one.
LOGFONTW FavoriteLogFont(const std::u16string& hex) {
  LOGFONTW font{};
  DWORD size = sizeof font;
  if (HexDecodeBytes(WideToUtf8(hex), reinterpret_cast<BYTE*>(&font), size) != S_OK || size != sizeof font)
    font = LOGFONTW{};
  return font;
}

std::u16string FavoriteFaceName(const LOGFONTW& font) {
  const WCHAR* end = std::find(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
  return {std::begin(font.lfFaceName), end};
}

// 0 regular, 1 italic, 2 bold, 3 bold italic; none for other weights.
std::optional<UINT> FavoriteFontStyleOffset(const LOGFONTW& font) {
  const UINT slant = font.lfItalic != 0 ? 1 : 0;
  if (font.lfWeight == 0 || font.lfWeight == 400) return slant;
  if (font.lfWeight == static_cast<LONG>(kFavoriteFontBoldWeight)) return 2 + slant;
  return std::nullopt;
}

bool FavoriteFontStyleDiffers(const LOGFONTW& a, const LOGFONTW& b) {
  return a.lfWeight != b.lfWeight || a.lfItalic != b.lfItalic || a.lfUnderline != b.lfUnderline ||
         a.lfStrikeOut != b.lfStrikeOut || a.lfCharSet != b.lfCharSet;
}

FavoriteTreeNode FavoriteMarkedRow(std::u16string text, bool marked) {
  return {marked ? u"*" + text : std::move(text), marked, {}};
}

// Pages, dialogs, sheets, menus, trees and their nodes show their setting
// again where it was shown before; other controls only once.
bool IsAlwaysKeptLayoutType(int type) {
  constexpr std::array kAlwaysKept = {1, 2, 3, 4, 24, 27, 28};
  return std::find(kAlwaysKept.begin(), kAlwaysKept.end(), type) != kAlwaysKept.end();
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
  std::u16string title;
  for (const char* attribute : {"FavoriteName", "Name"}) {
    std::u16string module;
    UINT id = 0;
    try {
      if (m_dataMgr.GetResource(page, attribute, module, id) && id != 0)
        m_dataMgr.LoadResourceString(module, id, title);
    } catch (const std::invalid_argument&) {
      title.clear();
    }
    if (!title.empty()) return StripAccessKeys(title);
  }
  return Utf8ToWide(page);
}

std::string CFavNodeCreator::OpenedTarget(const std::string& keyword, const std::string& from) {
  std::vector<std::string> action;
  if (m_dataMgr.GetFeatureAttributeList(keyword, "*Action:", action) != S_OK || action.size() < 2 ||
      (action.front() != "OpenDialog" && action.front() != "OpenMenu") || action[1] == from)
    return {};
  return action[1];
}

void CFavNodeCreator::AddOpenedNode(const std::string& target, const std::string& opener, FavoriteTreeNode& parent,
                                    std::vector<std::string>& shown, int depth) {
  // The description may put another layout entry in the dialog's place.
  std::string substitute;
  try {
    m_dataMgr.GetLayoutAttrID(substitute, "*FavoriteID:", target);
  } catch (const std::invalid_argument&) {
    substitute.clear();
  }
  const std::string& name = substitute.empty() ? target : substitute;
  // A menu has no title of its own: the control that opens it names it.
  std::u16string title = PageTitle(name);
  if (title == Utf8ToWide(name) && !opener.empty()) title = DisplayName(opener);
  FavoriteTreeNode node{title, false, {}};
  AddSettings(name, node, shown, depth);
  if (node.children.empty()) return;
  if (node.marked) node.text = u"*" + node.text;
  parent.marked = parent.marked || node.marked;
  parent.children.push_back(std::move(node));
}

std::u16string CFavNodeCreator::LengthText(const std::string& keyword, const FavoriteLengthGroup& group,
                                           const std::u16string& value) {
  const long number = std::strtol(WideToUtf8(value).c_str(), nullptr, 10);
  UnitLength length;
  length.millimetres = static_cast<uint32_t>(std::labs(number)) * group.scale;
  length.inches = static_cast<uint32_t>(uint64_t{length.millimetres} * 1000000 / 254000);
  // Rounded to the digits shown, as the pages show a length.
  length.round = true;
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
  // Only a choice among options has names for its values; text is shown
  // as it was typed.
  std::vector<std::string> inputType;
  if (keyword != "OutputPaperSize" && (m_dataMgr.GetFeatureAttributeList(keyword, "*InputType:", inputType) != S_OK ||
                                       inputType.empty() || inputType.front() != "PickOne"))
    return value;
  std::u16string shown;
  if (!m_dataMgr.GetOptionDisplayNameW(keyword, WideToUtf8(value), shown) || shown.empty()) shown = value;
  // A size the feature does not know is left blank rather than "unknown".
  if (shown == u"unknown" && std::find(std::begin(kFavoritePaperSizeKeywords), std::end(kFavoritePaperSizeKeywords),
                                       keyword) != std::end(kFavoritePaperSizeKeywords))
    shown.clear();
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

std::u16string CFavNodeCreator::DisplayName(const std::string& keyword) {
  std::u16string label;
  if (!m_dataMgr.GetFeatureDisplayNameW(keyword, label)) label = Utf8ToWide(keyword);
  // A row names the setting by itself, not by a dialog's caption for it.
  return StripAccessKeys(DefaultTextPart(label));
}

std::u16string CFavNodeCreator::SettingText(const std::string& keyword, const std::u16string& value) {
  return DisplayName(keyword) + u" : " + StripAccessKeys(ValueText(keyword, value));
}

std::u16string CFavNodeCreator::ModelString(UINT id) {
  std::u16string text;
  if (!m_dataMgr.GetModelResourceString(id, text)) text.clear();
  return text;
}

FavoriteTreeNode CFavNodeCreator::ColorNode(const std::string& keyword, const std::u16string& value, bool isDefault) {
  const unsigned colour = ParseNumber(WideToUtf8(value));
  const unsigned fallback = ParseNumber(WideToUtf8(m_cache.GetStore().GetDefaultValue(keyword)));
  FavoriteTreeNode node{DisplayName(keyword), false, {}};
  constexpr std::array<std::u16string_view, 3> kComponents = {u"R", u"G", u"B"};
  for (size_t i = 0; i < kComponents.size(); ++i) {
    const unsigned shift = static_cast<unsigned>(8 * i);
    const unsigned byte = (colour >> shift) & 0xFF;
    const bool marked = !isDefault && byte != ((fallback >> shift) & 0xFF);
    node.children.push_back(
        FavoriteMarkedRow(std::u16string(kComponents[i]) + u" : " + Utf8ToWide(std::to_string(byte)), marked));
  }
  return node;
}

FavoriteTreeNode CFavNodeCreator::FontNode(const std::string& keyword, const std::u16string& value) {
  const LOGFONTW font = FavoriteLogFont(value);
  const LOGFONTW fallback = FavoriteLogFont(m_cache.GetStore().GetDefaultValue(keyword));
  const std::optional<UINT> style = FavoriteFontStyleOffset(font);
  FavoriteTreeNode node{DisplayName(keyword), false, {}};
  node.children.push_back(FavoriteMarkedRow(ModelString(kFavoriteFontFace) + u" : " + FavoriteFaceName(font),
                                            FavoriteFaceName(font) != FavoriteFaceName(fallback)));
  node.children.push_back(FavoriteMarkedRow(
      ModelString(kFavoriteFontStyle) + u" : " + (style ? ModelString(kFavoriteFontRegular + *style) : u""),
      FavoriteFontStyleDiffers(font, fallback)));
  node.children.push_back(
      FavoriteMarkedRow(ModelString(kFavoriteFontSize) + u" : " + Utf8ToWide(std::to_string(font.lfHeight)),
                        font.lfHeight != fallback.lfHeight));
  return node;
}

// No face is the model's face, shown by name; a face is marked only when
// it is another than that one.
FavoriteTreeNode CFavNodeCreator::HeaderFooterFontNode(const std::string& keyword, const std::u16string& value,
                                                       bool isDefault) {
  const std::u16string modelFace = ModelString(kFavoriteHeaderFooterFace);
  const std::u16string& face = value.empty() ? modelFace : value;
  return {DisplayName(keyword) + u" : " + face, !isDefault && !value.empty() && value != modelFace, {}};
}

FavoriteTreeNode CFavNodeCreator::SettingNode(const std::string& keyword, const std::u16string& value, bool isDefault) {
  FavoriteTreeNode node;
  if (keyword == "wmColor")
    node = ColorNode(keyword, value, isDefault);
  else if (keyword == "wmLogfont")
    node = FontNode(keyword, value);
  else if (keyword == "HFFont")
    node = HeaderFooterFontNode(keyword, value, isDefault);
  else
    node = {SettingText(keyword, value), !isDefault, {}};
  // A component's mark rises to the setting.
  for (const FavoriteTreeNode& child : node.children) node.marked = node.marked || child.marked;
  if (node.marked) node.text = u"*" + node.text;
  return node;
}

void CFavNodeCreator::AddSpecialPageRows(FavoriteTreeNode& page) {
  std::u16string value;
  bool isDefault = true;
  std::vector<BYTE> bytes(kSpecialPagesBlobSize, 0);
  DWORD size = static_cast<DWORD>(bytes.size());
  if (!m_cache.GetValue(kFavoriteSpecialPagesSetting, value, isDefault) ||
      HexDecodeBytes(WideToUtf8(value), bytes.data(), size) != S_OK)
    size = 0;
  CSP_ListViewDisplayInfo& data = FindSpecialPagesData(GetSpecialPagesRegistry(), kFavoriteSpecialPagesDataKey);
  // Emptied first, so that the bytes of the entry shown before are no reason
  // to keep its rows.
  data.Reset();
  if (size != 0) data.LoadFromBlob(m_dataMgr, bytes.data(), size);
  for (const std::unique_ptr<CSPElement>& element : data.Elements()) {
    const std::u16string row = element->GetPositionText(m_dataMgr) + u" : " + element->GetKindText(m_dataMgr) + u" : " +
                               element->GetDescriptionText(m_dataMgr);
    page.children.push_back(FavoriteMarkedRow(row, true));
    page.marked = true;
  }
}

void CFavNodeCreator::AddSettings(const std::string& name, FavoriteTreeNode& page, std::vector<std::string>& shown,
                                  int depth) {
  if (std::find(std::begin(kFavoriteSpecialPagesLayouts), std::end(kFavoriteSpecialPagesLayouts), name) !=
          std::end(kFavoriteSpecialPagesLayouts) &&
      !ContainsKeyword(shown, kFavoriteSpecialPagesSetting)) {
    shown.push_back(kFavoriteSpecialPagesSetting);
    AddSpecialPageRows(page);
  }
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
    const bool alwaysKept = IsAlwaysKeptLayoutType(m_dataMgr.GetLayoutTypeID(entry));
    // A control that opens a dialog or a menu brings in its settings as
    // its own node, once.
    if (const std::string target = OpenedTarget(keyword, name);
        !target.empty() && depth < kFavoriteTreeDepth && (alwaysKept || !ContainsKeyword(shown, target))) {
      shown.push_back(target);
      AddOpenedNode(target, keyword, page, shown, depth + 1);
    }
    const bool repeated = ContainsKeyword(shown, keyword) && !alwaysKept;
    if (!ContainsKeyword(saved, keyword) || repeated || !IsShownSetting(keyword)) continue;
    std::u16string value;
    bool isDefault = true;
    if (!m_cache.GetValue(keyword, value, isDefault)) continue;
    shown.push_back(keyword);
    FavoriteTreeNode node = SettingNode(keyword, value, isDefault);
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
    // The dialogs the sheet lists below the page that none of its
    // controls opens.
    LayoutNames dialogs;
    if (m_dataMgr.EnumAllLayout(tab, dialogs, false))
      for (const std::string& dialog : dialogs)
        if (!ContainsKeyword(shown, dialog)) {
          shown.push_back(dialog);
          AddOpenedNode(dialog, "", page, shown, 1);
        }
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
