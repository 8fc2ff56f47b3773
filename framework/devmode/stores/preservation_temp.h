// The store of "TEMPORARY" features: values that hold for one document. They
// live in the store set's memory, start from the description's default, and
// go from an application's document sheet to the document's job only through
// the document-property file that the job's DEVMODE names.
#pragma once

#include "framework/devmode/stores/preservation.h"

namespace Qvpf {

class CPreservation_Temp : public CPreservation {
 public:
  // Route 0 answers true so that a save there succeeds; nothing is kept.
  bool SaveValue(DWORD route, const std::string& keyword, const std::u16string& text) override {
    if (route == StoreRoute::kDocPropFile) return SaveDocPropFile(kSection, keyword, text);
    return route == StoreRoute::kPrinterData;
  }
  bool LoadValue(DWORD route, const std::string& keyword, std::u16string& text) override {
    if (route == StoreRoute::kDocPropFile) return LoadDocPropFile(kSection, keyword, text);
    return route == StoreRoute::kTemporary && ReadDefaultString(keyword, text);
  }
  // A load that reads no document's file keeps the values as they are (and
  // the file they came from); only a document's file replaces them.
  void SetState(DWORD route) override {
    CPreservation::SetState(route == StoreRoute::kTemporary ? StoreRoute::kKeep : route);
  }
  // No user or printer value stands behind a document's file: a value the
  // file lacks is the description's default.
  bool ReadUserString(const std::u16string&, const std::string& keyword, std::u16string& text) override {
    return ReadDefaultString(keyword, text);
  }

 private:
  static constexpr char16_t kSection[] = u"Temp";
};

}  // namespace Qvpf
