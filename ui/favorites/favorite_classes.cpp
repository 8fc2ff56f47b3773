#include "ui/favorites/favorite_classes.h"

#include "ui/controls/button.h"
#include "ui/favorites/dlg_favorite_save_setting.h"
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
}

}  // namespace Qvpf
