// A dialog that marks itself open in a setting ("True" from its
// WM_INITDIALOG until the dialog object goes, "False" otherwise), so that
// controls elsewhere (the layout preview, the paper rules) can tell that it
// is shown.
#pragma once

#include <memory>
#include <string>

#include "ui/host/data_mgr.h"
#include "ui/host/dsp_base.h"

namespace Qvpf {

template <const char* Setting>
class CMarkedOpenDialog : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  ~CMarkedOpenDialog() override {
    if (GetDataMgr() != nullptr) GetDataMgr()->SetCurrentOptionA(Setting, "False");
  }

  LRESULT OnInitDialog(CMsgInfo& message) override {
    GetDataMgr()->SetCurrentOptionA(Setting, "True");
    return CDspDlg::OnInitDialog(message);
  }

  template <class Dialog>
  static std::unique_ptr<CDspBasic> MakeAs(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                           const std::string& name) {
    return std::make_unique<Dialog>(info, dataMgr, editable, name);
  }
};

inline constexpr char kBookletCreationDialogOpen[] = "IsOpenBookletCreationDialog";
inline constexpr char kTrimmerSquareFoldDialogOpen[] = "IsOpenTrimmerSquareFoldDialog";
inline constexpr char kFoldingDialogOpen[] = "IsOpenFoldingDialog";
inline constexpr char kPosterBookletDialogOpen[] = "IsOpenPosterBookletDialog";
inline constexpr char kTransparencySeparatorsDialogOpen[] = "IsOpenTransparencySeparatorsDialog";

}  // namespace Qvpf
