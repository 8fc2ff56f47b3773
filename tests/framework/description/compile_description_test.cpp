// Compiling a tree into the image: golden bytes, the shared string pool, the
// breadth-first layout, and the limit of 16-bit string indexes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "description_test_support.h"
#include "framework/description/compile_description.h"
#include "framework/description/description_cache_file.h"
#include "framework/description/dxd_tree.h"

namespace {

using qvtest::DescriptionFiles;
using qvtest::DescriptionFixture;
using qvtest::DumpImage;
using qvtest::DumpTree;

std::vector<BYTE> FromHex(const std::string& hex) {
  std::vector<BYTE> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<BYTE>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<BYTE> CompileText(const std::string& text) {
  const DescriptionFiles files;
  const Qvpf::CDxdTree tree(files.Write("a.dxd", text));
  return Qvpf::CompileDescription(tree)->GetBytes();
}

TEST(CompileDescription, EmptyTreeIsSeventyTwoBytes) {
  const std::vector<BYTE> expected = FromHex(
      "00000000"
      "42445844"
      "00000000"
      "0100"
      "2c00"  // reserved, "BDXD", identity, version, header size
      "48000000"
      "02000000"
      "0100"
      "0000"
      "00000000"  // total 72, 2 entries, 1 string entry, pool size 0
      "2c000000"
      "44000000"
      "48000000"  // node table at 44, strings at 68, pool at 72
      "0000000000000000"
      "02000000"  // entry 0: child field holds the entry count
      "0000000000000000"
      "00000000"    // end of the outermost list
      "01000000");  // string entry 0: the entry count
  EXPECT_EQ(CompileText(""), expected);
  EXPECT_EQ(CompileText("*% nothing but comments\n\n{\n*Hidden: in the root's own block\n}\n"), expected);
}

TEST(CompileDescription, TinyTreeMatchesHandComputedBytes) {
  // Texts sorted by unsigned bytes: 1 "*Feature:", 2 "*Model:", 3 "*Option:", 4 "A4", 5 "Size".
  // Hashes (h = h * 137 + signed byte): "A4" = 65 * 137 + 52 = 0x22fd.
  const std::vector<BYTE> expected = FromHex(
      "00000000"
      "42445844"
      "00000000"
      "0100"
      "2c00"
      "af000000"
      "06000000"
      "0600"
      "0000"
      "23000000"  // total 175, 6 entries, 6 string entries, pool 35
      "2c000000"
      "74000000"
      "8c000000"
      "000000000000000006000000"  // entry 0
      "01000500580cc3e404000000"  // 1: *Feature: Size, block at entry 4
      "020004006d39fd2200000000"  // 2: *Model: A4
      "000000000000000000000000"  // 3: end of the outermost list
      "03000400d585fd2200000000"  // 4: *Option: A4
      "000000000000000000000000"  // 5: end of Size's block
      "06000000"
      "00000000"
      "0a000000"
      "12000000"
      "1b000000"
      "1e000000"
      "2a466561747572653a00"
      "2a4d6f64656c3a00"
      "2a4f7074696f6e3a00"
      "413400"
      "53697a6500");
  EXPECT_EQ(CompileText("*Feature: Size\n{\n*Option: A4\n}\n*Model: A4\n"), expected);
}

TEST(CompileDescription, SameTextAsKeywordAndValueIsStoredOnce) {
  const Qvpf::CompiledImage image(CompileText("*A: *A:\n*B: *A:\n"));
  ASSERT_TRUE(image.IsValid());
  EXPECT_EQ(image.GetHeader().stringCount, 3);  // entry 0, "*A:", "*B:"
  EXPECT_EQ(image.GetNode(1).keyword, image.GetNode(1).value);
  EXPECT_EQ(image.GetNode(2).value, image.GetNode(1).keyword);
}

TEST(CompileDescription, BlocksAreLaidOutBreadthFirst) {
  const Qvpf::CompiledImage image(
      CompileText("*A: 1\n{\n*A1: x\n{\n*Deep: y\n}\n}\n*B: 2\n{\n}\n*C: 3\n{\n*C1: z\n}\n"));
  ASSERT_TRUE(image.IsValid());
  // Outermost list 1-4, then A's block 5-6, B's empty block 7, C's block 8-9, A1's block 10-11.
  const DWORD children[] = {0, 5, 7, 8, 0, 10, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(image.GetNodeCount(), std::size(children));
  EXPECT_EQ(image.GetNode(0).child, image.GetNodeCount());
  for (DWORD i = 1; i < image.GetNodeCount(); ++i) EXPECT_EQ(image.GetNode(i).child, children[i]) << i;
  EXPECT_EQ(image.GetNode(7).keyword, 0);
  EXPECT_EQ(DumpImage(image), "[*A:|1]{[*A1:|x]{[*Deep:|y]}}[*B:|2]{}[*C:|3]{[*C1:|z]}");
}

TEST(CompileDescription, FixtureRoundTripsThroughTheImage) {
  Qvpf::CDxdTree tree(DescriptionFixture("base.dxd"));
  tree.MergeFile(DescriptionFixture("layer.dxdt"));
  const auto image = Qvpf::CompileDescription(tree);
  ASSERT_TRUE(image->IsValid());
  EXPECT_EQ(DumpImage(*image), DumpTree(tree));
  EXPECT_EQ(Qvpf::DescriptionHash16(image->GetText(image->GetNode(1).keyword)), image->GetNode(1).keywordHash);
}

TEST(CompileDescription, DeepNestingNeedsNoRecursion) {
  const DescriptionFiles files;
  constexpr int kDepth = 100000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "*Constraint: c" + std::to_string(i % 7) + "\n{\n";
  text += std::string(kDepth, '}');
  const Qvpf::CDxdTree tree(files.Write("deep.dxd", text));
  const auto image = Qvpf::CompileDescription(tree);
  ASSERT_TRUE(image->IsValid());
  // Entry 0, each list's statement and end, and the innermost empty block.
  EXPECT_EQ(image->GetNodeCount(), 1u + 2u * kDepth + 1u);

  files.Write("deep.dxdc", image->GetBytes());
  const Qvpf::CDxdTree replayed(files.PathOf("deep.dxdc"));
  EXPECT_EQ(Qvpf::CompileDescription(replayed)->GetBytes(), image->GetBytes());
}

// A description with exactly `count` distinct texts: "*Feature:", 256
// feature names, 256 keywords shared by the blocks and distinct values.
std::string TextsDescription(size_t count) {
  constexpr size_t kBlocks = 256;
  const size_t values = count - 1 - 2 * kBlocks;
  std::vector<std::string> blocks(kBlocks);
  for (size_t i = 0; i < values; ++i)
    blocks[i % kBlocks] += "*k" + std::to_string(i / kBlocks) + ": v" + std::to_string(i) + "\n";
  std::string text;
  for (size_t b = 0; b < kBlocks; ++b) text += "*Feature: f" + std::to_string(b) + "\n{\n" + blocks[b] + "}\n";
  for (size_t k = values / kBlocks + 1; k < kBlocks; ++k) text += "*k" + std::to_string(k) + ": v0\n";
  return text;
}

TEST(CompileDescription, MoreDistinctTextsThanIndexesIsRefused) {
  const DescriptionFiles files;
  const Qvpf::CDxdTree fits(files.Write("fits.dxd", TextsDescription(Qvpf::kMaxCompiledTexts)));
  const auto image = Qvpf::CompileDescription(fits);
  ASSERT_TRUE(image->IsValid());
  EXPECT_EQ(image->GetHeader().stringCount, 0xFFFF);

  const Qvpf::CDxdTree over(files.Write("over.dxd", TextsDescription(Qvpf::kMaxCompiledTexts + 1)));
  try {
    Qvpf::CompileDescription(over);
    ADD_FAILURE() << "compiled";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "the description has 65535 distinct texts; a compiled description holds at most 65534");
  }
}

}  // namespace
