// The DOM's creatable classes, which CoCreateInstance serves as the system
// serves its own XML classes: always there, no registration.
#pragma once

#include <win/unknwn.h>

namespace qvplat {

// A new object of the class, asked for the interface; REGDB_E_CLASSNOTREG
// for a class that is not the DOM's.
HRESULT CreateXmlObject(REFCLSID clsid, REFIID iid, void** object);

}  // namespace qvplat
