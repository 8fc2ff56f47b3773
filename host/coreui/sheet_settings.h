// A printer's settings as its sheets see them, read from outside the UI
// plug-in: a device model manager over the printer's description and
// stores, loaded with the kind a sheet stored them with, and the layout of
// its sheets with the feature and dialog item of each control.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/com_ref.h"
#include "framework/description/layout_handler.h"
#include "framework/model/device_model_mgr.h"

namespace qvhost {

class CoreHelperUni;

// One control of a sheet's page bound to a feature.
struct SheetControl {
  std::string page;     // the tab's layout name
  std::string name;     // the control's layout name
  std::string feature;  // the feature it shows
  UINT item = 0;        // its dialog item on the page (0: none)
};

class SheetSettings {
 public:
  SheetSettings();
  ~SheetSettings();
  SheetSettings(const SheetSettings&) = delete;
  SheetSettings& operator=(const SheetSettings&) = delete;

  // Binds the manager to the printer (borrowed, open for the object's
  // life) and to a copy of the DEVMODE the core keeps (null: none, as for
  // the printer properties). False with `error` set. The layout stays
  // unbound: a reader of stored values alone pays nothing for it.
  bool OpenSettings(HANDLE printer, const std::vector<BYTE>* devmode, std::string& error);
  // OpenSettings, then the layout bound to the manager, for the calls that
  // walk the sheets (Controls, Item, layout()).
  bool Open(HANDLE printer, const std::vector<BYTE>* devmode, std::string& error);
  // The stores' settings of `kind` (a host kind, as the sheets store them)
  // over those the DEVMODE holds.
  void Load(DWORD kind);
  // The current option of a feature; empty when it cannot be read.
  std::string Current(const std::string& feature);
  // The "*Name:" of an option, else the keyword itself.
  std::u16string OptionName(const std::string& feature, const std::string& option);
  // Option keywords a person should never read, each with its display
  // name: those whose name differs or that no person would write
  // ("Regular_Horz", even where it is its own name), leaving out a keyword
  // that is also some option's name ("None" may name an option of its own).
  std::map<std::u16string, std::u16string> NamedKeywords();
  // Passwords and values marked for protection, never shown.
  bool IsSecret(const std::string& feature);
  // Whether the description keeps a value for the feature: not for a name
  // it does not define, nor for a button's feature of storage class
  // "NODATA", which opens a dialog or runs a command.
  bool StoresValue(const std::string& feature);
  // Every feature of the description.
  std::vector<std::string> Features();
  // The options of a feature in the description's order.
  std::vector<std::string> Options(const std::string& feature);

  // The controls bound to features on the tabs of the printing-preferences
  // ("DOCPROP") or printer-properties ("DEVPROP") sheet, in layout order.
  std::vector<SheetControl> Controls(const std::string& sheet);
  // The dialog item of a layout entry's attribute ("Resource" ...), or 0.
  UINT Item(const std::string& name, const std::string& kind);
  Qvpf::CLayoutHandler& layout() { return layout_; }

 private:
  void AddControls(const std::string& page, const std::string& entry, std::vector<SheetControl>& controls);

  HANDLE printer_ = nullptr;
  Qvpf::ComRef<CoreHelperUni> helper_;
  std::vector<BYTE> devmode_;
  Qvpf::CDeviceModelMgr manager_;
  Qvpf::CLayoutHandler layout_;
};

}  // namespace qvhost
