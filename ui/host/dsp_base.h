// The windows of the user interface by layout name: a property page, a
// sub-page of a dialog sheet, a modal dialog or a dialog that is itself a
// sheet. Each knows the sheet's UI information, the data manager through
// which it reads and writes settings, its layout name and whether the user
// may change settings; the page and dialog classes of the later subsystems
// derive from these and add their own behaviour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/prsht.h>
#include <win/windows.h>

namespace Qvpf {

class CSystemUIInfo;
class CDataMgr;

class CDspBase {
 public:
  CDspBase(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name);
  virtual ~CDspBase() = default;
  CDspBase(const CDspBase&) = delete;
  CDspBase& operator=(const CDspBase&) = delete;

  // Pages add themselves to the core driver's sheet; dialogs do nothing.
  virtual LONG Create() = 0;

  virtual void SetParentWindow(HWND window) { m_parent = window; }
  virtual const std::string& GetName() const { return m_name; }
  virtual CSystemUIInfo* GetUIInfo() const { return m_info; }
  virtual CDataMgr* GetDataMgr() const { return m_dataMgr; }
  virtual HWND GetParentWindow() const { return m_parent; }
  virtual bool IsEditable() const { return m_editable; }
  virtual HPROPSHEETPAGE GetPageHandle() const { return m_page; }
  virtual void SetPageHandle(HPROPSHEETPAGE page) { m_page = page; }

 private:
  CSystemUIInfo* m_info;
  CDataMgr* m_dataMgr;
  std::string m_name;
  bool m_editable;
  HWND m_parent = nullptr;
  HPROPSHEETPAGE m_page = nullptr;
};

class CDspBasic : public CDspBase {
 public:
  using CDspBase::CDspBase;

  virtual void SetFocusControlName(const std::string& name) { m_focusControl = name; }
  virtual HWND GetHwnd() const { return m_window; }
  virtual DWORD GetResourceId() const { return m_resourceId; }
  virtual const std::u16string& GetTitle() const { return m_title; }
  // The object handed to the control factory with every control name; not
  // owned.
  virtual void* GetCreationContext() const { return m_creationContext; }
  virtual void SetCreationContext(void* context) { m_creationContext = context; }

 private:
  DWORD m_resourceId = 0;
  HWND m_window = nullptr;
  std::u16string m_title;
  void* m_creationContext = nullptr;
  std::string m_focusControl;
};

// A property page of a sheet.
class CDspTab : public CDspBasic {
 public:
  using CDspBasic::CDspBasic;
  LONG Create() override { return 0; }
};

// A sub-page of a dialog sheet.
class CDspPropPage : public CDspTab {
 public:
  using CDspTab::CDspTab;
};

// A modal dialog.
class CDspDlg : public CDspBasic {
 public:
  using CDspBasic::CDspBasic;
  LONG Create() override { return 0; }
};

// A dialog that is itself a sheet of sub-pages.
class CDspPropSheet : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

  // Makes a sub-page for every entry below the sheet in the layout; an entry
  // that is no sub-page is left out.
  void CreateSubPages();
  const std::vector<std::unique_ptr<CDspTab>>& GetSubPages() const { return m_subPages; }
  DWORD GetStartPage() const { return m_startPage; }

 private:
  std::vector<std::unique_ptr<CDspTab>> m_subPages;
  DWORD m_startPage = 0;
};

}  // namespace Qvpf
