// The Basic page's own controls: the application-zoom check box and value
// box, the paper-size and poster boxes whose changes pass the poster check,
// the job-type box and button, and the copies box, which keep a sample
// print from being asked for a single copy.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/paper_size_controls.h"
#include "ui/controls/poster_booklet_controls.h"
#include "ui/controls/spin_edit_box.h"

namespace Qvpf {

// Checking it moves the focus to the zoom value and starts it at 100%.
class CCheckBox_ApplicationZoom : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// Read-only while the application's zoom is off and nothing else (N-up or
// a page layout other than a poster) asks for a zoom; a value left behind
// is checked against the poster's sheets.
class CEditBox_ApplicationZoom : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;

  void Update(BYTE flags, bool valueChanged) override;
  LRESULT OnKillFocus(CMsgInfo* message) override;
  bool FilterInput(std::u16string& text) override;

  bool IsCheckingPoster() const { return m_checkingPoster; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  bool m_checkingPoster = false;
};

class CComboBox_PaperSizeMRQ : public CPosterWatched<CComboBox> {
 public:
  using CPosterWatched<CComboBox>::CPosterWatched;
  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

  // The custom size is chosen as the other paper-size box chooses it.
  LRESULT OnSelChange(CMsgInfo* message) override {
    return ChooseCustomSizeDirectly(*this, message) ? 1 : CPosterWatched<CComboBox>::OnSelChange(message);
  }

 protected:
  // The custom size reads with its width and length, as in the other box.
  std::unique_ptr<CDspInfo> MakePosterInfo(const std::string& /*keyword*/, ICstHandler* handler) override {
    return std::make_unique<CDspInfo_PaperSize>(GetDataMgr(), handler);
  }
};

class CIconicComboBox_PosterMode : public CPosterWatched<CIconicComboBox> {
 public:
  using CPosterWatched<CIconicComboBox>::CPosterWatched;
  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// A sample print needs at least two copies: choosing it with one copy shows
// why and keeps the job type.
class CComboBox_JobType : public CComboBox {
 public:
  using CComboBox::CComboBox;
  LRESULT OnSelChange(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// Opens the job type's dialog; a sample or secure print that the
// administrator made the default keeps its job type when the dialog is
// cancelled without what it needs.
class CButton_JobType : public CButton_DOT {
 public:
  using CButton_DOT::CButton_DOT;
  LRESULT RunUICommand(const std::string& dialog) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// In a sample print the copies stay at two or more: spinning or typing
// below that shows the conflict with the job type and changes nothing.
class CSpinEditBox_Copies : public CSpinEditBox {
 public:
  using CSpinEditBox::CSpinEditBox;

  LRESULT OnSpin(CMsgInfo* message) override;
  bool FilterInput(std::u16string& text) override;
  void ShowInputWarning() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  bool IsSampleWithOneCopy() const;
  void ShowSampleConflict();
};

}  // namespace Qvpf
