// Captions, group titles, option descriptions and unit names: texts that
// show what their feature says and never change a setting.
#pragma once

#include <memory>
#include <string>

#include "framework/constraints/cst_handler_override.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

class CStaticText : public CCtrlBase {
 public:
  CStaticText(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string pageName, int textId);

  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  LRESULT Refresh(CMsgInfo* message) override;
  // A caption or group box the layout binds to no feature frames the items
  // around it and always shows; one bound to a feature follows it.
  bool IsAvailable() override;
  // Every static text is its own title.
  int GetTitleId() const override { return GetResourceId(); }
  // The plain caption keeps the dialog's font.
  void ApplyTitleFont() override {}
  virtual HWND GetTextWindow() const { return GetHwnd(); }

  const std::string& GetPageName() const { return m_pageName; }
  // Whether the layout binds the name to a feature.
  bool HasFeature();

  template <class Text>
  static std::unique_ptr<CCtrlBase> MakeAs(const CCtrlArgs& args) {
    return std::make_unique<Text>(args.info, args.dataMgr, args.dialog, args.name, args.windowName, args.textId);
  }

 private:
  std::string m_pageName;
};

// Group captions and titles, in the shared bold title font.
class CStaticTextWithGroup : public CStaticText {
 public:
  using CStaticText::CStaticText;
  void ApplyTitleFont() override { CCtrlBase::ApplyTitleFont(); }
};

class CStaticTextTitle : public CStaticText {
 public:
  using CStaticText::CStaticText;
  void ApplyTitleFont() override { CCtrlBase::ApplyTitleFont(); }
};

// The "*Description:" of the feature's current option.
class CStaticTextDescription : public CStaticText {
 public:
  using CStaticText::CStaticText;
  BYTE GetUpdateFlags() override;
  std::u16string BuildDisplayText() override { return GetDisplayText(); }
};

// The output bin's description, after the bin that the output-bin rule
// forces has been written.
class CStaticText_OutputBin : public CStaticTextDescription {
 public:
  using CStaticTextDescription::CStaticTextDescription;
  bool Init(CToolTip* toolTip) override;
  LRESULT Refresh(CMsgInfo* message) override;

 private:
  std::unique_ptr<CCstHandler_OutputBin> m_rule;
};

// Writes the one change a rule forces; with none, or with more than one,
// which would leave the choice open, nothing is written. True when written.
bool WriteSingleForcedChange(CDataMgr& dataMgr, const CFinalSolutionsInfo& forced);

// The name of the unit the "Units" setting chooses.
class CStaticText_Units : public CStaticText {
 public:
  using CStaticText::CStaticText;
  LRESULT Refresh(CMsgInfo* message) override;
};

// A window the feature's state shows and hides; its text is the dialog's.
class CStaticControl : public CCtrlBase {
 public:
  using CCtrlBase::CCtrlBase;
  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  LRESULT Refresh(CMsgInfo* message) override;
  LRESULT ShowContextMenu(CMsgInfo* /*message*/) override { return 0; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
