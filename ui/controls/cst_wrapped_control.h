// A control whose display information consults a constraint-handler
// wrapper of its own instead of the data manager's handler: the wrapper
// adds one rule to the feature's state or to its changes, and the ordinary
// display and change machinery applies it. The control owns the wrapper,
// made at its first Init.
#pragma once

#include <memory>
#include <string>

#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

class CToolTip;

template <class Family, class Wrapper>
class CCstWrappedControl : public Family {
 public:
  using Family::Family;
  // The display information goes before the wrapper it points to.
  ~CCstWrappedControl() override { this->SetDspInfo(nullptr); }

  bool Init(CToolTip* toolTip) override {
    if (this->GetDspInfo() != nullptr) return true;
    if (!Family::Init(toolTip)) return false;
    CDataMgr* data = this->GetDataMgr();
    m_pWrapper = std::make_unique<Wrapper>(data->GetCstHandler(), data);
    std::string keyword;
    if (!data->GetFeature(this->GetName(), keyword)) keyword.clear();
    this->SetDspInfo(CreateDspInfo(data, keyword, m_pWrapper.get()));
    return true;
  }

  Wrapper* GetWrapper() const { return m_pWrapper.get(); }

 private:
  std::unique_ptr<Wrapper> m_pWrapper;
};

}  // namespace Qvpf
