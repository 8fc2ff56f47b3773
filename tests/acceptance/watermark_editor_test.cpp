// The watermark editor as a person uses it through `qvhost sheet`: a new
// watermark typed, given a font and a colour, dragged on the preview and
// saved lands in the user's watermark list and in the settings; the rules
// of OK and of the full list refuse with their messages.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <win/windows.h>
#include <win/winreg.h>
#include <win/winspool.h>

#include "framework/description/user_registry_root.h"
#include "support/bmp_files.h"
#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"

namespace {

// Message 81's body.
constexpr char kPredefinedRefused[] =
    "message: You do not have the rights needed to change the paper forms of this printer.\n";

// The steps that open the editor for a new watermark from the layout page.
const std::vector<std::string> kOpenNewEditor = {"--page", "Layout", "--click", "BTN_T006_Watermark",
                                                 "--menu", "New..."};

std::vector<std::string> With(std::vector<std::string> steps, const std::vector<std::string>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

// The picture's pixels that `matches` takes.
template <class Matches>
int CountPixels(const qvtest::RgbPicture& picture, Matches matches) {
  int count = 0;
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x) count += matches(picture.Pixel(x, y)) ? 1 : 0;
  return count;
}

class WatermarkEditor : public qvtest::SheetFixture {
 protected:
  // The user's watermark key of that name.
  static std::u16string WatermarkKey(const std::u16string& name) {
    std::u16string printerName = u"QV Color MFP 5500";
    HANDLE printer = nullptr;
    if (!OpenPrinterW(printerName.data(), &printer, nullptr)) return {};
    std::u16string key = Qvpf::GetUserRegistryRoot(printer) + u"\\WaterMark\\";
    ClosePrinter(printer);
    static const char16_t digits[] = u"0123456789abcdef";
    for (char16_t unit : name)
      for (int shift = 12; shift >= 0; shift -= 4) key += digits[(unit >> shift) & 15];
    return key;
  }
  // As many user watermarks as the list takes, as an earlier sheet left them.
  static void FillUserList() {
    const std::u16string names[] = {u"U1", u"U2", u"U3", u"U4", u"U5"};
    for (DWORD order = 0; order < std::size(names); ++order) {
      HKEY created = nullptr;
      ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, WatermarkKey(names[order]).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &created, nullptr),
                ERROR_SUCCESS);
      RegSetValueExW(created, u"Order", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&order), sizeof order);
      RegCloseKey(created);
    }
  }
  // The user's stored watermark of that name: its DWORD value, or -1.
  long StoredNumber(const std::u16string& name, const std::u16string& value) const {
    const std::u16string key = WatermarkKey(name);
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
  // The user's stored watermark of that name: its text value, or empty.
  std::u16string StoredText(const std::u16string& name, const std::u16string& value) const {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, WatermarkKey(name).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return {};
    char16_t text[MAX_PATH] = {};
    DWORD size = sizeof text - sizeof text[0];
    DWORD type = 0;
    const LSTATUS read = RegQueryValueExW(opened, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(opened);
    return read == ERROR_SUCCESS && type == REG_SZ ? std::u16string(text) : std::u16string();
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
  EXPECT_GT(CountPixels(picture, [](const uint8_t* p) { return p[0] > 180 && p[1] < 90 && p[2] < 90; }), 20);
}

// A bitmap chosen through the editor's file dialog is previewed, saved in
// the user's list with its path, and printed: the picture's blue lands in
// the middle of the page.
TEST_F(WatermarkEditor, ABitmapChosenInTheEditorIsPreviewedSavedAndPrinted) {
  qvtest::WriteBmp(root_.c_drive("blue.bmp"), qvtest::SolidBmp24(40, 30, 255, 0, 0));
  const std::string png = Path("bitmap.png");
  const std::string out = Sheet(
      With(kOpenNewEditor, {"--type", "EDT_D026_wmName=Logo", "--select", "CMB_D026_wmType=Bitmap", "--click",
                            "BTN_D026_wmOpenSelectBitmap", "--file", "C:\\blue.bmp", "--png", png, "--ok", "--ok"}));
  EXPECT_EQ(out.find("message: "), std::string::npos) << out;
  EXPECT_NE(out.find("stored wmBitmap=C:\\blue.bmp\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored wmName=Logo\n"), std::string::npos) << out;
  EXPECT_EQ(StoredText(u"Logo", u"wmType"), u"Bitmap");
  EXPECT_EQ(StoredText(u"Logo", u"wmBitmap"), u"C:\\blue.bmp");
  const qvtest::RgbPicture picture = qvtest::ReadPng(png);
  ASSERT_GT(picture.width, 0u);
  EXPECT_GT(CountPixels(picture, [](const uint8_t* p) { return p[2] > 200 && p[0] < 60 && p[1] < 60; }), 10);

  std::ofstream(Path("one.txt")) << "x\n";
  ASSERT_EQ(Run({"print", "--output", Path("logo.pxl"), Path("one.txt")}).exit_code, 0);
  const qvtest::ProgramRun decoded = Run({"decode", Path("logo.pxl")});
  ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
  EXPECT_NE(decoded.out.find("BeginImage ColorMapping=ubyte(0) ColorDepth=ubyte(2) SourceWidth=uint16(40) "
                             "SourceHeight=uint16(30)"),
            std::string::npos)
      << decoded.out;
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path("logo.pxl"), Path("logo.pages"), 50);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_FALSE(rendered.pages.empty());
  const qvtest::RgbPicture page = qvtest::ReadPng(rendered.pages.front());
  ASSERT_GT(page.width, 0u);
  const uint8_t* middle = page.Pixel(page.width / 2, page.height / 2);
  EXPECT_LT(middle[0], 60);
  EXPECT_LT(middle[1], 60);
  EXPECT_GT(middle[2], 200);
}

// A bitmap watermark needs a file its loader reads: without one OK says so
// and the editor stays open; a crafted file is refused when chosen and is
// not taken.
TEST_F(WatermarkEditor, ABitmapWatermarkWithoutAReadableFileIsNotSaved) {
  std::vector<BYTE> crafted = qvtest::SolidBmp24(4, 4, 0, 0, 0);
  const DWORD colours = 1u << 30;
  std::memcpy(crafted.data() + 14 + 32, &colours, sizeof colours);
  qvtest::WriteBmp(root_.c_drive("bad.bmp"), crafted);
  const struct {
    std::vector<std::string> steps;
    size_t messages;
  } cases[] = {
      {{}, 1},
      {{"--click", "BTN_D026_wmOpenSelectBitmap", "--file", "C:\\bad.bmp"}, 2},
  };
  for (const auto& c : cases) {
    std::vector<std::string> steps =
        With(kOpenNewEditor, {"--type", "EDT_D026_wmName=Logo", "--select", "CMB_D026_wmType=Bitmap"});
    const std::string out = Sheet(With(With(steps, c.steps), {"--ok", "--cancel", "--ok"}));
    size_t shown = 0;
    for (size_t at = out.find("message: Choose the bitmap file of the bitmap watermark.\n"); at != std::string::npos;
         at = out.find("message: Choose the bitmap file", at + 1))
      ++shown;
    EXPECT_EQ(shown, c.messages) << out;
    EXPECT_NE(out.find("result: ok\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("stored wm"), std::string::npos) << out;
    EXPECT_EQ(StoredText(u"Logo", u"wmType"), u"") << "nothing saved";
  }
}

// A watermark the list cannot store (here one without a name) is not
// reported as saved: OK shows why and the editor stays open, so the Cancel
// after it is the editor's and the sheet's OK stores no watermark.
TEST_F(WatermarkEditor, AWatermarkThatCannotBeSavedKeepsTheEditorOpen) {
  const std::string out = Sheet(With(kOpenNewEditor, {"--type", "EDT_D026_wmName=", "--ok", "--cancel", "--ok"}));
  EXPECT_NE(out.find("message: The settings could not be saved.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("result: ok\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("stored wm"), std::string::npos) << out;
}

// The editor's preview marks a watermark moved from its anchor: a magenta
// circle on the watermark and one on the anchor of the printable area,
// joined by a line. Nothing is marked while the watermark sits on its
// anchor.
TEST_F(WatermarkEditor, APlacedWatermarkIsMarkedFromItsAnchorInThePreview) {
  const struct {
    std::vector<std::string> steps;
    bool marked;
  } cases[] = {
      {{"--check", "RBN_D026_wmLeftTop", "--drag", "BMP_D026_wmPreviewBitmap=100,100:120,120"}, true},
      {{"--check", "RBN_D026_wmLeftTop"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    const std::string png = Path("marks.png");
    std::vector<std::string> steps = With(kOpenNewEditor, {"--type", "EDT_D026_wmText=DRAFT", "--click",
                                                           "BTN_D026_wmOpenStampColor", "--color", "00a000"});
    steps = With(steps, c.steps);
    Sheet(With(steps, {"--png", png, "--cancel", "--cancel"}));
    const qvtest::RgbPicture picture = qvtest::ReadPng(png);
    ASSERT_GT(picture.width, 0u);
    const int magenta = CountPixels(picture, [](const uint8_t* p) { return p[0] > 200 && p[1] < 100 && p[2] > 200; });
    if (c.marked)
      EXPECT_GT(magenta, 20) << c.steps.size();
    else
      EXPECT_EQ(magenta, 0) << c.steps.size();
  }
}

// The Watermark/Form page's edge-erase sheet opens on its page and stores
// the width typed there; a width beyond the limits is refused and the
// stored one kept.
TEST_F(WatermarkEditor, TheEdgeErasePageStoresItsWidth) {
  const struct {
    const char* typed;
    const char* message;
    const char* kept;
  } cases[] = {
      {"12", nullptr, "EdgeEraseWidth/Edge Erase Width: *12\n"},
      {"99", "message: Enter a value from 0 to 50 for \"Edge Erase Width\".\n",
       "EdgeEraseWidth/Edge Erase Width: *12\n"},
  };
  for (const auto& c : cases) {
    const std::string out =
        Sheet({"--page", "Watermark/Form", "--click", "BTN_T014_EdgeErase", "--dump", "SPN_C004_EdgeEraseWidth",
               "--type", std::string("SPN_C004_EdgeEraseWidth=") + c.typed, "--ok", "--ok"});
    EXPECT_NE(out.find("dump SPN_C004_EdgeEraseWidth: text=\""), std::string::npos) << out;
    if (c.message) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
      EXPECT_EQ(out.find("stored EdgeEraseWidth="), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find(std::string("stored EdgeEraseWidth=") + c.typed + "\n"), std::string::npos) << out;
    }
    EXPECT_NE(Run({"options"}).out.find(c.kept), std::string::npos) << c.typed;
  }
}

// A time-stamp watermark prints the time, not a text: the typed text gives
// way to the default one when it is saved.
TEST_F(WatermarkEditor, ATimeStampWatermarkIsSavedWithTheDefaultText) {
  const std::string out =
      Sheet(With(kOpenNewEditor, {"--type", "EDT_D026_wmName=Stamp", "--type", "EDT_D026_wmText=XYZ", "--select",
                                  "CMB_D026_wmType=TimeStamp", "--ok", "--ok"}));
  EXPECT_NE(out.find("stored wmType=TimeStamp\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored wmText=Watermark\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("stored wmText=XYZ"), std::string::npos) << out;
  EXPECT_NE(StoredNumber(u"Stamp", u"wmColor"), -1) << "saved in the user's list";
}

// A predefined watermark cannot be saved under its own name: OK shows
// message 81 and the editor stays open, so the Cancel after it is the
// editor's and the sheet is still there to be accepted.
TEST_F(WatermarkEditor, AChangedPredefinedWatermarkIsNotSavedUnderItsName) {
  const std::string out = Sheet({"--page", "Layout", "--click", "BTN_T006_Watermark", "--menu", "Confidential",
                                 "--click", "BTN_T006_Watermark", "--menu", "Edit...", "--type",
                                 "EDT_D026_wmText=SECRET", "--ok", "--cancel", "--ok"});
  EXPECT_NE(out.find(kPredefinedRefused), std::string::npos) << out;
  EXPECT_EQ(out.find("stored wmText=SECRET"), std::string::npos) << out;
  EXPECT_NE(out.find("stored wmName=Confidential\n"), std::string::npos) << out;
  EXPECT_NE(out.find("result: ok\n"), std::string::npos) << out;
  EXPECT_EQ(StoredNumber(u"Confidential", u"wmColor"), -1) << "no user watermark of that name";
}

// With the user list full, New shows message 29 and opens no editor: the
// OK after it closes the sheet.
TEST_F(WatermarkEditor, NewWithTheUserListFullOpensNothing) {
  FillUserList();
  const std::string out = Sheet({"--page", "Layout", "--click", "BTN_T006_Watermark", "--menu", "New...", "--ok"});
  EXPECT_NE(out.find("message: The value 5 cannot be used for \"Watermark\".\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("stored wm"), std::string::npos) << out;
  EXPECT_NE(out.find("result: ok\n"), std::string::npos) << out;
}

// On the Watermark/Form page a predefined watermark cannot be deleted; a
// user watermark can.
TEST_F(WatermarkEditor, DeleteIsGreyForAPredefinedWatermarkOnly) {
  FillUserList();
  const std::string png = Path("t014.png");
  const std::string out = Sheet({"--page", "Watermark/Form", "--select", "LST_T014_Watermark=Confidential", "--dump",
                                 "BTN_T014_DeleteWatermark", "--png", png, "--select", "LST_T014_Watermark=U2",
                                 "--dump", "BTN_T014_DeleteWatermark", "--ok"});
  const size_t grey = out.find("dump BTN_T014_DeleteWatermark: text=\"Delete\" enabled=0 shown=1");
  ASSERT_NE(grey, std::string::npos) << out;
  EXPECT_NE(out.find("dump BTN_T014_DeleteWatermark: text=\"Delete\" enabled=1 shown=1", grey), std::string::npos)
      << out;
  EXPECT_GT(qvtest::ReadPng(png).width, 0u);
  EXPECT_NE(out.find("stored wmName=U2\n"), std::string::npos) << out;
}

// A watermark chosen while emphasis printing is on asks which is kept: yes
// turns emphasis off, no clears the watermark.
TEST_F(WatermarkEditor, AWatermarkAndEmphasisPrintingAreNotKeptTogether) {
  const struct {
    const char* answer;
    const char* stored;
    const char* not_stored;
  } cases[] = {
      {"yes", "stored UniversalEmphasisPrint=None\n", "stored wmName=\n"},
      {"no", "stored UniversalEmphasisPrint=On\n", "stored wmName=Confidential\n"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Run({"options", "-o", "UniversalEmphasisPrint=On", "-o", "wmName="}).exit_code, 0);
    const std::string out = Sheet(
        {"--page", "Watermark/Form", "--answer", c.answer, "--select", "LST_T014_Watermark=Confidential", "--ok"});
    EXPECT_NE(out.find("message: The setting \"Watermark: Confidential\" conflicts"), std::string::npos) << out;
    EXPECT_EQ(out.find(c.not_stored), std::string::npos) << c.answer << "\n" << out;
    if (std::string(c.answer) == "yes") {
      EXPECT_NE(out.find(c.stored), std::string::npos) << out;
    }
  }
}

// The header/footer dialog: a double click on an item switches it on;
// the header size takes whole points only (message 01, the old size
// kept), while the font set-up size is snapped down to a half point.
TEST_F(WatermarkEditor, HeaderFooterItemsAndFontSizesAreSetInTheirDialogs) {
  const std::string out = Sheet({"--page",
                                 "Watermark/Form",
                                 "--click",
                                 "BTN_T014_HeaderFooter",
                                 "--dclick",
                                 "LST_D056_HFPrintedItems@User Name",
                                 "--type",
                                 "CMB_D056_HFFontSize=12.5",
                                 "--key",
                                 "CMB_D056_HFFontSize=Enter",
                                 "--dump",
                                 "CMB_D056_HFFontSize",
                                 "--ok",
                                 "--click",
                                 "BTN_T014_FontSetup",
                                 "--type",
                                 "CMB_D054_FontSetupNotAppFontSize=20",
                                 "--ok",
                                 "--click",
                                 "BTN_T014_FontSetup",
                                 "--dump",
                                 "CMB_D054_FontSetupNotAppFontSize",
                                 "--type",
                                 "CMB_D054_FontSetupNotAppFontSize=10.7",
                                 "--ok",
                                 "--click",
                                 "BTN_T014_FontSetup",
                                 "--dump",
                                 "CMB_D054_FontSetupNotAppFontSize",
                                 "--cancel",
                                 "--ok"});
  EXPECT_NE(out.find("stored HFUserNameToPrint=On\n"), std::string::npos) << out;
  EXPECT_NE(out.find("message: Enter a value from 6 to 72 for \"Header Font Size\".\n"), std::string::npos) << out;
  EXPECT_NE(out.find("dump CMB_D056_HFFontSize: text=\"10\""), std::string::npos) << out;
  EXPECT_EQ(out.find("stored HFFontSize="), std::string::npos) << out;
  const size_t first = out.find("dump CMB_D054_FontSetupNotAppFontSize: text=\"20.0\"");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("dump CMB_D054_FontSetupNotAppFontSize: text=\"10.5\"", first), std::string::npos) << out;
}

// The header's font, style and colour are chosen in the header/footer
// dialog: an empty font shows the default face, the chosen face, bold and
// colour are stored, and the colour box draws its colour's swatch.
TEST_F(WatermarkEditor, HeaderFontStyleAndColourAreChosenInTheHeaderFooterDialog) {
  ASSERT_EQ(Run({"options", "-o", "HFFont="}).exit_code, 0);
  const std::string png = Path("d056.png");
  const std::string out =
      Sheet({"--page", "Watermark/Form", "--click", "BTN_T014_HeaderFooter", "--dump", "CMB_D056_HFFont", "--select",
             "CMB_D056_HFFont=DejaVu Serif", "--click", "CHK_D056_HFFontBold", "--select", "CMB_D056_HFFontColor=Blue",
             "--png", png, "--ok", "--ok"});
  EXPECT_NE(out.find("dump CMB_D056_HFFont: text=\"DejaVu Sans\""), std::string::npos) << out;
  EXPECT_NE(out.find("stored HFFont=DejaVu Serif\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored HFFontBold=On\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored HFFontColor=Blue\n"), std::string::npos) << out;
  // The blue of the colour box's swatch, 51, 102, 204.
  const qvtest::RgbPicture picture = qvtest::ReadPng(png);
  ASSERT_GT(picture.width, 0u);
  EXPECT_GT(CountPixels(picture, [](const uint8_t* p) { return p[0] == 51 && p[1] == 102 && p[2] == 204; }), 20);
  // A header printed afterwards is drawn in that face, bold, in that blue.
  ASSERT_EQ(Run({"options", "-o", "HFUserNameToPrint=On", "-o", "HFUserNamePosition=LeftTop"}).exit_code, 0);
  std::ofstream(Path("one.txt")) << "x\n";
  ASSERT_EQ(Run({"--user", "USER", "print", "--output", Path("hf.pxl"), Path("one.txt")}).exit_code, 0);
  const qvtest::ProgramRun decoded = Run({"decode", Path("hf.pxl")});
  ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
  const size_t brush = decoded.out.find("SetBrushSource RGBColor=ubyte_array(51, 102, 204)");
  ASSERT_NE(brush, std::string::npos) << decoded.out;
  EXPECT_NE(decoded.out.find("SetFont FontName=ubyte_array(\"DejaVu Serif Bold", brush), std::string::npos)
      << decoded.out;
}

}  // namespace
