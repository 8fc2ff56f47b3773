// Icons and images: the standard icons drawn, a module's icon of the size
// asked for, bitmaps from resources and files, the three ways of drawing an
// icon, picture controls of a dialog template, and crafted files refused.
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "ui_test_util.h"

namespace {

// A white 32-bit picture to draw on, read back pixel by pixel.
class Canvas {
 public:
  // The negative height makes the picture top-down, so row 0 comes first in memory and At can
  // index it directly. The DIB section gives a pointer to the very pixels GDI draws on.
  Canvas(int width, int height) : width_(width) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels_), nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, width, height, WHITENESS);
  }
  // The bitmap has to leave the device context before it is deleted, so the old object goes back
  // first.
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  // Pixels lie as blue, green, red and one spare byte, and 32-bit rows need no padding. On a
  // canvas 40 wide, (5, 16) starts at byte (16 * 40 + 5) * 4 = 2580. The point is not
  // range-checked, so it must lie inside the canvas.
  COLORREF At(int x, int y) const {
    const BYTE* p = pixels_ + (static_cast<size_t>(y) * width_ + x) * 4;
    return RGB(p[2], p[1], p[0]);
  }

 private:
  int width_;
  HBITMAP bitmap_ = nullptr;
  BYTE* pixels_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Each channel may differ by up to 40, which leaves room for shading and blended edges: RGB(235,
// 190, 30) still counts as near RGB(255, 204, 0).
MATCHER_P(Near, color, "") {
  auto close = [](int a, int b) { return std::abs(a - b) <= 40; };
  return close(GetRValue(arg), GetRValue(color)) && close(GetGValue(arg), GetGValue(color)) &&
         close(GetBValue(arg), GetBValue(color));
}

constexpr COLORREF kWhite = RGB(255, 255, 255);

class IconTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_NE(qvtest::TestDialogs(), nullptr);
  }
};

TEST_F(IconTest, StandardIconsAreSharedAndDrawnOverWhatIsThere) {
  struct Case {
    LPCWSTR id;
    POINT probe;
    COLORREF color;
  };
  const Case cases[] = {
      {IDI_ERROR, {5, 16}, RGB(204, 28, 28)},       {IDI_WARNING, {8, 27}, RGB(255, 204, 0)},
      {IDI_INFORMATION, {5, 16}, RGB(0, 102, 204)}, {IDI_QUESTION, {5, 16}, RGB(0, 102, 204)},
      {IDI_APPLICATION, {16, 5}, RGB(0, 84, 166)},  {IDI_SHIELD, {16, 8}, RGB(0, 84, 166)},
  };
  for (const Case& c : cases) {
    HICON icon = LoadIconW(nullptr, c.id);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(nullptr, c.id), icon);
    EXPECT_TRUE(DestroyIcon(icon));  // a shared icon stays
    // Drawn after DestroyIcon, so the checks also prove that the handle still works. The canvas is
    // larger than the 32-pixel icon to leave a strip that must stay white.
    Canvas canvas(40, 40);
    ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
    EXPECT_THAT(canvas.At(c.probe.x, c.probe.y), Near(c.color)) << reinterpret_cast<ULONG_PTR>(c.id);
    EXPECT_EQ(canvas.At(0, 0), kWhite);    // outside the shape
    EXPECT_EQ(canvas.At(35, 35), kWhite);  // beyond the icon
  }
  // The standard icon ids run from 32512 to 32518, so this one names none of them.
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(32600)), nullptr);
}

TEST_F(IconTest, AModuleIconGivesTheImageNearestTheSizeAskedFor) {
  const HINSTANCE module = qvtest::TestDialogs();
  struct Case {
    int size;
    POINT probe;
    COLORREF color;
  };
  // The colours tell which image was chosen: red for the 16 image, blue and green for the 32 one.
  // Half-transparent green over white gives about 127, 255, 127. The probes for size 64 are
  // doubled, as (8, 32) falls on the same spot as (4, 16).
  const Case cases[] = {
      {16, {8, 8}, RGB(255, 0, 0)},  {16, {0, 0}, kWhite},                // the mask's border
      {32, {4, 16}, RGB(0, 0, 255)}, {32, {24, 16}, RGB(127, 255, 127)},  // half-transparent green
      {64, {8, 32}, RGB(0, 0, 255)}, {64, {56, 32}, RGB(127, 255, 127)},  // the 32 image enlarged
  };
  for (const Case& c : cases) {
    // Loaded without LR_SHARED, so the icon belongs to the caller. That is why the first
    // DestroyIcon below really frees it and the second one fails, unlike with the standard icons.
    auto icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(300), IMAGE_ICON, c.size, c.size, 0));
    ASSERT_NE(icon, nullptr) << c.size;
    Canvas canvas(70, 70);
    // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, which the white pixel
    // just beyond that size confirms.
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_THAT(canvas.At(c.probe.x, c.probe.y), Near(c.color)) << c.size;
    EXPECT_EQ(canvas.At(c.size + 1, c.size / 2), kWhite) << "drawn at its own size " << c.size;
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
  }
  // LoadIconW takes no size and gives a shared icon, so it is not destroyed here.
  HICON standard = LoadIconW(module, MAKEINTRESOURCEW(300));
  ASSERT_NE(standard, nullptr);
  Canvas canvas(40, 40);
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, standard, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_THAT(canvas.At(4, 16), Near(RGB(0, 0, 255)));  // SM_CXICON takes the 32 image
}

TEST_F(IconTest, TheImageOrTheMaskAloneAndABackgroundBrush) {
  auto icon = static_cast<HICON>(LoadImageW(qvtest::TestDialogs(), MAKEINTRESOURCEW(300), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(icon, nullptr);
  struct Case {
    UINT flags;
    bool brush;
    COLORREF inside, border;
  };
  // The 16-pixel icon is drawn at (2, 2), so (10, 10) lies inside its shape and (2, 2) on its
  // masked border. DI_IMAGE copies the border's black as it is, DI_MASK paints black for the shape
  // and white around it, and a brush shows through wherever the mask is transparent.
  const Case cases[] = {
      {DI_NORMAL, false, RGB(255, 0, 0), kWhite},
      {DI_IMAGE, false, RGB(255, 0, 0), RGB(0, 0, 0)},
      {DI_MASK, false, RGB(0, 0, 0), kWhite},
      {DI_NORMAL, true, RGB(255, 0, 0), RGB(0, 255, 0)},
  };
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  for (const Case& c : cases) {
    Canvas canvas(20, 20);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 2, 2, icon, 0, 0, 0, c.brush ? green : nullptr, c.flags));
    EXPECT_THAT(canvas.At(10, 10), Near(c.inside)) << c.flags;
    EXPECT_THAT(canvas.At(2, 2), Near(c.border)) << c.flags;
    // The icon ends at 2 + 16 = 18, so neither the image nor the brush may reach this pixel.
    EXPECT_EQ(canvas.At(19, 19), kWhite);
  }
  DeleteObject(green);
  EXPECT_TRUE(DestroyIcon(icon));
  // The icon was destroyed just above; drawing with its old handle must fail.
  Canvas canvas(4, 4);
  EXPECT_FALSE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

// Turns /tmp/a into Z:\tmp\a. It expects an absolute path and widens byte by byte, so only ASCII
// names come through unchanged.
std::u16string WindowsPath(const std::string& posix) {
  std::u16string path = u"Z:";
  for (char c : posix) path.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
  return path;
}

TEST_F(IconTest, BitmapsFromModulesAndFilesKeepTheirRowsInOrder) {
  const std::u16string file = WindowsPath(QV_TEST_FIXTURES "/ui/bitmaps/stripes.bmp");
  struct Case {
    HINSTANCE module;
    std::u16string name;
    UINT flags;
    int cx, cy;
  };
  // An empty name selects resource 301 further down. Zero for cx and cy keeps the picture's own 6
  // by 3 pixels, while the last case stretches it to 12 by 6.
  const Case cases[] = {
      {qvtest::TestDialogs(), u"", 0, 0, 0},
      {nullptr, file, LR_LOADFROMFILE | LR_CREATEDIBSECTION, 0, 0},
      {nullptr, file, LR_LOADFROMFILE, 12, 6},
  };
  for (const Case& c : cases) {
    const LPCWSTR name = c.name.empty() ? MAKEINTRESOURCEW(301) : c.name.c_str();
    auto bitmap = static_cast<HBITMAP>(LoadImageW(c.module, name, IMAGE_BITMAP, c.cx, c.cy, c.flags));
    ASSERT_NE(bitmap, nullptr) << GetLastError();
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
    const int width = c.cx ? c.cx : 6, height = c.cy ? c.cy : 3;
    EXPECT_EQ(info.bmWidth, width);
    // The sign of a bitmap's height only tells the row direction, so just the magnitude is
    // compared.
    EXPECT_EQ(std::abs(info.bmHeight), height);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The stripes are red, green and blue from top to bottom, so rows read upside down would swap
    // the first and last colour. The middle probe is row 1 of 3, or row 3 of 6 when enlarged, and
    // green in both.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, width - 1, height / 2), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 0, height - 1), RGB(0, 0, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
}

TEST_F(IconTest, PictureControlsOfATemplateShowTheirIconAndBitmap) {
  HWND dialog = CreateDialogParamW(qvtest::TestDialogs(), MAKEINTRESOURCEW(110), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  HBITMAP picture = qvtest::ui::CaptureWindow(dialog);
  ASSERT_NE(picture, nullptr);
  RECT frame{}, icon{}, bitmap{};
  GetWindowRect(dialog, &frame);
  GetWindowRect(GetDlgItem(dialog, 4001), &icon);
  GetWindowRect(GetDlgItem(dialog, 4002), &bitmap);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  // Window rectangles are in screen coordinates and the picture starts at the dialog's own corner,
  // so the frame's origin is subtracted.
  EXPECT_EQ(GetPixel(dc, icon.left - frame.left + 4, icon.top - frame.top + 16), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, bitmap.left - frame.left, bitmap.top - frame.top), RGB(255, 0, 0));
  // (5, 2) is the last pixel of the 6 by 3 bitmap and lies in its blue bottom row.
  EXPECT_EQ(GetPixel(dc, bitmap.left - frame.left + 5, bitmap.top - frame.top + 2), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(picture);
}

// Files a person could be handed: each is refused whole, nothing read past it.
TEST_F(IconTest, MalformedFilesAreRefused) {
  // Builds just the 40-byte info header, with no check on its values, so a case can claim sizes
  // that its data does not back up.
  auto dib = [](int width, int height, int bpp, DWORD colours) {
    BITMAPINFOHEADER h{sizeof h, width, height, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0, colours, 0};
    std::string bytes(sizeof h, '\0');
    std::memcpy(bytes.data(), &h, sizeof h);
    return bytes;
  };
  // Puts the 14-byte file header in front. With no offset given, pixels are said to start right
  // after the info part, at 14 + 40 = 54 for a bare header.
  auto bmp = [](const std::string& info, size_t pixels, DWORD offset = 0) {
    BITMAPFILEHEADER f{0x4D42, 0, 0, 0, offset ? offset : static_cast<DWORD>(14 + info.size())};
    std::string bytes(sizeof f, '\0');
    std::memcpy(bytes.data(), &f, sizeof f);
    return bytes + info + std::string(pixels, '\x7f');
  };
  // One directory of 6 bytes and one entry of 16 put the image at offset 22. Declared size and
  // offset are independent of the real data, so they can lie; only their low 16 bits are stored.
  // The explicit length 6 keeps the zero bytes that would otherwise end the string.
  auto ico = [](const std::string& image, DWORD declared_size, DWORD offset = 22) {
    std::string bytes("\0\0\1\0\1\0", 6);
    const BYTE entry[16] = {
        16, 16, 0, 0, 1, 0, 32, 0, BYTE(declared_size), BYTE(declared_size >> 8), 0, 0, BYTE(offset), BYTE(offset >> 8),
        0,  0};
    return bytes + std::string(reinterpret_cast<const char*>(entry), 16) + image;
  };
  // An icon's header height counts the colour rows and the mask rows together, hence 32 for a
  // 16-pixel icon. The length is 40 + 1024 + 64 = 1128 bytes, with each mask row padded to 4
  // bytes.
  const std::string good_icon = dib(16, 32, 32, 0) + std::string(16 * 16 * 4 + 16 * 4, '\0');
  struct Case {
    const char* what;
    UINT type;
    std::string bytes;
  };
  // Each case breaks one thing. Six 24-bit pixels pad to 20 bytes a row, so three rows need 60 and
  // only 30 are there. An 8-bit picture has at most 256 colours, not 100000. Byte 16 of the header
  // is the low byte of the compression field. The short directory promises five entries and holds
  // none, and a height of 31 cannot be split into image and mask.
  const Case cases[] = {
      {"not a bitmap file", IMAGE_BITMAP, "GIF89a" + std::string(60, '\0')},
      {"rows past the end", IMAGE_BITMAP, bmp(dib(6, 3, 24, 0), 30)},
      {"a colour table larger than the depth", IMAGE_BITMAP, bmp(dib(4, 4, 8, 100000), 16)},
      {"an offset past the end", IMAGE_BITMAP, bmp(dib(1, 1, 24, 0), 4, 0x7FFFFFF0)},
      {"a huge width", IMAGE_BITMAP, bmp(dib(1 << 30, 1, 1, 0), 64)},
      {"compressed rows", IMAGE_BITMAP, bmp(dib(4, 4, 8, 0).replace(16, 1, "\1"), 1100)},
      {"a short directory", IMAGE_ICON, std::string("\0\0\1\0\5\0", 6)},
      {"an image past the end", IMAGE_ICON, ico(good_icon, static_cast<DWORD>(good_icon.size()) + 1)},
      {"an image offset past the end", IMAGE_ICON, ico(good_icon, 10, 60000)},
      {"a cut image", IMAGE_ICON, ico(good_icon.substr(0, 200), 200)},
      {"an odd icon height", IMAGE_ICON, ico(dib(16, 31, 32, 0) + std::string(2000, '\0'), 2040)},
      {"a PNG image", IMAGE_ICON, ico("\x89PNG\r\n\x1a\n" + std::string(100, '\0'), 108)},
  };
  const std::string path = testing::TempDir() + "qv_malformed_image";
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before LoadImageW opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    // Cleared so that an error left by an earlier case cannot satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(LoadImageW(nullptr, WindowsPath(path).c_str(), c.type, 0, 0, LR_LOADFROMFILE), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT)) << c.what;
  }
  std::remove(path.c_str());
  // The counterpart to the cases above: the same builder with a truthful size must load, so the
  // refusals are not down to the path or the helper.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << ico(good_icon, static_cast<DWORD>(good_icon.size()));
  HANDLE fine = LoadImageW(nullptr, WindowsPath(path).c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
  EXPECT_NE(fine, nullptr);  // the same file well formed
  DestroyIcon(static_cast<HICON>(fine));
  std::remove(path.c_str());

  EXPECT_EQ(LoadImageW(qvtest::TestDialogs(), MAKEINTRESOURCEW(999), IMAGE_ICON, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(LoadImageW(nullptr, IDI_ERROR, IMAGE_CURSOR, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // With LR_LOADFROMFILE the name has to be a path, so an integer id is refused as a bad parameter
  // and not looked up.
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(5), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
