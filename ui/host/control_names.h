// The controls of the pages, sub-pages and dialogs that have a class of
// their own: each name with the class it makes and the construction values
// its family takes from the factory. Names are compared whole, byte for
// byte; a name not listed is made by its layout type.
#pragma once

#include <string_view>

#include <win/windows.h>

namespace Qvpf {

class CDataMgr;

// How a name depends on the window's creation context.
enum class CtrlContextRule : BYTE {
  kNone,             // the context is not handed over
  kRequired,         // made by name only with a context, which it keeps
  kRequiredNotKept,  // made by name only with a context, made without it
  kKept,             // keeps the context, null included
};

struct CtrlNameEntry {
  std::string_view name;
  // Empty when `chooseClass` decides by the settings.
  std::string_view className;
  // The kind value: -1 for the family's own.
  int kind = -1;
  WORD decimalPlaces = 0;
  DWORD scale = 0;
  BYTE unitFlag = 0;
  BYTE autoDetail = 0;
  std::string_view tabName;
  std::string_view summaryName;
  CtrlContextRule context = CtrlContextRule::kNone;
  std::string_view (*chooseClass)(CDataMgr& dataMgr) = nullptr;
};

// The entry of the name; null when the name has no class of its own.
const CtrlNameEntry* FindControlName(std::string_view name);

}  // namespace Qvpf
