// The plug-in's side of the core driver's printing-preferences and
// printer-properties sheets: the pages of the layout's "DOCPROP" or
// "DEVPROP" sheet are the whole sheet, and applying it stores the settings
// where the way the sheet was opened says.
#pragma once

#include <memory>
#include <vector>

#include <win/compstui.h>
#include <win/windows.h>

#include "ui/host/bidi_exe.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {

class CDataMgr;
class CDspBase;

class CPropSheet {
 public:
  // The data manager is borrowed; it outlives the sheet.
  CPropSheet(CDataMgr* dataMgr, DWORD sheetKind);
  virtual ~CPropSheet();
  CPropSheet(const CPropSheet&) = delete;
  CPropSheet& operator=(const CPropSheet&) = delete;

  virtual LONG Init(const PROPSHEETUI_INFO& info);
  virtual LONG SetResult(const PROPSHEETUI_INFO& info, const SETRESULT_INFO* result);
  virtual LONG Destroy();

  // Null before the first Init.
  CSystemUIInfo* GetUIInfo() const { return m_pUIInfo.get(); }
  const std::vector<std::unique_ptr<CDspBase>>& GetPages() const { return m_pages; }

 protected:
  virtual LONG AddPages();
  // The sheet's UI information from the core driver's sheet call, and the
  // thread's COM use for the pages' life.
  void BeginSheet(const PROPSHEETUI_INFO& info);
  CDataMgr* GetDataMgr() const { return m_pDataMgr; }

 private:
  void DeletePages();

  DWORD m_sheetKind;
  std::unique_ptr<CSystemUIInfo> m_pUIInfo;
  CDataMgr* m_pDataMgr;
  std::vector<std::unique_ptr<CDspBase>> m_pages;
  bool m_comStarted = false;
};

class CDocumentPropSheet : public CPropSheet {
 public:
  explicit CDocumentPropSheet(CDataMgr* dataMgr) : CPropSheet(dataMgr, kSheetDocument) {}
  // A sheet that ends without its destroy reason still leaves the count.
  ~CDocumentPropSheet() override;
  // Counts the sheet among the printer's open sheets of this user.
  LONG Init(const PROPSHEETUI_INFO& info) override;
  LONG Destroy() override;

 private:
  void LeaveOpenSheetCount();

  std::unique_ptr<CBidiKeyHolder> m_pBidiKey;
};

class CDevicePropSheet : public CPropSheet {
 public:
  explicit CDevicePropSheet(CDataMgr* dataMgr) : CPropSheet(dataMgr, kSheetDevice) {}
};

// The dispatcher of the sheet calls: the reason of `info` runs on the sheet
// and its answer is stored in `info`'s result.
LONG PropSheetCallback(CPropSheet* sheet, PROPSHEETUI_INFO* info, LPARAM lParam);

}  // namespace Qvpf
