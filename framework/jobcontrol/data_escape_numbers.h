// The numbers by which clients of the private data escape name settings,
// and the DEVMODE-item ids the device model manager serves them by: a fixed
// table of sub-tables, each covering a range of numbers with runs in which
// consecutive numbers map to consecutive ids.
#pragma once

#include <win/windows.h>

#include "framework/model/device_model_mgr.h"

namespace Qvpf {

// The id of a client's number: looked up only in the first sub-table whose
// range holds it; 0 (which no adapter serves) when that sub-table has no run
// for it or no range holds it.
DdmItemId TranslateEscapeNumber(WORD number);
// The number of an id: the first run, in table order, that maps to it; 0
// when none does.
WORD TranslateItemId(DdmItemId id);

}  // namespace Qvpf
