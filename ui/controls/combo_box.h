// A drop-down list over a pick-one feature: the options that are not
// hidden, in option order, with the stored one selected. A choice goes
// through the constraint message; the page's refresh then shows the stored
// option again, so a refused choice takes itself back. An owner-drawn box
// draws its items itself: disabled options in grey, options with a side
// effect with a small information (states 2 and 3) or warning (state 4)
// icon. "pfsst_UseComboBoxExtension" widens the open list to its longest
// item and puts the whole option name into the box's tool tip.
#pragma once

#include <memory>
#include <string>

#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

class CComboBox : public CCtrlBase {
 public:
  CComboBox(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);
  ~CComboBox() override;

  bool Init(CToolTip* toolTip) override;
  // The Init of a box with a display info of its own kind, made by `make`
  // only when the box has none yet.
  template <class MakeInfo>
  bool InitWith(MakeInfo make, CToolTip* toolTip) {
    if (HasDspInfo()) return true;
    SetDspInfo(make());
    SetToolTip(toolTip);
    if (IsAvailable()) return true;
    RefreshState();
    return false;
  }
  void RefreshFromSetting(CMsgInfo* message) override;
  // The box and its open list.
  bool IsControlWindow(HWND window) const override;
  LRESULT OnCommand(CMsgInfo* message) override;
  void Update(BYTE flags, bool valueChanged) override;
  LRESULT OnDrawItem(DRAWITEMSTRUCT* item) override;
  bool UseToolTip() override;

  virtual LRESULT OnSelChange(CMsgInfo* message);
  virtual void SetItemTextColor(DRAWITEMSTRUCT* item);
  virtual void FillItemBackground(DRAWITEMSTRUCT* item);
  virtual void DrawItemImage(DRAWITEMSTRUCT* item);
  virtual void DrawStateIcon(DRAWITEMSTRUCT* item);
  virtual void DrawOptionIcon(DRAWITEMSTRUCT* /*item*/) {}
  virtual void DrawItemText(DRAWITEMSTRUCT* item);
  virtual void ApplyItemHeights();
  virtual void AdjustStateIconRect(DRAWITEMSTRUCT* /*item*/) {}
  virtual void AdjustIconOrigin(DRAWITEMSTRUCT* item);
  virtual void AdjustTextRect(DRAWITEMSTRUCT* item);
  virtual int GetItemHeight(HDC dc);
  // (tmHeight - 2) scaled from 96 dots per inch; 0 without a context.
  virtual int GetFontItemHeight(HDC dc);
  virtual void SetToolTip(CToolTip* toolTip);
  virtual CToolTip* GetToolTip() const { return m_pToolTip; }
  // The box's tool text: the whole option name when it does not fit, else
  // the caption when tips are on, else none.
  virtual void ApplyExtendedStyle();
  virtual std::u16string GetToolTipText();
  virtual HICON LoadStockIcon(LPCWSTR id, int width, int height);
  // Icon `id` of the layout module the description names, for the caller to
  // destroy; null when there is none.
  HICON LoadLayoutIcon(UINT id);
  // Cuts the icon to the item's font height.
  virtual void ClampIconSize(int& width, int& height);
  virtual LRESULT OnDropDown();
  virtual void SetDroppedWidth(int widest);
  virtual int MeasureTextWidth(const std::u16string& text);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  // The option shown at a list position (the hidden ones not counted).
  int OptionOfPosition(int position) const;
  int PositionOfOption(int index) const;
  // "On" of a UI setting.
  bool IsSettingOn(const char* keyword);

 private:
  int m_droppedWidth = 0;
  bool m_tooNarrow = false;
  HICON m_hWarningIcon = nullptr;
  HICON m_hInformationIcon = nullptr;
  CToolTip* m_pToolTip = nullptr;
  std::u16string m_toolText;
};

// A combo box with a picture for each option ("*Icon:" of the option, an
// icon of the layout module) before its name, on taller items.
class CIconicComboBox : public CComboBox {
 public:
  using CComboBox::CComboBox;

  void Update(BYTE flags, bool valueChanged) override;
  void DrawItemImage(DRAWITEMSTRUCT* item) override;
  void DrawOptionIcon(DRAWITEMSTRUCT* item) override;
  void AdjustStateIconRect(DRAWITEMSTRUCT* item) override;
  void AdjustIconOrigin(DRAWITEMSTRUCT* item) override;
  void AdjustTextRect(DRAWITEMSTRUCT* item) override;
  int GetItemHeight(HDC dc) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
