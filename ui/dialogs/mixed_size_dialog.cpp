// The mixed-size printing dialog with its partner name, explanation and
// preview.
#include "ui/dialogs/mixed_size_dialog.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include <win/windows.h>

#include "ui/dialogs/mix_size_partner.h"
#include "ui/dialogs/mix_size_pictures.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Turns the current mixed-size settings into what the dialog shows: the partner's name, one of two
// explanation texts and a preview picture id. The first pattern's preview packs eight settings
// into a bit key, the second's adds terms into a code, and both find the id in the shared picture
// tables. The explanation and the second preview class the paper through the same two macros. The
// dialog brackets all this by setting its open flag before the base initialisation and clearing it
// on the way out.
constexpr char kOpenSetting[] = "IsOpenMixSizeDialog";
constexpr char kEnableBox[] = "CHK_D010_EnableMixSizePrint";

// One setting of a first-pattern key: its values and the bit they start at.
struct KeyValue {
  const char* option;
  uint32_t value;
};
// Every hole count gives the same bit, so the preview tells only punched from unpunched.
constexpr KeyValue kPunchValues[] = {{"None", 0}, {"2Hole", 1}, {"3Hole", 1}, {"4Hole", 1}};
constexpr KeyValue kOffOnValues[] = {{"Off", 0}, {"On", 1}};
constexpr KeyValue kBindValues[] = {{"LeftBind", 0}, {"RightBind", 1}};
constexpr KeyValue kOrientationValues[] = {{"Portrait", 0}, {"Landscape", 1}};
constexpr KeyValue kRotationValues[] = {{"Off", 0}, {"Portrait", 1}, {"Landscape", 2}, {"All", 3}};
// Staple2 and Staple4 share value 2; the key table has no entry with a staple value of 3.
constexpr KeyValue kStapleValues[] = {{"Off", 0}, {"Staple1", 1}, {"Staple2", 2}, {"Staple4", 2}};
// Shifted by 10, a value of 1 becomes kMixKeySmallPaper and 2 becomes kMixKeyBigPaper, so a listed
// paper sets exactly one paper bit.
constexpr KeyValue kPaperValues[] = {{"A4", 1}, {"B5", 1}, {"Letter", 1},  {"16KAI", 1}, {"16KAI_GCO", 1},
                                     {"A3", 2}, {"B4", 2}, {"Tabloid", 2}, {"8KAI", 2},  {"8KAI_GCO", 2}};

struct KeySetting {
  const char* feature;
  const char* initial;  // remembered until a read succeeds
  int shift;
  std::span<const KeyValue> values;
};
// The shifts must agree with the kMixKey bits the picture table is built from. Rotation, staple
// and paper take two bits each from 6, 8 and 10; bit 1 stays clear. A row's position is also its
// index in the remembered values.
constexpr KeySetting kKeySettings[] = {
    {"PunchHoleInMenu", "None", 0, kPunchValues},
    {"ZFoldHalfSheet", "Off", 2, kOffOnValues},
    {"ZFoldHalfSheetOrientation", "LeftBind", 3, kBindValues},
    {"MixPageOrientation", "Portrait", 4, kOrientationValues},
    {"Orientation", "Portrait", 5, kOrientationValues},
    {"ImageRotation", "Off", 6, kRotationValues},
    {"StapleInMenu", "Off", 8, kStapleValues},
    {"PaperSize", "A4", 10, kPaperValues},
};

// The last value each key setting read, shared by every preview of the
// process.
std::array<std::string, std::size(kKeySettings)>& RememberedKeyValues() {
  // Seeded once, on the first call. The initial values alone make key 1 << 10 = 1024, which is the
  // table's first entry, picture 55800.
  static std::array<std::string, std::size(kKeySettings)> values = [] {
    std::array<std::string, std::size(kKeySettings)> initial;
    for (size_t i = 0; i < initial.size(); ++i) initial[i] = kKeySettings[i].initial;
    return initial;
  }();
  return values;
}

// The terms of a second-pattern code, by the value a setting reads.
struct CodeTerm {
  const char* option;  // null: any other value
  uint32_t term;
};
// In these lists the null entry has to stay last, because TermOf stops at the first match and null
// matches everything.
constexpr CodeTerm kOrientationTerms[] = {{"Portrait", kMixCodePortrait}, {nullptr, kMixCodeLandscape}};
constexpr CodeTerm kPartnerTerms[] = {{"Portrait", kMixCodePartnerPortrait}, {nullptr, kMixCodePartnerLandscape}};
constexpr CodeTerm kRotationTerms[] = {{"Off", kMixCodeRotationOff},
                                       {"Portrait", kMixCodeRotationPortrait},
                                       {"Landscape", kMixCodeRotationLandscape},
                                       {nullptr, kMixCodeRotationAll}};

uint32_t TermOf(std::span<const CodeTerm> terms, const std::string& value) {
  for (const CodeTerm& term : terms)
    if (term.option == nullptr || value == term.option) return term.term;
  return 0;
}

// Stops at the first setting that does not return S_OK. Values read before it are already written,
// so callers may use the outputs only after true.
bool ReadAll(CDataMgr& dataMgr, std::initializer_list<std::pair<const char*, std::string*>> settings) {
  for (const auto& [feature, value] : settings)
    if (dataMgr.GetCurrentOptionA(feature, *value) != S_OK) return false;
  return true;
}

}  // namespace

bool IsPaperSizeInMacro(CDataMgr& dataMgr, const std::string& paper, const char* macro) {
  std::vector<std::string> sizes;
  // A macro that cannot be evaluated counts as not containing the paper.
  if (!dataMgr.EvaluateMacro(macro, "PaperSize", sizes)) return false;
  return std::find(sizes.begin(), sizes.end(), paper) != sizes.end();
}

bool IsCurrentPaperSizeInMacro(CDataMgr& dataMgr, const char* macro) {
  std::string paper;
  return dataMgr.GetCurrentOptionA("PaperSize", paper) == S_OK && IsPaperSizeInMacro(dataMgr, paper, macro);
}

// ------------------------------------------------------ CDlgMixedSizeSettings

std::unique_ptr<CDspBasic> CDlgMixedSizeSettings::Make(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                                       const std::string& name) {
  return std::make_unique<CDlgMixedSizeSettings>(info, dataMgr, editable, name);
}

LRESULT CDlgMixedSizeSettings::OnInitDialog(CMsgInfo& message) {
  CDataMgr& data = *GetDataMgr();
  data.ChangeOptionWithMessageCreator(kOpenSetting, "True", data.GetCstHandler(), GetHwnd());
  return CDspDlg::OnInitDialog(message);
}

void CDlgMixedSizeSettings::OnOK() {
  // A failed validation leaves the dialog open and the open setting at "True".
  if (!Validate()) return;
  GetDataMgr()->SetCurrentOptionA(kOpenSetting, "False");
  EndDialog(GetHwnd(), IDOK);
}

void CDlgMixedSizeSettings::OnCancel() {
  GetDataMgr()->SetCurrentOptionA(kOpenSetting, "False");
  CDspDlg::OnCancel();
}

// ---------------------------------------------------- CStaticText_MixPageSize

std::unique_ptr<CCtrlBase> CStaticText_MixPageSize::Make(const CCtrlArgs& args) {
  return MakeAs<CStaticText_MixPageSize>(args);
}

LRESULT CStaticText_MixPageSize::Refresh(CMsgInfo* /*message*/) {
  GetUpdateFlags();
  UpdateTitle();
  CDataMgr& data = *GetDataMgr();
  std::string partner;
  std::u16string name;
  // `partner` is first the current paper and then its partner, which GetMixSizePartner allows. If
  // either step fails, `name` stays empty and the text set below blanks the previous one.
  if (data.GetCurrentOptionA("PaperSize", partner) == S_OK && GetMixSizePartner(partner, partner))
    data.GetOptionDisplayNameW("PaperSize", partner, name);
  SetWindowTextW(GetHwnd(), name.c_str());
  RefreshState();
  return 1;
}

// ---------------------------------------------------- CStaticText_MixPageInfo

std::unique_ptr<CCtrlBase> CStaticText_MixPageInfo::Make(const CCtrlArgs& args) {
  return MakeAs<CStaticText_MixPageInfo>(args);
}

std::u16string CStaticText_MixPageInfo::InfoText(const char* feature) {
  std::u16string text;
  GetDataMgr()->GetFeatureDisplayNameW(feature, text);
  return text;
}

// The checks run from the most general to the most specific, and the first that applies decides:
// mixed size switched off, then the second pattern with fitting, then the paper's class. A paper
// that both macros listed would count as small.
LRESULT CStaticText_MixPageInfo::Refresh(CMsgInfo* /*message*/) {
  CDataMgr& data = *GetDataMgr();
  const std::string paper = ReadOptionText(data, "PaperSize");
  const std::string rotation = ReadOptionText(data, "ImageRotation");
  if (IsFeatureValue(data, "EnableMixSizePrint", "False")) return ShowInfoText(InfoText("MixSizeInfo_A"));
  // With fitting on, the second pattern ignores paper class and orientations; only rotation "Off"
  // gives text A.
  if (IsFeatureValue(data, "pfsst_MixSizeSettingPattern", "Second") && IsFeatureValue(data, "FitToOrientation", "On"))
    return ShowInfoText(InfoText(rotation == "Off" ? "MixSizeInfo_A" : "MixSizeInfo_B"));
  if (IsSmallPaperSize(paper)) return ShowSmallPaperInfo(rotation);
  if (IsBigPaperSize(paper)) return ShowBigPaperInfo(rotation);
  return ShowInfoText(InfoText("MixSizeInfo_A"));
}

bool CStaticText_MixPageInfo::IsSmallPaperSize(const std::string& paper) {
  return IsPaperSizeInMacro(*GetDataMgr(), paper, kSmallPaperMacro);
}

bool CStaticText_MixPageInfo::IsBigPaperSize(const std::string& paper) {
  return IsPaperSizeInMacro(*GetDataMgr(), paper, kBigPaperMacro);
}

bool CStaticText_MixPageInfo::IsFixedRotation(const std::string& rotation) {
  return rotation == "Portrait" || rotation == "Landscape";
}

bool CStaticText_MixPageInfo::ShowInfoText(const std::u16string& text) {
  SetWindowTextW(GetHwnd(), text.c_str());
  RefreshState();
  return true;
}

// The inequality acts as an exclusive or. Rotation "Portrait" with paired orientations gives A,
// and without them B; "Off" or "All" with paired orientations gives B, and without them A.
bool CStaticText_MixPageInfo::ShowPaperInfo(const std::string& rotation, bool orientationsPair) {
  const std::u16string a = InfoText("MixSizeInfo_A");
  const std::u16string b = InfoText("MixSizeInfo_B");
  return ShowInfoText(IsFixedRotation(rotation) != orientationsPair ? b : a);
}

// For small paper the orientations pair when it is portrait and the partner landscape, as with A4
// portrait beside A3 landscape, which share the 297 mm edge.
bool CStaticText_MixPageInfo::ShowSmallPaperInfo(const std::string& rotation) {
  CDataMgr& data = *GetDataMgr();
  return ShowPaperInfo(rotation, IsFeatureValue(data, "Orientation", "Portrait") &&
                                     IsFeatureValue(data, "MixPageOrientation", "Landscape"));
}

// Mirrors the small-paper case: here the current paper is the larger one, so it must be landscape
// and the partner portrait.
bool CStaticText_MixPageInfo::ShowBigPaperInfo(const std::string& rotation) {
  CDataMgr& data = *GetDataMgr();
  return ShowPaperInfo(rotation, IsFeatureValue(data, "Orientation", "Landscape") &&
                                     IsFeatureValue(data, "MixPageOrientation", "Portrait"));
}

// ------------------------------------------------------ CBitmapCtrl_MixBitmap

CBitmapCtrl_MixBitmap::CBitmapCtrl_MixBitmap(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CBitmapCtrl(info, dataMgr, dialog, std::move(name)) {
  // A virtual call in a constructor reaches this class's version, so a derived class's override
  // does not run here.
  LoadBitmapTable();
}

std::unique_ptr<CCtrlBase> CBitmapCtrl_MixBitmap::Make(const CCtrlArgs& args) {
  return std::make_unique<CBitmapCtrl_MixBitmap>(args.info, args.dataMgr, args.dialog, args.name);
}

void CBitmapCtrl_MixBitmap::LoadBitmapTable() {
  for (const MixSizePictureEntry& entry : MixSizeKeyTable()) m_keyTable[entry.key] = entry.id;
}

DWORD CBitmapCtrl_MixBitmap::DisabledPicture() {
  return IsFeatureValue(*GetDataMgr(), "Orientation", "Portrait") ? kMixPicturePortrait : kMixPictureLandscape;
}

DWORD CBitmapCtrl_MixBitmap::SelectBitmap() {
  std::u16string module;
  UINT box = 0;
  // The picture follows the box in the dialog, not the stored setting.
  if (GetDataMgr()->GetResource(kEnableBox, "Resource", module, box) &&
      IsDlgButtonChecked(GetDlgHwnd(), static_cast<int>(box)) == BST_CHECKED)
    return LookUpMixBitmap();
  return DisabledPicture();
}

// Refreshes the remembered settings, then ORs each one's value into the key at its shift. A3,
// Landscape, rotation "All" and Staple1, with the rest at their initial values, give 2048 + 32 +
// 192 + 256 = 2528, which the table maps to picture 56048.
DWORD CBitmapCtrl_MixBitmap::LookUpMixBitmap() {
  auto& remembered = RememberedKeyValues();
  for (size_t i = 0; i < remembered.size(); ++i) {
    std::string value;
    // Reads into a local first, so a failed read keeps the last good value, possibly one that
    // another preview stored.
    if (GetDataMgr()->GetCurrentOptionA(kKeySettings[i].feature, value) == S_OK) remembered[i] = std::move(value);
  }
  if (m_keyTable.empty()) return DisabledPicture();
  uint32_t key = 0;
  for (size_t i = 0; i < remembered.size(); ++i) {
    const std::span<const KeyValue> values = kKeySettings[i].values;
    const auto found = std::find_if(values.begin(), values.end(),
                                    [&](const KeyValue& entry) { return remembered[i] == entry.option; });
    // A value its list lacks ends the search with the portrait picture, whatever the orientation
    // is.
    if (found == values.end()) return kMixPicturePortrait;
    key |= found->value << kKeySettings[i].shift;
  }
  const auto picture = m_keyTable.find(key);
  return picture == m_keyTable.end() ? DisabledPicture() : picture->second;
}

// ----------------------------------------------- CBitmapCtrl_MixBitmap_Second

std::unique_ptr<CCtrlBase> CBitmapCtrl_MixBitmap_Second::Make(const CCtrlArgs& args) {
  return std::make_unique<CBitmapCtrl_MixBitmap_Second>(args.info, args.dataMgr, args.dialog, args.name);
}

// Builds the code from six settings. `code` is written only on success, so a caller must not use
// it after false.
bool CBitmapCtrl_MixBitmap_Second::ComputeSecondPatternCode(uint32_t& code) {
  CDataMgr& data = *GetDataMgr();
  std::string orientation, partner, rotation, fit, bind;
  if (!ReadAll(data, {{"Orientation", &orientation},
                      {"MixPageOrientation", &partner},
                      {"ImageRotation", &rotation},
                      {"FitToOrientation", &fit},
                      {"BindPosition", &bind}}))
    return false;
  uint32_t size = 0;
  if (IsCurrentPaperSizeInMacro(data, kSmallPaperMacro))
    size = kMixCodeSmall;
  else if (IsCurrentPaperSizeInMacro(data, kBigPaperMacro))
    size = kMixCodeBig;
  else
    return false;
  // The bind position matters only when fitting is not "Off".
  const uint32_t fitTerm = fit == "Off" ? kMixCodeFitOff : bind == "Pattern1" ? kMixCodeFitPattern1 : kMixCodeFitOther;
  // Each term fills its own hex digits, so adding them cannot carry. Small paper, both
  // orientations portrait, rotation and fitting "Off" give 0x1 + 0x10 + 0x100 + 0x1000 + 0x20000 =
  // 0x21111, picture 27202.
  code = size + TermOf(kOrientationTerms, orientation) + TermOf(kPartnerTerms, partner) +
         TermOf(kRotationTerms, rotation) + fitTerm;
  return true;
}

DWORD CBitmapCtrl_MixBitmap_Second::SelectBitmap() {
  uint32_t code = 0;
  // Unlike the first pattern's preview, this one goes by the stored setting and not by the
  // dialog's box. When mixed size is off or no code can be made, the picture depends on the
  // orientation alone.
  if (!IsFeatureValue(*GetDataMgr(), "EnableMixSizePrint", "False") && ComputeSecondPatternCode(code)) {
    const auto& table = MixSizeSecondTable();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [code](const MixSizePictureEntry& entry) { return entry.key == code; });
    if (found != table.end()) return found->id;
  }
  return IsFeatureValue(*GetDataMgr(), "Orientation", "Portrait") ? kMixSecondPicturePortrait
                                                                  : kMixSecondPictureLandscape;
}

}  // namespace Qvpf
