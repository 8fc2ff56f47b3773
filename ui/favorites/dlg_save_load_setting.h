// The saved-settings dialogs of the PostScript flavour: the save dialog
// keeps the current settings under "SettingName" (asking before it
// replaces a saved one), the load dialog applies a saved one. Both store
// through the device model manager's saved-setting store and stay open
// with a message when that store refuses.
#pragma once

#include <memory>
#include <string>

#include "ui/favorites/favorite_ui_info.h"
#include "ui/host/dsp_base.h"

namespace Qvpf {

class CDlgSaveSetting : public CDspDlg {
 public:
  // The name box's item is read from "Resource" of `comboName`.
  CDlgSaveSetting(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name,
                  const char* comboName = "CMB_D018_SaveSettingName");
  ~CDlgSaveSetting() override;

  void OnOK() override;
  // Drops the dialog's saved names and name rules.
  virtual void ResetHelperObject();

 protected:
  CDspFavoriteInfo* GetFavoriteInfo() const { return m_pFavoriteInfo.get(); }
  // The focus back into the name box.
  void FocusNameBox();
  bool StoreNamed(const std::u16string& name);

 private:
  std::unique_ptr<CDspFavoriteInfo> m_pFavoriteInfo;
};

class CDlgLoadSetting : public CDlgSaveSetting {
 public:
  CDlgLoadSetting(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
      : CDlgSaveSetting(info, dataMgr, editable, std::move(name), "CMB_D019_LoadSettingName") {}

  void OnOK() override;
  // Features the administrator locked go back to their default; true when
  // one did.
  bool ResetLockedFeatures();
};

}  // namespace Qvpf
