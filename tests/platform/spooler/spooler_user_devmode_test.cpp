// The per-user default device mode of a printer: what one user stores is
// answered to that user only, through the two-call buffer protocol.
#include <cstring>

#include <win/testing.h>

#include "spooler_test_support.h"

namespace {

using spooler_test::AddTestPrinter;
using spooler_test::ReadInfo;

// DEVMODEW has its usual 220 bytes, so a whole device mode is 220 + 6 = 226 bytes.
constexpr WORD kExtra = 6;

// A device mode with a private part of kExtra bytes, as one block.
struct DevModeBlock {
  DEVMODEW pub{};
  // Distinct non-zero values, so that a lost, shifted or cleared private byte shows up in the
  // comparison. The array must directly follow pub, where dmDriverExtra says the private part
  // lies.
  BYTE extra[kExtra] = {1, 2, 3, 4, 5, 6};
};

// The quality is what tells two blocks apart, for example 600 for alice and 300 for bob; sizes and
// private bytes are the same in each.
DevModeBlock MakeDevMode(SHORT quality) {
  DevModeBlock block;
  block.pub.dmSize = sizeof(DEVMODEW);
  block.pub.dmDriverExtra = kExtra;
  block.pub.dmFields = DM_PRINTQUALITY | DM_YRESOLUTION;
  block.pub.dmPrintQuality = quality;
  block.pub.dmYResolution = quality;
  return block;
}

class SpoolerUserDevMode : public ::testing::Test {
 protected:
  // The user is set first so that the tests start from a known name. The handle from
  // AddTestPrinter has full access, which the level 8 test relies on.
  void SetUp() override {
    qvtest::SetUserName(u"alice");
    ASSERT_TRUE(files_.Add()) << GetLastError();
    printer_ = AddTestPrinter(u"Office");
    ASSERT_NE(printer_, nullptr) << GetLastError();
  }
  // Runs before the members are destroyed, so the handle is closed while its machine root still
  // exists.
  void TearDown() override { ClosePrinter(printer_); }

  // The user's device mode bytes as level 9 answers them; empty for none.
  std::vector<BYTE> UserDevMode() {
    const auto buffer =
        ReadInfo([&](LPBYTE out, DWORD size, LPDWORD needed) { return GetPrinterW(printer_, 9, out, size, needed); });
    // Having no device mode is still a successful answer: a PRINTER_INFO_9W whose pDevMode is
    // null. A shorter buffer is therefore a failure, not "none".
    EXPECT_GE(buffer.size(), sizeof(PRINTER_INFO_9W));
    if (buffer.size() < sizeof(PRINTER_INFO_9W)) return {};
    const auto* info = reinterpret_cast<const PRINTER_INFO_9W*>(buffer.data());
    if (!info->pDevMode) return {};
    EXPECT_TRUE(spooler_test::Inside(buffer, info->pDevMode));
    const auto* begin = reinterpret_cast<const BYTE*>(info->pDevMode);
    // The length comes from the answer itself, 220 + 6 = 226 for these blocks. The bytes are
    // copied out because the buffer ends with this function.
    const std::size_t size = info->pDevMode->dmSize + info->pDevMode->dmDriverExtra;
    EXPECT_LE(begin + size, buffer.data() + buffer.size());
    return {begin, begin + size};
  }

  // A null devmode is passed on inside the structure and removes the current user's default.
  BOOL Store(DEVMODEW* devmode) {
    PRINTER_INFO_9W info{devmode};
    return SetPrinterW(printer_, 9, reinterpret_cast<LPBYTE>(&info), 0);
  }

  qvtest::TempMachineRoot root_;
  spooler_test::DriverFiles files_{root_};
  HANDLE printer_ = nullptr;
};

// Not sizeof(block): the structure is padded to its alignment, 228 bytes for 226 of content, and
// the padding is not part of the device mode. dmSize is not consulted, so a block with a wrong
// size still gives its real bytes.
std::vector<BYTE> BytesOf(const DevModeBlock& block) {
  const auto* begin = reinterpret_cast<const BYTE*>(&block);
  return {begin, begin + sizeof(DEVMODEW) + kExtra};
}

TEST_F(SpoolerUserDevMode, EachUserSeesOnlyTheirOwnDefault) {
  EXPECT_TRUE(UserDevMode().empty()) << "none before the user sets one";

  DevModeBlock alices = MakeDevMode(600);
  ASSERT_TRUE(Store(&alices.pub)) << GetLastError();
  EXPECT_EQ(UserDevMode(), BytesOf(alices));

  // The same printer_ handle is used throughout, so the user must be looked up at each call and
  // not fixed when the printer was opened.
  qvtest::SetUserName(u"bob");
  EXPECT_TRUE(UserDevMode().empty());
  DevModeBlock bobs = MakeDevMode(300);
  ASSERT_TRUE(Store(&bobs.pub)) << GetLastError();
  EXPECT_EQ(UserDevMode(), BytesOf(bobs));

  // Alice's value must have survived bob's store, and her removal below must leave bob's in place.
  qvtest::SetUserName(u"alice");
  EXPECT_EQ(UserDevMode(), BytesOf(alices));
  ASSERT_TRUE(Store(nullptr)) << GetLastError();
  EXPECT_TRUE(UserDevMode().empty()) << "a null device mode removes the user's default";
  qvtest::SetUserName(u"bob");
  EXPECT_EQ(UserDevMode(), BytesOf(bobs));
}

TEST_F(SpoolerUserDevMode, AHandleForUsingThePrinterMayStoreTheUsersDefault) {
  HANDLE user = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Office", &user, nullptr)) << GetLastError();
  DevModeBlock block = MakeDevMode(1200);
  PRINTER_INFO_9W info{&block.pub};
  EXPECT_TRUE(SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&info), 0)) << GetLastError();
  ClosePrinter(user);
  // Read back through the fixture's handle: the default belongs to the user, not to the handle
  // that stored it.
  EXPECT_EQ(UserDevMode(), BytesOf(block));
}

TEST_F(SpoolerUserDevMode, RefusedRequestsLeaveTheStoredDefault) {
  DevModeBlock stored = MakeDevMode(600);
  ASSERT_TRUE(Store(&stored.pub));
  DevModeBlock too_short = MakeDevMode(300), too_long = MakeDevMode(300);
  // The public part ends just before dmFields, so the flags that say which members are set would
  // be missing. The other block claims two bytes more than a DEVMODEW.
  too_short.pub.dmSize = offsetof(DEVMODEW, dmFields);
  too_long.pub.dmSize = sizeof(DEVMODEW) + 2;
  PRINTER_INFO_9W fine{&stored.pub}, short_info{&too_short.pub}, long_info{&too_long.pub};
  // Opened and closed again, to have a handle value that was once valid.
  HANDLE closed = AddTestPrinter(u"Closed");
  ASSERT_NE(closed, nullptr);
  ClosePrinter(closed);
  // Each row departs in one argument from the call that Store makes successfully, so the expected
  // error can only come from that argument.
  const struct {
    const char* name;
    HANDLE printer;
    DWORD level;
    PRINTER_INFO_9W* info;
    DWORD command;
    DWORD error;
  } cases[] = {
      {"another level", printer_, 2, &fine, 0, ERROR_INVALID_LEVEL},
      {"a command", printer_, 9, &fine, 1, ERROR_INVALID_PARAMETER},
      {"no information", printer_, 9, nullptr, 0, ERROR_INVALID_PARAMETER},
      {"a device mode shorter than its fields", printer_, 9, &short_info, 0, ERROR_INVALID_PARAMETER},
      {"a device mode longer than a DEVMODEW", printer_, 9, &long_info, 0, ERROR_INVALID_PARAMETER},
      {"a closed handle", closed, 9, &fine, 0, ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SetPrinterW(c.printer, c.level, reinterpret_cast<LPBYTE>(c.info), c.command));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The rejected blocks carry quality 300 and the stored one 600, so a partial or late refusal
  // would show here.
  EXPECT_EQ(UserDevMode(), BytesOf(stored));
}

TEST_F(SpoolerUserDevMode, AStoredValueThatIsNoWholeDevModeAnswersNone) {
  DevModeBlock block = MakeDevMode(600);
  const std::vector<BYTE> whole = BytesOf(block);
  // The copy in whole was taken before this change, so the truncated entry below keeps correct
  // sizes. Here the header claims 65535 + 6 bytes while only 226 are stored.
  block.pub.dmSize = 0xFFFF;
  const std::vector<std::vector<BYTE>> corrupt = {
      {1, 2, 3},                         // shorter than the sizes it should hold
      {whole.begin(), whole.end() - 1},  // one byte of its private part missing
      BytesOf(block),                    // a public part larger than a DEVMODEW
  };
  for (const auto& bytes : corrupt) {
    SCOPED_TRACE(bytes.size());
    // Writes the registry value directly, because SetPrinterW would refuse such sizes. The value
    // is named after the printer and lies under the current user's key.
    qvplat::RegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Printers\\DevModePerUser", KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(key.Write(u"Office", REG_BINARY, bytes.data(), bytes.size()), ERROR_SUCCESS);
    EXPECT_TRUE(UserDevMode().empty());
  }
}

// Level 8 is the printer's own default for every user: its administrator
// changes it, a handle for using the printer may only read it.
TEST_F(SpoolerUserDevMode, ThePrinterWideDefaultIsEveryUsersAndTheAdministratorsToChange) {
  // Takes the handle as a parameter so that the full-access handle and the plain user's handle can
  // be read the same way.
  const auto printerDevMode = [&](HANDLE printer) {
    const auto buffer =
        ReadInfo([&](LPBYTE out, DWORD size, LPDWORD needed) { return GetPrinterW(printer, 8, out, size, needed); });
    const auto* info = reinterpret_cast<const PRINTER_INFO_8W*>(buffer.data());
    // The size is tested first; info may be dereferenced only when a whole PRINTER_INFO_8W is
    // there.
    if (buffer.size() < sizeof(PRINTER_INFO_8W) || !info->pDevMode) return std::vector<BYTE>{};
    EXPECT_TRUE(spooler_test::Inside(buffer, info->pDevMode));
    const auto* begin = reinterpret_cast<const BYTE*>(info->pDevMode);
    return std::vector<BYTE>(begin, begin + info->pDevMode->dmSize + info->pDevMode->dmDriverExtra);
  };
  DevModeBlock wide = MakeDevMode(600);
  PRINTER_INFO_8W info{&wide.pub};
  ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<LPBYTE>(&info), 0)) << GetLastError();
  EXPECT_EQ(printerDevMode(printer_), BytesOf(wide));
  // Level 9 does not fall back to the printer-wide default.
  EXPECT_TRUE(UserDevMode().empty()) << "the user's own default is another";

  qvtest::SetUserName(u"bob");
  HANDLE user = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Office", &user, nullptr)) << GetLastError();
  EXPECT_EQ(printerDevMode(user), BytesOf(wide));
  DevModeBlock bobs = MakeDevMode(300);
  PRINTER_INFO_8W refused{&bobs.pub};
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(SetPrinterW(user, 8, reinterpret_cast<LPBYTE>(&refused), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ClosePrinter(user);
  // The refused block had quality 300; the 600 of the first store must still be answered.
  EXPECT_EQ(printerDevMode(printer_), BytesOf(wide));
}

}  // namespace
