// The core driver's DeviceCapabilities as the host plays it: the index goes
// to the UI plug-in over a DEVMODE of the core's layout, a list in the two
// calls an application makes (the count with no buffer, then the elements
// into a buffer of exactly that many).
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace qvhost {

class CoreUi;

struct CapabilityAnswer {
  HRESULT hr = E_NOTIMPL;
  DWORD result = 0;            // the count of a list, the answer itself otherwise
  std::vector<BYTE> elements;  // the list's elements as the plug-in wrote them
};

// The wingdi DC_ index of a capability's name ("DC_PAPERS"), and the bytes
// of one of its list elements (0 for a single value).
struct CapabilityName {
  const char* name;
  WORD index;
  DWORD element_size;
};
const std::vector<CapabilityName>& CapabilityNames();
const CapabilityName* FindCapability(const std::string& name);

// Asks the plug-in for one capability over `devmode` (CoreUi::MakeDevmode).
CapabilityAnswer AskCapability(CoreUi& core, const CapabilityName& capability, std::vector<BYTE>& devmode);

}  // namespace qvhost
