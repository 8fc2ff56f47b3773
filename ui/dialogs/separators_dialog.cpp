// The separator and cover dialog and the box of page numbers typed as one
// list.
#include "ui/dialogs/separators_dialog.h"

#include <algorithm>

#include <win/windows.h>

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/host/data_mgr.h"
#include "ui/host/kept_settings.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {
namespace {

// Turns a typed list of page numbers into number settings and back, and keeps a bad list out of
// them. ParseSeparatorPageList is the one check: Commit runs it before it writes, and the edit box
// runs it when the focus leaves and when the dialog validates. A list that passes goes sorted into
// the settings; a refused one is replaced by text rebuilt from them. The dialog's OK handler adds
// the test for an empty box, because empty text parses as valid.
constexpr char kLocationsBox[] = "EDT_D008_SeparatorLocations";
constexpr int kBoxTextLimit = 256;

// Blanks and signs are refused too, so the parser's subtraction of '0' gives 0 to 9 for each
// character of a number.
bool IsListCharacter(char16_t c) { return c == u',' || (c >= u'0' && c <= u'9'); }

}  // namespace

SeparatorListError ParseSeparatorPageList(const std::u16string& text, std::vector<int>& pages) {
  pages.clear();
  if (text.empty()) return SeparatorListError::kNone;
  if (!std::all_of(text.begin(), text.end(), IsListCharacter)) return SeparatorListError::kBadCharacter;
  // Without this test a text such as ",," would yield no number in the loop below and pass as an
  // empty list.
  if (text.find_first_not_of(u',') == std::u16string::npos) return SeparatorListError::kOnlyCommas;
  // Each pass starts at the next character that is not a comma: ",5,,2," gives 5 and 2.
  for (size_t at = text.find_first_not_of(u','); at != std::u16string::npos; at = text.find_first_not_of(u',', at)) {
    // No comma follows the last number; find then returns npos, which the minimum turns into the
    // end of the text.
    const size_t end = std::min(text.find(u',', at), text.size());
    // Digits only: read as the C library reads them, a value past any page
    // held just above the last one instead of overflowing.
    int page = 0;
    // 12345 runs 1, 12, 123, 1234 and is then held at 10000, which the range test refuses.
    for (size_t i = at; i < end; ++i) page = std::min(page * 10 + (text[i] - u'0'), kSeparatorPageMax + 1);
    if (page < kSeparatorPageMin || page > kSeparatorPageMax) return SeparatorListError::kPageOutOfRange;
    pages.push_back(page);
    at = end;
  }
  // Counted last, so a number out of range is reported even when the list is also too long.
  return pages.size() > kSeparatorLocationCount ? SeparatorListError::kTooManyPages : SeparatorListError::kNone;
}

std::u16string BuildSeparatorListText(std::span<const char* const> settings, CDataMgr& dataMgr) {
  std::u16string text;
  for (const char* setting : settings) {
    int page = 0;
    // A setting that can't be read is skipped like an unused one: 2, 0, 5 gives "2,5".
    if (dataMgr.GetCurrentOptionInt(setting, page) != S_OK || page == 0) continue;
    if (!text.empty()) text += u',';
    text += Utf8ToWide(std::to_string(page));
  }
  return text;
}

// ------------------------------------------------ CDspInfo_SeparatorLocations

CDspInfo_SeparatorLocations::CDspInfo_SeparatorLocations(CDataMgr* dataMgr)
    : CDspInfo_Text(dataMgr, nullptr), m_settings(kSeparatorLocationSettings) {}

bool CDspInfo_SeparatorLocations::ReadFromSettings() {
  const std::u16string stored = BuildSeparatorListText(m_settings, *GetDataMgr());
  // Clearing the text first lets the next test pass, so settings that are all 0 empty the held
  // text and return true.
  if (stored.empty()) SetText({});
  if (!GetText().empty()) return false;
  SetText(stored);
  return true;
}

bool CDspInfo_SeparatorLocations::Commit() {
  std::vector<int> pages;
  if (ParseSeparatorPageList(GetText(), pages) != SeparatorListError::kNone) return false;
  std::sort(pages.begin(), pages.end());
  // Writes the unused settings as well, so a shorter list leaves no old pages behind: "5,2,5"
  // stores 2, 5, 5 and then zeros.
  for (size_t i = 0; i < m_settings.size(); ++i)
    GetDataMgr()->SetCurrentOptionA(m_settings[i], std::to_string(i < pages.size() ? pages[i] : 0));
  return true;
}

// ------------------------------------------------ CEditBox_SeparatorLocations

std::unique_ptr<CCtrlBase> CEditBox_SeparatorLocations::Make(const CCtrlArgs& args) {
  return std::make_unique<CEditBox_SeparatorLocations>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CEditBox_SeparatorLocations::Init(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  SetDspInfo(std::make_unique<CDspInfo_SeparatorLocations>(GetDataMgr()));
  if (toolTip != nullptr && GetHwnd() != nullptr) toolTip->AddTool(GetHwnd());
  if (IsAvailable()) return true;
  SetState(kDspStateHidden, nullptr);
  return false;
}

bool CEditBox_SeparatorLocations::IsAvailable() {
  int page = 0;
  // The first setting answers for the whole set.
  return GetDataMgr()->GetCurrentOptionInt(kSeparatorLocationSettings[0], page) == S_OK;
}

void CEditBox_SeparatorLocations::ShowListError(SeparatorListError error) {
  CDataMgr& data = *GetDataMgr();
  if (error == SeparatorListError::kTooManyPages)
    CCstMessage_70(&data, StringModuleOf(data), GetDlgHwnd()).Show();
  else if (error != SeparatorListError::kNone)
    CCstMessage_68(&data, StringModuleOf(data), GetDlgHwnd()).Show();
}

bool CEditBox_SeparatorLocations::AcceptOrRestore(const std::u16string& text) {
  auto* info = static_cast<CDspInfo_SeparatorLocations*>(GetDspInfo());
  std::vector<int> pages;
  const SeparatorListError error = ParseSeparatorPageList(text, pages);
  if (error == SeparatorListError::kNone) {
    // Must come before Commit, which parses the held text. That text keeps the typed order; only
    // the settings are sorted.
    info->SetText(text);
    return info->Commit();
  }
  const std::u16string stored = BuildSeparatorListText(info->GetSettings(), *GetDataMgr());
  info->SetText(stored);
  SetText(stored);
  // Set before the warning, because ShowInputWarning picks its message from this field.
  m_refused = error;
  WarnWhileValidating();
  KeepFocus();
  return false;
}

LRESULT CEditBox_SeparatorLocations::OnKillFocus(CMsgInfo* message) {
  if (GetDspInfo() == nullptr || GetDspState() != kDspStateNormal || !NeedsCheckOnKillFocus(message)) return 1;
  AcceptOrRestore(GetDspInfo()->GetText());
  return 1;
}

bool CEditBox_SeparatorLocations::Validate() {
  if (GetDspInfo() == nullptr || GetDspState() != kDspStateNormal) return true;
  return AcceptOrRestore(GetText());
}

// ----------------------------------------------------- CDlgSeparatorsCovers

void CDlgSeparatorsCovers::OnOK() {
  CDataMgr& data = *GetDataMgr();
  std::u16string module;
  UINT id = 0;
  if (IsFeatureValue(data, "InsertSeparators", "On") && data.GetResource(kLocationsBox, "Resource", module, id)) {
    WCHAR text[kBoxTextLimit] = {};
    // The limit counts the ending zero, so 255 characters fit. Only the length matters here.
    if (GetDlgItemTextW(GetHwnd(), static_cast<int>(id), text, kBoxTextLimit) == 0) {
      CCstMessage_68(&data, StringModuleOf(data), GetHwnd()).Show();
      SetFocus(GetDlgItem(GetHwnd(), static_cast<int>(id)));
      return;
    }
  }
  CMarkedOpenDialog::OnOK();
}

}  // namespace Qvpf
