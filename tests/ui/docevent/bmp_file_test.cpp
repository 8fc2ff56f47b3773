// BMP files read for bitmap watermarks: the packed DIB they become, lightened
// and made grey, and the crafted files that give nothing instead of a read
// outside the file or the block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/base/local_memory.h"
#include "support/bmp_files.h"
#include "support/machine_root.h"
#include "ui/docevent/bmp_file.h"

namespace {

using qvtest::BmpBytes;

class BmpFileTest : public testing::Test {
 protected:
  // Each call writes a file of its own, mark1.bmp, mark2.bmp and so on, so one test can load
  // several without overwriting any.
  std::u16string Write(const std::vector<BYTE>& bytes) {
    return qvtest::WriteBmp(root_.path() + "/mark" + std::to_string(++count_) + ".bmp", bytes);
  }
  // The loaded block's bytes, empty when the loader gave nothing.
  std::vector<BYTE> Load(const std::vector<BYTE>& file, bool grey, int density) {
    // The block is freed when this function returns and its bytes are read only while it is
    // locked, so the tests get a copy. Its length is the block's GlobalSize, which lets them check
    // the exact size the loader allocated.
    const Qvpf::UniqueGlobal<void> block(Qvpf::LoadBmpFile(Write(file).c_str(), grey, density));
    if (!block) return {};
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(block.get()));
    std::vector<BYTE> copy(bytes, bytes + GlobalSize(block.get()));
    GlobalUnlock(block.get());
    return copy;
  }
  // Needs at least 40 bytes, so the tests assert the block's size before calling it.
  static BITMAPINFOHEADER HeaderOf(const std::vector<BYTE>& block) {
    BITMAPINFOHEADER header;
    std::memcpy(&header, block.data(), sizeof header);
    return header;
  }

  qvtest::TempMachineRoot root_;
  int count_ = 0;
};

TEST_F(BmpFileTest, DensityLightensA24BitPicture) {
  const std::vector<BYTE> block = Load(qvtest::SolidBmp24(3, 2, 0, 0, 255), false, 50);
  // Three pixels of 3 bytes make 9, padded to 12 a row; two rows follow the 40-byte header.
  ASSERT_EQ(block.size(), 40u + 2 * 12);
  EXPECT_EQ(HeaderOf(block).biSizeImage, 24u);
  // Bytes lie blue, green, red. At density 50 a byte moves half of the way to 255: 0 becomes 255 /
  // 2 = 127, and 255 stays.
  EXPECT_EQ(block[40], 127);
  EXPECT_EQ(block[41], 127);
  EXPECT_EQ(block[42], 255);
  // Second row at 12, third pixel at 6, red byte at 2.
  EXPECT_EQ(block[40 + 12 + 6 + 2], 255) << "the last pixel of the second row";
  EXPECT_EQ(block[40 + 9], 0) << "row padding stays";
  const std::vector<BYTE> grey = Load(qvtest::SolidBmp24(1, 1, 0, 0, 255), true, 100);
  ASSERT_EQ(grey.size(), 44u);
  // Grey is (blue + red) * 85 + green * 86, divided by 256: here 21675 >> 8 = 84. Density 100
  // lightens nothing.
  EXPECT_EQ(grey[40], (255 * 85) >> 8);
  EXPECT_EQ(grey[41], grey[40]);
}

TEST_F(BmpFileTest, AnEightBitPictureGetsItsFullPaletteLightened) {
  // The colour count is 0, which for 8 bits means all 256 entries; the loaded header states that
  // number outright.
  BITMAPINFOHEADER header{sizeof header, 4, 1, 1, 8, BI_RGB, 4, 0, 0, 0, 0};
  std::vector<RGBQUAD> palette(256, RGBQUAD{10, 20, 30, 0});
  palette[1] = {40, 40, 40, 0};
  const std::vector<BYTE> block = Load(BmpBytes(header, palette, {1, 2, 3, 4}), true, 50);
  ASSERT_EQ(block.size(), 40u + 256 * 4 + 4);
  EXPECT_EQ(HeaderOf(block).biClrUsed, 256u);
  // 5120 >> 8 = 20, which density 50 lightens to 20 + 117 = 137. The weights add up to 256, so an
  // entry of three equal values keeps its value when made grey.
  const BYTE g = static_cast<BYTE>(((10 + 30) * 85 + 20 * 86) >> 8);
  EXPECT_EQ(block[40], g + (255 - g) / 2);
  EXPECT_EQ(block[44], 40 + (255 - 40) / 2) << "a grey entry stays grey";
  EXPECT_EQ(std::vector<BYTE>(block.end() - 4, block.end()), (std::vector<BYTE>{1, 2, 3, 4})) << "pixels untouched";
}

TEST_F(BmpFileTest, ACoreHeaderIsWidenedWithItsPalette) {
  std::vector<BYTE> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The 12-byte core header: width 2, height 1, one plane, 4 bits a pixel. Its palette entries
  // have 3 bytes, so each gains a zero fourth byte when widened.
  const BYTE core[12] = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 4, 0};
  file.insert(file.end(), core, core + 12);
  for (int i = 0; i < 16; ++i) file.insert(file.end(), {BYTE(i), BYTE(i + 1), BYTE(i + 2)});
  const DWORD offset = static_cast<DWORD>(file.size());
  // The pixel offset is at byte 10 of the file header; here it is 14 + 12 + 48 = 74.
  std::memcpy(file.data() + 10, &offset, 4);
  file.insert(file.end(), {0x12, 0, 0, 0});
  const std::vector<BYTE> block = Load(file, false, 100);
  ASSERT_EQ(block.size(), 40u + 16 * 4 + 4);
  const BITMAPINFOHEADER header = HeaderOf(block);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, 2);
  EXPECT_EQ(header.biBitCount, 4);
  EXPECT_EQ(header.biClrUsed, 16u);
  EXPECT_EQ(std::vector<BYTE>(block.begin() + 40 + 15 * 4, block.begin() + 40 + 16 * 4),
            (std::vector<BYTE>{15, 16, 17, 0}));
  EXPECT_EQ(block[40 + 64], 0x12);
}

TEST_F(BmpFileTest, AShortPixelAreaReadsAsZero) {
  std::vector<BYTE> file = qvtest::SolidBmp24(4, 4, 9, 9, 9);
  // Four rows of 12 bytes are 48; cutting 20 leaves 28, so byte 27 is the last one from the file.
  // The block keeps its full size.
  file.resize(file.size() - 20);
  const std::vector<BYTE> block = Load(file, false, 100);
  ASSERT_EQ(block.size(), 40u + 48);
  EXPECT_EQ(block[40 + 27], 9);
  EXPECT_EQ(block[40 + 28], 0);
  EXPECT_EQ(block.back(), 0);
}

TEST_F(BmpFileTest, CraftedFilesGiveNothing) {
  const auto info = [](LONG width, LONG height, WORD bits, DWORD sizeImage, DWORD colours) {
    return BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, bits, BI_RGB, sizeImage, 0, 0, colours, 0};
  };
  std::vector<BYTE> notBitmap = qvtest::SolidBmp24(2, 2, 1, 2, 3);
  notBitmap[0] = 'X';
  std::vector<BYTE> shortHeader = qvtest::SolidBmp24(2, 2, 1, 2, 3);
  // The 14 bytes of the file header and only 16 of the 40 that follow.
  shortHeader.resize(30);
  std::vector<BYTE> shortCorePalette = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0,   12,  0, 0, 0, 2, 0, 1, 0, 1, 0, 4, 0};
  // Thirty bytes hold ten palette entries, where 4 bits a pixel need sixteen.
  shortCorePalette.resize(shortCorePalette.size() + 30, 7);
  // Several rows have sizes that would wrap in 32 bits: 2^30 colours of 4 bytes, or 0x10000 x
  // 0x10000 pixels, both come to 0. The 100 x 100 picture states 12 bytes, but its rows need 300 *
  // 100 = 30000.
  const struct {
    const char* name;
    std::vector<BYTE> file;
  } cases[] = {
      {"no BM", notBitmap},
      {"a header cut short", shortHeader},
      {"2^30 colours", BmpBytes(info(2, 2, 8, 8, 1u << 30), std::vector<RGBQUAD>(4), std::vector<BYTE>(8))},
      {"more colours than 8 bits index", BmpBytes(info(2, 2, 8, 8, 257), std::vector<RGBQUAD>(257), {})},
      {"width x height past 32 bits", BmpBytes(info(0x10000, 0x10000, 24, 0, 0), {}, std::vector<BYTE>(64))},
      {"a huge stated image", BmpBytes(info(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0), {}, {})},
      {"an image size smaller than the rows", BmpBytes(info(100, 100, 24, 12, 0), {}, std::vector<BYTE>(12))},
      {"a negative width", BmpBytes(info(-4, 4, 24, 64, 0), {}, std::vector<BYTE>(64))},
      {"an unknown header size",
       [&] {
         // Only the header size is odd; two rows of 8 bytes match the stated 16.
         BITMAPINFOHEADER odd = info(2, 2, 24, 16, 0);
         odd.biSize = 64;
         return BmpBytes(odd, {}, std::vector<BYTE>(16));
       }()},
      {"a core palette cut short", shortCorePalette},
  };
  for (const auto& c : cases) EXPECT_TRUE(Load(c.file, true, 40).empty()) << c.name;
  EXPECT_EQ(Qvpf::LoadBmpFile(u"Z:\\no\\such\\file.bmp", false, 100), nullptr);
}

}  // namespace
