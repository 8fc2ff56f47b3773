// The font substitution table under the Unidrv core: the description's
// device fonts offered, substitutions changed in memory and stored in the
// printer data the render plug-in reads, read back from it, and the
// description's defaults applied to the installed TrueType faces only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/printer_data.h"
#include "framework/description/cdxd_singleton.h"
#include "support/core_helpers.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"
#include "ui/docevent/font_substitute.h"
#include "ui/docevent/font_substitute_escape.h"
#include "ui/host/data_mgr.h"

namespace {

using Qvpf::CFontSubstitute;
using Qvpf::FontNames;
using Qvpf::FontSubstitutionMap;

// Two device fonts stand in for the installed "DejaVu Sans" (string 50109),
// a third for "Confidential" (50141), a face no machine has; "Plain" has no
// "*VFMName:" and is no device font of the table.
constexpr char kFontsText[] = R"dxd(
*Feature: RESDLL
{
    *OEMDataType: NODATA
    *Option: StringRes
    {
        *Name: qvstr.dll
    }
}
*Feature: DontSubstiture
{
    *Name: "(none)"
    *OEMDataType: NODATA
}
*DeviceFont: Courier
{
    *Name: "Courier"
    *VFMName: "COURIER.VFM"
    *SubstFont:
    {
        *rcNameID: RESDLL.StringRes.50109
    }
}
*DeviceFont: Plain
{
    *Name: "Plain"
    *SubstFont:
    {
        *rcNameID: RESDLL.StringRes.50109
    }
}
*DeviceFont: Swiss
{
    *Name: "Swiss"
    *VFMName: "SWISS.VFM"
    *SubstFont:
    {
        *rcNameID: RESDLL.StringRes.50109
    }
}
*DeviceFont: Gothic
{
    *Name: "Gothic"
    *VFMName: "GOTHIC.VFM"
    *SubstFont:
    {
        *rcNameID: RESDLL.StringRes.50141
    }
}
)dxd";

std::vector<BYTE> Utf16Bytes(const std::u16string& text) {
  std::vector<BYTE> bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  return bytes;
}

class FontSubstitute : public testing::Test {
 protected:
  explicit FontSubstitute(const char* text = kFontsText) : model_(text) {
    std::filesystem::copy_file(std::string(QV_RESOURCE_DIR) + "/qvstr.res", model_.root().c_drive("desc/qvstr.dll"),
                               std::filesystem::copy_options::overwrite_existing);
    data_.SetDeviceModelMgr(&model_.manager());
  }
  std::unique_ptr<CFontSubstitute> Make() { return Qvpf::CreateFontSubstitute(&data_, model_.printer()); }
  std::vector<BYTE> Stored() {
    std::vector<BYTE> bytes;
    EXPECT_TRUE(Qvpf::GetPrinterDataBinary(model_.printer(), u"", u"FontSubTable", bytes));
    return bytes;
  }
  DWORD StoredSize() {
    DWORD size = 0;
    EXPECT_TRUE(Qvpf::GetPrinterDataDword(model_.printer(), u"", u"FontSubTableSize", size));
    return size;
  }
  void Store(const std::vector<BYTE>& bytes) {
    ASSERT_TRUE(Qvpf::SetPrinterDataBinary(model_.printer(), u"", u"FontSubTable", bytes));
  }

  qvtest::TextModelManager model_;
  Qvpf::CDataMgr data_;
};

TEST_F(FontSubstitute, TheLabelComesFirstThenTheDeviceFontsWithAStoredName) {
  const auto substitute = Make();
  ASSERT_NE(dynamic_cast<Qvpf::CFontSubstituteUni*>(substitute.get()), nullptr) << "the Unidrv core's kind";
  FontNames fonts{u"left over"};
  ASSERT_EQ(substitute->GetDeviceFonts(fonts), S_OK);
  EXPECT_EQ(fonts, (FontNames{u"(none)", u"Courier", u"Swiss", u"Gothic"}));

  FontNames installed{u"first"};
  ASSERT_EQ(substitute->GetTrueTypeFonts(installed), S_OK);
  EXPECT_EQ(installed.front(), u"first") << "appended";
  EXPECT_NE(std::find(installed.begin(), installed.end(), u"DejaVu Sans"), installed.end());
  EXPECT_TRUE(std::is_sorted(installed.begin() + 1, installed.end()));
  EXPECT_EQ(std::adjacent_find(installed.begin(), installed.end()), installed.end()) << "each name once";
}

class FontSubstituteWithoutDeviceFonts : public FontSubstitute {
 protected:
  FontSubstituteWithoutDeviceFonts() : FontSubstitute("*Feature: DontSubstiture\n{\n*Name: \"(none)\"\n}\n") {}
};

TEST_F(FontSubstituteWithoutDeviceFonts, OffersOnlyTheLabel) {
  FontNames fonts;
  EXPECT_EQ(Make()->GetDeviceFonts(fonts), S_OK);
  EXPECT_EQ(fonts, FontNames{u"(none)"});
}

// Arial -> the device font stored as COURIER.VFM: 2 x (5 + 11) + 4 + 2.
TEST_F(FontSubstitute, ASavedTableIsPairsOfUtf16TextsClosedByAnEmptyOne) {
  const auto substitute = Make();
  ASSERT_EQ(substitute->SetSubstitute(u"Arial", u"Courier"), S_OK);
  substitute->SaveTable();
  std::vector<BYTE> expected = Utf16Bytes(std::u16string(u"Arial\0COURIER.VFM\0", 18));
  expected.insert(expected.end(), {0, 0});
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(StoredSize(), 38u);

  const auto reader = Make();
  reader->LoadTable();
  std::u16string device;
  EXPECT_EQ(reader->GetSubstitute(u"Arial", device), S_OK);
  EXPECT_EQ(device, u"Courier") << "read back by its display name";
  EXPECT_EQ(reader->GetSubstitute(u"Verdana", device), S_FALSE);
  EXPECT_EQ(device, u"(none)");

  // The label takes the last font out: only the closing 2 bytes are left.
  ASSERT_EQ(reader->SetSubstitute(u"Arial", u"(none)"), S_OK);
  FontSubstitutionMap table{{u"stale", u"x"}};
  reader->GetTable(table);
  EXPECT_TRUE(table.empty());
  reader->SaveTable();
  EXPECT_EQ(Stored(), (std::vector<BYTE>{0, 0}));
  EXPECT_EQ(StoredSize(), 2u);
}

TEST_F(FontSubstitute, AFontNoLongerOfferedIsStoredEmptyAndAStoredEntryNeverReplacesOne) {
  FontSubstitutionMap table{{u"Arial", u"Gone"}, {u"Verdana", u"Swiss"}};
  const auto substitute = Make();
  substitute->SetTable(table);
  EXPECT_TRUE(table.empty()) << "the map handed in is used up";
  substitute->SaveTable();
  std::vector<BYTE> expected = Utf16Bytes(std::u16string(u"Arial\0\0Verdana\0SWISS.VFM\0", 25));
  expected.insert(expected.end(), {0, 0});
  EXPECT_EQ(Stored(), expected);

  const auto reader = Make();
  ASSERT_EQ(reader->SetSubstitute(u"Verdana", u"Courier"), S_OK);
  reader->LoadTable();
  reader->GetTable(table);
  EXPECT_EQ(table, (FontSubstitutionMap{{u"Arial", u""}, {u"Verdana", u"Courier"}}));
}

TEST_F(FontSubstitute, StoredPairsThatRunPastTheDataEndTheWalk) {
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
    FontSubstitutionMap table;
  } cases[] = {
      {"no closing name", Utf16Bytes(std::u16string(u"Arial\0SWISS.VFM\0", 16)), {{u"Arial", u"Swiss"}}},
      {"a face without its device font",
       Utf16Bytes(std::u16string(u"Arial\0SWISS.VFM\0Tahoma\0", 23)),
       {{u"Arial", u"Swiss"}}},
      {"a device font cut short",
       Utf16Bytes(std::u16string(u"Arial\0SWISS.VFM\0Tahoma\0COUR", 27)),
       {{u"Arial", u"Swiss"}}},
      {"an odd last byte", {'A', 0, 0, 0, 'B'}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store(c.bytes);
    const auto reader = Make();
    reader->LoadTable();
    FontSubstitutionMap table;
    reader->GetTable(table);
    EXPECT_EQ(table, c.table);
  }
}

// The installed "DejaVu Sans" gets the later of its two device fonts;
// "Confidential", not installed, is left out; "Plain" can be stored by no
// name.
TEST_F(FontSubstitute, TheDefaultTableIsTheLastDeviceFontOfEachInstalledFace) {
  const auto substitute = Make();
  ASSERT_EQ(substitute->SetSubstitute(u"Verdana", u"Courier"), S_OK);
  substitute->ApplyDefaultTable();
  FontSubstitutionMap table;
  substitute->GetTable(table);
  EXPECT_EQ(table, (FontSubstitutionMap{{u"DejaVu Sans", u"Swiss"}}));
  std::vector<BYTE> expected = Utf16Bytes(std::u16string(u"DejaVu Sans\0SWISS.VFM\0", 22));
  expected.insert(expected.end(), {0, 0});
  EXPECT_EQ(Stored(), expected) << "saved at once";
}

// The data escape reads the printer's table in the ANSI code page: the
// defaults only for a printer without one, a stored choice as it is; what
// it writes back is stored by each device font's stored name.
TEST_F(FontSubstitute, TheEscapeReadsTheStoredChoicesAndFallsBackToTheDefaults) {
  Qvpf::CDataEscapeFontTable& access = Qvpf::EscapeFontTableAccess();
  Qvpf::EscapeFontTable table{{"stale", "x"}};
  access.Read(model_.manager(), model_.printer(), table);
  EXPECT_EQ(table, (Qvpf::EscapeFontTable{{"DejaVu Sans", "Swiss"}}));

  access.Write(model_.manager(), model_.printer(), {{"DejaVu Sans", "Courier"}, {"Arial", "Gothic"}});
  std::vector<BYTE> expected = Utf16Bytes(std::u16string(u"Arial\0GOTHIC.VFM\0DejaVu Sans\0COURIER.VFM\0", 41));
  expected.insert(expected.end(), {0, 0});
  ASSERT_EQ(Stored(), expected);
  access.Read(model_.manager(), model_.printer(), table);
  EXPECT_EQ(table, (Qvpf::EscapeFontTable{{"Arial", "Gothic"}, {"DejaVu Sans", "Courier"}}));
  EXPECT_EQ(Stored(), expected) << "reading never writes the defaults over a stored table";
}

// Under the PostScript core the core driver keeps each substitution (the
// sample's core table pairs Arial with Helvetica): it is read and changed
// there, and the label or no name takes it away.
TEST(FontSubstitutePostScript, TheCoreDriverKeepsEachSubstitution) {
  qvtest::SamplePrinterMachine machine;
  const std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description(
      Qvpf::CDXDSingleton::GetInstance()->LoadDescription(machine.printer()));
  ASSERT_NE(description, nullptr);
  const qvtest::PsHelper ps = qvtest::MakePsHelper();
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  qvtest::PrivatePart part;
  Qvpf::CDeviceModelMgr manager;
  manager.SetPrinter(machine.printer());
  manager.SetPublicDevmode(&devmode);
  manager.SetPrivateDevmode(part.data());
  manager.SetCoreHelperPS(ps.get());
  manager.SetDescription(description.get());
  ASSERT_EQ(manager.Initialize(true, 0, 0), S_OK);
  Qvpf::CDataMgr data;
  data.SetDeviceModelMgr(&manager);

  const auto substitute = Qvpf::CreateFontSubstitute(&data, machine.printer());
  ASSERT_NE(dynamic_cast<Qvpf::CFontSubstitutePS*>(substitute.get()), nullptr);
  FontNames fonts;
  ASSERT_EQ(substitute->GetDeviceFonts(fonts), S_OK);
  EXPECT_EQ(fonts.front(), u"Don't Substitute");
  std::u16string device = u"left over";
  ASSERT_EQ(substitute->GetSubstitute(u"Arial", device), S_OK);
  EXPECT_EQ(device, u"Helvetica");
  const struct {
    const char16_t* text;
    const char16_t* read;
  } cases[] = {{u"Courier", u"Courier"}, {u"Don't Substitute", u""}, {u"Times-Roman", u"Times-Roman"}, {u"", u""}};
  for (const auto& c : cases) {
    ASSERT_EQ(substitute->SetSubstitute(u"Arial", c.text), S_OK);
    ASSERT_EQ(substitute->GetSubstitute(u"Arial", device), S_OK);
    EXPECT_EQ(device, c.read) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
}

}  // namespace
