// The edit-settings dialog's Import and Export buttons: a saved entry
// moves between the dialog's working copy and an export file
// (CFavoriteINIFileInfo). Both file dialogs start in the user's own
// documents folder, as the files hold that user's settings. A file that is
// not this driver's, or cannot be read, is named in a message and the file
// dialog opens again; an export that fails says so and keeps the dialog.
#pragma once

#include <memory>
#include <string>

#include "ui/favorites/edit_setting_controls.h"

namespace Qvpf {

struct FavoriteCacheEntry;

// The export's proposed file name: without outer spaces and without any
// character of `removed`.
void MakeFavoriteFileName(std::u16string& name, const std::u16string& removed);

// Adapts an imported entry to this device, with the messages of a setting
// the customization refuses (112) or of settings the constraints change
// (61); the driver's own settings are as before when it returns.
void CheckFavoriteImport(CCtrlBase& button, FavoriteCacheEntry& entry);

class CButton_FavoriteFileRead : public CButton_FavoriteEdit {
 public:
  using CButton_FavoriteEdit::CButton_FavoriteEdit;
  LRESULT OnCommand(CMsgInfo* message) override;
  // True unless the imported entry's name was another entry's.
  virtual bool Browse(CMsgInfo* message);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CButton_OpenFavoriteFileSave : public CButton_FavoriteEdit {
 public:
  using CButton_FavoriteEdit::CButton_FavoriteEdit;
  LRESULT OnCommand(CMsgInfo* message) override;
  virtual void Browse();

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
