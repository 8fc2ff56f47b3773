// One item of a page or dialog: bound by its control name to the dialog
// item that shows it, to an optional title item beside it, and through the
// layout to one feature. It never stores a setting itself: it reads and
// writes through the data manager and keeps a display-information object
// with the feature's keyword, value, options and display state. The control
// families override a few operations each; the page owns its controls,
// routes its messages to them and refreshes them all after a change.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include <win/windows.h>
#include <win/wingdi.h>
#include <win/winuser.h>

namespace Qvpf {

class CDataMgr;
class CDspInfo;
class CMsgInfo;
class CSystemUIInfo;
class CToolTip;

// The layout types of a menu, of its items and of its separators.
inline constexpr int kTypeMenu = 24;
inline constexpr int kTypeMenuItem = 25;
inline constexpr int kTypeMenuSeparator = 26;

// The keyword is one of the words.
bool IsKeywordOneOf(const std::string& keyword, std::initializer_list<const char*> words);

// What changed at a refresh (GetUpdateFlags).
inline constexpr BYTE kUpdateKeyword = 0x01;
inline constexpr BYTE kUpdateState = 0x02;
inline constexpr BYTE kUpdateOptionStates = 0x04;

class CCtrlBase {
 public:
  // Looks up the control's item and title item in `dialog` by the layout's
  // "Resource" and "Title" of `name`; `textId` names the model string that
  // follows every display text (0: none). A name the layout does not hold
  // throws std::invalid_argument.
  CCtrlBase(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, int textId);
  virtual ~CCtrlBase();
  CCtrlBase(const CCtrlBase&) = delete;
  CCtrlBase& operator=(const CCtrlBase&) = delete;

  // Binds the display information; an unavailable feature hides the control
  // and answers false (the page then deletes it). With a tool tip the
  // control's window becomes one of its tools.
  virtual bool Init(CToolTip* toolTip);
  // 7 hides and disables, 6 shows disabled, any other shows enabled; without
  // a window the control and its title.
  virtual void SetState(DWORD state, HWND window);
  virtual void RefreshState();
  virtual void ApplyState(HWND window);
  virtual bool HasResourceId(int id) const;
  virtual bool IsControlWindow(HWND window) const;
  virtual bool IsTitleWindow(HWND window) const;
  // The check before a page or dialog is accepted.
  virtual bool Validate() { return true; }
  virtual bool ValidateOnApply() { return Validate(); }
  // The window is being left.
  virtual void Commit() {}
  // The first showing after the page made its controls.
  virtual void RefreshFromSetting(CMsgInfo* /*message*/) {}
  // Re-reads the keyword, state and value after a change and redraws what
  // changed.
  virtual LRESULT Refresh(CMsgInfo* message);
  virtual LRESULT OnCommand(CMsgInfo* /*message*/) { return 0; }
  virtual LRESULT OnScroll(CMsgInfo* /*message*/) { return 0; }
  // Answers TTN_GETDISPINFOW with the control's tip text.
  virtual LRESULT OnGetToolTipText(CMsgInfo* message);
  virtual LRESULT OnDateTimeNotify(CMsgInfo* /*message*/) { return 0; }
  virtual LRESULT OnSpin(CMsgInfo* /*message*/) { return 0; }
  virtual LRESULT OnDrawItem(DRAWITEMSTRUCT* /*item*/) { return 0; }
  virtual LRESULT OnCtlColor(CMsgInfo* /*message*/) { return 0; }
  virtual LRESULT OnListClick(CMsgInfo* /*message*/) { return 0; }
  virtual LRESULT OnListDoubleClick(CMsgInfo* /*message*/) { return 0; }
  virtual LRESULT OnListSelectionChanged(CMsgInfo* /*message*/) { return 0; }
  virtual LRESULT OnListKeyDown(CMsgInfo* /*message*/) { return 0; }
  // The help menu of the control's topic; 1 when a command was run.
  virtual LRESULT ShowContextMenu(CMsgInfo* message);
  // Shows the control's help topic (WM_HELP).
  virtual LRESULT OnHelpKey(CMsgInfo* message);
  // False when "pfsst_UseToolTip" reads "Off".
  virtual bool UseToolTip();
  // The characters after the first "&" of the control's texts (UTF-8).
  virtual std::string GetAccessKeys();
  virtual BYTE GetUpdateFlags();
  virtual void UpdateDisplay(BYTE flags, bool valueChanged);
  virtual void UpdateEnableState();
  virtual void Update(BYTE flags, bool valueChanged);
  // Binds the feature the layout gives the name; true when it changed.
  virtual bool ResetDspInfo();
  // Whether the window's text fits its client width.
  virtual bool TextFitsWindow(HWND window);
  virtual bool HasDspInfo() const { return m_pDspInfo != nullptr; }
  virtual void UpdateTitle();
  // The first "*Action:" value of the feature.
  virtual bool GetActionAttribute(std::string& action);
  virtual bool HasOpenAction();
  virtual CSystemUIInfo* GetUIInfo() const { return m_pUIInfo; }
  virtual CDataMgr* GetDataMgr() const { return m_pDataMgr; }
  virtual const std::string& GetName() const { return m_name; }
  virtual CDspInfo* GetDspInfo() const { return m_pDspInfo.get(); }
  virtual void SetDspInfo(std::unique_ptr<CDspInfo> info);
  virtual HWND GetDlgHwnd() const { return m_hDlg; }
  virtual HWND GetHwnd() const { return m_hWnd; }
  virtual HWND GetTitleHwnd() const { return m_hTitle; }
  virtual int GetResourceId() const { return m_resourceId; }
  // Static texts, check boxes and buttons are their own title.
  virtual int GetTitleId() const { return m_titleId; }
  virtual std::string GetKeyword() const;
  virtual DWORD GetDspState() const;
  virtual std::u16string GetValueText() const;
  virtual void SetTextId(int id) { m_textId = id; }
  virtual int GetTextId() const { return m_textId; }
  virtual void SetDisplayText(const std::u16string& text) { m_displayText = text; }
  virtual const std::u16string& GetDisplayText() const { return m_displayText; }
  // The control's own part of the value text followed by its text id's
  // string; the value text alone when that string is missing.
  virtual std::u16string BuildDisplayText();
  // Whether the feature the layout binds to the name is in the model.
  virtual bool IsAvailable();
  // The part of a multi-part display text that belongs to this control.
  virtual std::u16string NormalizeText(const std::u16string& text) const;
  // Moves the window left and up by text units: the horizontal count in the
  // low 32 bits of `offset`, the vertical count in the high 32 bits.
  virtual void OffsetWindow(int64_t offset, HWND window);
  virtual void GetHelpTopic(std::string& topic, CMsgInfo* message);
  // Runs the "*Action:" of the option (an "OpenDialog" opens its dialog).
  virtual LRESULT OnOptionSelected(int index);
  // Opens the named dialog through its command; 0 when it makes no dialog.
  virtual LRESULT OpenActionDialog(const std::string& dialog);
  virtual void ApplyTitleFont();
  // False when the description's "*SetTitleFont_NonBold:" reads "True".
  virtual bool UseBoldTitle();
  // The state for a user who may not change settings: disabled, except the
  // device sheet's features whose data live outside the stored settings.
  virtual DWORD GetExternalDataState(DWORD state);
  virtual DWORD GetState(HWND window);

  // The controls alive in the process.
  static int GetLiveCount() { return s_liveCount.load(); }

 protected:
  // The title font shared by all controls, made on first need from `from`'s
  // font with weight 700; null when it cannot be made.
  static HFONT GetSharedBoldFont(HWND from);

 private:
  // The layout's item id of the name for `attribute` and its window; 0 and
  // null when the layout gives none.
  void BindItem(const char* attribute, int& id, HWND& window);
  bool ReadAttribute(const std::string& attribute, std::string& value);

  CSystemUIInfo* m_pUIInfo;
  CDataMgr* m_pDataMgr;
  HWND m_hDlg;
  HWND m_hTitle = nullptr;
  int m_titleId = 0;
  HWND m_hWnd = nullptr;
  int m_resourceId = 0;
  std::string m_name;
  std::unique_ptr<CDspInfo> m_pDspInfo;
  std::u16string m_displayText;
  int m_textId;

  static std::atomic<int> s_liveCount;
  static HFONT s_boldTitleFont;
};

// The name the user gave a "Custom" option: the setting of the option
// keyword followed by "_CustomName"; false when it is empty or unreadable.
bool GetCustomName(CDataMgr* dataMgr, const std::string& option, std::u16string& name);

}  // namespace Qvpf
