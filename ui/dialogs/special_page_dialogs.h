// The special pages dialog ("DLG_D045_SpecialPages"), which shows the list
// as the settings hold it each time it opens and runs the special-page
// rules before its OK, whether or not the OK is then accepted; and the
// custom-size dialogs of the job's paper and of a special page's two sides,
// which warn and swap a width larger than the length (under one paper for
// both covers, a side's final size is the other side's too).
#pragma once

#include "ui/host/dsp_base.h"

namespace Qvpf {

class CDlgSepcialPage : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

  LRESULT OnInitDialog(CMsgInfo& message) override;
  void OnOK() override;
};

// The width and length settings a custom-size dialog checks, those it
// mirrors them into under "CoverOptions" "Both" (none for the job's paper),
// and the paper size it turns to the custom size (only the job's).
struct SPCustomSizeSettings {
  const char* width;
  const char* length;
  const char* mirrorWidth;
  const char* mirrorLength;
  const char* paperSize;
};

class CDlgCustomSizeBase : public CDspDlg {
 public:
  CDlgCustomSizeBase(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name,
                     const SPCustomSizeSettings& settings)
      : CDspDlg(info, dataMgr, editable, std::move(name)), m_settings(settings) {}

  void OnOK() override;

 protected:
  // Warns and swaps a width larger than the length, then mirrors.
  void CheckCustomSize();

 private:
  const SPCustomSizeSettings& m_settings;
};

class CDlgSpecifyPaperSize : public CDlgCustomSizeBase {
 public:
  CDlgSpecifyPaperSize(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name);
};

class CDlgSPSpecifyPaperSize : public CDlgCustomSizeBase {
 public:
  CDlgSPSpecifyPaperSize(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name);
};

class CDlgSPSpecifyPaperSize2nd : public CDlgCustomSizeBase {
 public:
  CDlgSPSpecifyPaperSize2nd(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name);
};

void RegisterSpecialPageDialogs();

}  // namespace Qvpf
