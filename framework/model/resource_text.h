// Default folder paths composed from the documents folders and strings of
// the description's string module.
#pragma once

#include <string>

#include <win/windows.h>

#include "framework/description/resource_handler.h"

namespace Qvpf {

class CDeviceDescription_PlugIn;

// One string of the description's string module, with the handler that
// reads it over the folder of the description files.
struct ResourceText {
  // A null description gives a handler over no folder, whose strings are empty.
  ResourceText(CDeviceDescription_PlugIn* description, UINT textId);

  // The shared documents folder, then "\" and string 20836, then "\" and the
  // text; a part that is missing is left out with its "\".
  std::u16string GetFolderPath();
  // Empty when the shared documents folder does not exist.
  std::u16string GetCommonDocumentsFolder();
  // String 20836, the driver's folder name; empty when it cannot be loaded.
  std::u16string GetBaseFolderName();
  // String `textId`; empty for id 0 or a string that cannot be loaded.
  std::u16string GetText();

  CResourceHandler handler;
  CDeviceDescription_PlugIn* description;  // not owned
  UINT textId;

 private:
  std::u16string LoadText(UINT id);
};

// The user's documents folder; empty when it does not exist.
std::u16string GetKnownFolderPath();

}  // namespace Qvpf
