// The Paper/Output page of the printing-preferences sheet. On opening it
// starts the device-status tool (bidirectional communication on, feature
// set "MN"); it keeps the user on the page while the job type's settings
// are incomplete; and on apply it keeps the settings in use as the saved
// entry "Previous". The Basic page behaves the same in all three respects
// and derives from this class.
#pragma once

#include <map>
#include <string>

#include "ui/host/dsp_base.h"

namespace Qvpf {

class CDataMgr;

// The page's starter of the device-status tool.
class CBidiADCInitializer {
 public:
  explicit CBidiADCInitializer(CDataMgr* dataMgr) : m_pDataMgr(dataMgr) {}
  virtual ~CBidiADCInitializer() = default;

  // Writes the tool's values into the printer's "Printer Bidi" key and
  // starts it; every failure is silent.
  void StartStatusTool();

 private:
  CDataMgr* m_pDataMgr;
  std::map<std::string, std::string> m_installedOptions;
};

class CTabPaperOutput : public CDspTab {
 public:
  CTabPaperOutput(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name);

  LRESULT OnInitDialog(CMsgInfo& message) override;
  bool Validate() override;
  LRESULT OnApply(CMsgInfo& message) override;

 private:
  CBidiADCInitializer m_bidi;
};

// The tray and output page: a plain tab page of its own class.
class CTabTrayOutput : public CDspTab {
 public:
  using CDspTab::CDspTab;
};

// Replaces the entry "Previous" with the current value of every saved
// feature; nothing under the PostScript flavour or in a protected browser
// process.
void SavePreviousSettings(CDataMgr& dataMgr);

// The page classes register with the page factory.
void RegisterPaperOutputPages();

}  // namespace Qvpf
