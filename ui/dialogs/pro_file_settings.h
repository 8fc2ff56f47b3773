// The colour-profile sub-page: the user's own ICC profiles for the monitor
// and for input images. A profile file is checked when the page shows, when
// its choice is switched on and when it is browsed for; a file that fails
// is cleared at once and its choice falls back to a built-in one, so a
// stored "FileName" choice always names a file that passed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/constraints/cst_handler_override.h"
#include "ui/controls/button.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/radio_buttons.h"
#include "ui/dialogs/pro_file_check.h"
#include "ui/host/dsp_base.h"

namespace Qvpf {

class CDlgProFileSettings : public CDspPropPage {
 public:
  using CDspPropPage::CDspPropPage;

  // Clears each stored profile in use that no longer passes (its choice to
  // the route's fallback, with message 10), then shows the page.
  LRESULT OnSetActive(CMsgInfo& message) override;

  static std::unique_ptr<CDspTab> Make(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, const std::string& name);
};

// The engine decides first; the profiles the change switches on are then
// checked. A refused profile makes the change silent, and its resolution
// clears the path (message 10) and puts the choice back to its default.
class CCstHandler_ProFile : public CCstHandler_Override {
 public:
  CCstHandler_ProFile(ICstHandler* inner, CDataMgr* dataMgr, HWND dialog)
      : CCstHandler_Override(inner), m_pDataMgr(dataMgr), m_hDialog(dialog) {}

  bool CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                          CWhyCstInfo& why) override;
  bool ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                     CFinalSolutionsInfo& solutions) override;

 protected:
  // The routes whose profiles the change switches on; none for another change.
  virtual std::vector<const ProFileRoute*> RoutesOf(const std::string& feature, const std::string& value) const = 0;

 private:
  CDataMgr* m_pDataMgr;
  HWND m_hDialog;
};

// "ProFileSettings" to "ICCFile": the monitor, then the input image.
class CCstHandler_ProFile_RadioButtons : public CCstHandler_ProFile {
 public:
  using CCstHandler_ProFile::CCstHandler_ProFile;

 protected:
  std::vector<const ProFileRoute*> RoutesOf(const std::string& feature, const std::string& value) const override;
};

// A profile choice to "FileName": that profile.
class CCstHandler_ProFile_ComboBox : public CCstHandler_ProFile {
 public:
  using CCstHandler_ProFile::CCstHandler_ProFile;

 protected:
  std::vector<const ProFileRoute*> RoutesOf(const std::string& feature, const std::string& value) const override;
};

class CRadioButtons_ProFileSettings : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;

  // Builds the display information over the profile rule.
  bool Init(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_ProFile_RadioButtons> m_rule;
};

// The choices of a profile, with the chosen file's name as the last item.
class CComboBox_ProFile : public CComboBox {
 public:
  using CComboBox::CComboBox;

  bool Init(CToolTip* toolTip) override;
  void Update(BYTE flags, bool valueChanged) override;
  // The row picked is the option it stands for (the file's name for "FileName").
  LRESULT OnSelChange(CMsgInfo* message) override;
  // The file's name while the choice is "FileName", else the option's name.
  virtual void GetSelectionText(std::u16string& text);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  const ProFileRoute& Route() const;
  std::u16string FileName() const;

  std::unique_ptr<CCstHandler_ProFile_ComboBox> m_rule;
  // The option of each row of the list.
  std::vector<int> m_rowOptions;
};

// Opens the file dialog until the user picks a profile that passes (stored,
// its choice set to "FileName") or cancels; a refused file is explained and
// the dialog opens again.
class CButton_BrowseProFile : public CButton {
 public:
  using CButton::CButton;

  LRESULT OnCommand(CMsgInfo* message) override;
  virtual void OnClick();

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// Both profile paths are cleared before the page's defaults are restored.
class CButton_DefaultProFile : public CButton {
 public:
  using CButton::CButton;

  LRESULT ApplyDefaults() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The colour tab's defaults button clears the profile paths the same way.
using CButton_DefaultColor = CButton_DefaultProFile;

// Registers the page and its control classes with the factories.
void RegisterProFileSettingsClasses();

}  // namespace Qvpf
