#include "ui/favorites/favorite_classes.h"

#include "ui/controls/button.h"
#include "ui/favorites/dlg_favorite_save_setting.h"
#include "ui/favorites/dlg_save_load_setting.h"
#include "ui/favorites/favorite_ps_controls.h"
#include "ui/favorites/favorite_save_controls.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/dsp_creator.h"

namespace Qvpf {

void RegisterFavoriteClasses() {
  CDspCreator::RegisterDialog("DLG_D058_SaveSetting", &CDspCreator::Make<CDspBasic, CDlgFavoriteSaveSetting>);
  CCtrCreator::RegisterControlClass("CEditComboBox_Favoriate_PCLMRQ", &CEditComboBox_Favoriate_PCLMRQ::Make);
  CCtrCreator::RegisterControlClass("CEditBox_CommentSave", &CEditBox_CommentSave::Make);
  // The button that opens the save dialog by its "*Action:".
  CCtrCreator::RegisterControlClass("CButton_OpenSaveSetting", &CButton::Make);
  // The PostScript flavour.
  CDspCreator::RegisterDialog("DLG_D018_SaveSetting", &CDspCreator::Make<CDspBasic, CDlgSaveSetting>);
  CDspCreator::RegisterDialog("DLG_D019_LoadSetting", &CDspCreator::Make<CDspBasic, CDlgLoadSetting>);
  CCtrCreator::RegisterControlClass("CEditComboBox_Favorite_PS", &CEditComboBox_Favorite_PS::Make);
  CCtrCreator::RegisterControlClass("CComboBox_Favorite_PS", &CComboBox_Favorite_PS::Make);
  CCtrCreator::RegisterControlClass("CButton_DeleteSetting", &CButton_DeleteSetting::Make);
  CCtrCreator::RegisterControlClass("CButton_FavoriteOk_PS", &CButton_FavoriteOk_PS::Make);
}

}  // namespace Qvpf
