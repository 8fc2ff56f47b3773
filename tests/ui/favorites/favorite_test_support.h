// The sample printer's saved-settings store read back key by key, for the
// tests of the store, its working copy and the save dialog.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/base/current_user_reg_access.h"
#include "framework/base/encodings.h"
#include "ui/favorites/ui_cmd_favorite.h"
#include "ui/host/sample_sheet.h"

namespace qvtest {

class FavoriteFixture : public SampleSheet {
 protected:
  std::u16string StorePath() { return Qvpf::CUICmd_Favorite(&data()).GetKeyPath(); }
  // Every value of an entry's key as text.
  std::map<std::u16string, std::u16string> EntryValues(const std::u16string& name) {
    std::map<std::u16string, std::u16string> values;
    Qvpf::CCurrentUserRegAccess(StorePath() + u"\\" + Qvpf::HexEncodeWide(name)).EnumValues(values);
    return values;
  }
  std::vector<std::u16string> EntryKeys() {
    std::vector<std::u16string> keys;
    Qvpf::CCurrentUserRegAccess(StorePath()).EnumKeys(keys);
    return keys;
  }
  std::u16string Version() {
    std::u16string version;
    Qvpf::CCurrentUserRegAccess(StorePath()).GetString(u"DriverVersion", version);
    return version;
  }
  // A user entry as the save dialog leaves it.
  void SaveUserEntry(Qvpf::CUICmd_Favorite& store, const std::u16string& name, const std::u16string& comment) {
    ASSERT_TRUE(store.AddFavorite(name));
    ASSERT_TRUE(store.SetFavoriteComment(name, comment));
    ASSERT_TRUE(store.SetFavoriteValue(name, "Duplex", u"None"));
  }
  static std::u16string Names(const Qvpf::FavoriteNames& names) {
    std::u16string joined;
    for (const std::u16string& name : names) joined += (joined.empty() ? u"" : u",") + name;
    return joined;
  }
};

}  // namespace qvtest
