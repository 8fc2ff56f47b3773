// Whether a value typed for a setting fits the feature before anything is
// stored: a number (an "Integer" feature, or one of a real data type) must
// be one and lie within the feature's range, else its type's; a text must
// fit its field and, in a narrow field, the printer's code page. The
// message names the range or the limit; a text's
// message never repeats the text, which may be a secret.
#pragma once

#include <string>

namespace Qvpf {
class CDeviceModelMgr;
}

namespace qvhost {

// `value` is UTF-8 as the command line gives it; false with `error` set
// (without the command's prefix) when it does not fit.
bool CheckSettingValue(Qvpf::CDeviceModelMgr& manager, const std::string& feature, const std::string& value,
                       std::string& error);

}  // namespace qvhost
