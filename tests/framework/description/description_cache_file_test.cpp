// Loading and writing ".dxdc" bytes: every corrupt image is refused as the
// invalid marker without a read outside its bytes, and the writer never
// writes through an existing file or link.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "description_test_support.h"
#include "framework/description/compile_description.h"
#include "framework/description/description_cache_file.h"
#include "framework/description/dxd_tree.h"

namespace {

using qvtest::DescriptionFiles;
using qvtest::DescriptionFixture;
using qvtest::DumpImage;
using qvtest::DumpTree;

// Compiles the query fixture afresh on each call, so a test can damage its copy without touching
// another test's bytes.
std::vector<BYTE> FixtureImage() {
  const Qvpf::CDxdTree tree(DescriptionFixture("query.dxd"));
  return Qvpf::CompileDescription(tree)->GetBytes();
}

// A refused image is replaced by a bare 44-byte header: identity 0xFFFFFFFF, total size 44 and
// every other byte zero, the magic and the header size field included. The bytes are compared
// whole, so a loader that kept part of a refused file would fail here. With no entries and no
// texts, the accessors must answer 0 and null.
void ExpectInvalidMarker(const Qvpf::CompiledImage& image) {
  EXPECT_FALSE(image.IsValid());
  std::vector<BYTE> marker(44, 0);
  marker[8] = marker[9] = marker[10] = marker[11] = 0xFF;  // identity
  marker[16] = 44;                                         // total size
  EXPECT_EQ(image.GetBytes(), marker);
  EXPECT_EQ(image.GetNodeCount(), 0u);
  EXPECT_EQ(image.GetText(1), nullptr);
}

// The type is spelled out at each call because it fixes how many bytes are written. Poke<WORD>(b,
// 14, 45) changes bytes 14 and 15 only; as an int it would also overwrite the first half of the
// total size at 16. There is no range check, so offset plus the size of the value must stay inside
// the vector.
template <typename T>
void Poke(std::vector<BYTE>& bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Copies the value out, so the offset need not be aligned for T. The same range rule as for Poke
// holds.
template <typename T>
T Peek(const std::vector<BYTE>& bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// A live view of the vector's own bytes, not a copy: a later Poke shows through it, and resizing
// the vector leaves it dangling. The vector must hold at least the 44 header bytes.
const Qvpf::CompiledImageHeader& HeaderOf(const std::vector<BYTE>& bytes) {
  return *reinterpret_cast<const Qvpf::CompiledImageHeader*>(bytes.data());
}

// An entry is 12 bytes: keyword index at 0, value index at 2, their two hashes at 4 and 6, and the
// child index at 8. With the node table at 44, the child of entry 2 lies at 44 + 24 + 8 = 76. The
// table offset is read from the image itself, so ask before damaging that header field.
size_t NodeOffset(const std::vector<BYTE>& bytes, DWORD entry, size_t field) {
  return HeaderOf(bytes).nodeTableOffset + 12 * entry + field;
}

// The magic is bytes 4 to 7. The loader must neither check it nor normalise it: any four letters
// are accepted and come back as they were read.
TEST(LoadCompiledDescription, AcceptsCompiledBytesWhateverTheMagic) {
  const std::vector<BYTE> bytes = FixtureImage();
  for (const char* magic : {"BDXD", "CDXD", "ZZZZ"}) {
    std::vector<BYTE> stamped = bytes;
    std::memcpy(stamped.data() + 4, magic, 4);
    const auto image = Qvpf::LoadCompiledDescription(stamped);
    EXPECT_TRUE(image->IsValid()) << magic;
    EXPECT_EQ(image->GetBytes(), stamped);
  }
}

// Lengths 0 to 43 cut into the header itself, so the loader has to check the length before it
// reads any field; longer cuts leave a full header whose total size no longer fits.
TEST(LoadCompiledDescription, EveryTruncationIsRefused) {
  const std::vector<BYTE> bytes = FixtureImage();
  for (size_t length = 0; length < bytes.size(); ++length)
    ExpectInvalidMarker(*Qvpf::LoadCompiledDescription(std::vector<BYTE>(bytes.begin(), bytes.begin() + length)));
  // One byte too many is refused as well: the length must equal the total size, not just reach it.
  std::vector<BYTE> longer = bytes;
  longer.push_back(0);
  ExpectInvalidMarker(*Qvpf::LoadCompiledDescription(longer));
}

// One way to break a sound image. The name becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores; apply edits the bytes in place.
struct Corruption {
  const char* name;
  std::function<void(std::vector<BYTE>&)> apply;
};

// Entries of the query fixture's image: 1 *RegSubKey:, 2 *Feature: Duplex
// (block at 12), 3 *Feature: Empty (block at 18, empty), 12 *Name:,
// 13 *Option: None (block at 19); 21 entries in all.
const Corruption kCorruptions[] = {
    {"HeaderSize", [](auto& b) { Poke<WORD>(b, 14, 45); }},
    {"NodeTableOffset", [](auto& b) { Poke<DWORD>(b, 32, Peek<DWORD>(b, 32) + 1); }},
    {"StringTableOffset", [](auto& b) { Poke<DWORD>(b, 36, Peek<DWORD>(b, 36) - 1); }},
    {"PoolOffset", [](auto& b) { Poke<DWORD>(b, 40, Peek<DWORD>(b, 40) + 1); }},
    {"TotalSize", [](auto& b) { Poke<DWORD>(b, 16, Peek<DWORD>(b, 16) - 1); }},
    {"PoolSize", [](auto& b) { Poke<DWORD>(b, 28, Peek<DWORD>(b, 28) + 1); }},
    {"NodeCount", [](auto& b) { Poke<DWORD>(b, 20, Peek<DWORD>(b, 20) + 1); }},
    // 12 times the added count wraps to 0 in 32-bit arithmetic.
    {"NodeCountWrapping", [](auto& b) { Poke<DWORD>(b, 20, Peek<DWORD>(b, 20) + 0x40000000); }},
    {"StringCount", [](auto& b) { Poke<WORD>(b, 24, Peek<WORD>(b, 24) - 1); }},
    {"EntryZeroChild", [](auto& b) { Poke<DWORD>(b, NodeOffset(b, 0, 8), Peek<DWORD>(b, 20) - 1); }},
    {"StringEntryZero", [](auto& b) { Poke<DWORD>(b, HeaderOf(b).stringTableOffset, HeaderOf(b).stringCount + 1u); }},
    {"KeywordIndexPastTable", [](auto& b) { Poke<WORD>(b, NodeOffset(b, 1, 0), HeaderOf(b).stringCount); }},
    {"ValueIndexPastTable", [](auto& b) { Poke<WORD>(b, NodeOffset(b, 1, 2), 0xFFFF); }},
    {"ValueIndexZero", [](auto& b) { Poke<WORD>(b, NodeOffset(b, 1, 2), 0); }},
    {"ChildPastTable", [](auto& b) { Poke<DWORD>(b, NodeOffset(b, 2, 8), HeaderOf(b).nodeCount); }},
    {"ChildIsItself", [](auto& b) { Poke<DWORD>(b, NodeOffset(b, 2, 8), 2); }},
    // Entry 13 (*Option: None) owns the block at 19; pointing it back at its
    // own list would loop for ever.
    {"ChildCycle", [](auto& b) { Poke<DWORD>(b, NodeOffset(b, 13, 8), 12); }},
    {"TwoOwnersShareOneList", [](auto& b) { Poke<DWORD>(b, NodeOffset(b, 3, 8), 12); }},
    {"BlockWithoutOwner", [](auto& b) { Poke<DWORD>(b, NodeOffset(b, 3, 8), 0); }},
    {"StatementGainsBlock", [](auto& b) { Poke<DWORD>(b, NodeOffset(b, 1, 8), 12); }},
    {"LastListNotEnded", [](auto& b) { Poke<WORD>(b, NodeOffset(b, HeaderOf(b).nodeCount - 1, 0), 1); }},
    {"PoolWithoutFinalZero", [](auto& b) { b.back() = 'x'; }},
    {"StringOffsetPastPool",
     [](auto& b) {
       // String offsets count from the start of the pool, so the pool size is the first offset
       // outside it. Entry 0 of the string table holds the count, which makes stringCount - 1 the
       // last text: with 6 string entries the damaged one lies 5 * 4 = 20 bytes into the table.
       const auto& header = HeaderOf(b);
       Poke<DWORD>(b, header.stringTableOffset + 4 * (header.stringCount - 1), header.poolSize);
     }},
    {"StringOffsetsNotAscending",
     [](auto& b) {
       // Swaps the offsets of texts 1 and 2, leaving entry 0 alone. Both still point into the
       // pool, so the order is the only thing wrong and a plain range check would let it pass.
       const size_t table = HeaderOf(b).stringTableOffset;
       const DWORD first = Peek<DWORD>(b, table + 4);
       Poke<DWORD>(b, table + 4, Peek<DWORD>(b, table + 8));
       Poke<DWORD>(b, table + 8, first);
     }},
};

class CorruptImage : public testing::TestWithParam<Corruption> {};

TEST_P(CorruptImage, IsRefused) {
  std::vector<BYTE> bytes = FixtureImage();
  // The table above uses fixed entry numbers such as 2, 12 and 13. If the fixture gains or loses a
  // statement, this stops the test before the damage lands on some other entry; the table has to
  // be renumbered then.
  ASSERT_EQ(HeaderOf(bytes).nodeCount, 21u);  // the entries named above
  GetParam().apply(bytes);
  ExpectInvalidMarker(*Qvpf::LoadCompiledDescription(bytes));
}

// The generator puts the case's name in place of a number, so a failure reads as
// IsRefused/ChildCycle.
INSTANTIATE_TEST_SUITE_P(Cases, CorruptImage, testing::ValuesIn(kCorruptions),
                         [](const testing::TestParamInfo<Corruption>& info) { return std::string(info.param.name); });

TEST(LoadCompiledDescription, RandomDamageNeverReadsOutside) {
  const DescriptionFiles files;
  // A tree is built from a file, so an empty one supplies the bare root that each accepted image
  // is merged into.
  const std::u16string empty = files.Write("empty.dxd", std::string());
  const std::vector<BYTE> bytes = FixtureImage();
  // The fixed seed makes every run damage the same bytes, so a failing round number can be
  // reproduced.
  std::mt19937 random(7);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<BYTE> damaged = bytes;
    // One to four changes a round: round 0 makes 1, round 3 makes 4, round 4 makes 1 again. A
    // position may be drawn twice, or a byte replaced by its own value, so a round can leave the
    // image sound.
    const int flips = 1 + round % 4;
    for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] = static_cast<BYTE>(random());
    const auto image = Qvpf::LoadCompiledDescription(damaged);
    // Being refused is a correct outcome here; only the images the loader accepts are examined
    // further.
    if (!image->IsValid()) continue;
    ++accepted;
    // An accepted image is the bytes read, and it replays into a tree whose
    // compiled form holds exactly the statements replayed.
    ASSERT_EQ(image->GetBytes(), damaged) << round;
    Qvpf::CDxdTree replayed(empty);
    replayed.MergeImage(*image, 0);
    EXPECT_EQ(DumpImage(*Qvpf::CompileDescription(replayed)), DumpTree(replayed)) << round;
  }
  // Damage inside the texts keeps an image sound, so some rounds replay.
  EXPECT_GT(accepted, 0);
}

// The overload that takes a path reports its failures in the same way as the one that takes bytes:
// an absent file, one a byte short and an empty one each give the marker, not a null pointer or an
// exception.
TEST(LoadCompiledDescription, ReadsTheWholeFile) {
  const DescriptionFiles files;
  const std::vector<BYTE> bytes = FixtureImage();
  const auto image = Qvpf::LoadCompiledDescription(files.Write("a.dxdc", bytes));
  EXPECT_TRUE(image->IsValid());
  EXPECT_EQ(image->GetBytes(), bytes);
  ExpectInvalidMarker(*Qvpf::LoadCompiledDescription(files.PathOf("missing.dxdc")));
  const std::vector<BYTE> shorter(bytes.begin(), bytes.end() - 1);
  ExpectInvalidMarker(*Qvpf::LoadCompiledDescription(files.Write("short.dxdc", shorter)));
  ExpectInvalidMarker(*Qvpf::LoadCompiledDescription(files.Write("empty.dxdc", std::string())));
}

TEST(WriteDescriptionCacheFile, WritesStampedImageThatLoadsBack) {
  const DescriptionFiles files;
  Qvpf::CDxdTree tree(DescriptionFixture("query.dxd"));
  auto image = Qvpf::CompileDescription(tree);
  // The writer takes the image by reference and stamps it before the bytes are compared below, so
  // the file and the image in memory must agree byte for byte.
  ASSERT_TRUE(Qvpf::WriteDescriptionCacheFile(files.PathOf("qv.dxdc"), *image, 0x12345678));
  // The image in memory carries the stamp too.
  EXPECT_EQ(std::memcmp(image->GetHeader().magic, "CDXD", 4), 0);
  EXPECT_EQ(image->GetHeader().identity, 0x12345678u);

  const auto loaded = Qvpf::LoadCompiledDescription(files.PathOf("qv.dxdc"));
  ASSERT_TRUE(loaded->IsValid());
  EXPECT_EQ(loaded->GetBytes(), image->GetBytes());
  EXPECT_EQ(DumpImage(*loaded), DumpTree(tree));
  // Nothing but the cache file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.PosixPathOf("")), {}), 1);
}

TEST(WriteDescriptionCacheFile, ReplacedFileKeepsItsLastWriteTime) {
  const DescriptionFiles files;
  files.Write("qv.dxdc", std::string("old"));
  // Thirty hours back is far from the current time, so a writer that let the new file take a fresh
  // time would be off by 108000 seconds and could not pass by chance.
  const auto noted = std::filesystem::last_write_time(files.PosixPathOf("qv.dxdc")) - std::chrono::hours(30);
  std::filesystem::last_write_time(files.PosixPathOf("qv.dxdc"), noted);

  auto image = Qvpf::LoadCompiledDescription(FixtureImage());
  ASSERT_TRUE(Qvpf::WriteDescriptionCacheFile(files.PathOf("qv.dxdc"), *image, 1));
  EXPECT_EQ(files.Read("qv.dxdc"), image->GetBytes());
  // The cast cuts towards zero, so a difference of less than one second in either direction counts
  // as none and the file system may store times more coarsely.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(
                std::filesystem::last_write_time(files.PosixPathOf("qv.dxdc")) - noted)
                .count(),
            0);
}

TEST(WriteDescriptionCacheFile, ReplacesALinkInsteadOfWritingThroughIt) {
  const DescriptionFiles files;
  files.Write("victim", std::string("keep me"));
  // The cache path now leads to another file. Opening it for writing would follow the link and
  // overwrite that file, so the writer has to put a new file in the link's place.
  std::filesystem::create_symlink(files.PosixPathOf("victim"), files.PosixPathOf("qv.dxdc"));

  auto image = Qvpf::LoadCompiledDescription(FixtureImage());
  ASSERT_TRUE(Qvpf::WriteDescriptionCacheFile(files.PathOf("qv.dxdc"), *image, 1));
  EXPECT_EQ(files.Read("victim"), std::vector<BYTE>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  // is_symlink looks at the path itself and does not follow it, so this shows that the link is
  // gone and not merely that its target is a plain file.
  EXPECT_FALSE(std::filesystem::is_symlink(files.PosixPathOf("qv.dxdc")));
  EXPECT_EQ(files.Read("qv.dxdc"), image->GetBytes());
}

TEST(WriteDescriptionCacheFile, FailsWhereNothingCanBeWritten) {
  const DescriptionFiles files;
  auto image = Qvpf::LoadCompiledDescription(FixtureImage());
  EXPECT_FALSE(Qvpf::WriteDescriptionCacheFile(u"C:\\no such folder\\qv.dxdc", *image, 1));
  // No bytes at all load as the invalid marker. The writer must refuse it even though the folder
  // is writable, and must not leave a file behind.
  auto invalid = Qvpf::LoadCompiledDescription(std::vector<BYTE>{});
  EXPECT_FALSE(Qvpf::WriteDescriptionCacheFile(files.PathOf("qv.dxdc"), *invalid, 1));
  EXPECT_FALSE(std::filesystem::exists(files.PosixPathOf("qv.dxdc")));
}

}  // namespace
