// Captions, titles, descriptions and unit names that show what their
// feature says.
#include "ui/controls/static_text.h"

#include <vector>

#include "framework/base/text_convert.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"

namespace Qvpf {
namespace {

// Pairs an option of the "Units" setting with the id of its caption in the model's string
// resources.
struct UnitCaption {
  const char* units;
  UINT stringId;
};
constexpr UnitCaption kUnitCaptions[] = {{"Millimeter", 13093}, {"Inches", 13094}, {"Point", 35235}};

}  // namespace

CStaticText::CStaticText(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string pageName,
                         int textId)
    : CCtrlBase(info, dataMgr, dialog, std::move(name), textId), m_pageName(std::move(pageName)) {}

bool CStaticText::HasFeature() {
  std::string keyword;
  return GetDataMgr()->GetFeature(GetName(), keyword) && !keyword.empty();
}

// A text without a feature counts as available without the base class being asked.
bool CStaticText::IsAvailable() { return !HasFeature() || CCtrlBase::IsAvailable(); }

LRESULT CStaticText::Refresh(CMsgInfo* /*message*/) {
  if (GetDspInfo() == nullptr) return 1;
  // Without a feature the template's caption stays, in the title font.
  if (!HasFeature()) {
    ApplyTitleFont();
  } else if (GetUpdateFlags() != 0) {
    UpdateTitle();
  }
  // Runs even when the text is unchanged, so that a change of state alone still reaches the
  // window.
  RefreshState();
  return 1;
}

// Also fetches the description, so the text is already in place when Refresh calls UpdateTitle. If
// the current option cannot be read, the previous text stays; an option without a description
// clears it.
BYTE CStaticTextDescription::GetUpdateFlags() {
  BYTE flags = CStaticText::GetUpdateFlags();
  std::string option;
  if (GetDataMgr()->GetCurrentOptionA(GetKeyword(), option) != S_OK) return flags;
  std::vector<std::string> values;
  std::u16string description;
  if (GetDataMgr()->GetOptionAttributeList(GetKeyword(), option, "*Description:", values) == S_OK && !values.empty())
    description = Utf8ToWide(values.front());
  // The flag is raised only for a different text, so two options with the same description cause
  // no update by themselves.
  if (description != GetDisplayText()) {
    SetDisplayText(description);
    flags |= kUpdateKeyword;
  }
  return flags;
}

bool WriteSingleForcedChange(CDataMgr& dataMgr, const CFinalSolutionsInfo& forced) {
  const std::vector<CstFeatureOption>& changes = forced.GetSolutions();
  // The size test comes first because front() must not be called on an empty list.
  return changes.size() == 1 && dataMgr.SetCurrentOptionA(changes.front().feature, changes.front().option) == S_OK;
}

bool CStaticText_OutputBin::Init(CToolTip* toolTip) {
  // The rule is made at most once and needs a constraint handler; without one m_rule stays null
  // and Refresh skips it.
  if (GetDspInfo() == nullptr && !m_rule && GetDataMgr()->GetCstHandler() != nullptr)
    m_rule = std::make_unique<CCstHandler_OutputBin>(GetDataMgr()->GetCstHandler(), GetDataMgr()->GetDeviceModelMgr());
  return CStaticTextDescription::Init(toolTip);
}

LRESULT CStaticText_OutputBin::Refresh(CMsgInfo* message) {
  if (m_rule) {
    CFinalSolutionsInfo forced;
    // The forced bin has to be written before the base refresh, which reads the current option to
    // choose the description.
    if (m_rule->ResolveChange(0, 0, std::string(), std::string(), forced))
      WriteSingleForcedChange(*GetDataMgr(), forced);
  }
  return CStaticTextDescription::Refresh(message);
}

LRESULT CStaticText_Units::Refresh(CMsgInfo* /*message*/) {
  if (GetDspInfo() == nullptr) return 1;
  // Called for its effect on the control; the flags are ignored because the caption is set on
  // every refresh.
  GetUpdateFlags();
  std::string units;
  std::u16string text;
  // If the setting cannot be read or its value is not in the table, the text stays empty and the
  // caption is cleared.
  if (GetDataMgr()->GetCurrentOptionA("Units", units) == S_OK) {
    for (const UnitCaption& caption : kUnitCaptions)
      if (units == caption.units) GetDataMgr()->GetModelResourceString(caption.stringId, text);
  }
  SetWindowTextW(GetHwnd(), text.c_str());
  RefreshState();
  return 1;
}

std::unique_ptr<CCtrlBase> CStaticControl::Make(const CCtrlArgs& args) {
  return std::make_unique<CStaticControl>(args.info, args.dataMgr, args.dialog, args.name, args.textId);
}

LRESULT CStaticControl::Refresh(CMsgInfo* /*message*/) {
  if (GetDspInfo() == nullptr) return 1;
  GetUpdateFlags();
  // The state is read anew before RefreshState, which would otherwise work from the earlier one.
  GetDspInfo()->ReadState();
  RefreshState();
  return 1;
}

}  // namespace Qvpf
