// The stores of the user-information features ("EXTERNAL").
#include "framework/devmode/stores/preservation_user_info.h"

#include "framework/base/printer_data.h"
#include "framework/base/text_convert.h"
#include "framework/devmode/stores/printer_user_registry.h"

namespace Qvpf {

namespace {

// Saves and loads user-information values one by one, with the route choosing between printer data
// and the user's key. Both classes save through SaveUserInfoValue and differ in what they load:
// one accepts either route and has a wider search for "MailNotify", the other accepts the user
// route and the default.
constexpr char16_t kUserInfo[] = u"UserInfo";
constexpr char16_t kNonDevKey[] = u"NonDev";

}  // namespace

// A route other than these two writes nothing and answers false.
bool SaveUserInfoValue(CPreservation& store, DWORD route, const std::string& keyword, const std::u16string& text) {
  if (route == StoreRoute::kPrinterData) return store.WritePrinterDataString(kUserInfo, keyword, text);
  if (route == StoreRoute::kUser) return store.WriteUserString(kUserInfo, keyword, text);
  return false;
}

bool CPreservation_UserInfo_DocProp::SaveValue(DWORD route, const std::string& keyword, const std::u16string& text) {
  return SaveUserInfoValue(*this, route, keyword, text);
}

bool CPreservation_UserInfo_DocProp::LoadValue(DWORD route, const std::string& keyword, std::u16string& text) {
  if (route == StoreRoute::kDefault) return ReadDefaultString(keyword, text);
  if (route != StoreRoute::kPrinterData && route != StoreRoute::kUser) return false;
  if (keyword == "MailNotify" && IsLegacyModelFamily()) return LoadMailNotify(route, keyword, text);
  return route == StoreRoute::kUser ? ReadUserString(kUserInfo, keyword, text)
                                    : ReadPrinterDataString(kUserInfo, keyword, text);
}

// The user route tries four places before the default: "UserInfo" and "NonDev" in the user's key,
// then the same two in printer data. A user value under "NonDev" thus wins over a printer value
// under "UserInfo". The printer-data route starts at the third place.
bool CPreservation_UserInfo_DocProp::LoadMailNotify(DWORD route, const std::string& keyword, std::u16string& text) {
  const std::u16string name = Utf8ToWide(keyword);
  if (route == StoreRoute::kUser) {
    for (const char16_t* location : {kUserInfo, kNonDevKey})
      if (GetPrinterUserString(GetDataSource(), location, name, text)) return true;
  }
  for (const char16_t* location : {kUserInfo, kNonDevKey})
    if (GetPrinterDataString(GetDataSource(), location, name, text)) return true;
  return ReadDefaultString(keyword, text);
}

bool CPreservation_UserInfo_UserOnly::SaveValue(DWORD route, const std::string& keyword, const std::u16string& text) {
  return SaveUserInfoValue(*this, route, keyword, text);
}

bool CPreservation_UserInfo_UserOnly::LoadValue(DWORD route, const std::string& keyword, std::u16string& text) {
  if (route == StoreRoute::kDefault) return ReadDefaultString(keyword, text);
  // The printer-data route is refused here, although SaveValue of this class accepts it.
  return route == StoreRoute::kUser && ReadUserString(kUserInfo, keyword, text);
}

}  // namespace Qvpf
