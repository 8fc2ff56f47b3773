// The controls of the margins dialog: the list of the seven entries (six
// tied to a paper size, one for every other size), the paper of the chosen
// entry (a paper another entry holds is not offered; a new paper for an
// entry that had one resets its margins) and the four margin boxes, which
// follow the page's orientation and refuse two opposite margins that reach
// the paper's width or length. With "SpecifyMargins" "Off" the boxes show
// the printer's own margins, greyed.
#pragma once

#include <memory>
#include <string>

#include "framework/constraints/cst_handler_override.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/list_box.h"
#include "ui/controls/spin_edit_box.h"

namespace Qvpf {

class CPaperInfo;

class CListBox_MarginsEntry : public CListBox {
 public:
  using CListBox::CListBox;

  // The other sizes' name, the paper of a defined entry, or the name of an
  // entry without one.
  void DrawItemText(DRAWITEMSTRUCT* item) override;
  // Every entry's text is drawn again after any change.
  LRESULT Refresh(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CComboBox_MarginsPaperSize : public CComboBox {
 public:
  using CComboBox::CComboBox;

  bool Init(CToolTip* toolTip) override;
  LRESULT OnSelChange(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::unique_ptr<CCstHandler_PrintMarginsPaperSize> m_pHandler;
};

// One margin box; `reference` is the orientation in which it edits its own
// side ("Portrait" for left and right, "Landscape" for top and bottom).
class CSpinEditBox_PrintMargins : public CSpinEditBox_Decimal {
 public:
  // The items of a side: its own and the opposite side's box in the
  // reference orientation and in the other one, and the printer margin it
  // shows while the user's margins are off.
  struct Sides {
    const char* ownSame;
    const char* ownTurned;
    const char* oppositeSame;
    const char* oppositeTurned;
    LONG CPaperInfo::*deviceMargin;
  };

  CSpinEditBox_PrintMargins(const CCtrlArgs& args, std::string reference, const Sides& sides);

  bool Init(CToolTip* toolTip) override;
  // Binds the side feature, turned with the page.
  bool ResetDspInfo() override;
  void RefreshState() override;
  // 1 without checking while a margins message is shown; 0 when the user's
  // margins are off.
  LRESULT OnKillFocus(CMsgInfo* message) override;
  LRESULT OnSpin(CMsgInfo* message) override;
  bool Validate() override;
  void ShowValue(int shown) override;
  void ShowInputWarning() override;

  // The paper of the chosen entry; none for the other sizes or an entry
  // without a paper.
  virtual std::unique_ptr<CPaperInfo> GetEntryPaperInfo();
  // In the shown unit.
  virtual int GetDeviceMargin();
  // Tenths of a millimetre: the box's value and the opposite side's.
  virtual int GetMarginSum();
  virtual int GetSideValue();
  virtual int GetPaperExtent(const std::string& paper);
  virtual bool IsMarginSumTooLarge();

 private:
  bool IsSameOrientation();
  bool AreMarginsOn();
  int ValueOf(const char* control);
  void WarnSumTooLarge();

  std::string m_referenceOrientation;
  Sides m_sides;
  bool m_warnSum = false;
  // A margins message is on the screen: the focus changes it causes check
  // nothing.
  static bool s_marginsMessage;
};

// The four sides: each names its own and its opposite side's box and the
// printer margin it stands for.
class CSpinEditBox_MarginLeft : public CSpinEditBox_PrintMargins {
 public:
  explicit CSpinEditBox_MarginLeft(const CCtrlArgs& args);
  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CSpinEditBox_MarginRight : public CSpinEditBox_PrintMargins {
 public:
  explicit CSpinEditBox_MarginRight(const CCtrlArgs& args);
  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CSpinEditBox_MarginTop : public CSpinEditBox_PrintMargins {
 public:
  explicit CSpinEditBox_MarginTop(const CCtrlArgs& args);
  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CSpinEditBox_MarginBottom : public CSpinEditBox_PrintMargins {
 public:
  explicit CSpinEditBox_MarginBottom(const CCtrlArgs& args);
  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
