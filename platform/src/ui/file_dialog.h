// The shell's item-based file dialogs, served to CoCreateInstance.
#pragma once

#include <win/objbase.h>

namespace qvplat::ui {

// A new open or save dialog for the class id; REGDB_E_CLASSNOTREG for
// another class, E_NOINTERFACE for an interface the dialog lacks.
HRESULT CreateFileDialogObject(REFCLSID clsid, REFIID iid, void** object);

}  // namespace qvplat::ui
