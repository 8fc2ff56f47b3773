// Push buttons: the feature's "*Action:" names what a click does (open a
// menu or a dialog, restore the page's or the sheet's defaults); "Help"
// shows the page's help topic. While the mouse is held on Cancel or a
// Defaults button, an edit box that loses the focus to it postpones its
// check, and the button runs it after all when the press ends outside.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/button_wnd_proc.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

class CButton : public CCtrlBase, public CSubclassedControl {
 public:
  CButton(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string pageName);

  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  LRESULT OnCommand(CMsgInfo* message) override;
  void Update(BYTE flags, bool valueChanged) override;
  int GetTitleId() const override { return GetResourceId(); }
  std::u16string BuildDisplayText() override;
  void ApplyTitleFont() override {}
  DWORD GetExternalDataState(DWORD state) override;

  virtual const std::string& GetPageName() const { return m_pageName; }
  virtual void OpenMenu(const std::string& menu);
  virtual LRESULT RunUICommand(const std::string& dialog);
  virtual LRESULT ApplyDefaults();
  virtual LRESULT ApplyAllDefaults();
  virtual void ShowPageHelp();
  virtual HWND GetFocusWindow() const { return GetHwnd(); }
  virtual void SubclassButton() { SubclassWindow(GetHwnd()); }
  // The window under whose lower-left corner the button's menu opens.
  virtual HWND GetMenuAnchor() const { return GetHwnd(); }
  LRESULT WindowProc(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  bool TakesPartInPress() const;
  void FocusButton() const;

  std::string m_pageName;
  int m_pendingEditId = 0;
};

// A button with the summary picture on its face, whose menu opens under
// the summary box beside it.
class CButtonSummary : public CButton {
 public:
  CButtonSummary(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string pageName,
                 std::string anchorName);

  void RefreshFromSetting(CMsgInfo* message) override;
  // The summary box's item; the button itself when the box has none.
  HWND GetMenuAnchor() const override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::string m_anchorName;
};

// A caption that always ends with the model's string 4.
class CButton_DOT : public CButton {
 public:
  using CButton::CButton;
  std::u16string BuildDisplayText() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
