/*
 * Builds compiled resource files byte by byte and checks which of them the module loader accepts.
 * OneRecord supplies a valid file, and MalformedFiles derives broken ones from it; the tests write
 * the bytes into a ResourceFolder and open them through a ModuleRef, which holds null when the
 * file was refused. A second group covers unusual but valid files, whose resources are then looked
 * up and measured. The last test feeds in each prefix of a real compiler's output.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <win/windows.h>

#include "platform/modules/resource_test_util.h"

namespace {

using qvtest::ModuleRef;

// One RCDATA resource 1 of four bytes: the record starts at 32, its header
// sizes at 32 and 36, type at 40, name at 44, data at 64; 68 bytes in all.
std::vector<BYTE> OneRecord() {
  return qvtest::ResourceFileBytes({{qvtest::OrdinalId(10), qvtest::OrdinalId(1), {1, 2, 3, 4}}});
}

// Copies with memcpy because the bytes have no promised alignment. The caller must keep all four
// bytes inside the vector, as nothing is checked here.
void SetDword(std::vector<BYTE>& bytes, size_t at, DWORD value) { std::memcpy(bytes.data() + at, &value, 4); }

struct Crafted {
  const char* what;
  std::vector<BYTE> bytes;
};

std::vector<Crafted> MalformedFiles() {
  std::vector<Crafted> files;
  // Each change is applied to a fresh valid file, so no fault carries over into the next entry.
  auto add = [&](const char* what, auto change) {
    std::vector<BYTE> bytes = OneRecord();
    change(bytes);
    files.push_back({what, std::move(bytes)});
  };
  // The data starts at 64, so a size of 5 would end at 69 in a file of 68 bytes.
  add("data one byte past the end", [](auto& b) { SetDword(b, 32, 5); });
  // In 32-bit arithmetic 64 + 0xFFFFFFFF wraps to 63, which would seem to lie inside the file.
  add("data size at its maximum", [](auto& b) { SetDword(b, 32, 0xFFFFFFFF); });
  // 32 + 0xFFFFFFF0 wraps to 16 in 32 bits. The size is a multiple of 4, so the alignment rule
  // alone does not catch it.
  add("header past the end", [](auto& b) { SetDword(b, 36, 0xFFFFFFF0); });
  add("header size not a DWORD multiple", [](auto& b) { SetDword(b, 36, 34); });
  // The two sizes take 8 bytes and the fixed fields 16, so 20 is too short even without type and
  // name; the 24 of the next entry leaves them no room at all.
  add("header without room for its fixed fields", [](auto& b) { SetDword(b, 36, 20); });
  add("header without room for the type", [](auto& b) { SetDword(b, 36, 24); });
  // Overwrites type and name together, up to offset 48 where the fixed fields begin, so a search
  // for the NUL would have to run into those fields.
  add("type text without its NUL", [](auto& b) { std::memset(b.data() + 40, 0x41, 8); });
  add("name text without its NUL", [](auto& b) { std::memset(b.data() + 44, 0x41, 4); });
  // The file already ends on a DWORD boundary, so these are not padding, and five bytes cannot
  // hold the two sizes of a record.
  add("five bytes after the last record", [](auto& b) { b.insert(b.end(), 5, 0); });
  // Both sizes read as 0. A reader that accepted such a header would never move past it.
  add("an empty record after the last", [](auto& b) { b.insert(b.end(), 8, 0); });
  add("truncated inside the data", [](auto& b) { b.resize(66); });
  add("truncated inside the header", [](auto& b) { b.resize(50); });
  return files;
}

TEST(ResourceFile, MalformedFilesAreRefused) {
  const qvtest::ResourceFolder folder;
  for (const Crafted& file : MalformedFiles()) {
    const ModuleRef module(folder.Write("bad.res", file.bytes));
    EXPECT_EQ(module.get(), nullptr) << file.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT)) << file.what;
  }
}

TEST(ResourceFile, WellFormedVariantsLoad) {
  const qvtest::ResourceFolder folder;
  // Three bytes of data end at 67 and are padded to 68; dropping the last byte leaves the data
  // whole.
  std::vector<BYTE> unpadded = qvtest::ResourceFileBytes({{qvtest::OrdinalId(10), qvtest::OrdinalId(1), {7, 8, 9}}});
  unpadded.resize(unpadded.size() - 1);  // the last record's padding is missing
  const std::vector<BYTE> named =
      qvtest::ResourceFileBytes({{qvtest::TextId(u"A"), qvtest::TextId(u""), {5}},
                                 {qvtest::TextId(u"LONGER TYPE"), qvtest::TextId(u"NAME"), {}}});
  const std::vector<BYTE> empty = qvtest::ResourceFileBytes({});
  {
    const ModuleRef module(folder.Write("unpadded.res", unpadded));
    ASSERT_NE(module.get(), nullptr) << GetLastError();
    EXPECT_EQ(SizeofResource(module.get(), FindResourceW(module.get(), MAKEINTRESOURCEW(1), RT_RCDATA)), 3u);
  }
  {
    const ModuleRef module(folder.Write("named.res", named));
    ASSERT_NE(module.get(), nullptr) << GetLastError();
    // The type was stored as "A" and is found as "a", since text identifiers are compared without
    // regard to case.
    EXPECT_EQ(SizeofResource(module.get(), FindResourceW(module.get(), u"", u"a")), 1u);
    const HRSRC longer = FindResourceW(module.get(), u"name", u"longer type");
    ASSERT_NE(longer, nullptr);
    // A resource of no bytes still exists: its size of 0 is no failure, and loading it gives a
    // non-null handle.
    EXPECT_EQ(SizeofResource(module.get(), longer), 0u);
    EXPECT_NE(LoadResource(module.get(), longer), nullptr);
  }
  {
    const ModuleRef module(folder.Write("empty.res", empty));
    ASSERT_NE(module.get(), nullptr) << GetLastError();
    EXPECT_EQ(FindResourceW(module.get(), MAKEINTRESOURCEW(1), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  }
}

// Every cut of a compiler's output either loads with its resources inside the
// bytes read, or is refused.
TEST(ResourceFile, EveryTruncationIsSafe) {
  const std::vector<BYTE> whole = qvtest::ReadBytes(qvtest::FixtureModule("sample.res"));
  ASSERT_GT(whole.size(), 32u);
  const qvtest::ResourceFolder folder;
  int loaded = 0;
  // The bound is inclusive, so both the empty file and the whole one are tried.
  for (size_t length = 0; length <= whole.size(); ++length) {
    const std::string name = "cut" + std::to_string(length) + ".res";
    const ModuleRef module(folder.Write(name, std::vector<BYTE>(whole.begin(), whole.begin() + length)));
    if (!module.get()) continue;
    ++loaded;
    WCHAR text[16];
    // The results are ignored on purpose; what matters is that the lookups stay inside the bytes.
    // String id n lies in block n / 16 + 1, so the five ids reach blocks 1, 1, 2, 257 and 4096.
    for (UINT id : {1u, 2u, 17u, 4106u, 65535u}) LoadStringW(module.get(), id, text, 16);
    const HRSRC data = FindResourceW(module.get(), u"SETTINGS", RT_RCDATA);
    if (data) {
      // Compares four bytes, the NUL included: a cut file may lack the resource, but one that is
      // found must be complete.
      EXPECT_EQ(std::memcmp(LockResource(LoadResource(module.get(), data)), "abc", 4), 0) << length;
    }
  }
  EXPECT_GE(loaded, 2);  // at least the leading entry alone and the whole file
}

}  // namespace
