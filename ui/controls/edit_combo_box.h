// A drop-down combo box whose value may also be typed: the options fill its
// list, and its child edit field (subclassed for the page's keys) shows the
// held text. Leaving the field checks what was typed, except when the focus
// goes to the dialog's Cancel (items 2, 3110, 3033) or the box has just
// been committed. The saved-settings name box adds the rules of a name.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/button_wnd_proc.h"
#include "ui/controls/combo_box.h"

namespace Qvpf {

class CCheckStringCode;

class CEditComboBox : public CComboBox, public CSubclassedControl {
 public:
  CEditComboBox(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);
  ~CEditComboBox() override;

  void Commit() override;
  void RefreshFromSetting(CMsgInfo* message) override;
  LRESULT Refresh(CMsgInfo* message) override;
  LRESULT OnCommand(CMsgInfo* message) override;
  void UpdateEnableState() override;
  void Update(BYTE flags, bool valueChanged) override;

  virtual std::u16string GetEditText();
  virtual LRESULT OnEditUpdate(CMsgInfo* /*message*/) { return 1; }
  virtual LRESULT OnEditKillFocus(CMsgInfo* /*message*/) { return 1; }
  virtual bool NeedsCheckOnKillFocus(CMsgInfo* message);
  // Once: the box's child edit window takes the page's key filter.
  virtual void SubclassEdit();
  LRESULT WindowProc(CMsgInfo* message) override;

  // The edit text with the caret behind its last character.
  void SetEditText(const std::u16string& text);
  HWND GetEditHwnd() const { return m_hEdit; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  // Bit 0: a subclass is reporting a failed check; bit 1: committed.
  static constexpr BYTE kFlagReporting = 0x01;
  static constexpr BYTE kFlagCommitted = 0x02;
  BYTE GetFlags() const { return m_flags; }
  void SetFlags(BYTE flags) { m_flags = flags; }

 private:
  BYTE m_flags = 0;
  HWND m_hEdit = nullptr;
};

// A saved-settings name, typed or picked: its length counts bytes of the
// description's code page, its characters follow the device's rules, and
// a name of spaces only may be refused.
class CEditComboBox_Favorite : public CEditComboBox {
 public:
  using CEditComboBox::CEditComboBox;
  ~CEditComboBox_Favorite() override;

  LRESULT OnCommand(CMsgInfo* message) override;
  // Picking from the list shows the stored name; closing it without a pick
  // takes the text as typed.
  virtual LRESULT OnCloseUp(CMsgInfo* message);
  virtual bool IsNameAcceptable(const std::u16string& text, bool blankCheck);
  virtual bool FitsDeviceCodePage(const std::u16string& text);
  virtual int GetMaxNameLength() = 0;
  virtual int GetMinNameLength() = 0;

 protected:
  // The title, the edit field's limit and the character rules of `keyword`.
  void PrepareNameEdit(const std::string& keyword);
  // Cuts the text to the longest name in bytes; true when it cut.
  bool TruncateName(std::u16string& text);
  bool IsSelectionMade() const { return m_selectionMade; }

 private:
  std::unique_ptr<CCheckStringCode> m_pCheckStringCode;
  bool m_selectionMade = false;
};

}  // namespace Qvpf
