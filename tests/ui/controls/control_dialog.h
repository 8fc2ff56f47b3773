// A dialog of the sample printer made from its template, whose window
// procedure routes commands and up-down notifications to one control made
// by the control factory, as a page routes them.
#pragma once

#include <gtest/gtest.h>

#include <win/commctrl.h>
#include <win/testing.h>

#include <memory>
#include <string>

#include "framework/description/resource_handler.h"
#include "ui/controls/control_classes.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"
#include "ui/host/sample_sheet.h"
#include "ui/host/system_ui_info.h"

namespace qvtest {

inline Qvpf::CCtrlBase* routed = nullptr;

// The sheet's help file, which the sample's driver does not install.
class HelpedUIInfo : public Qvpf::CSystemUIInfo {
 public:
  HelpedUIInfo() : CSystemUIInfo(nullptr, nullptr, nullptr, Qvpf::kSheetDocument) {}
  bool GetHelpFile(std::u16string& path) const override {
    path = u"C:\\Driver\\qvhelp.chm";
    return true;
  }
};

// The page's part: a box's commands, drawing of its items, up-down
// notifications and help requests go to it.
inline INT_PTR CALLBACK RoutingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (routed == nullptr) return FALSE;
  Qvpf::CMsgInfo info(dialog, message, wParam, lParam);
  if (message == WM_COMMAND && routed->HasResourceId(LOWORD(wParam))) {
    routed->OnCommand(&info);
    return TRUE;
  }
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == UDN_DELTAPOS &&
      routed->IsControlWindow(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom)) {
    routed->OnSpin(&info);
    return TRUE;
  }
  if (message == WM_DRAWITEM && routed->HasResourceId(static_cast<int>(wParam))) {
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, routed->OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)));
    return TRUE;
  }
  if (message == WM_HELP) {
    routed->OnHelpKey(&info);
    return TRUE;
  }
  return FALSE;
}

class ControlDialog : public qvtest::SampleSheet {
 protected:
  ControlDialog() { Qvpf::RegisterBuiltControlClasses(); }
  ~ControlDialog() override { routed = nullptr; }

  HWND Open(const std::string& window) {
    std::u16string module;
    UINT id = 0;
    EXPECT_TRUE(data().GetResource(window, "Resource", module, id)) << window;
    HMODULE templates = data().GetResourceHandler()->FindResource(module, id, RT_DIALOG);
    HWND owner = qvtest::CreateTestWindow(nullptr, nullptr, u"Owner");
    ShowWindow(owner, SW_SHOW);
    dialog_ = CreateDialogParamW(templates, MAKEINTRESOURCEW(id), owner, RoutingDialogProc, 0);
    EXPECT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    return dialog_;
  }

  // The control made last gets the messages; one made before must not
  // outlive it.
  std::unique_ptr<Qvpf::CCtrlBase> Make(const std::string& name) {
    routed = nullptr;
    auto control = Qvpf::CCtrCreator(&info_, &data()).CreateControl(name, dialog_, {}, nullptr);
    EXPECT_NE(control, nullptr) << name;
    if (!control) return control;
    routed = control.get();
    EXPECT_TRUE(control->Init(nullptr)) << name;
    control->RefreshFromSetting(nullptr);
    return control;
  }

  // Focus leaves the box for a window of no importance.
  void Leave() {
    HWND elsewhere = qvtest::CreateTestWindow(nullptr, nullptr, u"Elsewhere");
    SetFocus(elsewhere);
    ui::PumpMessages();
  }

  static std::u16string TextOf(HWND window) {
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
  }

  HelpedUIInfo info_;
  HWND dialog_ = nullptr;
};

}  // namespace qvtest
