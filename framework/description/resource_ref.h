// Resource references in description values: "RESDLL." + module key + "." +
// decimal string id, anywhere in a value. The description declares its
// resource modules as the options of the outermost feature "RESDLL", each
// naming its module in "*Name:".
#pragma once

#include <string>
#include <string_view>

#include <win/windows.h>

namespace Qvpf {

class CDeviceDescription_PlugIn;

// True when the text holds a reference whose key names an option of
// "RESDLL" and whose id is a decimal number; `module` is the option's
// "*Name:" (empty without one). The out arguments are set only on success.
bool ParseResourceRef(CDeviceDescription_PlugIn* description, std::string_view text, std::u16string& module, DWORD& id);

}  // namespace Qvpf
