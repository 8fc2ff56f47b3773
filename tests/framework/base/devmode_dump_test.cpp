// The DEVMODE dumps: field lines of the public part, the dmFields bits and
// the private settings through a device model or a device model manager.
#include "framework/devmode/devmode_dump.h"

#include <gtest/gtest.h>
#include <win/windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/model/device_model.h"
#include "support/model_managers.h"

namespace {

using namespace Qvpf;

// A last line without a line break still counts, and a closing break adds no empty line: "a\nb\n"
// and "a\nb" both give two entries. The line counts below rest on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Starts at index 1 to skip the header, so Names()[i] belongs to lines[i + 1]. Each name ends at
// its first blank; a line without one is taken whole, because substr accepts npos as a length.
std::vector<std::string> Names(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (size_t i = 1; i < lines.size(); ++i) names.push_back(lines[i].substr(0, lines[i].find(' ')));
  return names;
}

// Takes the dump function and its argument by type, so one helper serves the DEVMODE, the model
// and the manager dumps, whose second parameters differ.
template <class Dump, class Arg>
std::string DumpText(Dump dump, Arg arg) {
  std::ostringstream out;
  dump(out, arg);
  return out.str();
}

// A DEVMODE of exactly `size` bytes on the heap, so that a read past it is caught.
std::unique_ptr<BYTE[]> ShortDevmode(size_t size, DWORD fields) {
  // Needs a size of at least 70, as dmSize takes bytes 68 and 69 and is written without a check.
  auto bytes = std::make_unique<BYTE[]>(size);
  std::memset(bytes.get(), 0, size);
  // dmSize tells the dump where to stop reading, so it must equal the allocated size.
  const WORD dmSize = static_cast<WORD>(size);
  std::memcpy(bytes.get() + offsetof(DEVMODEW, dmSize), &dmSize, sizeof dmSize);
  // dmFields takes bytes 72 to 75. With a size of 71 or 74 it does not fit and the argument is
  // dropped.
  if (size >= offsetof(DEVMODEW, dmFields) + sizeof fields)
    std::memcpy(bytes.get() + offsetof(DEVMODEW, dmFields), &fields, sizeof fields);
  return bytes;
}

// The pointer is borrowed: the array must outlive every use of it.
const DEVMODEW* AsDevmode(const std::unique_ptr<BYTE[]>& bytes) {
  return reinterpret_cast<const DEVMODEW*>(bytes.get());
}

// The numbers are picked to show signedness: 65535 in a WORD and 4294967295 in a DWORD must not
// turn negative, while dmYResolution is a short and must print -1.
TEST(DumpPublicDevmode, EveryFieldInOrderWithItsValue) {
  DEVMODEW devmode{};
  const std::u16string device = u"Drucker \u00C4";
  std::copy(device.begin(), device.end(), devmode.dmDeviceName);
  // With no NUL in the array, the dump has to stop at its bound; otherwise it would run on into
  // dmLogPixels.
  std::fill(std::begin(devmode.dmFormName), std::end(devmode.dmFormName), u'F');  // 32 characters, no NUL
  devmode.dmSpecVersion = 0x401;
  devmode.dmSize = sizeof devmode;
  devmode.dmDriverExtra = 65535;
  devmode.dmFields = 0x80000001;
  devmode.dmCopies = 3;
  devmode.dmYResolution = -1;
  devmode.dmLogPixels = 600;
  devmode.dmPanningHeight = 4294967295u;

  const auto lines = Lines(DumpText(DumpPublicDevmode, &devmode));
  // One header line and 34 fields.
  ASSERT_EQ(lines.size(), 35u);
  EXPECT_EQ(lines[0], "<PublicDevmode>");
  EXPECT_EQ(
      Names(lines),
      (std::vector<std::string>{
          "dmDeviceName",    "dmSpecVersion",      "dmDriverVersion", "dmSize",         "dmDriverExtra", "dmFields",
          "dmOrientation",   "dmPaperSize",        "dmPaperLength",   "dmPaperWidth",   "dmScale",       "dmCopies",
          "dmDefaultSource", "dmPrintQuality",     "dmColor",         "dmDuplex",       "dmYResolution", "dmTTOption",
          "dmCollate",       "dmFormName",         "dmLogPixels",     "dmBitsPerPel",   "dmPelsWidth",   "dmPelsHeight",
          "dmDisplayFlags",  "dmDisplayFrequency", "dmICMMethod",     "dmICMIntent",    "dmMediaType",   "dmDitherType",
          "dmReserved1",     "dmReserved2",        "dmPanningWidth",  "dmPanningHeight"}));
  // The name is padded to 25 columns before "=  ". U+00C4 comes out as the two UTF-8 bytes C3 84.
  EXPECT_EQ(lines[1], "dmDeviceName             =  Drucker \xC3\x84");
  EXPECT_EQ(lines[2], "dmSpecVersion            =  1025");
  EXPECT_EQ(lines[5], "dmDriverExtra            =  65535");
  EXPECT_EQ(lines[6], "dmFields                 =  2147483649");
  EXPECT_EQ(lines[12], "dmCopies                 =  3");
  EXPECT_EQ(lines[17], "dmYResolution            =  -1");
  EXPECT_EQ(lines[20], "dmFormName               =  " + std::string(32, 'F'));
  EXPECT_EQ(lines[21], "dmLogPixels              =  600");
  EXPECT_EQ(lines[34], "dmPanningHeight          =  4294967295");
}

TEST(DumpPublicDevmode, AShortDevmodeIsReadOnlyAsFarAsItsSize) {
  // Ends before dmFormName, as an older DEVMODE does.
  const auto bytes = ShortDevmode(offsetof(DEVMODEW, dmFormName), 0);
  // dmCollate is the 19th field, so with the header 20 lines remain. dmFormName starts at offset
  // 102, which is the size printed for dmSize.
  const auto lines = Lines(DumpText(DumpPublicDevmode, AsDevmode(bytes)));
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.back(), "dmCollate                =  0");
  EXPECT_EQ(lines[4], "dmSize                   =  102");

  // Only what lies wholly inside: dmSize 71 ends in the middle of dmDriverExtra.
  const auto tiny = ShortDevmode(71, 0);
  EXPECT_EQ(Names(Lines(DumpText(DumpPublicDevmode, AsDevmode(tiny)))),
            (std::vector<std::string>{"dmDeviceName", "dmSpecVersion", "dmDriverVersion", "dmSize"}));
}

// The public structure is 220 bytes long here, so the 80 bytes after it must add no lines.
TEST(DumpPublicDevmode, ALargerDevmodeStopsAtTheKnownFields) {
  auto bytes = ShortDevmode(300, 0);
  EXPECT_EQ(Lines(DumpText(DumpPublicDevmode, AsDevmode(bytes))).size(), 35u);
}

// The null line replaces the header; nothing else is written.
TEST(DumpDevmode, NoDevmodeWritesTheNullLine) {
  EXPECT_EQ(DumpText(DumpPublicDevmode, static_cast<const DEVMODEW*>(nullptr)), "lpDevmode = NULL\n");
  EXPECT_EQ(DumpText(DumpDmFields, static_cast<const DEVMODEW*>(nullptr)), "lpDevmode = NULL\n");
}

TEST(DumpDmFields, OneRowPerNamedBit) {
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  devmode.dmFields = 0x1;
  auto lines = Lines(DumpText(DumpDmFields, &devmode));
  // The header and 29 rows.
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[0], "<dmFields>");
  EXPECT_EQ(lines[1], "dmOrientation            =  ON");
  for (size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(25), "=  OFF") << lines[i];
  // Names() drops the header, so index 20 is lines[21]. The row labels are compared as the dump
  // spells them, not as the DEVMODE members are spelled.
  EXPECT_EQ(Names(lines)[20], "dmPelsheight");
  EXPECT_EQ(Names(lines)[22], "dmDisplayFrequen");
  EXPECT_EQ(lines[29], "dmDisplayFixedOutPut     =  OFF");

  // 0x8000000 has no row; the two top bits have theirs.
  devmode.dmFields = 0x38000000;
  lines = Lines(DumpText(DumpDmFields, &devmode));
  EXPECT_EQ(lines[28], "dmPanningHeight          =  ON");
  EXPECT_EQ(lines[29], "dmDisplayFixedOutPut     =  ON");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with("ON"); }), 2);
}

// The size is 74 and dmFields ends at 76, so the dump may not read the two bytes that are there.
TEST(DumpDmFields, ADevmodeTooShortForTheFieldsGivesTheHeaderOnly) {
  const auto bytes = ShortDevmode(offsetof(DEVMODEW, dmFields) + 2, 0);
  EXPECT_EQ(DumpText(DumpDmFields, AsDevmode(bytes)), "<dmFields>\n");
}

// A model whose settings and "PDLKind" default a test chooses; a keyword
// without a setting fails, one set to nullptr answers S_OK without a value.
class SettingsModel : public CDeviceModel {
 public:
  std::map<std::string, const char*> options;
  std::string pdlKind;

  // Leaves *option untouched when the stored value is nullptr, so a caller sees success and must
  // still check the pointer. The values handed out are string literals and outlive the model.
  HRESULT GetCurrentOption(LPCSTR feature, LPCSTR* option) override {
    const auto found = options.find(feature);
    if (found == options.end()) return E_FAIL;
    if (found->second) *option = found->second;
    return S_OK;
  }
  // Answers for one feature and attribute only; an empty pdlKind makes that fail too. *data points
  // into pdlKind and holds until that string changes. The size counts the NUL: "PCLXL" gives 6.
  HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override {
    if (pdlKind.empty() || std::string(feature) != "PDLKind" || std::string(attribute) != "DefaultOption")
      return E_FAIL;
    *type = kADT_ASCII;
    *data = pdlKind.c_str();
    *size = static_cast<DWORD>(pdlKind.size() + 1);
    return S_OK;
  }
};

TEST(DumpPrivateDevmode, TheFourSettingsOfTheModel) {
  SettingsModel model;
  model.options = {
      {"OutputBin", "Tray1"}, {"OutputMethod", "Staple"}, {"OutputColor", "Mono"}, {"BypassPaperType", "Thick"}};
  model.pdlKind = "PCLXL";
  EXPECT_EQ(DumpText(DumpPrivateDevmode, &model),
            "<PrivateDevmode>\n"
            "OutputBin                =  Tray1\n"
            "OutputMethod             =  Staple\n"
            "OutputColor              =  Mono\n"
            "BypassPaperType          =  Thick\n");

  // Under "PS" the BypassPaperType line is left out although the model has a value for it: the
  // header and three settings remain.
  model.pdlKind = "PS";
  EXPECT_EQ(Lines(DumpText(DumpPrivateDevmode, &model)).size(), 4u);
}

// pdlKind stays empty here, so the language cannot be read and BypassPaperType is still asked for.
// A missing setting and S_OK without a value give the same message, and the dump goes on to the
// next setting.
TEST(DumpPrivateDevmode, AnUnreadSettingIsNamed) {
  SettingsModel model;
  model.options = {{"OutputBin", "Tray1"}, {"OutputColor", nullptr}};
  EXPECT_EQ(DumpText(DumpPrivateDevmode, &model),
            "<PrivateDevmode>\n"
            "OutputBin                =  Tray1\n"
            "Failed to get the setting of OutputMethod\n"
            "Failed to get the setting of OutputColor\n"
            "Failed to get the setting of BypassPaperType\n");
  // The base model answers S_OK and fills nothing: no setting is read.
  CDeviceModel plain;
  // The header and four failure lines.
  EXPECT_EQ(Lines(DumpText(DumpPrivateDevmode, &plain)).size(), 5u);
  // A null model writes nothing at all, not even a header, unlike a null DEVMODE.
  EXPECT_EQ(DumpText(DumpPrivateDevmode, static_cast<CDeviceModel*>(nullptr)), "");
}

// A pick-one feature of the description text with these options, the first
// its default.
std::string PickOneText(const std::string& feature, const std::vector<std::string>& options) {
  std::string text = "*Feature: " + feature + "\n{\n    *DefaultOption: " + options.front() + "\n";
  for (const std::string& option : options) text += "    *Option: " + option + "\n    {\n    }\n";
  return text + "}\n";
}

// "Auto" is the second option of OutputBin, so its line proves that the current setting is shown
// and not the default "Tray1".
TEST(DumpPrivateDevmodeEx, TheSettingsThroughTheManager) {
  // "OutputColor" is not described, so its setting cannot be read; under PS
  // "BypassPaperType" is not asked for.
  qvtest::TextModelManager source(PickOneText("PDLKind", {"PS", "PCL"}) + PickOneText("OutputBin", {"Tray1", "Auto"}) +
                                  PickOneText("OutputMethod", {"None", "Sort"}) +
                                  PickOneText("BypassPaperType", {"Plain"}));
  for (const auto& [feature, option] : {std::pair{"OutputBin", "Auto"}, std::pair{"OutputMethod", "None"}})
    ASSERT_EQ(source.manager().SetCurrentOptionA(feature, option), S_OK) << feature;

  EXPECT_EQ(DumpText(DumpPrivateDevmodeEx, &source.manager()),
            "<PrivateDevmode>\n"
            "OutputBin                =  Auto\n"
            "OutputMethod             =  None\n"
            "Failed to get the setting of OutputColor\n");
}

// PDLKind is not set by the test, so its default "PSX" stands; that "PS" is also among the options
// must not matter. The empty string leaves PDLKind out of the description altogether.
TEST(DumpPrivateDevmodeEx, APdlKindOtherThanPsKeepsTheBypassLine) {
  // "PSX" is not "PS"; nor is a language that cannot be read.
  const std::string settings = PickOneText("OutputBin", {"x"}) + PickOneText("OutputMethod", {"x"}) +
                               PickOneText("OutputColor", {"x"}) + PickOneText("BypassPaperType", {"x"});
  for (const std::string& language : {PickOneText("PDLKind", {"PSX", "PS"}), std::string()}) {
    // Names the language text in a failure, as both rounds expect the same output.
    SCOPED_TRACE(language);
    qvtest::TextModelManager source(language + settings);
    for (const char* feature : {"OutputBin", "OutputMethod", "OutputColor", "BypassPaperType"})
      ASSERT_EQ(source.manager().SetCurrentOptionA(feature, "x"), S_OK) << feature;
    EXPECT_EQ(DumpText(DumpPrivateDevmodeEx, &source.manager()),
              "<PrivateDevmode>\n"
              "OutputBin                =  x\n"
              "OutputMethod             =  x\n"
              "OutputColor              =  x\n"
              "BypassPaperType          =  x\n");
  }
  EXPECT_EQ(DumpText(DumpPrivateDevmodeEx, static_cast<IDeviceModelMgr*>(nullptr)), "");
}

}  // namespace
