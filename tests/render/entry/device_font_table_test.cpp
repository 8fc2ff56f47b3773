// Font records' metrics: every part a record names must lie inside it, and
// the width table by character code.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "render/entry/device_font_table.h"

namespace {

using namespace Qvpf;

struct Record {
  std::vector<BYTE> bytes = std::vector<BYTE>(kFontMetricsHeaderSize, 0);
  void Put(DWORD at, DWORD v, int n) {
    if (bytes.size() < at + n) bytes.resize(at + n);
    for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
  }
  DWORD Append(std::vector<BYTE> part) {
    DWORD at = static_cast<DWORD>(bytes.size());
    bytes.insert(bytes.end(), part.begin(), part.end());
    return at;
  }
};

// Codes 65..67 with widths 500, -3 and 700; default character 66; a face,
// driver information, extended metrics and two kerning pairs.
Record GoodRecord() {
  Record r;
  r.Put(29, 65, 1);
  r.Put(30, 67, 1);
  r.Put(31, 1, 1);
  r.Put(27, 900, 2);
  r.Put(39, r.Append({'C', 'o', 'u', 'r', 'i', 'e', 'r', 0}), 4);
  r.Put(73, r.Append({'1', '2', 'A', 0}), 4);
  r.Put(53, r.Append(std::vector<BYTE>(kExtTextMetricSize, 1)), 4);
  r.Put(57, r.Append({0xF4, 0x01, 0xFD, 0xFF, 0xBC, 0x02}), 4);
  r.Put(65, r.Append({2, 0, 'A', 'V', 0xF0, 0xFF, 'T', 'o', 0xF8, 0xFF}), 4);
  return r;
}

TEST(DeviceFontTable, RecordsWithPartsOutsideAreRefused) {
  const struct {
    const char* what;
    std::function<void(Record&)> spoil;
  } cases[] = {
      {"short header", [](Record& r) { r.bytes.resize(kFontMetricsHeaderSize - 1); }},
      {"face past the record", [](Record& r) { r.Put(39, 0x10000, 4); }},
      {"face not ended",
       [](Record& r) {
         r.Put(39, static_cast<DWORD>(r.bytes.size()) - 1, 4);
         r.bytes.back() = 'x';
       }},
      {"extent table past the record", [](Record& r) { r.Put(57, static_cast<DWORD>(r.bytes.size()) - 4, 4); }},
      {"kerning pairs past the record", [](Record& r) { r.Put(r.bytes.size() - 10, 3, 2); }},
      {"kerning table at the end", [](Record& r) { r.Put(65, static_cast<DWORD>(r.bytes.size()) - 1, 4); }},
      {"driver information past the record", [](Record& r) { r.Put(73, 0xFFFFFFFF, 4); }},
      {"extended metrics past the record", [](Record& r) { r.Put(53, static_cast<DWORD>(r.bytes.size()) - 51, 4); }},
      {"last code before the first", [](Record& r) { r.Put(30, 60, 1); }},
  };
  FontRecordMetrics m{};
  Record good = GoodRecord();
  ASSERT_TRUE(ReadFontRecordMetrics(good.bytes.data(), static_cast<DWORD>(good.bytes.size()), m));
  EXPECT_EQ(m.kernPairCount, 2);
  for (const auto& c : cases) {
    Record r = GoodRecord();
    c.spoil(r);
    EXPECT_FALSE(ReadFontRecordMetrics(r.bytes.data(), static_cast<DWORD>(r.bytes.size()), m)) << c.what;
  }
}

TEST(DeviceFontTable, WidthTableByCode) {
  const struct {
    const char* what;
    bool extents;
    BYTE charSet;
    WORD a, b, other;  // codes 65, 66 and any code outside the table
  } cases[] = {
      {"extent table", true, 0, 500, 0, 0},  // 66 is -3; the default character is 66
      {"maximum width", false, 0, 900, 900, 900},
      {"half the maximum for a double-byte set", false, 0x80, 450, 450, 450},
  };
  for (const auto& c : cases) {
    Record r = GoodRecord();
    r.Put(19, c.charSet, 1);
    if (!c.extents) r.Put(57, 0, 4);
    FontRecordMetrics m{};
    ASSERT_TRUE(ReadFontRecordMetrics(r.bytes.data(), static_cast<DWORD>(r.bytes.size()), m)) << c.what;
    WORD table[kWidthTableSize];
    BuildWidthTable(table, r.bytes.data(), m);
    EXPECT_EQ(table[65], c.a) << c.what;
    EXPECT_EQ(table[66], c.b) << c.what;
    EXPECT_EQ(table[200], c.other) << c.what;
  }
  Record r = GoodRecord();
  r.Put(31, 2, 1);  // the default character is 67
  FontRecordMetrics m{};
  ASSERT_TRUE(ReadFontRecordMetrics(r.bytes.data(), static_cast<DWORD>(r.bytes.size()), m));
  WORD table[kWidthTableSize];
  BuildWidthTable(table, r.bytes.data(), m);
  EXPECT_EQ(table[0], 700);
  EXPECT_EQ(table[67], 700);
}

}  // namespace
