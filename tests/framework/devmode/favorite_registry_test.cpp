// The saved settings of a printer as sub-keys named in hexadecimal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/current_user_reg_access.h"
#include "framework/base/printer_data.h"
#include "framework/devmode/stores/favorite_registry.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "support/sample_printer.h"

namespace {

// Each UTF-16 unit of the name becomes four lowercase hexadecimal digits, so A, 0x41, gives 0041.
// A backslash turns into 005c and so cannot open another key level.
TEST(FavoriteRegistry, SubKeyOfASavedSetting) {
  struct Case {
    std::u16string name;
    std::u16string subKey;
  } cases[] = {
      {u"ABC", u"Favorite\\004100420043"},
      {u"", u"Favorite\\"},
      {u"a\\b", u"Favorite\\0061005c0062"},
      {u"\u00e9\u4e2d", u"Favorite\\00e94e2d"},
  };
  for (const Case& c : cases) EXPECT_EQ(Qvpf::MakeFavoriteSubKey(c.name), c.subKey);
}

TEST(FavoriteRegistry, SavedSettingsOfThePrinter) {
  qvtest::SamplePrinterMachine machine;
  std::u16string id;
  ASSERT_TRUE(Qvpf::GetOrCreatePrinterId(machine.printer(), &id));
  const std::u16string path = Qvpf::GetFavoriteKeyPath(machine.printer());
  EXPECT_EQ(path, u"Software\\QV\\Print Driver Data\\" + id + u"\\Favorite");

  // The list starts with an entry to show that the call empties it even when the key does not
  // exist yet.
  std::vector<std::u16string> names = {u"stale"};
  Qvpf::EnumFavorites(path, names);
  EXPECT_TRUE(names.empty());
  Qvpf::EnumFavorites(u"", names);
  EXPECT_TRUE(names.empty());

  for (const char16_t* name : {u"Office", u"ABC"})
    ASSERT_TRUE(Qvpf::SetPrinterUserString(machine.printer(), Qvpf::MakeFavoriteSubKey(name), u"SettingName", name));
  // This sub-key has no SettingName and its own name is not hexadecimal; it is listed as an empty
  // string instead of being skipped. ABC, 0041..., precedes Office, 004f..., although Office was
  // written first.
  ASSERT_TRUE(Qvpf::CCurrentUserRegAccess(path + u"\\xyz").SetDword(u"V", 1));
  Qvpf::EnumFavorites(path, names);
  // Enumeration order is that of the hexadecimal names.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"ABC", u"Office", u""}));
}

}  // namespace
