// The windows of the user interface by layout name: a property page, a
// sub-page of a dialog sheet, a modal dialog or a dialog that is itself a
// sheet. Each knows the sheet's UI information, the data manager through
// which it reads and writes settings, its layout name and whether the user
// may change settings. A window builds its controls through the control
// factory, routes every message to the control it concerns, refreshes all
// controls after a change, and keeps an invalid setting from being applied:
// a page refuses apply and deactivation, a dialog refuses OK. The page and
// dialog classes of the later subsystems derive from these and override a
// few operations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/commctrl.h>
#include <win/prsht.h>
#include <win/windows.h>
#include <win/winuser.h>

#include "framework/base/activation_context.h"
#include "framework/description/layout_type.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {

class CCstMessage;
class CCtrlBase;
class CDataMgr;
class CMsgInfo;
class CSystemUIInfo;

class CDspBase {
 public:
  CDspBase(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name);
  virtual ~CDspBase();
  CDspBase(const CDspBase&) = delete;
  CDspBase& operator=(const CDspBase&) = delete;

  // Pages add themselves to the core driver's sheet; dialogs do nothing.
  virtual LONG Create() = 0;

  virtual void SetParentWindow(HWND window) { m_parent = window; }
  virtual const std::string& GetName() const { return m_name; }
  virtual CSystemUIInfo* GetUIInfo() const { return m_info; }
  virtual CDataMgr* GetDataMgr() const { return m_dataMgr; }
  virtual HWND GetParentWindow() const { return m_parent; }
  virtual bool IsEditable() const { return m_editable; }
  virtual HPROPSHEETPAGE GetPageHandle() const { return m_page; }
  virtual void SetPageHandle(HPROPSHEETPAGE page) { m_page = page; }

  // Prepares the settings before the window shows: loads the stored
  // settings for the way the sheet was opened and applies the opening
  // rules. With `once`, nothing happens after the settings were loaded.
  virtual void InitDocumentUi(bool once, HWND window);
  // False only when "pfsst_UseToolTip" reads "Off".
  virtual bool IsToolTipEnabled();
  // Drops the constraint messages queued for the page's opening.
  virtual void ClearPendingMessages();
  const std::vector<std::unique_ptr<CCstMessage>>& GetPendingMessages() const { return m_pendingMessages; }

 private:
  // The opening rules.
  void OpenSettingsUi();
  void ApplyHeaderFooterLimit();
  void CheckPublicFeatureDefaults();
  bool GetUserDefaultOption(const std::string& feature, std::string& option);
  void CheckJobTypeAtOpen();
  bool IsSingleCopySampleMrq();
  bool IsHeldJobWithoutUserId();
  void CheckSecurePasscodeAtOpen();
  void ApplyTraySelectionRule();
  void ApplyOutputPaperRules();
  bool HasPrinterPropertyConflict(const std::vector<std::string>& features);
  // False when a locked setting conflicts with a printer property: the
  // sheet is then read-only and the opening ends.
  bool ResolveDocumentOpening();
  void ApplyDecimalSeparator();
  std::u16string StringModule();

  CSystemUIInfo* m_info;
  CDataMgr* m_dataMgr;
  std::string m_name;
  bool m_editable;
  HWND m_parent = nullptr;
  HPROPSHEETPAGE m_page = nullptr;
  std::vector<std::unique_ptr<CCstMessage>> m_pendingMessages;
};

class CDspBasic : public CDspBase {
 public:
  // Reads the window's template number, help topic and title from the
  // layout.
  CDspBasic(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name);
  ~CDspBasic() override;

  virtual void SetFocusControlName(const std::string& name) { m_focusControl = name; }
  virtual HWND GetHwnd() const { return m_hWnd; }
  virtual DWORD GetResourceId() const { return m_resourceId; }
  virtual const std::u16string& GetTitle() const { return m_title; }
  // The object handed to the control factory with every control name; not
  // owned.
  virtual void* GetCreationContext() const { return m_creationContext; }
  virtual void SetCreationContext(void* context) { m_creationContext = context; }
  const std::string& GetHelpTopic() const { return m_helpTopic; }
  const std::vector<std::unique_ptr<CCtrlBase>>& GetControls() const { return m_controls; }

  // Keeps the control when its Init accepts it; otherwise it is dropped.
  virtual void AddControl(std::unique_ptr<CCtrlBase> control);
  // Binds the object to its window (the window's DWLP_USER value).
  virtual void AttachWindow(HWND window);
  // The window procedure's answer to one message.
  virtual LRESULT OnMessage(CMsgInfo& message);
  // The refresh after a change: the constrained options are collected
  // again, then every control refreshes in list order; their answers ORed.
  virtual LRESULT NotifyControls(CMsgInfo& message);
  // Joins every control's access keys into the setting "HotKeyTable".
  virtual LRESULT BuildHotKeyTable();
  virtual LRESULT OnInitDialog(CMsgInfo& message);
  virtual LRESULT OnNotify(CMsgInfo& message);
  virtual LRESULT OnDrawItem(CMsgInfo& message);
  virtual LRESULT OnCommand(CMsgInfo& message);
  virtual LRESULT OnHScroll(CMsgInfo& message);
  virtual LRESULT OnDateTimeChange(CMsgInfo& message);
  virtual LRESULT OnDeltaPos(CMsgInfo& message);
  virtual bool IsDeltaPosActive();
  virtual LRESULT OnListClick(CMsgInfo& message);
  virtual LRESULT OnListDoubleClick(CMsgInfo& message);
  virtual LRESULT OnListItemChanged(CMsgInfo& message);
  virtual LRESULT OnListKeyDown(CMsgInfo& message);
  virtual LRESULT OnToolTipText(CMsgInfo& message);
  virtual LRESULT OnCtlColorStatic(CMsgInfo& message);
  // Every control's first refresh, then the focus control; 0 when the
  // focus was set, 1 otherwise.
  virtual LRESULT InitControls(CMsgInfo& message);
  virtual LRESULT OnDestroy(CMsgInfo& message);
  virtual LRESULT OnContextMenu(CMsgInfo& message);
  virtual LRESULT OnHelp(CMsgInfo& message);
  // Stops at the first control whose check fails.
  virtual bool AreControlsValid();
  // Pages and dialogs add their own checks.
  virtual bool Validate();
  // Tells every control that the window is being left; true.
  virtual bool CommitControls();
  virtual CCtrlBase* FindControlByMessage(const CMsgInfo& message);
  virtual CCtrlBase* FindControlByTitleWindow(const CMsgInfo& message);
  // Makes the controls the layout names for the window, in layout order.
  virtual void CreateControls();
  // The controls of the layout entries below `entry`, those a group box
  // nests included.
  void CreateControlsOf(const std::string& entry);

 protected:
  // The template's module: the first module of the layout's list that holds
  // the dialog template; null when none does.
  HMODULE FindTemplateModule();
  // "Units" back to its default when it left it.
  void ResetUnits();
  // Writes "CurrentDisplay" = the window's name.
  void MarkCurrentDisplay();
  CToolTip& GetToolTip() { return m_toolTip; }

 private:
  // A control's handler for the message; 0 when no control is concerned.
  template <typename Handler>
  LRESULT ForwardToControl(CMsgInfo& message, Handler handler);

  DWORD m_resourceId = 0;
  std::u16string m_resourceModules;
  HWND m_hWnd = nullptr;
  std::string m_helpTopic;
  std::u16string m_title;
  CToolTip m_toolTip;
  std::vector<std::unique_ptr<CCtrlBase>> m_controls;
  void* m_creationContext = nullptr;
  std::string m_focusControl;
};

// A property page of a sheet.
class CDspTab : public CDspBasic {
 public:
  using CDspBasic::CDspBasic;

  // Adds the page to the core driver's sheet; the page handle, or 0.
  LONG Create() override;
  LRESULT OnMessage(CMsgInfo& message) override;
  LRESULT OnInitDialog(CMsgInfo& message) override;
  virtual LRESULT OnRefresh(CMsgInfo& message);
  virtual LRESULT OnSetActive(CMsgInfo& message);
  virtual LRESULT OnApply(CMsgInfo& message);
  virtual LRESULT OnKillActive(CMsgInfo& message);
  virtual LRESULT OnReset(CMsgInfo& message);
  virtual LRESULT OnQueryCancel(CMsgInfo& message);
  // Shows the messages queued at the opening, then checks the job type's
  // settings.
  virtual LRESULT OnCustomize(CMsgInfo& message);

  // The window procedure of every property page and sub-page.
  static INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // The page record that makes this page's window.
  PROPSHEETPAGEW MakePageRecord();

 private:
  // The page's windows are made under its module's manifest.
  CActCtx m_actCtx;
};

// A sub-page of a dialog sheet.
class CDspPropPage : public CDspTab {
 public:
  using CDspTab::CDspTab;

  LRESULT OnRefresh(CMsgInfo& message) override;
  LRESULT OnApply(CMsgInfo& message) override;
  // The page's record for a dialog sheet.
  virtual void FillPageTemplate(PROPSHEETPAGEW& page);
};

// A modal dialog.
class CDspDlg : public CDspBasic {
 public:
  using CDspBasic::CDspBasic;

  LONG Create() override { return 0; }
  // Runs the dialog modally: IDOK or IDCANCEL.
  virtual INT_PTR Open();
  LRESULT OnMessage(CMsgInfo& message) override;
  LRESULT OnInitDialog(CMsgInfo& message) override;
  LRESULT OnCommand(CMsgInfo& message) override;
  // Ends the dialog with IDOK when its settings are valid.
  virtual void OnOK();
  virtual void OnCancel();

  // The window procedure of every modal dialog and dialog sheet.
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// A dialog that is itself a sheet of sub-pages.
class CDspPropSheet : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  ~CDspPropSheet() override;

  // Makes a sub-page for every entry below the sheet in the layout; an entry
  // that is no sub-page is left out.
  void CreateSubPages();
  // The sheet opens on the named sub-page (past the last one when it has no
  // such page).
  void SelectStartPage(const std::string& name);
  INT_PTR Open() override;
  const std::vector<std::unique_ptr<CDspTab>>& GetSubPages() const { return m_subPages; }
  DWORD GetStartPage() const { return m_startPage; }

 private:
  LayoutNames EntryNames();

  std::vector<std::unique_ptr<CDspTab>> m_subPages;
  DWORD m_startPage = 0;
};

}  // namespace Qvpf
