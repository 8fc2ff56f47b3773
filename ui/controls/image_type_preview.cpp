// The image-type preview picture, chosen from the settings through its
// tables of codes.
#include "ui/controls/image_type_preview.h"

#include <cstdlib>

#include "framework/constraints/final_solutions_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/page_predicates.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {
namespace {

// Picks the image-type picture from the settings and draws the image-type list with its icons.
// Make fills both of the preview's maps; after that SelectBitmap has SelectKey turn option
// keywords into codes and join them into one key, which the picture map turns into an id.
// CListBox_ImageType looks up an icon number per option and paints icon and text itself.
// CListBox_GraphicsMode puts its own rule around the data manager's constraint handler, so the
// list's availability follows the graphics mode.
struct ImageTypeCode {
  const char* keyword;
  DWORD code;
};
// Quality codes stay below 8, while type and correction codes are multiples of 8, so they can be
// joined with OR without colliding. "Standard" is listed twice with the same code; as the later
// entry wins in the map, the two must stay equal.
constexpr ImageTypeCode kImageTypeCodes[] = {{"Gray", 0},
                                             {"Auto", 128},
                                             {"Standard", 0},
                                             {"Photo", 8},
                                             {"Presentation", 16},
                                             {"Web", 24},
                                             {"CAD", 32},
                                             {"POP", 40},
                                             {"HighSpeed", 1},
                                             {"Recommended", 0},
                                             {"CMSAdjustment", 512},
                                             {"HighQuality", 3},
                                             {"HighResolution", 2},
                                             {"Standard", 0},
                                             {"HalfSpeed", 4},
                                             {"General", 0},
                                             {"Expert", 64},
                                             {"Perceptual", 0},
                                             {"Saturation", 8},
                                             {"RelativeColorimetric", 16},
                                             {"AbsoluteColorimetric", 24},
                                             {"ICMAdjustment", 256},
                                             {"ComplementaryColorConversion", 768}};

// A group of five keys from `base`: the first two share a picture, the
// third has its own, the last two share one; the PostScript id first.
struct ImageTypeGroup {
  DWORD base;
  UINT ps[3];
  UINT other[3];
};
// The bases are the keys SelectKey makes at quality 0: 0 for grey, 128 to 168 for the image types,
// and 192 to 216 for the colour corrections in expert mode.
constexpr ImageTypeGroup kImageTypeGroups[] = {
    {0, {59029, 59030, 59031}, {59029, 59030, 59031}},   {128, {59026, 59027, 59028}, {59063, 59065, 59064}},
    {136, {59032, 59033, 59034}, {59066, 59068, 59067}}, {144, {59035, 59036, 59037}, {59072, 59074, 59073}},
    {152, {59038, 59039, 59040}, {59078, 59080, 59079}}, {160, {59041, 59042, 59043}, {59075, 59077, 59076}},
    {168, {59044, 59045, 59046}, {59069, 59071, 59070}}, {192, {59038, 59039, 59040}, {59078, 59080, 59079}},
    {200, {59047, 59048, 59049}, {59047, 59048, 59049}}, {208, {59032, 59033, 59034}, {59066, 59068, 59067}},
    {216, {59050, 59051, 59052}, {59050, 59051, 59052}}};
// The keys are an adjustment code plus the colour bit: 256 + 128 is 384, 512 + 128 is 640 and 768
// + 128 is 896.
constexpr struct {
  DWORD key;
  UINT id;
} kImageAdjustmentPictures[] = {{384, 59054}, {640, 59053}, {896, 59055}};
// Which of a group's three ids each of its five keys shows.
constexpr int kImageTypeGroupSlot[5] = {0, 0, 1, 2, 2};

constexpr UINT kImageTypeDefaultIcon = 22142;

constexpr DWORD kColourOutputBit = 128;
// Contains the colour bit 128 as well as 64, the code of "Expert".
constexpr DWORD kExpertKeyBits = 192;

}  // namespace

void CBitmapCtrl_ImageTypePreview::BuildImageTypeIconTable() {
  // Fixes the choice between the two id columns at the time of this call; a later change of
  // "PDLKind" needs the table built again.
  const bool ps = ReadOptionText(*GetDataMgr(), "PDLKind") == "PS";
  // For base 128, offset 3 falls in slot 2, so key 131 gets 59028 for PostScript and 59064
  // otherwise.
  for (const ImageTypeGroup& group : kImageTypeGroups)
    for (DWORD offset = 0; offset < 5; ++offset)
      m_pictures[group.base + offset] = (ps ? group.ps : group.other)[kImageTypeGroupSlot[offset]];
  for (const auto& single : kImageAdjustmentPictures) m_pictures[single.key] = single.id;
}

void CBitmapCtrl_ImageTypePreview::BuildImageTypeNameTable() {
  for (const ImageTypeCode& entry : kImageTypeCodes) m_optionCodes[entry.keyword] = entry.code;
}

DWORD CBitmapCtrl_ImageTypePreview::CodeOf(const std::string& feature) {
  // An unlisted keyword yields 0, which for "OutputColor" means grey and for "GraphicsMode" means
  // not expert.
  return m_optionCodes[ReadOptionText(*GetDataMgr(), feature.c_str())];
}

DWORD CBitmapCtrl_ImageTypePreview::SelectKey(const std::string& pdl) {
  const DWORD quality = CodeOf("ImageQuality");
  // Grey output uses the quality alone as key, so the image type has no influence on the picture.
  if (CodeOf("OutputColor") == 0) return quality;
  if (pdl == "PS") {
    // "Saturation" with "HighQuality" gives 8 | 192 | 3 = 203, the fourth key of the group at 200,
    // and so picture 59049.
    if (CodeOf("GraphicsMode") != 0) return CodeOf("RGBColorCorrection") | kExpertKeyBits | quality;
    return CodeOf("ImageType") | kColourOutputBit | quality;
  }
  // An adjustment outranks the image type and ignores the quality: "CMSAdjustment" gives 512 | 128
  // = 640, whatever the quality.
  if (const DWORD adjustment = CodeOf("ImageAdjustmentMode"); adjustment != 0) return adjustment | kColourOutputBit;
  return CodeOf("ImageType") | kColourOutputBit | quality;
}

DWORD CBitmapCtrl_ImageTypePreview::SelectBitmap() {
  const std::string pdl = ReadOptionText(*GetDataMgr(), "PDLKind");
  if (pdl != "PS" && pdl != "PCL" && pdl != "MRQ") return 0;
  return m_pictures[SelectKey(pdl)];
}

std::unique_ptr<CCtrlBase> CBitmapCtrl_ImageTypePreview::Make(const CCtrlArgs& args) {
  auto preview = std::make_unique<CBitmapCtrl_ImageTypePreview>(args.info, args.dataMgr, args.dialog, args.name);
  // Both tables must be filled before the first SelectBitmap; with empty maps its lookups would
  // give 0, no picture.
  preview->BuildImageTypeIconTable();
  preview->BuildImageTypeNameTable();
  return preview;
}

UINT CListBox_ImageType::IconOf(int option) const {
  const CDspInfo* info = GetDspInfo();
  std::vector<std::string> values;
  if (info == nullptr || info->GetOptionCount() == 0 ||
      GetDataMgr()->GetOptionAttributeList(GetKeyword(), info->GetOptionKeyword(option), "*Icon:", values) != S_OK ||
      values.empty())
    return kImageTypeDefaultIcon;
  // The number comes last, after the module the description names.
  const std::string& value = values.back();
  // Digits are read after the last dot, or from the start without one: "name.22150" gives 22150.
  // Text that is no number gives 0 and so the default icon.
  const size_t dot = value.find_last_of('.');
  const UINT id =
      static_cast<UINT>(std::strtoul(value.c_str() + (dot == std::string::npos ? 0 : dot + 1), nullptr, 10));
  return id != 0 ? id : kImageTypeDefaultIcon;
}

void CListBox_ImageType::DrawStateIcon(DRAWITEMSTRUCT* item) {
  // itemID counts visible rows, so it must be turned into an option index before the display info
  // is asked.
  const int option = GetDspInfo()->IndexFromVisiblePosition(static_cast<int>(item->itemID));
  const UINT id = IconOf(option);
  std::u16string layout;
  if (GetDataMgr()->GetDescriptionList("Layout", layout) != S_OK) return;
  HMODULE module = GetDataMgr()->FindResource(layout, id, RT_GROUP_ICON);
  // Size 0 without a default-size flag loads the icon at its stored size; DrawIconEx does the
  // scaling. The icon is not loaded as shared, so it has to be destroyed after drawing.
  auto* icon =
      module != nullptr ? static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, 0)) : nullptr;
  if (icon == nullptr) return;
  const int dpiX = GetDeviceCaps(item->hDC, LOGPIXELSX), dpiY = GetDeviceCaps(item->hDC, LOGPIXELSY);
  // The measures are for 96 dpi: at 144 dpi the icon starts at 27 and is 54 pixels wide.
  DrawIconEx(item->hDC, MulDiv(18, dpiX, 96), item->rcItem.top, icon, MulDiv(36, dpiX, 96), MulDiv(36, dpiY, 96), 0,
             nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

void CListBox_ImageType::DrawItemText(DRAWITEMSTRUCT* item) {
  const int option = GetDspInfo()->IndexFromVisiblePosition(static_cast<int>(item->itemID));
  const std::u16string& text = GetDspInfo()->GetOptionDisplayName(option);
  const int mode = SetBkMode(item->hDC, TRANSPARENT);
  RECT place = item->rcItem;
  // The icon ends at 18 + 36 = 54, so the text begins three units after it.
  place.left = MulDiv(57, GetDeviceCaps(item->hDC, LOGPIXELSX), 96);
  DrawTextW(item->hDC, text.c_str(), static_cast<int>(text.size()), &place, DT_SINGLELINE | DT_VCENTER);
  SetBkMode(item->hDC, mode);
}

void CListBox_ImageType::ApplyItemHeight(HDC dc) {
  if (dc == nullptr) return;
  // Two units more than the icon's 36, scaled by the same vertical resolution.
  const int height = MulDiv(38, GetDeviceCaps(dc, LOGPIXELSY), 96);
  SendMessageW(GetHwnd(), LB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
  // Unless a list has rows of variable height, setting item 0 sets the height of all its rows.
  SendMessageW(GetHwnd(), LB_SETITEMHEIGHT, 0, height);
}

std::unique_ptr<CCtrlBase> CListBox_ImageType::Make(const CCtrlArgs& args) {
  return std::make_unique<CListBox_ImageType>(args.info, args.dataMgr, args.dialog, args.name);
}

DWORD CCstHandler_GraphicsMode::GetFeatureConstraintLevel(const std::string& feature) {
  // The wrapped handler is asked in either case, then its answer is replaced by kCstHide in the
  // "General" mode. The feature name is not checked, so the rule covers whatever is asked through
  // this handler.
  const DWORD level = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  return ReadOptionText(*m_pDataMgr, "GraphicsMode") == "General" ? DWORD{kCstHide} : level;
}

bool CListBox_GraphicsMode::Init(CToolTip* toolTip) {
  // A second call finds the display info in place and does not build the rule again.
  if (HasDspInfo()) return true;
  std::string feature;
  // Without a constraint handler to wrap, or a feature for this control, the list starts as an
  // ordinary one with no rule.
  if (GetDataMgr()->GetCstHandler() == nullptr || !GetDataMgr()->GetFeature(GetName(), feature))
    return CListBox::Init(toolTip);
  // m_rule owns the handler while the display info is given a plain pointer, so the rule has to
  // exist first and must not be replaced while that info is in use.
  m_rule = std::make_unique<CCstHandler_GraphicsMode>(GetDataMgr()->GetCstHandler(), GetDataMgr());
  SetDspInfo(CreateDspInfo(GetDataMgr(), feature, m_rule.get()));
  if (toolTip != nullptr && GetHwnd() != nullptr) toolTip->AddTool(GetHwnd());
  if (IsAvailable()) return true;
  SetState(kDspStateHidden, nullptr);
  return false;
}

std::unique_ptr<CCtrlBase> CListBox_GraphicsMode::Make(const CCtrlArgs& args) {
  return std::make_unique<CListBox_GraphicsMode>(args.info, args.dataMgr, args.dialog, args.name);
}

}  // namespace Qvpf
