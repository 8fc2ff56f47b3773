// The Advanced page of the printing preferences: the tree of document
// settings under its "Document Options" heading, with the offset-stacking
// dialogs, a constraint view that keeps three features out of the tree and
// a row of Versions, Defaults and Help buttons under the tree.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/constraints/cst_handler_override.h"
#include "ui/controls/graphics_page_controls.h"
#include "ui/host/tree_tab.h"

namespace Qvpf {

// Hides the resource modules and the page region always, and the document
// monitor's switch when its client cannot start.
class CCstHandler_Lumiva : public CCstHandler_Override {
 public:
  CCstHandler_Lumiva(ICstHandler* inner, bool monitorClientPresent)
      : CCstHandler_Override(inner), m_monitorClientPresent(monitorClientPresent) {}
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  bool m_monitorClientPresent;
};

// One button of the row; its window is the page's, not a template's. Its
// defaults are the PDL's, as the graphics page's are.
class CButton_Advanced : public CButton_DefaultGraphics {
 public:
  CButton_Advanced(CSystemUIInfo* info, CDataMgr* dataMgr, HWND page, std::string name, std::string pageName, int id,
                   HWND window)
      : CButton_DefaultGraphics(info, dataMgr, page, std::move(name), std::move(pageName)),
        m_id(id),
        m_hButton(window) {}

  HWND GetHwnd() const override { return m_hButton; }
  HWND GetTitleHwnd() const override { return m_hButton; }
  int GetResourceId() const override { return m_id; }
  int GetTitleId() const override { return m_id; }

 private:
  int m_id;
  HWND m_hButton;
};

class CAdvancedTabSubClass : public CTreeTabSubClass {
 public:
  using CTreeTabSubClass::CTreeTabSubClass;
  ~CAdvancedTabSubClass() override;

  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool IsOwnButton(HWND window) const override { return m_buttons.count(window) != 0; }
  // The Versions, Defaults and Help buttons under the tree.
  void CreateButtons(HWND page);
  CButton_Advanced* FindButton(HWND window) const;

 private:
  std::map<HWND, std::unique_ptr<CButton_Advanced>> m_buttons;
};

class CDspAdvanced : public CDspTreeTab {
 public:
  using CDspTreeTab::CDspTreeTab;
  ~CDspAdvanced() override;

  void Initialize() override;
  LONG OnSelChanged(CPSUICBPARAM& param) override;
  LONG OnExtPush(CPSUICBPARAM& param) override;
  LONG OnSetActive(CPSUICBPARAM& param) override;
  LONG OnItemSetFocus(CPSUICBPARAM& param) override;

 protected:
  bool AddTreeItem(const std::string& name, bool anyType) override;
  POPTTYPE CreateUpDownOptType(const std::string& keyword) override;
  void SubclassPage(HWND window) override;

 private:
  // The dialog the current offset-stacking option asks for; empty for none.
  std::string OffsetDialog();

  std::u16string m_copiesUnit;
  std::unique_ptr<CCstHandler_Lumiva> m_pConstraintView;
};

void RegisterAdvancedPages();

}  // namespace Qvpf
