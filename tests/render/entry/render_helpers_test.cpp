// The render core's plain helpers: the job's user name, the user's country,
// code-page conversions, the version codes, the custom form name without
// the resource module, the host program and the scrambled form of a value.
#include "render/context/ansi_text.h"
#include "render/context/resource_module.h"
#include "render/context/scrambled_text.h"
#include "render/context/system_queries.h"
#include "render/context/user_region.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <win/testing.h>
#include <win/windows.h>

#include <filesystem>
#include <memory>

#include "framework/base/encodings.h"
#include "framework/base/printer_data.h"
#include "framework/base/secure_value.h"
#include "framework/base/text_convert.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/resource_handler.h"
#include "support/sample_printer.h"
#include "tests/render/entry/plugin_folder.h"

namespace Qvpf {
namespace {

// The helpers hand out blocks that the caller must release with GlobalFree, not delete. The
// deleter takes a void pointer, so the same type serves the char, WCHAR and BYTE blocks below, and
// a failed assertion later in a test cannot leak them.
struct GlobalDeleter {
  void operator()(void* block) const { GlobalFree(block); }
};
template <typename T>
using GlobalPtr = std::unique_ptr<T, GlobalDeleter>;

// The tests change the pretended user name, locale, code page and Windows version, which would
// otherwise last into the next test. The destructor body runs before root_ is destroyed, so the
// reset happens while the temporary machine root still exists.
class RenderHelpers : public ::testing::Test {
 protected:
  ~RenderHelpers() override { qvtest::Reset(); }
  qvtest::TempMachineRoot root_;
};

// An assertion that fails here returns from this helper alone and the calling test goes on,
// because gtest's fatal checks only leave the current function.
void SetDefaultUserName(const std::u16string& name) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size is in bytes and counts the terminator: "carol" gives (5 + 1) * 2 = 12.
  RegSetValueExW(key, u"DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                 static_cast<DWORD>((name.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

// Leading spaces, U+3000 included, are skipped, and a name made of nothing else counts as no name.
// "System" in the three spellings tried gives way to the machine's default user, whose own leading
// spaces are skipped too: " dave" gives "dave". With no default left, the answer is "UnknownUser".
TEST_F(RenderHelpers, JobUserNameSkipsSpacesAndStandsInForTheSystemAccount) {
  const struct {
    std::u16string user;
    std::u16string machineDefault;
    std::u16string name;
  } cases[] = {
      {u"alice", u"", u"alice"},       {u"  \u3000bob", u"", u"bob"},  {u"\u3000\u3000\u3000", u"", u"UnknownUser"},
      {u"System", u"carol", u"carol"}, {u"SYSTEM", u" dave", u"dave"}, {u"system", u"", u"UnknownUser"},
  };
  for (const auto& c : cases) {
    qvtest::SetUserName(c.user);
    SetDefaultUserName(c.machineDefault);
    WCHAR buffer[64] = {};
    const LPWSTR name = GetJobUserName(buffer, 64);
    ASSERT_NE(name, nullptr);
    // The result points into the caller's buffer and may lie past its start, so a caller has to
    // use the returned pointer and not the buffer itself.
    EXPECT_GE(name, buffer);
    EXPECT_EQ(std::u16string(name), c.name);
  }
  // Eight units hold seven characters and the terminator. The 15-character default does not fit,
  // and the fallback "UnknownUser" is itself cut to its first seven characters, "Unknown".
  qvtest::SetUserName(u"System");
  SetDefaultUserName(u"a-name-too-long");
  WCHAR small[8] = {};
  EXPECT_EQ(std::u16string(GetJobUserName(small, 8)), u"Unknown") << "a default that does not fit is not taken";
  EXPECT_EQ(GetJobUserName(nullptr, 8), nullptr);
}

// Each row gives the class a locale leads to, with the country's dialling code beside it. Passing
// TRUE to GetCountryClass folds the classes down: 4 and 1 stay, 2 becomes 1, 3 becomes 0. A
// country outside the table, such as Ukraine, reads like Germany: paper class 1, country class 0.
TEST_F(RenderHelpers, CountryTablesByTheUsersLocale) {
  const struct {
    LCID locale;
    WORD paperClass;
    BYTE countryClass, folded;
  } cases[] = {
      {0x0409, 0, 4, 4},  // United States, 1
      {0x0804, 1, 2, 1},  // China, 86
      {0x0411, 1, 1, 1},  // Japan, 81
      {0x0407, 1, 0, 0},  // Germany, 49
      {0x0416, 1, 3, 0},  // Brazil, 55
      {0x0422, 1, 0, 0},  // Ukraine, 380: not in the table
  };
  for (const auto& c : cases) {
    qvtest::SetLocale(c.locale);
    // No row expects 9, so an output that the call leaves unwritten fails the comparison.
    WORD paperClass = 9;
    BYTE countryClass = 9, folded = 9;
    EXPECT_EQ(GetRegionPaperClass(&paperClass), 1) << std::hex << c.locale;
    EXPECT_EQ(GetCountryClass(&countryClass, FALSE), 1);
    EXPECT_EQ(GetCountryClass(&folded, TRUE), 1);
    EXPECT_EQ(paperClass, c.paperClass) << std::hex << c.locale;
    EXPECT_EQ(countryClass, c.countryClass) << std::hex << c.locale;
    EXPECT_EQ(folded, c.folded) << std::hex << c.locale;
  }
  // The flag is worked out once and then kept, so the later switch to the United States changes
  // nothing. This has to be the first call of GetCountryFlag in the process: an answer cached
  // under another locale would decide the first check too.
  qvtest::SetLocale(0x0804);
  EXPECT_EQ(GetCountryFlag(), 1);
  qvtest::SetLocale(0x0409);
  EXPECT_EQ(GetCountryFlag(), 1) << "the first answer holds for the process";
}

TEST_F(RenderHelpers, CountedConversionInTheCodePage) {
  char buffer[8];
  // A null buffer with size 0 asks for the room needed, terminator included: one byte for a, two
  // for U+3042, one for b and one zero make 5. A real conversion returns the count without the
  // terminator, here 4.
  EXPECT_EQ(WideToAnsiCounted(932, u"a\u3042b", nullptr, 0), 5);
  // The fill removes any zero bytes, so the string comparison below holds only if the conversion
  // writes its own terminator.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(WideToAnsiCounted(932, u"a\u3042b", buffer, 5), 4);
  // The literal is split because b is a hexadecimal digit: written in one piece, the escape would
  // run on into it and no longer mean the byte A0.
  EXPECT_EQ(std::string(buffer),
            "a\x82\xa0"
            "b");
  EXPECT_EQ(WideToAnsiCounted(932, u"a\u3042b", buffer, 4), 0) << "no room for the terminator";
  EXPECT_EQ(WideToAnsiCounted(932, u"a", buffer, -1), 0);
  // A null buffer is a size query only together with size 0; with a non-zero size the call fails.
  EXPECT_EQ(WideToAnsiCounted(932, u"a", nullptr, 4), 0);
  EXPECT_EQ(GetUsableCodePage(932), 932u);
  // Page 0 and a number that is no installed code page both fall back to the system's ANSI page.
  EXPECT_EQ(GetUsableCodePage(0), GetACP());
  EXPECT_EQ(GetUsableCodePage(54321), GetACP());
}

// The counts differ by function. WideToAnsiAlloc reports 3 bytes without the terminator,
// AnsiToWideAlloc reports 3 units for two characters and the terminator, and AnsiToWideDup reports
// 2 units without it. A caller that swaps one for another must adjust its lengths.
TEST_F(RenderHelpers, AllocatedConversionsRoundTrip) {
  qvtest::SetAnsiCodePage(932);
  LPSTR narrow = nullptr;
  DWORD length = 0;
  ASSERT_EQ(WideToAnsiAlloc(u"\u3042x", &narrow, &length), 1);
  const GlobalPtr<char> narrowBlock(narrow);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(std::string(narrow), "\x82\xa0x");
  LPWSTR wide = nullptr;
  DWORD count = 0;
  ASSERT_EQ(AnsiToWideAlloc(narrow, &wide, &count), 1);
  const GlobalPtr<WCHAR> wideBlock(wide);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(std::u16string(wide), u"\u3042x");

  const GlobalPtr<char> dup(WideToAnsiDup(u"\u3042x"));
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(std::string(dup.get()), "\x82\xa0x");
  // The text takes bytes 0 to 2 and its terminator byte 3. Byte 4 must be zero as well, so the
  // block ends in two zero bytes and is at least five bytes long.
  EXPECT_EQ(dup.get()[4], 0);
  DWORD units = 0;
  const GlobalPtr<WCHAR> back(AnsiToWideDup(dup.get(), &units));
  EXPECT_EQ(std::u16string(back.get()), u"\u3042x");
  EXPECT_EQ(units, 2u);
  EXPECT_EQ(WideToAnsiAlloc(nullptr, &narrow, &length), 0);
}

// Codes rise with the version and stop at 5.0: 3.51 gives 0x200, 4.0 gives 0x201, and 5.0 up to
// 10.0 give 0x202. The 5.1 test has to weigh major before minor, or 6.0 would fail it for its
// minor number 0.
TEST_F(RenderHelpers, VersionCodes) {
  const struct {
    DWORD major, minor;
    WORD code;
    int legacy;
    BOOL at51;
  } cases[] = {
      {3, 51, 0x200, 0, FALSE}, {4, 0, 0x201, 0, FALSE}, {5, 0, 0x202, 1, FALSE},
      {5, 1, 0x202, 1, TRUE},   {6, 0, 0x202, 1, TRUE},  {10, 0, 0x202, 1, TRUE},
  };
  for (const auto& c : cases) {
    qvtest::SetOsVersion(c.major, c.minor, 1000);
    WORD code = 0, legacy = 7;
    EXPECT_EQ(GetOsVersionCode(&code), 1);
    EXPECT_EQ(code, c.code) << c.major << "." << c.minor;
    EXPECT_EQ(GetLegacyOsCode(&legacy), c.legacy) << c.major << "." << c.minor;
    // From major version 5 on, the legacy code is a fixed 0x200. Below that the call returns 0 and
    // leaves the caller's value, here 7, alone.
    EXPECT_EQ(legacy, c.legacy == 1 ? 0x200 : 7);
    EXPECT_EQ(IsOsVersion51OrLater(), c.at51) << c.major << "." << c.minor;
  }
  EXPECT_EQ(GetOsVersionCode(nullptr), -1);
}

TEST_F(RenderHelpers, CustomFormNameWithoutTheResourceModule) {
  // The loaded module is shared by the whole process, so a module left over from another test
  // would change the names below. The test stops at once in that case.
  ASSERT_EQ(GetResourceModule(), nullptr);
  WCHAR name[16] = {};
  // The index counts from 0 and the visible number from 1, so 11 gives "Custom12". A short buffer
  // is no failure: with 4 units the name is cut to "Cus" and the result is still 1.
  EXPECT_EQ(MakeCustomFormName(0, name, 16), 1);
  EXPECT_EQ(std::u16string(name), u"Custom1");
  EXPECT_EQ(MakeCustomFormName(11, name, 16), 1);
  EXPECT_EQ(std::u16string(name), u"Custom12");
  EXPECT_EQ(MakeCustomFormName(11, name, 4), 1);
  EXPECT_EQ(std::u16string(name), u"Cus");
  EXPECT_EQ(MakeCustomFormName(0, nullptr, 16), 0);
  // Without a module there is no language number to read, and the failed call leaves the caller's
  // value as it was.
  DWORD language = 5;
  EXPECT_EQ(LoadLanguageNumber(&language), 0);
  EXPECT_EQ(language, 5u);
}

TEST_F(RenderHelpers, HostProgram) {
  EXPECT_EQ(IsSplWow64Host(), 0);
  const GlobalPtr<WCHAR> name(GetHostExeName());
  ASSERT_NE(name, nullptr);
  // Position 0 means the name begins with the program's own, so no folder stands before it, while
  // an extension after it is accepted.
  EXPECT_EQ(std::u16string(name.get()).find(u"test_render_entry"), 0u);
}

TEST_F(RenderHelpers, ScrambledValueDecodesBack) {
  // The zero at index 8 shows that the value is handled as 18 counted bytes and not as a string.
  // Base64 turns them into 18 / 3 * 4 = 24 characters without padding, so the text needs 25 bytes
  // with its terminator.
  const BYTE value[18] = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  char text[25] = {};
  ASSERT_EQ(ScrambleAndEncode(value, text, sizeof text), 0);
  EXPECT_EQ(std::strlen(text), 24u);
  BYTE scrambled[19] = {}, plain[19] = {};
  int decoded = 0, unscrambled = 0;
  ASSERT_EQ(Base64Decode(text, 24, scrambled, &decoded, sizeof scrambled), kCodecOk);
  // Scrambling is its own inverse: a second pass over the decoded bytes gives the value back. The
  // later check that the scrambled bytes differ from the value rules out a pass that changes
  // nothing.
  ASSERT_EQ(ScrambleBytes(scrambled, decoded, plain, &unscrambled, sizeof plain), kCodecOk);
  EXPECT_EQ(std::memcmp(plain, value, sizeof value), 0);
  EXPECT_NE(std::memcmp(scrambled, value, sizeof value), 0);
  EXPECT_NE(ScrambleAndEncode(value, text, 24), 0) << "no room for the terminator";
  EXPECT_NE(ScrambleAndEncode(nullptr, text, sizeof text), 0);
}

TEST(RenderHelpersPrinter, DriverInformationOfTheLevel) {
  qvtest::SamplePrinterMachine machine;
  const GlobalPtr<BYTE> info(GetPrinterDriverInfo(machine.printer(), 2));
  ASSERT_NE(info, nullptr);
  // The structure is a view of the block and not a copy, so info has to stay alive for as long as
  // driver is read.
  const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.get());
  ASSERT_NE(driver->pDriverPath, nullptr);
  EXPECT_NE(std::u16string(driver->pDriverPath).find(u'\\'), std::u16string::npos);
  EXPECT_EQ(GetPrinterDriverInfo(nullptr, 2), nullptr);
}

// The resource-string module beside the plug-in, used by two render
// contexts in turn.
class ResourceModule : public ::testing::Test {
 protected:
  ResourceModule() : description_(CDXDSingleton::GetInstance()->LoadDescription(plugin_.printer())) {
    std::filesystem::copy_file(QV_RESOURCE_FIXTURE_DIR "/render_strings.res",
                               plugin_.Posix(plugin_.folder() + u"qvrstr.dll"));
    // This module lies in the right folder under a bare name, so when it fails to load, the reason
    // is not a missing file.
    std::filesystem::copy_file(QV_RENDER_STAND_IN_MODULE, plugin_.Posix(plugin_.folder() + u"qvcode.dll"));
  }
  // The use count outlives a test, and a test that stops early may leave several uses open.
  // Releasing until no module is left keeps the next test from starting with one loaded.
  ~ResourceModule() override {
    while (GetResourceModule()) ReleaseResourceDll();
  }
  void Name(const std::u16string& name) {
    ASSERT_TRUE(SetPrinterDataString(plugin_.printer(), u"", u"ResourseStringdll", name));
  }

  // Members are built in the order of their declaration, so plugin_ must come before description_,
  // whose initializer asks it for the printer.
  qvtest::PluginFolder plugin_;
  std::unique_ptr<CDeviceDescription_PlugIn_bin> description_;
};

TEST_F(ResourceModule, LoadedOnceForEveryUseAndFreedWithTheLast) {
  Name(u"qvrstr.dll");
  LoadResourceDllFor(plugin_.printer(), description_.get());
  const HMODULE first = GetResourceModule();
  ASSERT_NE(first, nullptr);
  // The second load adds a use and keeps the same handle. Two releases are therefore needed before
  // the module goes, and a third finds nothing to release and does no harm.
  LoadResourceDllFor(plugin_.printer(), description_.get());
  EXPECT_EQ(GetResourceModule(), first);

  WCHAR name[40] = {};
  EXPECT_EQ(MakeCustomFormName(2, name, 40), 1);
  // The module supplies the word and the helper adds the number, index 2 giving 3.
  EXPECT_EQ(std::u16string(name), u"Eigene3");
  DWORD language = 0;
  EXPECT_EQ(LoadLanguageNumber(&language), 1);
  EXPECT_EQ(language, 81u);

  ReleaseResourceDll();
  EXPECT_EQ(GetResourceModule(), first) << "the second context still uses it";
  ReleaseResourceDll();
  EXPECT_EQ(GetResourceModule(), nullptr);
  ReleaseResourceDll();
  EXPECT_EQ(GetResourceModule(), nullptr);
}

// The render side takes the text after the first comma of the description's
// module list: the sample's list names one module and so gives none to a
// printer whose data does not name it (the sample's install does).
TEST_F(ResourceModule, TheDescriptionsModuleAfterItsFirstComma) {
  ASSERT_TRUE(DeletePrinterDataValue(plugin_.printer(), u"", u"ResourseStringdll"));
  std::u16string modules;
  ASSERT_TRUE(LookupDefaultResourceDll(description_.get(), "String", modules));
  EXPECT_EQ(modules.find(u','), std::u16string::npos) << WideToUtf8(modules);
  LoadResourceDllFor(plugin_.printer(), description_.get());
  EXPECT_EQ(GetResourceModule(), nullptr);
  std::u16string kept;
  // Loading does not write a name into the printer's data, so the deleted value is still absent.
  EXPECT_FALSE(GetPrinterDataString(plugin_.printer(), u"", u"ResourseStringdll", kept));
}

// The names cover a step up, a full path, a subfolder, a bare name of a module that is not plain
// data, and a file that does not exist. After these refusals the form names fall back to the
// built-in "Custom".
TEST_F(ResourceModule, OnlyABareNameOfADataModuleLoads) {
  for (const char16_t* name :
       {u"..\\qvrstr.dll", u"C:\\qvrstr.dll", u"sub\\qvrstr.dll", u"qvcode.dll", u"missing.dll"}) {
    Name(name);
    LoadResourceDllFor(plugin_.printer(), description_.get());
    EXPECT_EQ(GetResourceModule(), nullptr) << WideToUtf8(name);
  }
  WCHAR form[40] = {};
  EXPECT_EQ(MakeCustomFormName(0, form, 40), 1);
  EXPECT_EQ(std::u16string(form), u"Custom1");
}

}  // namespace
}  // namespace Qvpf
