// The stores of the user-information features ("EXTERNAL"): values kept
// under "UserInfo" in printer data and in the user's key of the printer.
// The document-property kind reads both; the printer-property and pop-up
// kinds read only the user's key (with printer data and the default behind
// it).
#pragma once

#include "framework/devmode/stores/preservation.h"

namespace Qvpf {

class CPreservation_UserInfo_DocProp : public CPreservation {
 public:
  bool SaveValue(DWORD route, const std::string& keyword, const std::u16string& text) override;
  bool LoadValue(DWORD route, const std::string& keyword, std::u16string& text) override;

 private:
  // "MailNotify" of the older model families is also looked for under
  // "NonDev".
  bool LoadMailNotify(DWORD route, const std::string& keyword, std::u16string& text);
};

class CPreservation_UserInfo_UserOnly : public CPreservation {
 public:
  bool SaveValue(DWORD route, const std::string& keyword, const std::u16string& text) override;
  bool LoadValue(DWORD route, const std::string& keyword, std::u16string& text) override;
};

// Route 0 to printer data, route 1 to the user's key, under "UserInfo".
bool SaveUserInfoValue(CPreservation& store, DWORD route, const std::string& keyword, const std::u16string& text);

}  // namespace Qvpf
