// The paper and finishing summaries of the paper/output page: read-only
// boxes that list, one row a line, what the paper and finishing menus and
// dialogs have set, composed anew from the settings at every refresh. When
// the paper/output page's box takes the focus it opens the menu of its
// select button, unless that button is disabled.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/edit_box.h"

namespace Qvpf {

class CDspInfo;

// The feature whose name titles the fold row: one title for each kind of
// fold, the fold's own keyword for any other.
std::string FoldTitleFeature(const std::string& fold);

// What a summary box offers when its select button has a layout id but no
// item on the box's dialog.
enum class MissingSummaryButton { kOffersNone, kOffersMenu };

// `menu`, the menu of the select button beside a summary box; none while
// the button is disabled.
std::string MenuOfSummaryButton(const CCtrlBase& box, const std::string& button, const char* menu,
                                MissingSummaryButton missing = MissingSummaryButton::kOffersNone);

class CEditBox_PaperSummary : public CEditBox_Summary {
 public:
  CEditBox_PaperSummary(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);
  ~CEditBox_PaperSummary() override;

  LRESULT Refresh(CMsgInfo* message) override;
  std::string GetMenuName() const override;

  // The rows joined by CR LF: size; then, unless the job is a fax, mixed
  // sizes, colour, type, tray, covers, separators and transparency
  // separators as the settings call for them.
  virtual std::u16string ComposeText();
  // "(size, colour, type)" of the tray while the device may be asked; empty
  // when the device gives none.
  virtual std::u16string TrayDetails(const std::string& tray);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::u16string CoverRow(const char* traySetting, UINT label);
  std::u16string TransparencyRow();
  std::u16string TrayRow(const std::string& bin);
  // The shown name of the paper type with its tab number.
  std::u16string TypeWithTab(const std::string& typeSetting);

  std::unique_ptr<CDspInfo> m_pInputBins;
};

class CEditBox_FinishingSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;

  LRESULT Refresh(CMsgInfo* message) override;
  std::string GetMenuName() const override;

  // Staples, punch, fold, Z-fold and collation, each row only when set; no
  // line end before the first.
  virtual std::u16string ComposeText();

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
