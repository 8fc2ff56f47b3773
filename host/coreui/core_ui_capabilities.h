// The core driver's DeviceCapabilities as the host plays it: the platform's
// DeviceCapabilitiesW reaches the printer's UI plug-in, loaded once per
// printer, over a DEVMODE of the core's layout; an application asks a list
// in two calls (the count with no buffer, then the elements into a buffer of
// exactly that many).
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace qvhost {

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

// Makes DeviceCapabilitiesW reach the core driver's UI side (once per process).
void InstallCoreUiCapabilities();

// One capability of the printer through DeviceCapabilitiesW, as an
// application asks it; E_NOTIMPL when the driver has no answer.
CapabilityAnswer AskCapability(const std::u16string& printer, const CapabilityName& capability);

}  // namespace qvhost
