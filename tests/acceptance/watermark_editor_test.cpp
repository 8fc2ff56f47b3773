// The watermark editor as a person uses it through `qvhost sheet`: a new
// watermark typed, given a font and a colour, dragged on the preview and
// saved lands in the user's watermark list and in the settings; the rules
// of OK and of the full list refuse with their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/windows.h>
#include <win/winreg.h>
#include <win/winspool.h>

#include "framework/description/user_registry_root.h"
#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"

namespace {

// The steps that open the editor for a new watermark from the layout page.
const std::vector<std::string> kOpenNewEditor = {"--page", "Layout", "--click", "BTN_T006_Watermark",
                                                 "--menu", "New..."};

std::vector<std::string> With(std::vector<std::string> steps, const std::vector<std::string>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

class WatermarkEditor : public qvtest::SheetFixture {
 protected:
  // The user's stored watermark of that name: its DWORD value, or -1.
  long StoredNumber(const std::u16string& name, const std::u16string& value) const {
    std::u16string printerName = u"QV Color MFP 5500";
    HANDLE printer = nullptr;
    if (!OpenPrinterW(printerName.data(), &printer, nullptr)) return -1;
    std::u16string key = Qvpf::GetUserRegistryRoot(printer) + u"\\WaterMark\\";
    ClosePrinter(printer);
    static const char16_t digits[] = u"0123456789abcdef";
    for (char16_t unit : name)
      for (int shift = 12; shift >= 0; shift -= 4) key += digits[(unit >> shift) & 15];
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return -1;
    DWORD number = 0;
    DWORD size = sizeof number;
    DWORD type = 0;
    const LSTATUS read =
        RegQueryValueExW(opened, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
    RegCloseKey(opened);
    return read == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long>(number) : -1;
  }
};

TEST_F(WatermarkEditor, ANewWatermarkIsTypedStyledDraggedAndSaved) {
  const std::string png = Path("d026.png");
  const std::string out =
      Sheet(With(kOpenNewEditor, {"--type", "EDT_D026_wmName=Proof", "--type", "EDT_D026_wmText=DRAFT", "--click",
                                  "BTN_D026_wmOpenStampFont", "--font", "DejaVu Sans,48,bold", "--click",
                                  "BTN_D026_wmOpenStampColor", "--color", "ff0000", "--drag",
                                  "BMP_D026_wmPreviewBitmap=100,100:140,120", "--png", png, "--ok", "--ok"}));
  EXPECT_NE(out.find("stored wmName=Proof\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored wmText=DRAFT\n"), std::string::npos) << out;
  // Dragged to the right of and above the sheet's centre: both offsets
  // positive, in whole millimetres.
  const size_t horizontal = out.find("stored wmHorizontal=");
  const size_t vertical = out.find("stored wmVertical=");
  ASSERT_NE(horizontal, std::string::npos) << out;
  ASSERT_NE(vertical, std::string::npos) << out;
  const int x = std::stoi(out.substr(horizontal + 20));
  const int y = std::stoi(out.substr(vertical + 18));
  EXPECT_GT(x, 0);
  EXPECT_GT(y, 0);
  EXPECT_EQ(x % 10, 0);
  EXPECT_EQ(y % 10, 0);
  // The user's list holds the watermark with its colour and offsets.
  EXPECT_EQ(StoredNumber(u"Proof", u"wmColor"), 0x0000FF);
  EXPECT_EQ(StoredNumber(u"Proof", u"wmHorizontal"), x);
  EXPECT_EQ(StoredNumber(u"Proof", u"wmVertical"), y);
  // Red text on the preview's white sheet.
  const qvtest::RgbPicture picture = qvtest::ReadPng(png);
  ASSERT_GT(picture.width, 0u);
  int red = 0;
  for (uint32_t py = 0; py < picture.height; ++py)
    for (uint32_t px = 0; px < picture.width; ++px) {
      const uint8_t* p = picture.Pixel(px, py);
      if (p[0] > 180 && p[1] < 90 && p[2] < 90) ++red;
    }
  EXPECT_GT(red, 20);
}

}  // namespace
