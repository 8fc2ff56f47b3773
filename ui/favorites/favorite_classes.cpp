// The registration of the saved-settings dialogs and controls with the page
// and control factories.
#include "ui/favorites/favorite_classes.h"

#include "ui/controls/button.h"
#include "ui/favorites/dlg_edit_setting.h"
#include "ui/favorites/dlg_favorite_save_setting.h"
#include "ui/favorites/dlg_save_load_setting.h"
#include "ui/favorites/edit_setting_controls.h"
#include "ui/favorites/favorite_file_buttons.h"
#include "ui/favorites/favorite_ps_controls.h"
#include "ui/favorites/favorite_save_controls.h"
#include "ui/favorites/favorite_tree_view.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/dsp_creator.h"

namespace Qvpf {

// Pairs the names of the saved-settings dialogs and controls with the functions that build them.
// Dialogs go to CDspCreator, whose Make template is given the dialog class beside CDspBasic, while
// controls go to CCtrCreator with a static function of a control class. Nothing is built here; the
// registries only receive function pointers. The names are plain strings that the compiler cannot
// check against the layouts, so a name and its layout have to change together.
void RegisterFavoriteClasses() {
  CDspCreator::RegisterDialog("DLG_D058_SaveSetting", &CDspCreator::Make<CDspBasic, CDlgFavoriteSaveSetting>);
  CCtrCreator::RegisterControlClass("CEditComboBox_Favoriate_PCLMRQ", &CEditComboBox_Favoriate_PCLMRQ::Make);
  CCtrCreator::RegisterControlClass("CEditBox_CommentSave", &CEditBox_CommentSave::Make);
  // The button that opens the save dialog by its "*Action:".
  CCtrCreator::RegisterControlClass("CButton_OpenSaveSetting", &CButton::Make);
  // The edit dialog, its button, and its controls over the dialog's
  // working copy.
  CCtrCreator::RegisterControlClass("CButton_OpenEditSetting", &CButton::Make);
  CDspCreator::RegisterDialog("DLG_D048_EditSetting", &CDspCreator::Make<CDspBasic, CDlgEditSetting>);
  CCtrCreator::RegisterControlClass("CListBox_FavoriteList", &CListBox_FavoriteList::Make);
  CCtrCreator::RegisterControlClass("CEditBox_SettingName", &CEditBox_SettingName::Make);
  CCtrCreator::RegisterControlClass("CEditBox_CommentEdit", &CEditBox_CommentEdit::Make);
  // Up and down are one class with two factory functions, so the registered name alone decides
  // which way a button moves the entry.
  CCtrCreator::RegisterControlClass("CButton_FavoriteUp", &CButton_FavoriteMove::MakeUp);
  CCtrCreator::RegisterControlClass("CButton_FavoriteDown", &CButton_FavoriteMove::MakeDown);
  CCtrCreator::RegisterControlClass("CButton_FavoriteDelete", &CButton_FavoriteDelete::Make);
  // The Make functions of this button and the next return null when FavoriteCacheOf finds no
  // working copy for their arguments, so both names belong only on a dialog that holds one.
  CCtrCreator::RegisterControlClass("CButton_FavoriteFileRead", &CButton_FavoriteFileRead::Make);
  CCtrCreator::RegisterControlClass("CButton_OpenFavoriteFileSave", &CButton_OpenFavoriteFileSave::Make);
  CCtrCreator::RegisterControlClass("CTreeView_Favorite", &CTreeView_Favorite::Make);
  // The PostScript flavour.
  CDspCreator::RegisterDialog("DLG_D018_SaveSetting", &CDspCreator::Make<CDspBasic, CDlgSaveSetting>);
  CDspCreator::RegisterDialog("DLG_D019_LoadSetting", &CDspCreator::Make<CDspBasic, CDlgLoadSetting>);
  CCtrCreator::RegisterControlClass("CEditComboBox_Favorite_PS", &CEditComboBox_Favorite_PS::Make);
  CCtrCreator::RegisterControlClass("CComboBox_Favorite_PS", &CComboBox_Favorite_PS::Make);
  CCtrCreator::RegisterControlClass("CButton_DeleteSetting", &CButton_DeleteSetting::Make);
  CCtrCreator::RegisterControlClass("CButton_FavoriteOk_PS", &CButton_FavoriteOk_PS::Make);
}

}  // namespace Qvpf
