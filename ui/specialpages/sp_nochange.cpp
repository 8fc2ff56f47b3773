// The special-page dialogs' paper lists and their "no change" entry for
// editing several elements at once.
#include "ui/specialpages/sp_nochange.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "framework/base/text_convert.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"
#include "ui/host/tool_tip.h"
#include "ui/specialpages/sp_cover_paper.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace Qvpf {

namespace {

// Binds a paper list to two stored things: the feature's own value and a no-change flag shared by
// the first and second side. The controls' Init methods ask the special pages' data whether
// several elements are being edited and choose the display info to match. In that mode
// CDspInfo_NoChange reads and writes the flag before it turns to the feature, so the flag decides
// which entry is selected. When the combo box's choice changes, the base class handles it first;
// then the inserters and the other cover are brought into line through the data manager, and the
// refresh is requested last.
constexpr char kNoChangeOption[] = "NoChange";
// The picture of the "NoChange" entry of a list whose options have pictures.
constexpr DWORD kNoChangePicture = 54227;
constexpr char kCustomSizeOption[] = "SpecifySize";
constexpr UINT kNoChangeText = 54210;

bool IsFirstSidePaper(const std::string& feature) {
  return feature == "SPPaperSize" || feature == "SPPaperColor" || feature == "SPPaperType";
}
bool IsSecondSidePaper(const std::string& feature) {
  return feature == "SPPaperSize2nd" || feature == "SPPaperColor2nd" || feature == "SPPaperType2nd";
}

}  // namespace

void CopySPCoverPaper(CDataMgr& data, bool frontToBack, bool withInserter) {
  for (const CoverPaperPair& pair : kCoverPaperPairs) {
    // The inserter is a row of the same table as the paper settings, recognised by its front name,
    // so leaving it out means skipping that one pair.
    if (!withInserter && std::string_view(pair.front) == kFrontPaper.tray) continue;
    std::string value;
    // An option that cannot be read is not copied, and the target cover keeps the value it had for
    // that pair.
    if (data.GetCurrentOptionA(frontToBack ? pair.front : pair.back, value) == S_OK)
      data.SetCurrentOptionA(frontToBack ? pair.back : pair.front, value);
  }
}

void SwitchSPInsertersOff(CDataMgr& data) {
  for (const char* inserter : {kFrontPaper.tray, kBackPaper.tray}) {
    std::string value;
    // Only an inserter that reads "On" is written, so one that is already off causes no further
    // change.
    if (data.GetCurrentOptionA(inserter, value) == S_OK && value == "On") data.SetCurrentOptionA(inserter, "Off");
  }
}

std::u16string FormatSPCustomSizeName(CDataMgr& data, const std::u16string& name) {
  int width = 0, length = 0;
  data.GetCurrentOptionInt("SPCustomPageWidth", width);
  data.GetCurrentOptionInt("SPCustomPageLength", length);
  std::u16string text = name;
  // The stored sizes are in tenths of a millimetre and the division drops the remainder: a width
  // of 2159 shows as 215. The order of the list matters, since the first "%s" takes the width and
  // the second the length.
  for (const int millimetres : {width / 10, length / 10}) {
    // The search starts afresh each time; the digits just put in hold no "%s", so it finds the
    // next placeholder. A name with fewer than two placeholders ends the loop early.
    const size_t at = text.find(u"%s");
    if (at == std::u16string::npos) break;
    text.replace(at, 2, Utf8ToWide(std::to_string(millimetres)));
  }
  return text;
}

// ---------------------------------------------------------- CDspInfo_SPPaper

const std::u16string& CDspInfo_SPPaper::GetOptionDisplayName(int index) const {
  const std::u16string& name = CDspInfo_Select::GetOptionDisplayName(index);
  if (GetOptionKeyword(index) != kCustomSizeOption) return name;
  // The method returns a reference, so the formatted name has to live in a member. The next call
  // for the custom size overwrites it, so a caller that needs the text longer must copy it.
  m_customSizeText = FormatSPCustomSizeName(*GetDataMgr(), name);
  return m_customSizeText;
}

// --------------------------------------------------------- CDspInfo_NoChange

std::string CDspInfo_NoChange::NoChangeFlag() const {
  std::string base = GetKeyword();
  // "SPPaperSize2nd" loses its last 3 of 14 characters, and the remaining "SPPaperSize" gives
  // "SPPaperSizeNoChange".
  if (base.ends_with("2nd")) base.resize(base.size() - 3);
  return base + kNoChangeOption;
}

bool CDspInfo_NoChange::BuildOptionList(std::vector<DspOption>& options) {
  if (!CDspInfo_SPPaper::BuildOptionList(options)) return false;
  DspOption keep{kNoChangeOption, {}, kDspStateNormal};
  GetDataMgr()->GetModelResourceString(kNoChangeText, keep.displayName);
  // Goes in front of the feature's own options and moves each of their indexes up by one.
  // ReadValue relies on this entry being index 0.
  options.insert(options.begin(), std::move(keep));
  return true;
}

bool CDspInfo_NoChange::IsNoChangeOn() const {
  std::string value;
  return GetDataMgr()->GetCurrentOptionA(NoChangeFlag(), value) == S_OK && value == "On";
}

bool CDspInfo_NoChange::ReadValue() {
  if (!IsNoChangeOn()) return CDspInfo_SPPaper::ReadValue();
  // While the flag is on the feature's value is not read at all. The result tells whether the
  // selection moved: from index 3 it becomes 0 and returns true, and a second call returns false.
  const bool changed = GetSelectedIndex() != 0;
  SetSelectedIndex(0);
  return changed;
}

// The "NoChange" entry is no option of the feature: held while the flag
// is already "On" it writes nothing.
bool CDspInfo_NoChange::StoreValue() {
  if (GetOptionKeyword(GetSelectedIndex()) == kNoChangeOption) {
    if (IsNoChangeOn()) return false;
    GetDataMgr()->SetCurrentOptionA(NoChangeFlag(), "On");
    return true;
  }
  // Any other entry must clear the flag, or the next ReadValue would jump back to index 0. The
  // returned result is that of the feature's own store.
  GetDataMgr()->SetCurrentOptionA(NoChangeFlag(), "Off");
  return CDspInfo_SPPaper::StoreValue();
}

bool CDspInfo_NoChange::Select(CCstMessageCreator* creator, int position) {
  const int index = IndexFromVisiblePosition(position);
  const bool keep = GetOptionKeyword(index) == kNoChangeOption;
  // The flag is written before the base class selects, so whatever reads it during that selection
  // already sees the new mode. "NoChange" itself never reaches the base, because the feature has
  // no such option.
  GetDataMgr()->SetCurrentOptionA(NoChangeFlag(), keep ? "On" : "Off");
  if (!keep) return CDspInfo_SPPaper::Select(creator, position);
  SetSelectedIndex(index);
  return true;
}

// -------------------------------------------------------- CComboBox_NoChange

std::unique_ptr<CCtrlBase> CComboBox_NoChange::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_NoChange>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CComboBox_NoChange::Init(CToolTip* toolTip) {
  // The display info is chosen once. A repeated Init keeps the first choice, even if the editing
  // mode has changed since.
  if (HasDspInfo()) return true;
  if (!CComboBox::Init(toolTip)) return false;
  CDataMgr& data = *GetDataMgr();
  if (FindSpecialPagesData(GetSpecialPagesRegistry(), 0).IsMultiEdit())
    SetDspInfo(std::make_unique<CDspInfo_NoChange>(&data, nullptr));
  else
    SetDspInfo(std::make_unique<CDspInfo_SPPaper>(&data, nullptr));
  return true;
}

LRESULT CComboBox_NoChange::OnSelChange(CMsgInfo* message) {
  // The base gets no message, because the refresh is posted from here, after the inserters and the
  // other cover have been written.
  const LRESULT result = CComboBox::OnSelChange(nullptr);
  CDataMgr& data = *GetDataMgr();
  const std::string keyword = GetKeyword();
  std::string covers;
  data.GetCurrentOptionA("CoverOptions", covers);
  if (IsFirstSidePaper(keyword)) SwitchSPInsertersOff(data);
  // The side that was changed is the source: for "SPPaperSize2nd" the first test is false and the
  // back cover is copied to the front. The whole table is copied, inserter included, not just the
  // changed feature.
  if (covers == "Both" && (IsFirstSidePaper(keyword) || IsSecondSidePaper(keyword)))
    CopySPCoverPaper(data, IsFirstSidePaper(keyword), true);
  if (message != nullptr) message->PostRefreshOnce();
  return result;
}

std::unique_ptr<CCtrlBase> CSelectOptionBitmap_NoChange::Make(const CCtrlArgs& args) {
  return std::make_unique<CSelectOptionBitmap_NoChange>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CSelectOptionBitmap_NoChange::Init(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  if (!FindSpecialPagesData(GetSpecialPagesRegistry(), 0).IsMultiEdit()) return CSelectOptionBitmap::Init(toolTip);
  // This path bypasses the base Init, so the tooltip and the state of an unavailable control are
  // dealt with here.
  SetDspInfo(std::make_unique<CDspInfo_NoChange>(GetDataMgr(), nullptr));
  if (toolTip != nullptr && GetHwnd() != nullptr) toolTip->AddTool(GetHwnd());
  if (IsAvailable()) return true;
  RefreshState();
  return false;
}

DWORD CSelectOptionBitmap_NoChange::SelectBitmap() {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr || info->GetOptionCount() == 0) return 0;
  const int selected = info->GetSelectedIndex();
  std::vector<std::string> words;
  if (info->GetOptionKeyword(selected) == kNoChangeOption) {
    // "NoChange" has no picture attribute to look up, so the option after it shows whether this
    // list has pictures. If "NoChange" is the only entry, there is no next option and the result
    // is 0.
    const bool pictured = selected + 1 < info->GetOptionCount() &&
                          GetDataMgr()->GetOptionAttributeList(GetKeyword(), info->GetOptionKeyword(selected + 1),
                                                               "*Bitmap:", words) == S_OK;
    return pictured ? kNoChangePicture : 0;
  }
  if (GetDataMgr()->GetOptionAttributeList(GetKeyword(), info->GetOptionKeyword(selected), "*Bitmap:", words) != S_OK ||
      words.size() < 2)
    return 0;
  DWORD id = 0;
  const std::string& number = words[1];
  // The number is the attribute's second word. Parsing stops at the first non-digit, so "120x"
  // gives 120, while a word that does not start with a digit gives 0, the value for no picture.
  if (std::from_chars(number.data(), number.data() + number.size(), id).ec != std::errc()) return 0;
  return id;
}

}  // namespace Qvpf
