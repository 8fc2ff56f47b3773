// The private temporary folder is trusted only as the user's own: made here
// for the user alone, or found owned by the user and closed to everyone else.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "description_printer.h"
#include "framework/base/text_convert.h"
#include "framework/description/dxd_file_info.h"
#include "framework/description/private_temp_folder.h"

namespace {

using qvtest::DescriptionPrinter;

// The machine path of the folder GetPrivateTempFolder names.
std::string PosixFolder(const DescriptionPrinter& printer, const std::u16string& folder) {
  const std::u16string path = folder.substr(0, folder.size() - 1);
  return printer.root().c_drive("Windows/Temp/" + Qvpf::WideToUtf8(path.substr(path.rfind(u'\\') + 1)));
}

TEST(PrivateTempFolderTest, IsMadeForTheUserAloneAndAcceptedAgain) {
  const DescriptionPrinter printer(u"X", {{"a.dxd", {}}});
  std::u16string folder;
  ASSERT_TRUE(Qvpf::GetPrivateTempFolder(folder));
  struct stat st {};
  ASSERT_EQ(stat(PosixFolder(printer, folder).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  std::u16string again;
  ASSERT_TRUE(Qvpf::GetPrivateTempFolder(again));
  EXPECT_EQ(again, folder);
}

TEST(PrivateTempFolderTest, AFolderNotTheUsersOwnIsRefusedAndOnlyTheDriverFolderCaches) {
  struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
  };
  const Case cases[] = {
      {"another user's", 12345, 0700},
      {"open to everyone", geteuid(), 0777},
      {"open to the group", geteuid(), 0750},
  };
  for (const Case& c : cases) {
    const DescriptionPrinter printer(u"X", {{"a.dxd", {}}});
    std::u16string folder;
    ASSERT_TRUE(Qvpf::GetPrivateTempFolder(folder));
    // Someone made the folder before the user did, holding a cache.
    const std::string planted = PosixFolder(printer, folder);
    std::filesystem::remove_all(planted);
    std::filesystem::create_directory(planted);
    std::ofstream(planted + "/X.dxdc") << "planted";
    ASSERT_EQ(chmod(planted.c_str(), c.mode), 0);
    if (chown(planted.c_str(), c.owner, static_cast<gid_t>(-1)) != 0) GTEST_SKIP() << "changing the owner needs root";

    std::u16string none = u"unchanged";
    EXPECT_FALSE(Qvpf::GetPrivateTempFolder(none)) << c.what;
    EXPECT_EQ(none, u"unchanged");
    const Qvpf::CDxdFileInfo info(printer.printer());
    EXPECT_EQ(info.GetCacheFilePath(0), printer.folder() + u"X.dxdc") << c.what;
    EXPECT_EQ(info.GetCacheFilePath(1), u"") << c.what;
  }
}

}  // namespace
