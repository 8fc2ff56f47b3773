// The one question the layout readers ask of the settings: which option a
// feature is set to now. The device model manager answers it; the readers of
// the description see no more of the manager.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class ICurrentOptionSource {
 public:
  // S_OK with the option's keyword; a failure when the feature has none.
  virtual HRESULT GetCurrentOptionA(const std::string& feature, std::string& option) = 0;

 protected:
  ~ICurrentOptionSource() = default;
};

}  // namespace Qvpf
