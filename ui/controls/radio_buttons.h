// One radio button for each option of a feature: the n-th layout child of
// the group is the n-th option. A click chooses the option through the
// constraints; each button shows the worse of the feature's and its
// option's state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

class CRadioButtons : public CCtrlBase {
 public:
  CRadioButtons(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, int textId);

  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  bool Init(CToolTip* toolTip) override;
  void RefreshState() override;
  bool HasResourceId(int id) const override;
  bool IsControlWindow(HWND window) const override;
  LRESULT OnCommand(CMsgInfo* message) override;
  LRESULT OnGetToolTipText(CMsgInfo* message) override;
  void UpdateDisplay(BYTE flags, bool valueChanged) override;
  void UpdateEnableState() override;
  void GetHelpTopic(std::string& topic, CMsgInfo* message) override;

  template <class Group>
  static std::unique_ptr<CCtrlBase> MakeAs(const CCtrlArgs& args) {
    return std::make_unique<Group>(args.info, args.dataMgr, args.dialog, args.name, args.textId);
  }

 protected:
  struct Button {
    HWND window = nullptr;
    int id = 0;
    std::string helpTopic;
  };
  const std::vector<Button>& Buttons() const { return m_buttons; }

 private:
  // The layout children's items, in layout order; an item the dialog does
  // not hold has a null window.
  std::vector<Button> ReadButtons();
  // Hides every child's item (the group's own windows for a child without
  // one).
  void HideChildren();

  std::vector<Button> m_buttons;
};

class CRadioButtons_withGroupBox : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
};

// The unit of lengths: the group starts from the description's default
// every time it is made, and is redrawn at every refresh.
class CRadioButtons_Units : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  bool Init(CToolTip* toolTip) override;
  void Update(BYTE flags, bool valueChanged) override;
};

}  // namespace Qvpf
