// Single-line text items: free text of a text feature, whole numbers with a
// range, numbers with decimal places (lengths in the user's unit), and texts
// checked against the device's character rules. The box stores what is
// typed when the user leaves it or accepts the window; a refused entry never
// reaches the setting: the box shows its message, puts the stored value
// back and keeps the focus.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/button_wnd_proc.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/sub_class_base.h"

namespace Qvpf {

class CCheckStringCode;

class CEditBox : public CCtrlBase, public CSubclassedControl {
 public:
  CEditBox(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);
  ~CEditBox() override;

  LRESULT OnCommand(CMsgInfo* message) override;
  void Commit() override { m_committed = true; }
  void RefreshFromSetting(CMsgInfo* message) override;
  LRESULT Refresh(CMsgInfo* message) override;
  void UpdateDisplay(BYTE flags, bool valueChanged) override;
  void UpdateEnableState() override;

  virtual LRESULT OnChange(CMsgInfo* message);
  virtual LRESULT OnKillFocus(CMsgInfo* message);
  // An entry cut to the box's limit (a paste longer than it can hold).
  virtual LRESULT OnMaxText(CMsgInfo* /*message*/) { return 0; }
  // The length limits of the display information and the character rule.
  virtual bool IsValueInRange(const std::u16string& text);
  // A box the layout made for a "Text" feature with a range of numbers
  // takes a number within it; others any text.
  virtual bool IsTextAcceptable(const std::u16string& text);
  // At most 1,023 characters of the window text.
  virtual std::u16string GetText() const;
  // Sets the window text with the caret behind its last character.
  virtual void SetText(const std::u16string& text);
  // True when the text is refused; otherwise the text may be normalised.
  virtual bool FilterInput(std::u16string& /*text*/) { return false; }
  virtual void ShowInputWarning() {}
  virtual bool NeedsCheckOnKillFocus(CMsgInfo* message);
  LRESULT WindowProc(CMsgInfo* message) override;
  virtual void SubclassEdit() { SubclassWindow(GetHwnd()); }
  // Whether the focus went to a button that cancels, so that the entry is
  // not checked.
  virtual bool IsCancelFocus(HWND focus);

  // The box the layout makes for a "Text" feature: it holds the feature's
  // text, even one the description also gives a range of numbers.
  bool Init(CToolTip* toolTip) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  CCheckStringCode* GetCheckStringCode() const { return m_pCheckStringCode.get(); }
  bool IsValidating() const { return m_validating; }
  // Shows the warning with the box marked as validating, so that the focus
  // changes of the message box start no second check.
  void WarnWhileValidating();
  // A refused entry: the up-down control drops the click that took the
  // focus away.
  void DropNextSpin();
  // The focus goes back to the box.
  void KeepFocus();
  std::u16string StringModule() const;
  // The window text is the last one the box was given: nobody typed since.
  bool IsTextAsGiven() const { return GetText() == m_givenText; }

 private:
  bool IsFocusOnRelatedControl(HWND focus, CMsgInfo* message);

  std::unique_ptr<CCheckStringCode> m_pCheckStringCode;
  std::u16string m_givenText;
  bool m_validating = false;
  bool m_committed = false;
  // The range message of a box the layout made for a number typed as text.
  void ShowRangeWarning();
  // The text the box shows for the stored one.
  std::u16string ShownText(const std::u16string& stored);

  // Made by the layout for a "Text" feature, not by a class of its own.
  bool m_plainText = false;
};

// A whole number between the feature's limits.
class CEditBox_Value : public CEditBox {
 public:
  CEditBox_Value(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);

  bool Validate() override;
  void Commit() override;
  void UpdateDisplay(BYTE flags, bool valueChanged) override;
  void UpdateEnableState() override;
  void Update(BYTE flags, bool valueChanged) override;
  LRESULT OnChange(CMsgInfo* /*message*/) override { return 1; }
  LRESULT OnKillFocus(CMsgInfo* message) override;
  // A number with more digits than the range's is outside it: refused with
  // the range when the box is left, not cut to a number nobody entered.
  LRESULT OnMaxText(CMsgInfo* message) override;
  bool FilterInput(std::u16string& text) override;
  void ShowInputWarning() override;

  virtual int ToStored(int shown) const { return shown * m_scale; }
  virtual int ToDisplay(int stored) const { return m_scale == 0 ? stored : stored / m_scale; }
  virtual void ShowValue(int shown);
  virtual void SetScale(int scale) { m_scale = scale; }
  virtual int GetScale() const { return m_scale; }
  virtual void GetDisplayRange(int& maximum, int& minimum) const;
  virtual std::u16string FormatValue(int shown) const;
  virtual int GetMinValue() const;
  virtual int GetMaxValue() const;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  // Whether the display state asks for the window text to be checked.
  bool ChecksInState() const;

 private:
  int m_scale = 1;
  // The last entry was cut to the text limit; cleared when a value is shown.
  bool m_entryCut = false;
};

// A number with decimal places; with the units flag a length stored in
// tenths of a millimetre and shown in the user's unit.
class CEditBox_Decimal : public CEditBox_Value {
 public:
  CEditBox_Decimal(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, WORD places, int scale,
                   int unitFlag);

  void UpdateEnableState() override;
  std::u16string BuildDisplayText() override;
  LRESULT OnKillFocus(CMsgInfo* message) override;
  bool FilterInput(std::u16string& text) override;
  int ToStored(int shown) const override;
  int ToDisplay(int stored) const override;
  void ShowValue(int shown) override;
  void GetDisplayRange(int& maximum, int& minimum) const override;
  std::u16string FormatValue(int shown) const override;

  // Stored units per shown unit, after the user's unit.
  virtual int GetDisplayDivisor() const;
  // The shown decimal places, after the user's unit.
  int GetDecimalPlaces() const;

 protected:
  int GetDisplayValue() const { return m_displayValue; }
  // The box shows the stored value as it was put there: an entry left
  // alone, which must not come back rounded through the shown unit.
  bool ShowsStoredValue() const;
  // The text ShowValue puts in the box: the shown value inside the range,
  // rounded to the last shown decimal.
  std::u16string ShownText(int shown) const;
  void SetDisplayValue(int value) { m_displayValue = value; }
  int Units() const;

 private:
  int m_displayValue = 0;
  WORD m_places;
  std::u16string m_separator;
  std::u16string m_caption;
  int m_unitFlag;
};

// A text the device's character rules check; a refused entry gets the last
// stored text back.
class CEditBoxMBCS : public CEditBox {
 public:
  using CEditBox::CEditBox;

  bool Validate() override;
  void RefreshFromSetting(CMsgInfo* message) override;
  LRESULT OnChange(CMsgInfo* message) override;
  LRESULT OnKillFocus(CMsgInfo* message) override;
  bool IsTextAcceptable(const std::u16string& text) override;
  void ShowInputWarning() override;

  // Shortens the text from its end until it fits the maximum length in
  // bytes of the description's code page; true when it shortened.
  virtual bool TruncateToByteLimit(std::u16string& text);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  virtual bool SingleByteOnly() const { return false; }
  const std::u16string& LastStoredText() const { return m_lastStored; }
  // A refused entry goes back to what the bound setting holds now.
  void RememberStoredText();
  // Message 05 with the caption, or message 24 on a multifunction device.
  void ShowNameWarning();

 private:
  std::u16string m_lastStored;
};

// User ids and document names: a refused entry names the box's caption,
// except on a multifunction device, whose character rule message 24 states.
class CEditBoxMBCS_UserID : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  void ShowInputWarning() override { ShowNameWarning(); }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CEditBoxMBCS_DocName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  void ShowInputWarning() override { ShowNameWarning(); }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CEditBoxSBCS : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;

  void ShowInputWarning() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  bool SingleByteOnly() const override { return true; }
};

// Passcodes and passwords: the box masks what is typed, and the text is
// never shown anywhere else (tool tips show the caption only).
class CEditBox_Secret : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;

  bool Init(CToolTip* toolTip) override;
};

// A read-only summary of other settings beside the button that changes
// them: it never keeps the focus, shows no context menu and opens its menu
// when it is reached.
class CEditBox_Summary : public CEditBox {
 public:
  using CEditBox::CEditBox;

  void RefreshFromSetting(CMsgInfo* message) override;
  LRESULT Refresh(CMsgInfo* message) override { return CCtrlBase::Refresh(message); }
  LRESULT OnCommand(CMsgInfo* message) override;
  LRESULT OnCtlColor(CMsgInfo* message) override;
  // A summary only tells what the settings hold: the focus passing through
  // it stores nothing (it holds no choice of its own to store).
  LRESULT OnKillFocus(CMsgInfo* /*message*/) override { return 1; }

  // False for an empty name; otherwise the menu is built and shown under
  // the box.
  virtual bool OpenMenu(const std::string& menu);
  // The summary's own menu; the summaries of the features name theirs.
  virtual std::string GetMenuName() const { return {}; }

 private:
  class CSubClass_Summary : public CSubClassBase {
   public:
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  };

  CSubClass_Summary m_subclass;
};

template <class Box>
std::unique_ptr<CCtrlBase> MakeEditBox(const CCtrlArgs& args) {
  return std::make_unique<Box>(args.info, args.dataMgr, args.dialog, args.name);
}

// Enables the dialog's button of the layout name while the box holds a
// text, and disables it while the box is empty.
void EnableWhileTyped(const CEditBox& box, const std::string& buttonName);

}  // namespace Qvpf
