// Booklet trimming ("DLG_D059_TrimmerSquareFold", and the trim-width
// controls of the folding and the poster-and-booklet dialogs). "TrimWidth"
// stores the amount cut off in tenths of a millimetre; the user sees and
// types the width the booklet keeps: half the long edge of the standard
// paper minus the amount, a conversion that is its own inverse.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "ui/controls/check_box.h"
#include "ui/controls/spin_edit_box.h"
#include "ui/controls/static_text.h"
#include "ui/dialogs/marked_open_dialog.h"
#include "ui/host/disp_info.h"
#include "ui/host/dsp_base.h"

namespace Qvpf {

// The long edge, in tenths of a millimetre, of the paper that the feature
// named by "StandardPaperSize" holds; 0 when a read fails.
int FindStandardPaperLongEdge(CDataMgr& data);
// With trimming off, the edge last confirmed ("TrimWidthLongEdgeSize"), or
// the standard paper's while none was confirmed; with trimming on the
// standard paper's. 0 when neither can be found.
int FindTrimLongEdge(CDataMgr& data);
// Half the long edge minus the value; 0 when the long edge is unknown.
int ConvertTrimWidth(int value, CDataMgr& data);

// A length in the user's unit with its sign, "DecimalComma" for the point:
// millimetres with one decimal, inches (hundredths) with two.
std::u16string FormatTrimValue(int value, CDataMgr& data);
// `format` with its "%s" filled by the values in order, into at most 127
// characters (the rest is cut); the characters written, or -1 when the
// format asks for more values than it is given. No other directive of the
// format is read.
int FormatShortText(std::u16string& out, const std::u16string& format, std::initializer_list<std::u16string> values);

class CDlgTrimmerSquareFold : public CMarkedOpenDialog<kTrimmerSquareFoldDialogOpen> {
 public:
  using CMarkedOpenDialog::CMarkedOpenDialog;
  // Commits the controls; with trimming on, the paper's long edge is kept
  // for the times trimming is off.
  void OnOK() override;
};

// The shown width's limits are the stored amount's, converted and swapped.
class CDspInfo_TrimWidth : public CDspInfo_Value {
 public:
  using CDspInfo_Value::CDspInfo_Value;

  bool ReadValue() override;
  bool StoreValue() override;
  int GetMaxValue() const override;
  int GetMinValue() const override;
};

// Switching trimming on under the PS language for a paper the trimmer does
// not take picks the booklet's output paper of the region.
class CCheckBox_TrimWidth : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CSpinEditBox_TrimWidth : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  bool Init(CToolTip* toolTip) override;
  // Message 01 with the shown range.
  void ShowInputWarning() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The range line: "InputRange" filled with the shown limits and the unit.
class CStaticText_DisplayTrimWidth : public CStaticText {
 public:
  using CStaticText::CStaticText;
  bool Init(CToolTip* toolTip) override;
  LRESULT Refresh(CMsgInfo* message) override;

  const std::u16string& GetRangeText() const { return m_text; }

 private:
  std::u16string m_text;
};

// The amount cut off, in the user's unit, inserted as %1 (and the unit as
// %2) into the control's caption.
class CStaticText_TrimmingSize : public CStaticText {
 public:
  using CStaticText::CStaticText;
  LRESULT Refresh(CMsgInfo* message) override;
};

}  // namespace Qvpf
