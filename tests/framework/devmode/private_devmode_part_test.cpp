// The driver's part of a DEVMODE: finding it behind the core driver's part
// without reading past the DEVMODE's bytes, its version word and header
// stamps, the stored default, and the carrying of current, older and
// foreign parts into the current layout. Buffers are exactly as large as
// their bytes, so a read or write past them shows under ASan.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "framework/base/driver_info.h"
#include "framework/base/file_query.h"
#include "framework/base/printer_data.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "support/sample_printer.h"
#include "support/test_driver.h"

namespace {

using Qvpf::kPrivateDevmodeSignature;
using Qvpf::PrivateDevmodeStamp;
using Bytes = std::vector<BYTE>;

constexpr DWORD kVersion = 0x64010000;
constexpr LCID kEnglishUs = 0x0409, kGerman = 0x0407;

// memcpy works at any offset, aligned or not. There is no bounds check: the caller makes sure that
// the bytes from `at` on exist.
void PutDword(Bytes& bytes, size_t at, DWORD value) { std::memcpy(bytes.data() + at, &value, 4); }
void PutWord(Bytes& bytes, size_t at, WORD value) { std::memcpy(bytes.data() + at, &value, 2); }
DWORD GetDword(const BYTE* at) {
  DWORD value;
  std::memcpy(&value, at, 4);
  return value;
}

// A part of `size` bytes whose bytes from `valuesFrom` count up from `first`.
Bytes MakePart(DWORD size, DWORD version, bool secondHeader, BYTE first = 1) {
  // With a second header the values start at 24, without one at 12. MakePart(64, v, true) thus
  // holds 1 at byte 24 and 40 at byte 63. The count runs over the flag bytes too, so tests that
  // care about the flags set bytes 24 and 25 themselves. The size must cover the headers written
  // below.
  Bytes part(size);
  const size_t valuesFrom = secondHeader ? 24 : 12;
  for (size_t i = valuesFrom; i < size; ++i) part[i] = static_cast<BYTE>(first + i - valuesFrom);
  PutDword(part, 0, size);
  PutDword(part, 4, kPrivateDevmodeSignature);
  PutDword(part, 8, version);
  if (secondHeader) {
    PutDword(part, 12, size);
    PutDword(part, 16, kPrivateDevmodeSignature);
    PutDword(part, 20, version);
  }
  return part;
}

// An output part of the current layout: header stamped, flags 0, values 0xDD.
Bytes MakeOutput(DWORD size) {
  // The filler 0xDD shows which bytes a conversion left alone, and it differs from the marker
  // 0xA5, so a marker is found only where a test or the header puts one. The merge stamp leaves
  // the flags as filler, so they are cleared by hand; bytes 26 and 27 stay 0xDD. The size must be
  // at least 28.
  Bytes out(size, 0xDD);
  Qvpf::StampPrivateDevmodePart(out.data(), size, size, PrivateDevmodeStamp::kMerge);
  out[24] = out[25] = 0;
  return out;
}

// ---- version word ----------------------------------------------------------

TEST(PrivateDevmodeVersion, PacksOnlyPiecesThatADotEnds) {
  // The pieces take 4, 4, 8 and 16 bits from the top, and each is cut to its width:
  // 17.20.257.65537. becomes 1, 4, 1, 1, that is 0x14010001. An empty piece counts as 0, as in
  // "1..2.", and a piece with no dot behind it is left out, so "6" gives 0.
  const struct {
    const char* text;
    DWORD word;
  } cases[] = {
      {"6.4.1.1", 0x64010000},          {"6.4.1.1.", 0x64010001},         {"6.4.1", 0x64000000}, {"6", 0}, {"", 0},
      {"15.15.255.65535.", 0xFFFFFFFF}, {"17.20.257.65537.", 0x14010001}, {"1..2.", 0x10020000},
  };
  for (const auto& c : cases) EXPECT_EQ(Qvpf::PackPrivateDevmodeVersion(c.text), c.word) << c.text;
  EXPECT_EQ(Qvpf::GetPrivateDevmodeVersion(), kVersion);
}

// ---- locating the part ---------------------------------------------------

struct DevmodeLayout {
  const char* name;
  DWORD coreKind;
  // Written to dmSize; the extra area begins at this offset.
  WORD publicSize;
  // Written to dmDriverExtra: the size of the core driver's part and the driver's own part
  // together.
  WORD driverExtra;
  DWORD coreLength;  // written at the core kind's length field when it fits
  DWORD partSize;    // the part's own size field
  DWORD bytes;       // the DEVMODE buffer's real size
  bool found;
};

// A DEVMODE of exactly layout.bytes bytes with the part at the core length
// (or at the start of the extra area when the length field does not fit).
Bytes MakeDevmode(const DevmodeLayout& layout) {
  Bytes devmode(layout.bytes, 0);
  // Skips a field that would not fit, so that a layout can describe a DEVMODE cut short. It asks
  // for four bytes even when a WORD is written; with 71 bytes neither size field is written.
  const auto put = [&](size_t at, auto writer) {
    if (at + 4 <= devmode.size()) writer(at);
  };
  put(offsetof(DEVMODEW, dmSize), [&](size_t at) { PutWord(devmode, at, layout.publicSize); });
  put(offsetof(DEVMODEW, dmDriverExtra), [&](size_t at) { PutWord(devmode, at, layout.driverExtra); });
  // The core part records its own length as a WORD, 114 bytes into the extra area for PostScript
  // and 8 bytes in for Unidrv.
  const size_t lengthAt = layout.publicSize + (layout.coreKind == Qvpf::kPostScriptCore ? 114 : 8);
  put(lengthAt, [&](size_t at) { PutWord(devmode, at, static_cast<WORD>(layout.coreLength)); });
  // An extra area below 117 bytes for PostScript, or 11 for Unidrv, counts as having no length
  // field, and the part then starts right at the public size. The test below repeats this rule for
  // the expected offset, so the two must change together.
  const bool lengthFits = layout.driverExtra >= (layout.coreKind == Qvpf::kPostScriptCore ? 117 : 11);
  const size_t partAt = layout.publicSize + (lengthFits ? layout.coreLength : 0);
  put(partAt, [&](size_t at) { PutDword(devmode, at, layout.partSize); });
  put(partAt + 4, [&](size_t at) { PutDword(devmode, at, kPrivateDevmodeSignature); });
  return devmode;
}

class FindPart : public testing::TestWithParam<DevmodeLayout> {};

// A rejected layout must yield null. For an accepted one the offset must match and the part's end,
// by its own size field, must not pass the buffer.
TEST_P(FindPart, AcceptsOnlyAPartThatLiesWithinTheBytes) {
  const DevmodeLayout& layout = GetParam();
  Bytes devmode = MakeDevmode(layout);
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  const BYTE* part = Qvpf::FindPrivateDevmodePart(dm, layout.bytes, layout.coreKind);
  if (!layout.found) {
    EXPECT_EQ(part, nullptr);
    return;
  }
  ASSERT_NE(part, nullptr);
  const bool lengthFits = layout.driverExtra >= (layout.coreKind == Qvpf::kPostScriptCore ? 117 : 11);
  EXPECT_EQ(part - devmode.data(), layout.publicSize + (lengthFits ? layout.coreLength : 0));
  EXPECT_LE(part - devmode.data() + GetDword(part), layout.bytes);
  // The const overload must find the same part as the other one.
  const DEVMODEW* constDm = dm;
  EXPECT_EQ(Qvpf::FindPrivateDevmodePart(constDm, layout.bytes, layout.coreKind), part);
}

constexpr DWORD kUni = Qvpf::kUnidrvCore, kPs = Qvpf::kPostScriptCore;
// The accepted layouts touch the limits: 220 + 80 + 60 is exactly 360, and an extra of 108 holds
// 80 + 28. Most of the refused ones miss a limit by little: 359 bytes for 360, 140 - 113 = 27
// bytes left where a header needs 28, 80 + 61 = 141 in an extra of 140, a part size of 27. 71
// bytes end inside dmDriverExtra. With an extra of 100, PostScript has no length field, so the
// part lies at 220.
INSTANTIATE_TEST_SUITE_P(Layouts, FindPart,
                         testing::Values(DevmodeLayout{"UnidrvBehindCorePart", kUni, 220, 140, 80, 60, 360, true},
                                         DevmodeLayout{"PostScriptBehindCorePart", kPs, 220, 260, 200, 60, 480, true},
                                         DevmodeLayout{"PostScriptShortExtraAtStart", kPs, 220, 100, 0, 60, 320, true},
                                         DevmodeLayout{"PartFillsTheExtraExactly", kUni, 220, 108, 80, 28, 328, true},
                                         DevmodeLayout{"UnidrvExtraTenHoldsNoHeader", kUni, 220, 10, 0, 28, 260, false},
                                         DevmodeLayout{"ExtraPastTheBytes", kUni, 220, 140, 80, 60, 359, false},
                                         DevmodeLayout{"PublicSizePastTheBytes", kUni, 400, 0, 0, 28, 360, false},
                                         DevmodeLayout{"CoreLengthPastTheExtra", kUni, 220, 140, 120, 28, 360, false},
                                         DevmodeLayout{"CoreLengthLeavesNoHeader", kUni, 220, 140, 113, 28, 360, false},
                                         DevmodeLayout{"PartSizePastTheExtra", kUni, 220, 140, 80, 61, 360, false},
                                         DevmodeLayout{"PartSizeBelowHeader", kUni, 220, 140, 80, 27, 360, false},
                                         DevmodeLayout{"OtherCoreKind", 2, 220, 140, 80, 60, 360, false},
                                         DevmodeLayout{"TooShortForTheSizeFields", kUni, 220, 140, 80, 60, 71, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FindPartSignature, APartWithoutTheSignatureIsNone) {
  Bytes devmode = MakeDevmode({"", kUni, 220, 140, 80, 60, 360, true});
  // Flips one bit in the signature, which follows the part's size field at 220 + 80. Everything
  // else stays acceptable, so the signature alone causes the refusal.
  devmode[220 + 80 + 4] ^= 1;
  EXPECT_EQ(Qvpf::FindPrivateDevmodePart(reinterpret_cast<DEVMODEW*>(devmode.data()), 360, kUni), nullptr);
  // The cast chooses between the const and the non-const overload; a bare nullptr would fit both.
  EXPECT_EQ(Qvpf::FindPrivateDevmodePart(static_cast<DEVMODEW*>(nullptr), 360, kUni), nullptr);
}

// ---- header stamps and the locale flag ------------------------------------

class LocaleTest : public testing::Test {
 protected:
  // The locale outlives the fixture, so it is set back here, where it happens even after a failed
  // ASSERT.
  ~LocaleTest() override { qvtest::SetLocale(kEnglishUs); }
};

// US and Canadian English use letter paper and British English does not, so the language part of
// the LCID, which is the same in all three, cannot decide alone.
TEST_F(LocaleTest, LetterPaperLocales) {
  const struct {
    LCID lcid;
    bool letter;
  } cases[] = {{kEnglishUs, true}, {0x1009, true}, {0x0809, false}, {kGerman, false}, {0x0411, false}};
  for (const auto& c : cases) {
    qvtest::SetLocale(c.lcid);
    EXPECT_EQ(Qvpf::IsLetterPaperLocale(), c.letter) << std::hex << c.lcid;
  }
}

TEST_F(LocaleTest, FullStampSetsFlagsMergeStampKeepsThem) {
  Bytes part(40, 0x77);
  qvtest::SetLocale(kGerman);
  // A full stamp writes both headers and both flags: byte 24 marks a new default, byte 25 tells
  // whether the locale uses letter paper, which is 0 for German.
  ASSERT_TRUE(Qvpf::StampPrivateDevmodePart(part.data(), 40, 40, PrivateDevmodeStamp::kFull));
  const Qvpf::PrivateDevmodePart header = Qvpf::ReadPrivateDevmodeHeader(part.data());
  EXPECT_EQ(header.dwSize, 40u);
  EXPECT_EQ(header.dwSignature, kPrivateDevmodeSignature);
  EXPECT_EQ(header.dwVersion, kVersion);
  EXPECT_EQ(header.dwSizeCopy, 40u);
  EXPECT_EQ(header.dwSignatureCopy, kPrivateDevmodeSignature);
  EXPECT_EQ(header.dwVersionCopy, kVersion);
  EXPECT_EQ(header.bNewDefault, 1);
  EXPECT_EQ(header.bLetterLocale, 0);
  EXPECT_EQ(part[26], 0x77) << "reserved bytes stay";
  EXPECT_EQ(part[28], 0x77) << "values stay";

  qvtest::SetLocale(kEnglishUs);
  ASSERT_TRUE(Qvpf::StampPrivateDevmodePart(part.data(), 40, 40, PrivateDevmodeStamp::kFull));
  EXPECT_EQ(part[25], 1);

  // Both flags now differ from what a full stamp would write under the German locale, 1 and 0, so
  // a merge stamp that touched either would show.
  part[24] = 0;
  qvtest::SetLocale(kGerman);
  PutDword(part, 8, 0x50000000);
  // The last size, 36, is what goes into the header, although the buffer has 40 bytes.
  ASSERT_TRUE(Qvpf::StampPrivateDevmodePart(part.data(), 40, 36, PrivateDevmodeStamp::kMerge));
  EXPECT_EQ(GetDword(part.data()), 36u);
  EXPECT_EQ(GetDword(part.data() + 8), kVersion) << "a merged part carries the current version";
  EXPECT_EQ(part[24], 0);
  EXPECT_EQ(part[25], 1);
}

// 27 bytes are one short of the header with its flags. The refusal comes before any write, so the
// buffer is unchanged.
TEST(Stamp, RefusesABufferShorterThanTheHeader) {
  Bytes part(27, 0x11);
  EXPECT_FALSE(Qvpf::StampPrivateDevmodePart(part.data(), 27, 27, PrivateDevmodeStamp::kFull));
  EXPECT_EQ(part, Bytes(27, 0x11));
  EXPECT_FALSE(Qvpf::StampPrivateDevmodePart(nullptr, 40, 40, PrivateDevmodeStamp::kMerge));
}

// ---- conversion -------------------------------------------------------------

struct Converted {
  HRESULT result;
  Bytes out;
  bool fixedUp;
};

// The output is taken by value, so a test can compare the result with its own untouched copy. The
// sizes passed are the real ones of the buffers, whatever the headers claim, and fixedUp tells
// whether the hook was called.
Converted Convert(const Bytes& in, Bytes out, DEVMODEW* outPublic = nullptr) {
  bool fixedUp = false;
  const HRESULT result =
      Qvpf::ConvertPrivateDevmodePart(in.data(), static_cast<DWORD>(in.size()), out.data(),
                                      static_cast<DWORD>(out.size()), outPublic, [&] { fixedUp = true; });
  return {result, std::move(out), fixedUp};
}

// Makes no bounds check: from + count must not exceed the size.
Bytes Slice(const Bytes& bytes, size_t from, size_t count) {
  return Bytes(bytes.begin() + from, bytes.begin() + from + count);
}

TEST(Convert, CurrentPartOfTheSameVersionCarriesFlagsAndValues) {
  Bytes in = MakePart(64, kVersion, true);
  in[24] = 1;
  in[25] = 1;
  // The first size field still says 64. The copy's 60 gives 60 - 24 = 36 bytes, so bytes 24 to 59
  // are carried over and the last four keep their filler. Taking the first field would overwrite
  // them.
  PutDword(in, 12, 60);  // the size copy sets the length
  const Converted c = Convert(in, MakeOutput(64));
  EXPECT_EQ(c.result, S_OK);
  EXPECT_TRUE(c.fixedUp);
  EXPECT_EQ(Slice(c.out, 24, 36), Slice(in, 24, 36));
  EXPECT_EQ(Slice(c.out, 60, 4), Bytes(4, 0xDD));
  EXPECT_EQ(Slice(c.out, 0, 24), Slice(MakeOutput(64), 0, 24)) << "the output header stays";
}

TEST(Convert, OldLayoutOfTheSameVersionEndsAtTheLastMarkerOfTheOutput) {
  const Bytes in = MakePart(64, kVersion, false);
  Bytes out = MakeOutput(64);
  // Two markers, of which the last one counts: 50 - 24 = 26 bytes go from input offset 12 to
  // output offset 24. The marker at 40 lies inside that range and is overwritten, while the one at
  // 50 is just behind it and stays.
  out[40] = 0xA5;
  out[50] = 0xA5;
  Converted c = Convert(in, out);
  EXPECT_TRUE(c.fixedUp);
  EXPECT_EQ(Slice(c.out, 24, 26), Slice(in, 12, 26));
  EXPECT_EQ(c.out[50], 0xA5);

  // Without a marker the length is 64 - 24 = 40, so the values fill the output to its end.
  c = Convert(in, MakeOutput(64));
  EXPECT_EQ(Slice(c.out, 24, 40), Slice(in, 12, 40)) << "no marker: the output size less 24";
}

TEST(Convert, AMarkerInTheOutputHeaderCopiesNothing) {
  // The output's size 0xA5 puts the last marker at byte 12, before the
  // values: the length would be negative.
  const Bytes in = MakePart(0xA5, kVersion, false);
  // 0xA5 is 165, and the size is written at byte 0 and again at byte 12. Measured from 24, the
  // marker at 12 would give -12 bytes. That has to count as nothing to copy, not wrap to a huge
  // unsigned length, and the call still succeeds.
  Bytes out = MakeOutput(0xA5);
  const Converted c = Convert(in, out);
  EXPECT_EQ(c.result, S_OK);
  EXPECT_EQ(c.out, out);
}

TEST(Convert, OlderVersionWithoutSecondHeaderMovesValuesFromTwelveToTwentyFour) {
  // The length is the input's size less its single header, 40 - 12 = 28, which fills output bytes
  // 24 to 51.
  const Bytes in = MakePart(40, 0x52000000, false);
  const Converted c = Convert(in, MakeOutput(64));
  EXPECT_TRUE(c.fixedUp);
  EXPECT_EQ(Slice(c.out, 24, 28), Slice(in, 12, 28));
  EXPECT_EQ(Slice(c.out, 52, 12), Bytes(12, 0xDD));
}

TEST(Convert, OtherCurrentVersionCopiesFromTwentyFour) {
  // Both layouts start their values at 24, so nothing is shifted: 48 - 24 = 24 bytes are copied,
  // flags included. The different version does not prevent the copy.
  const Bytes in = MakePart(48, 0x64020000, true);
  const Converted c = Convert(in, MakeOutput(64));
  EXPECT_TRUE(c.fixedUp);
  EXPECT_EQ(Slice(c.out, 24, 24), Slice(in, 24, 24));
  EXPECT_EQ(Slice(c.out, 48, 16), Bytes(16, 0xDD));
}

TEST(Convert, VeryOldVersionCarriesOnlyTheFlags) {
  Bytes in = MakePart(64, 0x64010000, true);
  // Changes the version copy alone; the word at 8 still holds the current version. With a second
  // header present, it is the copy that decides.
  PutDword(in, 20, 0x0F000000);
  in[24] = 1;
  in[25] = 1;
  const Converted c = Convert(in, MakeOutput(64));
  // No values were carried over, so the hook has nothing to put right and is not called.
  EXPECT_FALSE(c.fixedUp);
  EXPECT_EQ(c.out[24], 1);
  EXPECT_EQ(c.out[25], 1);
  EXPECT_EQ(Slice(c.out, 26, 38), Bytes(38, 0xDD));
}

TEST(Convert, ALongerInputThanTheOutputCopiesNothing) {
  // The input's 100 bytes do not fit into 64. The copy is dropped altogether, flags included,
  // rather than cut short, but the hook still runs.
  const Bytes in = MakePart(100, 0x64020000, true);
  const Bytes out = MakeOutput(64);
  const Converted c = Convert(in, out);
  EXPECT_TRUE(c.fixedUp);
  EXPECT_EQ(c.out, out);
}

TEST(Convert, SizesClaimedBeyondTheRealBytesAreBounded) {
  // Each input claims more bytes than it has; the copy stops at its end.
  Bytes current = MakePart(64, kVersion, true);
  // The headers still say 64, but 40 bytes are left: 40 - 24 = 16 of them are values.
  current.resize(40);
  Converted c = Convert(current, MakeOutput(64));
  EXPECT_EQ(Slice(c.out, 24, 16), Slice(current, 24, 16));
  EXPECT_EQ(Slice(c.out, 40, 24), Bytes(24, 0xDD));

  Bytes old = MakePart(52, 0x52000000, false);
  // The same for the old layout, which claims 52 bytes and has 20: 20 - 12 = 8 are copied.
  old.resize(20);
  c = Convert(old, MakeOutput(64));
  EXPECT_EQ(Slice(c.out, 24, 8), Slice(old, 12, 8));
  EXPECT_EQ(Slice(c.out, 32, 32), Bytes(32, 0xDD));

  // An output header claiming more than the output's bytes bounds nothing.
  Bytes out = MakeOutput(48);
  PutDword(out, 0, 4096);
  // This input would fit the 4096 bytes the output header claims, but not the 48 that are really
  // there, so nothing may be written.
  const Bytes big = MakePart(4096, 0x64020000, true);
  c = Convert(big, out);
  EXPECT_EQ(c.out, out);
}

TEST(Convert, ForeignOrTruncatedInputStampsTheOutputAndKeepsItsValues) {
  Bytes foreign = MakePart(64, kVersion, true);
  PutDword(foreign, 4, 0x4F544852);
  Bytes out = MakeOutput(64);
  PutDword(out, 0, 1);  // the stamp writes the current size
  // The second input ends after 10 bytes, in the middle of its version word, so its header cannot
  // be read. Both inputs are treated alike: the output gets a full stamp and the call succeeds.
  for (const Bytes& in : {foreign, Bytes{0x40, 0, 0, 0, 'F', 'P', 'V', 'Q', 0, 0}}) {
    const Converted c = Convert(in, out);
    EXPECT_EQ(c.result, S_OK);
    EXPECT_FALSE(c.fixedUp);
    EXPECT_EQ(GetDword(c.out.data()), 64u);
    EXPECT_EQ(c.out[24], 1) << "stamped as a new default";
    // The comparison starts at 28 because the stamp writes the flags, and byte 25 depends on the
    // locale.
    EXPECT_EQ(Slice(c.out, 28, 36), Bytes(36, 0xDD));
  }
}

// Unlike a foreign input, a missing part is an error: no input, no output, or an output too short
// for a header. The hook is optional, and an empty one is skipped.
TEST(Convert, MissingPartsFail) {
  const Bytes in = MakePart(64, kVersion, true);
  Bytes out = MakeOutput(64);
  EXPECT_EQ(Qvpf::ConvertPrivateDevmodePart(nullptr, 0, out.data(), 64, nullptr, {}), E_FAIL);
  EXPECT_EQ(Qvpf::ConvertPrivateDevmodePart(in.data(), 64, nullptr, 64, nullptr, {}), E_FAIL);
  EXPECT_EQ(Qvpf::ConvertPrivateDevmodePart(in.data(), 64, out.data(), 27, nullptr, {}), E_FAIL);
  EXPECT_EQ(Qvpf::ConvertPrivateDevmodePart(in.data(), 64, out.data(), 64, nullptr, {}), S_OK) << "no fix-up hook";
}

// A negative dmPrintQuality is a level such as high or draft, not a number of dots per inch. It is
// replaced by dmYResolution when that is above zero: -4 with 600 becomes 600, -4 with 0 stays. A
// quality of 300 is already a resolution and is kept.
TEST(Convert, QualityLevelGivesWayToTheVerticalResolution) {
  const struct {
    SHORT quality, yResolution, expected;
  } cases[] = {{-4, 600, 600}, {-4, 0, -4}, {300, 600, 300}, {-1, -2, -1}};
  const Bytes in = MakePart(64, kVersion, true);
  for (const auto& c : cases) {
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    dm.dmPrintQuality = c.quality;
    dm.dmYResolution = c.yResolution;
    EXPECT_EQ(Convert(in, MakeOutput(64), &dm).result, S_OK);
    EXPECT_EQ(dm.dmPrintQuality, c.expected) << c.quality << " " << c.yResolution;
  }
}

// ---- the stored default ----------------------------------------------------

TEST(StoredDefault, AcceptanceBySizeAndMajorVersion) {
  // A stored default needs at least one byte behind its 28-byte header, may have up to 65536
  // bytes, and must agree with the current version in the high word, 0x6401; the low word is free.
  const struct {
    const char* name;
    DWORD count, sizeField, version;
    bool accepted;
  } cases[] = {
      {"smallest", 29, 29, kVersion, true},
      {"largest", 65536, 65536, kVersion, true},
      {"any minor version", 64, 64, 0x6401FFFF, true},
      {"header alone", 28, 28, kVersion, false},
      {"other major version", 64, 64, 0x64020000, false},
      {"too large", 65537, 65537, kVersion, false},
      {"size beyond the bytes", 64, 65, kVersion, false},
      {"size below a header", 64, 27, kVersion, false},
  };
  for (const auto& c : cases) {
    Bytes part = MakePart(c.count, c.version, true);
    // Overwrites the first size field and leaves the copy at the real count, so the rows with a
    // wrong size must be refused on account of the first field.
    PutDword(part, 0, c.sizeField);
    EXPECT_EQ(Qvpf::IsAcceptableStoredDefault(part.data(), c.count), c.accepted) << c.name;
  }
  EXPECT_FALSE(Qvpf::IsAcceptableStoredDefault(nullptr, 64));
}

// gtest builds the fixture anew for each test, and with it the printer, so a test starts with no
// default stored.
class StoredDefaultPrinter : public testing::Test {
 protected:
  HANDLE printer() const { return machine_.printer(); }
  qvtest::SamplePrinterMachine machine_;
};

TEST_F(StoredDefaultPrinter, PrinterDataRoundTripKeepsThePartsOwnSize) {
  Bytes part = MakePart(80, kVersion, true);
  // The part says 80 and the buffer has 96. The store has to go by the part's own size, or the
  // 0xEE bytes would come back on loading.
  part.resize(96, 0xEE);  // bytes behind the part are not stored
  ASSERT_TRUE(Qvpf::StoreDefaultPart(printer(), part.data(), 96));
  Bytes raw;
  // Read in lower case on purpose: the tests below write the value as "Default OEM DevMode", and
  // names of printer data ignore case.
  ASSERT_TRUE(Qvpf::GetPrinterDataBinary(printer(), u"", u"default oem devmode", raw));
  EXPECT_EQ(raw.size(), 80u);
  Bytes loaded;
  ASSERT_TRUE(Qvpf::LoadStoredDefaultPart(printer(), loaded));
  EXPECT_EQ(loaded, Slice(part, 0, 80));
}

TEST_F(StoredDefaultPrinter, RefusesUnacceptableValues) {
  // Starts with contents, to show that a failed load empties the list and leaves no old bytes that
  // could pass for a default.
  Bytes loaded{1, 2, 3};
  EXPECT_FALSE(Qvpf::LoadStoredDefaultPart(printer(), loaded)) << "nothing stored";
  EXPECT_TRUE(loaded.empty());

  const Bytes other = MakePart(64, 0x64020000, true);
  // Goes past StoreDefaultPart and writes the raw value, so that it is the load that has to refuse
  // it.
  ASSERT_TRUE(Qvpf::SetPrinterDataBinary(printer(), u"", u"Default OEM DevMode", other));
  EXPECT_FALSE(Qvpf::LoadStoredDefaultPart(printer(), loaded));

  const Bytes huge = MakePart(70000, kVersion, true);
  ASSERT_TRUE(Qvpf::SetPrinterDataBinary(printer(), u"", u"Default OEM DevMode", huge));
  EXPECT_FALSE(Qvpf::LoadStoredDefaultPart(printer(), loaded));

  Bytes bad = MakePart(64, kVersion, true);
  EXPECT_FALSE(Qvpf::StoreDefaultPart(printer(), bad.data(), 63)) << "the part's size exceeds its bytes";
  EXPECT_FALSE(Qvpf::StoreDefaultPart(printer(), nullptr, 64));
}

// The sample driver lists no such dependent file, so there is no path to use. Writing must fail
// rather than make up a file.
TEST_F(StoredDefaultPrinter, NoDefaultFileWithoutADxdmDependentFile) {
  Bytes part = MakePart(64, kVersion, true);
  EXPECT_FALSE(Qvpf::WriteDefaultPartFile(printer(), part.data(), 64));
  Bytes read;
  EXPECT_FALSE(Qvpf::ReadDefaultPartFile(printer(), read));
}

// A driver with a ".dxdm" dependent file and a printer of it.
class DefaultFilePrinter : public testing::Test {
 protected:
  // The order matters: the source file has to be complete and closed before the driver is added,
  // since it was opened without sharing, and the driver must exist before its printer. The
  // extension is in capitals, while the lookup asks for ".dxdm", so the match must ignore case.
  DefaultFilePrinter() {
    const std::string source = machine_.root().c_drive("src");
    CreateDirectoryW(u"C:\\src", nullptr);
    HANDLE file = CreateFileW(u"C:\\src\\QVDEF.DXDM", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << source;
    const Bytes seed = MakePart(48, kVersion, true, 0x30);
    DWORD written = 0;
    WriteFile(file, seed.data(), 48, &written, nullptr);
    CloseHandle(file);
    qvtest::TestDriver driver{
        u"Default File Driver", u"qvcm5500.cfg", u"qvrend.so", u"qvui.so", {u"C:\\src\\QVDEF.DXDM"}};
    EXPECT_TRUE(qvtest::AddTestDriver(driver)) << "error " << GetLastError();
    printer_.reset(qvtest::AddTestPrinter(u"Default File Printer", driver.name));
    EXPECT_NE(printer_.get(), nullptr) << "error " << GetLastError();
  }

  // 2001-01-01, long before any test runs.
  static constexpr FILETIME kInstalled{0x5E0E8000, 0x01C07385};

  FILETIME LastWrite() const {
    WIN32_FIND_DATAW data{};
    // Asks for the file the installed driver lists, not for the source in C:\\src, and reads its
    // time from the directory entry without opening the file.
    EXPECT_TRUE(Qvpf::FileExists(Qvpf::FindDriverDependentFile(printer_.get(), u".dxdm"), data));
    return data.ftLastWriteTime;
  }

  qvtest::SamplePrinterMachine machine_;
  // Declared after machine_ and therefore destroyed first, while the machine the printer belongs
  // to still exists.
  qvtest::ScopedPrinter printer_;
};

TEST_F(DefaultFilePrinter, ReadsAndRewritesTheFileKeepingItsTime) {
  Bytes read;
  ASSERT_TRUE(Qvpf::ReadDefaultPartFile(printer_.get(), read));
  // The installed file still has the seed's bytes, 48 of them with values from 0x30 on.
  EXPECT_EQ(read, MakePart(48, kVersion, true, 0x30));

  const std::u16string installed = Qvpf::FindDriverDependentFile(printer_.get(), u".dxdm");
  HANDLE file = CreateFileW(installed.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Sets the last write time alone, to a moment far in the past, so that a rewrite that leaves the
  // current time behind is noticed. The handle is closed before the write below because it allows
  // no sharing.
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &kInstalled));
  CloseHandle(file);
  // Differs from the seed in size and in values, so the final read cannot succeed with the old
  // contents.
  const Bytes part = MakePart(72, kVersion, true, 0x50);
  ASSERT_TRUE(Qvpf::WriteDefaultPartFile(printer_.get(), part.data(), 72));
  const FILETIME after = LastWrite();
  EXPECT_EQ(after.dwLowDateTime, kInstalled.dwLowDateTime);
  EXPECT_EQ(after.dwHighDateTime, kInstalled.dwHighDateTime);
  ASSERT_TRUE(Qvpf::ReadDefaultPartFile(printer_.get(), read));
  EXPECT_EQ(read, part);
}

}  // namespace
