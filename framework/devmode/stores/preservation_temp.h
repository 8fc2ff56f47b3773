// The store of "TEMPORARY" features: values live only in the store set's
// memory for the life of the set and start from the description's default.
#pragma once

#include "framework/devmode/stores/preservation.h"

namespace Qvpf {

class CPreservation_Temp : public CPreservation {
 public:
  // Nothing is kept; route 0 answers true so that a save there succeeds.
  bool SaveValue(DWORD route, const std::string&, const std::u16string&) override {
    return route == StoreRoute::kPrinterData;
  }
  bool LoadValue(DWORD route, const std::string& keyword, std::u16string& text) override {
    return route == StoreRoute::kTemporary && ReadDefaultString(keyword, text);
  }
};

}  // namespace Qvpf
