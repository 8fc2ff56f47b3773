// The helpers that read the device description through a device model
// manager: the render modes, the capabilities, the render modules' names,
// the registry key, the form folder and a feature's value range, for a
// black-and-white direct-fax model of a test description and for the
// sample printer.
#include <gtest/gtest.h>

#include <string>

#include <win/windows.h>

#include "framework/jobcontrol/companion_module.h"
#include "render/context/context_keywords.h"
#include "render/context/description_keywords.h"
#include "tests/framework/devmode/ddm_test_support.h"

namespace Qvpf {
namespace {

// The odd values are there for the tests: "true" in lower case, limits written as 1.0 and 3.0, a
// module name with a folder in it, and a registry key and form folder without a closing backslash.
// As a raw string, the text keeps its backslashes as they stand.
constexpr char kMonoFax[] = R"(*DXDSpecVersion: 1.0
*ModelName: "Mono Fax"
*ModelID: 0x0805
*RMColorDevice: BW
*RMDeviceMode: DIRECTFAX
*RMFontStream: 12
*RegSubKey: "QV\Mono Data"
*CapSupport_JBA: True
*CapSupport_HEISEI_FONT: true
*CapSupport_PCL_NEWSECTION_COMMAND: True
*RMTzoDLL: tzo.dll
*RMTzoIFDLL: "..\tzoif.dll"
*Feature: FormFolder
{
    *Name: "Form folder"
    *InputType: Text
    *OEMDataType: TEMPORARY
    *DefaultOption: "C:\QV Forms"
}
*Feature: Copies
{
    *Name: "Copies"
    *InputType: Integer
    *OEMDataType: TEMPORARY
    *MinValue: 1
    *MaxValue: 999
    *DefaultOption: 1
}
*Feature: Gamma
{
    *Name: "Gamma"
    *InputType: Integer
    *OEMDataType: TEMPORARY
    *MinValue: 1.0
    *MaxValue: 3.0
    *DefaultOption: 2
}
)";

// Takes ownership of the block, frees it and returns a copy. A null result becomes the text
// "(null)", so a failed call can be compared like any other answer.
std::u16string Take(LPWSTR block) {
  if (!block) return u"(null)";
  std::u16string text(block);
  GlobalFree(block);
  return text;
}

TEST(KeywordHelpers, ModesOfABlackAndWhiteFaxModel) {
  qvtest::DdmManager ddm(kMonoFax);
  IDeviceModelMgr* manager = &ddm.manager();
  // The start values differ from the expected 1, so both reads must really write. These getters
  // return 0 for success, whereas GetFeatureValueRange further down returns 1.
  BYTE kind = 0, mode = 9;
  EXPECT_EQ(GetColorDeviceKind(manager, &kind), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(GetDeviceMode(manager, &mode), 0);
  EXPECT_EQ(mode, 1);
  DWORD stream = 0;
  EXPECT_EQ(GetFontStreamSetting(manager, &stream), 0);
  EXPECT_EQ(stream, 12u);
  WCHAR key[64] = {};
  EXPECT_EQ(GetDriverRegistryKey(manager, key, 64), 0);
  // The description's "QV\Mono Data" comes back with a closing backslash, so a caller can append a
  // subkey directly. The form folder below is completed in the same way.
  EXPECT_EQ(std::u16string(key), u"QV\\Mono Data\\");
  EXPECT_EQ(Take(GetFormFolder(manager)), u"C:\\QV Forms\\");
  LONG low = 0, high = 0;
  EXPECT_EQ(GetFeatureValueRange(manager, "Copies", &low, &high), 1);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 999);
  EXPECT_EQ(GetFeatureValueRange(manager, "Gamma", &low, &high), 0) << "not decimal numbers";
  EXPECT_EQ(GetFeatureValueRange(manager, "Missing", &low, &high), 0);
}

TEST(KeywordHelpers, TheSampleReadsAsNoneWhereItHasNoKeyword) {
  qvtest::DdmManager ddm;
  IDeviceModelMgr* manager = &ddm.manager();
  // For a keyword that is absent, the two mode reads return 1 and leave the 7 in place, so callers
  // must set their own default beforehand.
  BYTE kind = 7, mode = 7;
  EXPECT_EQ(GetColorDeviceKind(manager, &kind), 1);
  EXPECT_EQ(kind, 7);
  EXPECT_EQ(GetDeviceMode(manager, &mode), 1);
  WCHAR key[64] = {};
  EXPECT_EQ(GetDriverRegistryKey(manager, key, 64), 0);
  EXPECT_EQ(std::u16string(key), u"QV\\Print Driver Data\\");
  // Four units hold "QV\" and the terminator. Cutting counts as success, so the return value does
  // not tell a caller that the key is incomplete.
  EXPECT_EQ(GetDriverRegistryKey(manager, key, 4), 0);
  EXPECT_EQ(std::u16string(key), u"QV\\") << "cut to the buffer";
  EXPECT_EQ(GetColorDeviceKind(static_cast<IDeviceModelMgr*>(nullptr), &kind), 1);
  // Unlike the mode reads, a failed key read does write: it empties the buffer, which still held
  // "QV\" from the call before.
  EXPECT_EQ(GetDriverRegistryKey(static_cast<IDeviceModelMgr*>(nullptr), key, 64), 1);
  EXPECT_EQ(std::u16string(key), u"") << "an empty text still";
}

// Some codes are answered from a keyword, whose value must be exactly "True", and others have a
// fixed answer. Code 0x10000 is one of the fixed ones, as it is supported even with no manager at
// all. An unknown code such as 0x12345 counts as unsupported.
TEST(KeywordHelpers, CapabilitiesByKeywordOrFixed) {
  qvtest::DdmManager ddm(kMonoFax);
  IDeviceModelMgr* manager = &ddm.manager();
  const struct {
    DWORD code;
    int supported;
  } cases[] = {
      {0x2000000, 1}, {0xFFFF003C, 1}, {0x1000, 0} /* "true" is not "True" */,
      {0x400, 0},     {0x2000, 0},     {0x10000, 1},
      {0x20000, 1},   {0x40000, 1},    {0x12345, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(QueryCapSupport(manager, c.code), c.supported) << std::hex << c.code;
  EXPECT_EQ(QueryCapSupport(static_cast<IDeviceModelMgr*>(nullptr), 0x10000), 1);
}

// Kind 1 reads the RMTzoDLL keyword and kind 4 RMTzoIFDLL. A value with a folder in it is refused
// as a whole and not shortened to its last part, so a description cannot lead outside the driver
// folder.
TEST(KeywordHelpers, RenderModulesByBareNameInTheDriverFolder) {
  qvtest::DdmManager ddm(kMonoFax);
  IDeviceModelMgr* manager = &ddm.manager();
  WCHAR name[32] = {};
  EXPECT_EQ(GetRenderModuleDllName(manager, 1, name, 32), 0);
  EXPECT_EQ(std::u16string(name), u"tzo.dll");
  EXPECT_EQ(GetRenderModuleDllName(manager, 4, name, 32), 1) << "a path is no module name";
  EXPECT_EQ(GetRenderModuleDllName(manager, 5, name, 32), 1) << "no keyword";
  EXPECT_EQ(GetRenderModuleDllName(manager, 2, name, 32), 1) << "no such kind";
  // "tzo.dll" has seven characters and needs eight units. A module name is never cut, in contrast
  // to the registry key, since a shortened name would mean another file.
  EXPECT_EQ(GetRenderModuleDllName(manager, 1, name, 7), 1) << "no room";
  EXPECT_EQ(Take(GetRenderModuleDllPath(manager, ddm.printer(), 1)), GetDriverFolder(ddm.printer()) + u"tzo.dll");
  // When the name is refused, the path function returns null and there is no block to free.
  EXPECT_EQ(Take(GetRenderModuleDllPath(manager, ddm.printer(), 4)), u"(null)");
}

}  // namespace
}  // namespace Qvpf
