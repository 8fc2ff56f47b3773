// The public DEVMODE's fields as features: reading, writing, bounds of short
// DEVMODEs, attributes and saved settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/devmode/stores/favorite_registry.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/model/device_model_public.h"
#include "support/sample_printer.h"

namespace {

using Qvpf::CDeviceModel_public;
using ::testing::ElementsAre;

// Drives CDeviceModel_public over DEVMODEW structures built on the stack or in exact-size byte
// buffers, then checks both the returned text and the raw fields. The model works directly on the
// caller's structure, so a test may change a field after construction and see it in the next read,
// or write an option and inspect the field. Read and Write wrap the current-option calls and check
// their success contract, while the short-buffer and attribute tests call the model directly. This
// marker seeds output pointers, so a call that succeeds without supplying text can be told from
// one that returns an empty string.
constexpr char kUntouched[] = "untouched";

// Zeroes every field and sets dmSize to the whole structure, so no field is out of bounds and a
// test sets just the fields it cares about.
DEVMODEW FullDevmode() {
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  return devmode;
}

// Expects S_OK even when the field has no text to offer; the marker then comes back unchanged. The
// result is copied into a string, so it doesn't depend on how long the model keeps its buffer.
std::string Read(CDeviceModel_public& model, const char* feature) {
  LPCSTR option = kUntouched;
  EXPECT_EQ(model.GetCurrentOption(feature, &option), S_OK) << feature;
  return option;
}

HRESULT Write(CDeviceModel_public& model, const char* feature, const char* option) {
  const PRINT_FEATURE_OPTION pair = {feature, option};
  // 99 is a value the model doesn't report, so the check for 0 proves that a successful call
  // stored a result. After a failure the result isn't examined, and the caller judges the HRESULT
  // alone.
  DWORD result = 99;
  const HRESULT hr = model.SetCurrentOption(&pair, &result);
  if (SUCCEEDED(hr)) {
    EXPECT_EQ(result, 0u) << feature;
  }
  return hr;
}

TEST(PublicDeviceModel, FeaturesAndOptions) {
  DEVMODEW devmode = FullDevmode();
  CDeviceModel_public model(&devmode, false);
  LPCSTR* list = nullptr;
  DWORD count = 0;
  ASSERT_EQ(model.EnumFeatures(&list, &count), S_OK);
  // ElementsAre also fixes the order, so a feature added or moved in the model's table fails here.
  EXPECT_THAT(std::vector<std::string>(list, list + count),
              ElementsAre("DMFields", "dmPaperSize", "PaperLength", "PaperWidth", "dmFormName", "InputBin",
                          "AppZoomValue", "Copies", "ColorMode", "TTOption", "ICMMethod", "ICMIntent", "Orientation",
                          "Duplex", "Collate", "PaperType", "PrintQuality", "YResolution"));
  ASSERT_EQ(model.EnumOptions("TTOption", &list, &count), S_OK);
  EXPECT_THAT(std::vector<std::string>(list, list + count),
              ElementsAre("Bitmap", "SubDev", "Download", "DownloadOutline"));
  // A number, a string and an unknown name have no option list. The outputs still hold the four
  // TTOption entries when the loop starts, so these checks show that a failing call clears them.
  for (const char* feature : {"Copies", "dmFormName", "NoSuch"}) {
    EXPECT_EQ(model.EnumOptions(feature, &list, &count), E_FAIL) << feature;
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0u);
  }
}

TEST(PublicDeviceModel, ReadsFieldsAsOptionText) {
  // Values map to option names, decimal text or a string. Duplex 7 matches no option and an empty
  // form name has no text, so both leave the marker. 0x80000001 prints as a signed 32-bit number,
  // -2147483647, while PaperType reads just the low 16 bits, turning 0x10002 into "2".
  const struct {
    const char* feature;
    std::function<void(DEVMODEW&)> set;
    const char* expected;
  } cases[] = {
      {"Duplex", [](DEVMODEW& d) { d.dmDuplex = 3; }, "DuplexShortEdge"},
      {"Duplex", [](DEVMODEW& d) { d.dmDuplex = 7; }, kUntouched},
      {"Collate", [](DEVMODEW& d) { d.dmCollate = 0; }, "Off"},
      {"ColorMode", [](DEVMODEW& d) { d.dmColor = 1; }, "Mono"},
      {"ICMIntent", [](DEVMODEW& d) { d.dmICMIntent = 3; }, "ColorIMetric"},
      // A 4-byte field compares all of its bytes.
      {"ICMIntent", [](DEVMODEW& d) { d.dmICMIntent = 0x10003; }, kUntouched},
      {"dmPaperSize", [](DEVMODEW& d) { d.dmPaperSize = 9; }, "9"},
      {"AppZoomValue", [](DEVMODEW& d) { d.dmScale = -5; }, "-5"},
      {"DMFields", [](DEVMODEW& d) { d.dmFields = 0x80000001u; }, "-2147483647"},
      {"PaperType", [](DEVMODEW& d) { d.dmMediaType = 0x10002; }, "2"},
      {"dmFormName", [](DEVMODEW& d) { std::memcpy(d.dmFormName, u"Letter", 14); }, "Letter"},
      {"dmFormName", [](DEVMODEW&) {}, kUntouched},
  };
  for (const auto& c : cases) {
    DEVMODEW devmode = FullDevmode();
    c.set(devmode);
    CDeviceModel_public model(&devmode, false);
    EXPECT_EQ(Read(model, c.feature), c.expected) << c.feature;
  }
}

TEST(PublicDeviceModel, EachFeatureKeepsItsLastText) {
  DEVMODEW devmode = FullDevmode();
  devmode.dmPaperSize = 9;
  devmode.dmPaperLength = 2970;
  CDeviceModel_public model(&devmode, false);
  LPCSTR first = nullptr, second = nullptr, length = nullptr;
  ASSERT_EQ(model.GetCurrentOption("dmPaperSize", &first), S_OK);
  // Reading another feature between the two dmPaperSize reads shows that features don't share one
  // text buffer.
  ASSERT_EQ(model.GetCurrentOption("PaperLength", &length), S_OK);
  ASSERT_EQ(model.GetCurrentOption("dmPaperSize", &second), S_OK);
  EXPECT_STREQ(first, "9");
  EXPECT_STREQ(second, "9");
  EXPECT_STREQ(length, "2970");
  // The field is changed behind the model's back: the next read must give 11 rather than a
  // remembered 9, and the PaperLength pointer obtained earlier must still read 2970.
  devmode.dmPaperSize = 11;
  ASSERT_EQ(model.GetCurrentOption("dmPaperSize", &second), S_OK);
  EXPECT_STREQ(second, "11");
  EXPECT_STREQ(length, "2970");
}

TEST(PublicDeviceModel, WritesOptionTextIntoFields) {
  // Numbers are parsed leniently: leading blanks are skipped, parsing stops at the first
  // non-digit, and text without digits gives 0. So "  -3x" stores -3, and 70000 stores 70000 -
  // 65536 = 4464. PaperType replaces only the low half of its 4-byte field, so 0xAAAAAAAA becomes
  // 0xAAAA0007.
  const struct {
    const char* feature;
    const char* option;
    std::function<bool(const DEVMODEW&)> check;
  } cases[] = {
      {"Collate", "Off", [](const DEVMODEW& d) { return d.dmCollate == 0; }},
      {"Orientation", "Landscape", [](const DEVMODEW& d) { return d.dmOrientation == 2; }},
      {"ICMMethod", "Device", [](const DEVMODEW& d) { return d.dmICMMethod == 4u; }},
      {"Copies", "  -3x", [](const DEVMODEW& d) { return d.dmCopies == -3; }},
      {"Copies", "abc", [](const DEVMODEW& d) { return d.dmCopies == 0; }},
      {"Copies", "70000", [](const DEVMODEW& d) { return d.dmCopies == 4464; }},  // the low 16 bits
      {"DMFields", "-1", [](const DEVMODEW& d) { return d.dmFields == 0xFFFFFFFFu; }},
      {"PaperType", "7", [](const DEVMODEW& d) { return d.dmMediaType == 0xAAAA0007u; }},
      {"dmFormName", "A5", [](const DEVMODEW& d) { return std::u16string(d.dmFormName) == u"A5"; }},
      {"dmFormName", "", [](const DEVMODEW& d) { return d.dmFormName[0] == 0; }},
  };
  for (const auto& c : cases) {
    DEVMODEW devmode = FullDevmode();
    // Start from values that differ from the expected results, so a write that does nothing can't
    // pass.
    devmode.dmCollate = 1;
    devmode.dmCopies = 5;
    devmode.dmFields = 0x1234;
    devmode.dmMediaType = 0xAAAAAAAAu;
    std::memcpy(devmode.dmFormName, u"Letter", 14);
    CDeviceModel_public model(&devmode, false);
    ASSERT_EQ(Write(model, c.feature, c.option), S_OK) << c.feature;
    EXPECT_TRUE(c.check(devmode)) << c.feature << " " << c.option;
    // Writing a feature doesn't set its bit in dmFields; that mask changes only through the
    // DMFields feature itself.
    if (std::strcmp(c.feature, "DMFields") != 0) {
      EXPECT_EQ(devmode.dmFields, 0x1234u) << c.feature;
    }
  }

  DEVMODEW devmode = FullDevmode();
  devmode.dmColor = 2;
  const DEVMODEW before = devmode;
  CDeviceModel_public model(&devmode, false);
  // An option name the feature doesn't know is accepted with S_OK but changes no byte, unlike an
  // unknown feature or a null option, which fail.
  EXPECT_EQ(Write(model, "ColorMode", "Gray"), S_OK);
  EXPECT_EQ(std::memcmp(&devmode, &before, sizeof devmode), 0);
  EXPECT_EQ(Write(model, "NoSuch", "1"), E_FAIL);
  EXPECT_EQ(Write(model, "Copies", nullptr), E_INVALIDARG);
}

TEST(PublicDeviceModel, LongFormNamesAreCutToTheField) {
  DEVMODEW devmode = FullDevmode();
  // dmLogPixels lies directly behind the 32-character form name, so an overrun by even one
  // character would change this pattern.
  devmode.dmLogPixels = 0x5A5A;
  CDeviceModel_public model(&devmode, false);
  const std::string name(40, 'F');
  ASSERT_EQ(Write(model, "dmFormName", name.c_str()), S_OK);
  // 40 characters are cut to 31, leaving the last of the 32 places for the NUL.
  EXPECT_EQ(std::u16string(devmode.dmFormName), std::u16string(31, u'F'));
  EXPECT_EQ(devmode.dmLogPixels, 0x5A5A);
  EXPECT_EQ(Read(model, "dmFormName"), std::string(31, 'F'));

  // A field filled to the end without a NUL reads no further than the field.
  for (WCHAR& c : devmode.dmFormName) c = u'G';
  EXPECT_EQ(Read(model, "dmFormName"), std::string(32, 'G'));
}

// A DEVMODE of its true size on the heap, so that a read past its end shows.
std::vector<BYTE> ShortDevmode(WORD size) {
  // The fill byte makes stray writes visible. The size must be at least 70, because dmSize itself
  // occupies bytes 68 and 69.
  std::vector<BYTE> bytes(size, 0x77);
  std::memcpy(bytes.data() + offsetof(DEVMODEW, dmSize), &size, sizeof size);
  return bytes;
}

TEST(PublicDeviceModel, FieldsOutsideAShortDevmodeAreNeitherReadNorWritten) {
  // This model has no DEVMODE of its own; the calls below pass the buffer and its size explicitly.
  CDeviceModel_public model(nullptr, false);
  std::vector<BYTE> bytes = ShortDevmode(156);  // before the ICM fields
  auto* devmode = reinterpret_cast<DEVMODEW*>(bytes.data());
  const std::vector<BYTE> before = bytes;
  LPCSTR option = kUntouched;
  EXPECT_EQ(model.GetOptionFromDevmode(devmode, 156, "ICMMethod", &option), E_FAIL);
  EXPECT_EQ(model.GetOptionFromDevmode(devmode, 156, "PaperType", &option), E_FAIL);
  EXPECT_STREQ(option, kUntouched);
  const PRINT_FEATURE_OPTION icm = {"ICMMethod", "System"};
  DWORD result = 99;
  EXPECT_EQ(model.SetOptionInDevmode(devmode, 156, &icm, &result), E_FAIL);
  // A failed set leaves the result as it was, and the read failures above leave the option pointer
  // alone.
  EXPECT_EQ(result, 99u);
  EXPECT_EQ(bytes, before);
  // What the short DEVMODE holds is served.
  const PRINT_FEATURE_OPTION collate = {"Collate", "Off"};
  EXPECT_EQ(model.SetOptionInDevmode(devmode, 156, &collate, &result), S_OK);
  EXPECT_EQ(model.GetOptionFromDevmode(devmode, 156, "Collate", &option), S_OK);
  EXPECT_STREQ(option, "Off");

  // The size the caller gives bounds the fields as well as dmSize does.
  DEVMODEW full = FullDevmode();
  // dmCollate occupies bytes 100 and 101, so a size of 100 ends just before it and 102 just
  // includes it, although dmSize covers the full structure in both calls.
  EXPECT_EQ(model.GetOptionFromDevmode(&full, 100, "Collate", &option), E_FAIL);
  EXPECT_EQ(model.GetOptionFromDevmode(&full, 102, "Collate", &option), S_OK);
  EXPECT_EQ(model.GetOptionFromDevmode(&full, 0, "DMFields", &option), E_FAIL);
  EXPECT_EQ(model.SetOptionInDevmode(&full, 0, &collate, &result), E_FAIL);
  EXPECT_EQ(full.dmCollate, 0);

  // The model's own DEVMODE is bounded by its dmSize.
  std::vector<BYTE> own = ShortDevmode(96);
  model.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(own.data()));
  EXPECT_EQ(model.GetCurrentOption("Collate", &option), E_FAIL);
  EXPECT_EQ(model.SetCurrentOption(&collate, &result), E_FAIL);
  EXPECT_EQ(Write(model, "Duplex", "DuplexLongEdge"), S_OK);
  EXPECT_EQ(Read(model, "Duplex"), "DuplexLongEdge");

  CDeviceModel_public none(nullptr, false);
  // Having no DEVMODE at all gives E_INVALIDARG, while a field out of bounds or an unknown feature
  // gives E_FAIL.
  EXPECT_EQ(none.GetCurrentOption("Duplex", &option), E_INVALIDARG);
  EXPECT_EQ(none.SetCurrentOption(&collate, &result), E_INVALIDARG);
  EXPECT_EQ(model.GetCurrentOption("NoSuch", &option), E_FAIL);
}

TEST(PublicDeviceModel, SetOptionsSetsOnePair) {
  DEVMODEW devmode = FullDevmode();
  CDeviceModel_public model(&devmode, false);
  const PRINT_FEATURE_OPTION pairs[] = {{"Duplex", "DuplexShortEdge"}, {"Collate", "On"}};
  DWORD written = 0, result = 99;
  // With TRUE the call needs a DEVMODE from the caller, so a null one fails and the model's own
  // stays unchanged. With FALSE the model's own is used.
  EXPECT_EQ(model.SetOptions(nullptr, 0, TRUE, pairs, 2, &written, &result), E_FAIL);
  EXPECT_EQ(devmode.dmDuplex, 0);
  ASSERT_EQ(model.SetOptions(nullptr, 0, FALSE, pairs, 2, &written, &result), S_OK);
  // Two pairs are passed but only the first is applied, and the count says so; dmCollate stays 0.
  // To set several options, call once per pair, as the later call does with the second pair.
  EXPECT_EQ(written, 1u);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(devmode.dmDuplex, 3);
  EXPECT_EQ(devmode.dmCollate, 0);
  DEVMODEW other = FullDevmode();
  ASSERT_EQ(model.SetOptions(&other, sizeof other, TRUE, &pairs[1], 1, &written, &result), S_OK);
  EXPECT_EQ(other.dmCollate, 1);
  EXPECT_EQ(model.SetOptions(nullptr, 0, FALSE, pairs, 0, &written, &result), E_INVALIDARG);
}

// The size is in bytes and includes the terminating NUL: 20 / 2 - 1 gives the 9 characters of
// "ColorMode". It must be at least 2, or the unsigned subtraction wraps around.
std::u16string Wide(const void* data, DWORD size) {
  return std::u16string(static_cast<const char16_t*>(data), size / 2 - 1);
}

TEST(PublicDeviceModel, Attributes) {
  DEVMODEW devmode = FullDevmode();
  // The second constructor argument selects the set of defaults: for Duplex, true gives
  // "DuplexLongEdge" and false gives "None".
  CDeviceModel_public unidrv(&devmode, true);
  CDeviceModel_public postscript(&devmode, false);
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  ASSERT_EQ(unidrv.GetFeatureAttribute("Duplex", "DefaultOption", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_ASCII);
  EXPECT_STREQ(static_cast<const char*>(data), "DuplexLongEdge");
  // ASCII sizes count the NUL too: 14 characters plus one.
  EXPECT_EQ(size, 15u);
  ASSERT_EQ(postscript.GetFeatureAttribute("Duplex", "DefaultOption", &type, &data, &size), S_OK);
  EXPECT_STREQ(static_cast<const char*>(data), "None");
  // The default doesn't come from the DEVMODE, whose paper width is 0 here.
  ASSERT_EQ(unidrv.GetFeatureAttribute("PaperWidth", "DefaultOption", &type, &data, &size), S_OK);
  EXPECT_STREQ(static_cast<const char*>(data), "297");

  ASSERT_EQ(unidrv.GetFeatureAttribute("ColorMode", "DisplayName", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_UNICODE);
  EXPECT_EQ(size, 20u);
  EXPECT_EQ(Wide(data, size), u"ColorMode");
  // Keeps the pointer across the next attribute call, to check that the earlier display name isn't
  // overwritten.
  const void* kept = data;
  ASSERT_EQ(unidrv.GetFeatureAttribute("Copies", "OpenGroupType", &type, &data, &size), S_OK);
  EXPECT_EQ(type, kADT_ASCII);
  EXPECT_EQ(size, 2u);
  // The value is two zero bytes, compared as memory because a string comparison would stop at the
  // first.
  EXPECT_EQ(std::memcmp(data, "\0\0", 2), 0);
  EXPECT_EQ(Wide(kept, 20), u"ColorMode");

  // An unknown attribute of a known feature gives E_FAIL; an unknown feature or a null argument
  // gives E_INVALIDARG.
  EXPECT_EQ(unidrv.GetFeatureAttribute("Copies", "Other", &type, &data, &size), E_FAIL);
  EXPECT_EQ(unidrv.GetFeatureAttribute("NoSuch", "DisplayName", &type, &data, &size), E_INVALIDARG);
  EXPECT_EQ(unidrv.GetFeatureAttribute(nullptr, "DisplayName", &type, &data, &size), E_INVALIDARG);
  EXPECT_EQ(unidrv.GetFeatureAttribute("Copies", nullptr, &type, &data, &size), E_INVALIDARG);
  EXPECT_EQ(unidrv.GetFeatureAttribute("Copies", "DisplayName", &type, nullptr, &size), E_INVALIDARG);

  ASSERT_EQ(unidrv.GetOptionAttribute("Duplex", "DuplexShortEdge", "DisplayName", &type, &data, &size), S_OK);
  EXPECT_EQ(Wide(data, size), u"DuplexShortEdge");
  // Mono is an option of ColorMode, not of Duplex, and Copies has no options to name.
  // DefaultOption belongs to features, so asking an option for it is refused as well.
  EXPECT_EQ(unidrv.GetOptionAttribute("Duplex", "Mono", "DisplayName", &type, &data, &size), E_INVALIDARG);
  EXPECT_EQ(unidrv.GetOptionAttribute("Copies", "1", "DisplayName", &type, &data, &size), E_INVALIDARG);
  EXPECT_EQ(unidrv.GetOptionAttribute("Duplex", "None", "DefaultOption", &type, &data, &size), E_INVALIDARG);
}

TEST(PublicDeviceModel, NamedSettingsHoldTheEighteenFeatures) {
  qvtest::SamplePrinterMachine machine;
  const HANDLE printer = machine.printer();
  // Sets each of the eighteen features, nearly all to nonzero values, so one lost on the way
  // differs from the zeroed structure it is loaded into. The media type 258 fits in the 16 bits
  // PaperType carries.
  DEVMODEW source = FullDevmode();
  source.dmFields = 0x10;
  source.dmPaperSize = 9;
  source.dmPaperLength = 2970;
  source.dmPaperWidth = 2100;
  std::memcpy(source.dmFormName, u"A4 Plus", 16);
  source.dmDefaultSource = 15;
  source.dmScale = 90;
  source.dmCopies = 3;
  source.dmColor = 1;
  source.dmTTOption = 2;
  source.dmICMMethod = 2;
  source.dmICMIntent = 4;
  source.dmOrientation = 2;
  source.dmDuplex = 3;
  source.dmCollate = 0;
  source.dmMediaType = 258;
  source.dmPrintQuality = 1200;
  source.dmYResolution = 1200;
  CDeviceModel_public(&source, true).StoreNamedSettings(printer, u"Office");

  std::u16string text;
  const std::u16string subKey = Qvpf::MakeFavoriteSubKey(u"Office");
  // The store holds option text under the feature's name, so Duplex is saved as "DuplexShortEdge"
  // rather than 3.
  ASSERT_TRUE(Qvpf::GetPrinterUserString(printer, subKey, u"Duplex", text));
  EXPECT_EQ(text, u"DuplexShortEdge");
  ASSERT_TRUE(Qvpf::GetPrinterUserString(printer, subKey, u"dmFormName", text));
  EXPECT_EQ(text, u"A4 Plus");

  DEVMODEW loaded = FullDevmode();
  CDeviceModel_public model(&loaded, true);
  // An empty name loads nothing and must leave the DEVMODE byte for byte as it was.
  model.LoadNamedSettings(printer, u"");
  const DEVMODEW empty = FullDevmode();
  EXPECT_EQ(std::memcmp(&loaded, &empty, sizeof loaded), 0);
  model.LoadNamedSettings(printer, u"Office");
  // Comparing whole structures also proves that loading touches no field outside the eighteen.
  EXPECT_EQ(std::memcmp(&loaded, &source, sizeof loaded), 0);
}

}  // namespace
