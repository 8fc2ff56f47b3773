// Paper sizes in the user's units and the checksum of form names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "framework/description/resource_handler.h"
#include "framework/model/forms/form_size_text.h"
#include "support/sample_printer.h"

namespace {

// Strings of one module, kept in a table.
class TableResources : public Qvpf::IResourceHandler {
 public:
  // The map is moved into the table, so each test's strings belong to its own object.
  explicit TableResources(std::map<UINT, std::u16string> strings) : strings_(std::move(strings)) {}

  HMODULE FindResource(const std::u16string&, UINT, LPCWSTR) override { return nullptr; }
  void SetFolder(const std::u16string&) override {}
  bool GetString(Qvpf::CDeviceDescription_PlugIn*, UINT, std::u16string&) override { return false; }
  // The module name is recorded before the lookup, so a miss is counted too. An unknown id answers
  // false and leaves the text as it was.
  bool LoadString(const std::u16string& modules, UINT id, std::u16string& text) override {
    loaded.push_back(modules);
    const auto found = strings_.find(id);
    if (found == strings_.end()) return false;
    text = found->second;
    return true;
  }

  std::vector<std::u16string> loaded;

 private:
  std::map<UINT, std::u16string> strings_;
};

TEST(FormatTenths, WholeValuesArePlainNumbersOthersUseThePattern) {
  // The pattern's %1 takes the whole part and %2 the tenth, so 85 splits into 8 and 5.
  TableResources resources({{50128, u"%1.%2"}});
  struct Case {
    unsigned tenths;
    std::u16string separator;
    std::u16string text;
  } cases[] = {
      {85, u".", u"8.5"},
      {85, u",", u"8,5"},
      {110, u".", u"11"},
      {0, u".", u"0"},
      {7, u" dot ", u"0 dot 7"},
      {2970, u",", u"297"},
      {4294967295u, u".", u"429496729.5"},
  };
  for (const Case& c : cases) {
    // Starting from a filled text shows that the function replaces the content instead of
    // appending to it.
    std::u16string text = u"stale";
    Qvpf::FormatTenths(text, resources, u"qvstr.dll", c.separator, c.tenths);
    EXPECT_EQ(text, c.text) << c.tenths;
  }
  // Four of the seven cases have a tenth other than 0: 85 twice, 7 and 4294967295.
  EXPECT_EQ(resources.loaded.size(), 4u) << "whole values load no pattern";
  EXPECT_EQ(resources.loaded.front(), u"qvstr.dll");

  // Only the first "." is the decimal point; the inserts keep their order.
  TableResources other({{50128, u"[%2].%1."}});
  std::u16string text;
  Qvpf::FormatTenths(text, other, u"m", u",", 123);
  EXPECT_EQ(text, u"[3],12.");

  TableResources none({});
  // The text still holds "[3],12." here, so the empty result shows that a pattern that cannot be
  // loaded clears it.
  Qvpf::FormatTenths(text, none, u"m", u".", 85);
  EXPECT_EQ(text, u"");
}

// Sizes are in thousandths of a millimetre and are cut, not rounded: 210000 / 25400 is 8.26 inches
// and shows as 8.2, and 215.9 mm shows as 215. Locale 0x0409 (US English) gets inches, 0x0407
// (German) millimetres.
TEST(FormatFormDisplayName, SizesInTheUsersUnits) {
  qvtest::SamplePrinterMachine machine;
  struct Case {
    LCID locale;
    std::u16string form;
    std::u16string separator;
    unsigned width;
    unsigned length;
    std::u16string text;
  } cases[] = {
      {0x0409, u"Letter", u".", 215900, 279400, u"Letter (8.5 x 11 in)"},
      {0x0409, u"A4", u".", 210000, 297000, u"A4 (8.2 x 11.6 in)"},
      {0x0409, u"A4", u",", 210000, 297000, u"A4 (8,2 x 11,6 in)"},
      {0x0407, u"A4", u",", 210000, 297000, u"A4 (210 x 297 mm)"},
      {0x0407, u"Letter", u",", 215900, 279400, u"Letter (215 x 279 mm)"},
      {0x0407, u"Tiny", u",", 999, 0, u"Tiny (0 x 0 mm)"},
  };
  for (const Case& c : cases) {
    qvtest::SetLocale(c.locale);
    std::u16string text;
    EXPECT_EQ(&Qvpf::FormatFormDisplayName(text, machine.printer(), c.form, c.separator, c.width, c.length), &text);
    EXPECT_EQ(text, c.text);
  }
}

// The checksum computed bit by bit: each byte, its bits reversed, shifted
// into a 16-bit register most significant bit first.
WORD BitwiseCheck(const std::vector<BYTE>& bytes) {
  unsigned r = 0;
  for (BYTE b : bytes) {
    for (int bit = 0; bit < 8; ++bit) {
      // The top bit has to be read before the shift, because the mask on the next line drops it.
      const bool top = r & 0x8000;
      r = ((r << 1) | ((b >> bit) & 1)) & 0xFFFF;
      if (top) r ^= 0x1021;
    }
  }
  return static_cast<WORD>(r);
}

TEST(FormNameCheck, IsTheUnreflectedCrcOfTheReversedBytes) {
  EXPECT_EQ(Qvpf::FormNameCheck(nullptr, 0), 0);
  // Bit 0 goes in first, so the only 1 bit of 0x80 comes last and the register holds 1 after one
  // byte. Sixteen zero bits then push it out at the top, which leaves 0x1021.
  const BYTE one[] = {0x80, 0, 0};  // shifts a single 1 bit up to the polynomial
  EXPECT_EQ(Qvpf::FormNameCheck(one, 1), 0x0001);
  EXPECT_EQ(Qvpf::FormNameCheck(one, 3), 0x1021);

  // The last name covers a length above 255 and bytes with the high bit set.
  const std::string names[] = {"A4", "Letter", "Custom Paper Size 1", std::string(300, '\xff')};
  for (const std::string& name : names) {
    const std::vector<BYTE> bytes(name.begin(), name.end());
    EXPECT_EQ(Qvpf::FormNameCheck(bytes.data(), bytes.size()), BitwiseCheck(bytes)) << name.substr(0, 20);
  }
}

}  // namespace
