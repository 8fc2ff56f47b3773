// Two controls of the poster and booklet dialog: the centre-margin hint,
// which names the most sheets the finisher staples, and the page-layout
// buttons, whose changes the poster check (the zoomed page against the
// poster's sheets) follows.
#pragma once

#include <memory>
#include <string>

#include "framework/constraints/cst_poster.h"
#include "ui/controls/radio_buttons.h"
#include "ui/controls/static_text.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

// "CenterMarginInfo"'s text with its first "%s" replaced by the display
// name of "MaxBookletNumber"; empty while that cannot be read.
class CStaticText_CenterMarginInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
  LRESULT Refresh(CMsgInfo* message) override;
};

// A control whose changes go through the poster check: its display
// information is bound over a poster handler made at its first Init.
template <class Base>
class CPosterWatched : public Base {
 public:
  using Base::Base;
  // The display information goes before the poster handler it points to.
  ~CPosterWatched() override { this->SetDspInfo(nullptr); }

  bool Init(CToolTip* toolTip) override {
    if (this->GetDspInfo() != nullptr) return true;
    if (!Base::Init(toolTip)) return false;
    CDataMgr* data = this->GetDataMgr();
    auto poster = std::make_unique<CCstHandler_Poster>(data->GetCstHandler(), data, this->GetDlgHwnd());
    std::string keyword;
    if (!data->GetFeature(this->GetName(), keyword)) keyword.clear();
    this->SetDspInfo(MakePosterInfo(keyword, poster.get()));
    m_pPoster = std::move(poster);
    return true;
  }

 protected:
  // The display information that asks the poster handler.
  virtual std::unique_ptr<CDspInfo> MakePosterInfo(const std::string& keyword, ICstHandler* handler) {
    return CreateDspInfo(this->GetDataMgr(), keyword, handler);
  }

 private:
  std::unique_ptr<CCstHandler_Poster> m_pPoster;
};

class CRadioButtons_PageLayoutMRQ : public CPosterWatched<CRadioButtons> {
 public:
  using CPosterWatched<CRadioButtons>::CPosterWatched;
};

}  // namespace Qvpf
