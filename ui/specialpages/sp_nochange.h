// The paper lists of the special-page dialogs. While several inserts or
// exceptions are edited at once each list starts with a "no change" entry:
// chosen, the feature's no-change flag ("SPPaperSizeNoChange" for
// "SPPaperSize") is "On" and every edited element keeps its own value; any
// other entry turns the flag "Off" and is the value of all of them. The
// custom-size entry shows the first side's custom width and length in
// millimetres. Under one paper for both covers a first-side choice is the
// back cover's too, and the other way round.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/bitmap_ctrl.h"
#include "ui/controls/combo_box.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

class CDspInfo_SPPaper : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;

  const std::u16string& GetOptionDisplayName(int index) const override;

 private:
  mutable std::u16string m_customSizeText;
};

// A paper setting's options with "NoChange" first: chosen, the setting's
// no-change flag is on and each edited element keeps its own value.
class CDspInfo_NoChange : public CDspInfo_SPPaper {
 public:
  using CDspInfo_SPPaper::CDspInfo_SPPaper;

  bool ReadValue() override;
  bool StoreValue() override;
  bool Select(CCstMessageCreator* creator, int position) override;
  bool BuildOptionList(std::vector<DspOption>& options) override;

  // "SPPaperSize" and "SPPaperSize2nd" share "SPPaperSizeNoChange".
  std::string NoChangeFlag() const;

 private:
  bool IsNoChangeOn() const;
};

// One cover's paper given to the other (the inserter with it when asked).
void CopySPCoverPaper(CDataMgr& data, bool frontToBack, bool withInserter);
// Both covers' inserters "Off".
void SwitchSPInsertersOff(CDataMgr& data);

// The display name of a custom size: its two placeholders filled with the
// first side's custom width and length in millimetres.
std::u16string FormatSPCustomSizeName(CDataMgr& data, const std::u16string& name);

class CComboBox_NoChange : public CComboBox {
 public:
  using CComboBox::CComboBox;

  bool Init(CToolTip* toolTip) override;
  LRESULT OnSelChange(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The picture of a paper dialog's choice; while several elements are edited
// its options start with the "NoChange" entry too, which shows the shared
// no-change picture when the options have pictures at all.
class CSelectOptionBitmap_NoChange : public CSelectOptionBitmap {
 public:
  using CSelectOptionBitmap::CSelectOptionBitmap;

  bool Init(CToolTip* toolTip) override;
  DWORD SelectBitmap() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
