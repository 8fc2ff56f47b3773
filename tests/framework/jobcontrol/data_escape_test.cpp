// The private data escape over the installed sample printer, as an outside
// client drives it: escape blocks of each category and command with the
// result and the data written back, malformed blocks, the settings block by
// escape number, the DEVMODE copy and its document-property file, and the
// commit to the printer's defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "framework/description/private_temp_folder.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/jobcontrol/data_escape.h"
#include "host/coredriver/core_devmode.h"
#include "support/core_helpers.h"
#include "support/sample_printer.h"

namespace {

using namespace Qvpf;

constexpr char16_t kEscapePrinter[] = u"Escape Printer";
// The size of the private part: the DEVMODE layout reserves this much and the stamp below fills in
// the same size, so the two must stay equal.
constexpr DWORD kPartSize = 4096;
constexpr WORD kCopiesNumber = 12;

// An escape block: the header, then the data area; `room` more bytes of
// block than the data area states, when a test wants them.
std::vector<BYTE> Block(WORD category, WORD command, DWORD flags = 0, const std::vector<BYTE>& data = {},
                        DWORD statedSize = ~0u) {
  // Sized by the bytes really given, not by statedSize, so that a test can state more than the
  // block holds.
  std::vector<BYTE> block(sizeof(DataEscapeBlock) + data.size());
  // 0x7E57 is a marker in the result field. A block that still holds it after a call was not
  // answered. A statedSize of ~0u means the true size of the data.
  const DataEscapeBlock header{0x7E57, category, command, flags,
                               statedSize == ~0u ? static_cast<DWORD>(data.size()) : statedSize};
  std::memcpy(block.data(), &header, sizeof header);
  if (!data.empty()) std::memcpy(block.data() + sizeof header, data.data(), data.size());
  return block;
}

DataEscapeBlock Header(const std::vector<BYTE>& block) {
  DataEscapeBlock header;
  // Copied out rather than cast, so nothing is assumed about the alignment of the vector's bytes.
  std::memcpy(&header, block.data(), sizeof header);
  return header;
}

LONG Result(const std::vector<BYTE>& block) { return Header(block).lResult; }

std::vector<BYTE> Data(const std::vector<BYTE>& block) {
  // Takes everything behind the header and ignores the stated size, so tests also see bytes that
  // the escape should have left alone.
  return std::vector<BYTE>(block.begin() + sizeof(DataEscapeBlock), block.end());
}

// Embedded NULs survive only when the string was built with a length; Bytes("Mark") has no NUL at
// its end, which some cases rely on.
std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

// The sample printer's driver installed under a second printer whose
// default DEVMODE holds this driver's part, opened with full access.
class EscapePrinter {
 public:
  EscapePrinter() {
    DWORD needed = 0;
    // The first call has no buffer and just reports the size needed; the second fills the buffer.
    GetPrinterW(machine_.printer(), 2, nullptr, 0, &needed);
    std::vector<BYTE> sample(needed);
    EXPECT_TRUE(GetPrinterW(machine_.printer(), 2, sample.data(), needed, &needed));
    // A shallow copy: its strings still point into the sample buffer, which must therefore live
    // until AddPrinterW returns.
    PRINTER_INFO_2W info = *reinterpret_cast<const PRINTER_INFO_2W*>(sample.data());
    qvhost::CoreDevmode core(machine_.printer(), 0, nullptr);
    devmode_ = core.DefaultLayout(kPartSize);
    // Stamps this driver's part inside the default DEVMODE before the printer is added, so the
    // printer's default already holds it.
    StampPrivateDevmodePart(core.PluginPart(devmode_), kPartSize, kPartSize, PrivateDevmodeStamp::kFull);
    // The structure wants a writable pointer, so the constant name is copied into a local that
    // outlives the call.
    std::u16string name = kEscapePrinter;
    info.pPrinterName = name.data();
    info.pDevMode = reinterpret_cast<DEVMODEW*>(devmode_.data());
    printer_.reset(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)));
    EXPECT_NE(printer_.get(), nullptr) << "error " << GetLastError();
  }

  HANDLE get() const { return printer_.get(); }
  const std::vector<BYTE>& devmode() const { return devmode_; }

  // The user's own default DEVMODE of the printer; empty when none is set.
  std::vector<BYTE> UserDevmode() const {
    DWORD needed = 0;
    // Level 9 is the per-user default, as opposed to the printer-wide default of level 2, so it
    // shows whether a commit wrote for the user.
    GetPrinterW(printer_.get(), 9, nullptr, 0, &needed);
    std::vector<BYTE> answer(needed);
    if (needed == 0 || !GetPrinterW(printer_.get(), 9, answer.data(), needed, &needed)) return {};
    const DEVMODEW* devmode = reinterpret_cast<const PRINTER_INFO_9W*>(answer.data())->pDevMode;
    if (!devmode) return {};
    const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
    // A DEVMODE is its public part followed by the driver's extra bytes, so the full length is the
    // sum of both fields.
    return std::vector<BYTE>(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
  }

 private:
  // Declared first and so destroyed last, after the printer that was added on this machine.
  qvtest::SamplePrinterMachine machine_;
  std::vector<BYTE> devmode_;
  qvtest::ScopedPrinter printer_;
};

class DataEscape : public ::testing::Test {
 protected:
  // The destructor body runs before the members go, so the context is destroyed while the printer
  // and the helper it was made with still exist. A test that destroys the context itself must set
  // context_ to null.
  ~DataEscape() override { DestroyEscapeContext(context_); }

  // A context of the mode; false when it was not made.
  bool Create(DWORD mode = 0) {
    // The mode travels in the flags of the create block.
    std::vector<BYTE> block = Block(kDataEscapeControl, kDataEscapeCreate, mode);
    // Replaces context_ without destroying the old one, so a test that creates a second context
    // must destroy the first beforehand.
    context_ =
        CreateEscapeContext(printer_.get(), Helper(), kDataEscape, block.data(), static_cast<ULONG>(block.size()));
    return context_ && Result(block) == kDataEscapeDone;
  }

  bool Escape(std::vector<BYTE>& block) {
    return HandleDataEscape(context_, Helper(), kDataEscape, block.data(), static_cast<ULONG>(block.size()), false);
  }

  // The block after the escape; an escape the context did not handle fails
  // the test.
  std::vector<BYTE> Run(std::vector<BYTE> block) {
    // The block is taken by value, so the caller's copy stays as sent and the answered one is
    // returned. Handled does not mean successful: a refused command is handled too and reports its
    // failure in the result.
    EXPECT_TRUE(Escape(block)) << Header(block).wCategory << "/" << Header(block).wCommand;
    return block;
  }
  LONG ResultOf(WORD category, WORD command, DWORD flags = 0, const std::vector<BYTE>& data = {}) {
    return Result(Run(Block(category, command, flags, data)));
  }
  // A size query's answer; -1 when it failed.
  LONG SizeOf(WORD command) {
    const std::vector<BYTE> block = Run(Block(kDataEscapeSizeQuery, command));
    // A size query carries no data area, so its answer comes back in the header's size field. Zero
    // is a real answer, as for an absent secure-marking block, hence -1 for failure.
    return Result(block) == kDataEscapeDone ? static_cast<LONG>(Header(block).dwSize) : -1;
  }

  bool Open() { return ResultOf(kDataEscapeControl, kDataEscapeOpen) == kDataEscapeDone; }

  // The settings block as the client gets it.
  std::vector<BYTE> SettingsBlock() {
    const LONG size = SizeOf(1);
    // The first 8 bytes are the block's own header, so a block with any entry is longer than that.
    EXPECT_GT(size, 8);
    // The get must offer exactly the queried size. The guard keeps a failed query's -1 from
    // turning into a huge vector length.
    const std::vector<BYTE> block = Run(Block(kDataEscapeGet, 1, 0, std::vector<BYTE>(size > 0 ? size : 0)));
    EXPECT_EQ(Result(block), kDataEscapeDone);
    return Data(block);
  }

  IUnknown* Helper() { return helper_.get(); }

  EscapePrinter printer_;
  qvtest::UniHelper helper_{qvtest::MakeUniHelper()};
  CDataEscapeContext* context_ = nullptr;
};

// A settings block of integer entries.
std::vector<BYTE> IntegerSettings(const std::vector<std::pair<WORD, LONG>>& values) {
  const auto count = static_cast<WORD>(values.size());
  const DWORD total = 4 * count;
  // The layout is the entry count at byte 0, the total size of the values at byte 4, the entries
  // from byte 8, then the values. With 12-byte entries, one integer makes 8 + 12 + 4 = 24 bytes.
  std::vector<BYTE> block(8 + sizeof(DataEscapeSettingEntry) * count + total);
  std::memcpy(block.data(), &count, sizeof count);
  std::memcpy(block.data() + 4, &total, sizeof total);
  for (size_t i = 0; i < values.size(); ++i) {
    // Type 1 is an integer and 4 its length. The offset counts from the start of the value area,
    // not of the block, so the second value has offset 4.
    const DataEscapeSettingEntry entry{values[i].first, 1, 4, static_cast<DWORD>(4 * i)};
    std::memcpy(block.data() + 8 + i * sizeof entry, &entry, sizeof entry);
    std::memcpy(block.data() + 8 + sizeof entry * count + 4 * i, &values[i].second, 4);
  }
  return block;
}

// The integer value of an escape number in a settings block; nullopt-like
// -99999 when the block has no such integer entry.
LONG IntegerIn(const std::vector<BYTE>& block, WORD number) {
  WORD count = 0;
  std::memcpy(&count, block.data(), sizeof count);
  // The value area begins behind the last entry, so its place depends on the count.
  const BYTE* values = block.data() + 8 + sizeof(DataEscapeSettingEntry) * count;
  for (size_t i = 0; i < count; ++i) {
    DataEscapeSettingEntry entry;
    std::memcpy(&entry, block.data() + 8 + i * sizeof entry, sizeof entry);
    // An entry with the right number but another type is passed over, because its value is not a
    // four-byte integer.
    if (entry.wNumber != number || entry.wType != 1) continue;
    LONG value = 0;
    std::memcpy(&value, values + entry.dwOffset, sizeof value);
    return value;
  }
  return -99999;
}

TEST_F(DataEscape, OnlyTheCreateCommandOfEscape4608MakesAContext) {
  // The flags are not the mode itself: flags 3 give mode 1. Escape, category, command and block
  // length must all fit, and each refused row breaks one of them.
  const struct {
    const char* name;
    int escape;
    WORD category;
    WORD command;
    DWORD flags;
    size_t cut;
    bool made;
    DWORD mode;
  } cases[] = {
      {"user default", kDataEscape, 0, 1000, 0, 0, true, 0},
      {"printer default", kDataEscape, 0, 1000, 3, 0, true, 1},
      {"other escape", kDataEscape + 1, 0, 1000, 0, 0, false, 0},
      {"open first", kDataEscape, 0, 1001, 0, 0, false, 0},
      {"size query", kDataEscape, 1, 1000, 0, 0, false, 0},
      {"short block", kDataEscape, 0, 1000, 0, 1, false, 0},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> block = Block(c.category, c.command, c.flags);
    block.resize(block.size() - c.cut);
    CDataEscapeContext* context =
        CreateEscapeContext(printer_.get(), Helper(), c.escape, block.data(), static_cast<ULONG>(block.size()));
    EXPECT_EQ(context != nullptr, c.made) << c.name;
    EXPECT_EQ(Result(block), c.made ? kDataEscapeDone : 0x7E57) << c.name;
    if (context) {
      EXPECT_EQ(context->Mode(), c.mode) << c.name;
    }
    // Refused rows pass null here, which must be accepted.
    DestroyEscapeContext(context);
  }
}

TEST_F(DataEscape, CommandsAnswerBeforeTheSettingsAreOpened) {
  ASSERT_TRUE(Create());
  // Category 0 is control, 1 a size query, 2 a get and 3 a set. Commands that need the settings
  // fail until they are opened, while those on data held by the context itself already work.
  const struct {
    WORD category;
    WORD command;
    DWORD flags;
    std::vector<BYTE> data;
    LONG result;
  } cases[] = {
      {0, 1000, 0, {}, kDataEscapeFailure},  // a second create
      {0, 1002, 0, {}, kDataEscapeFailure},  // commit
      {1, 1, 0, {}, kDataEscapeFailure},     // settings block size
      {1, 2, 0, {}, kDataEscapeFailure},     // DEVMODE size
      {2, 1, 0, std::vector<BYTE>(8), kDataEscapeFailure},
      {2, 2, 0, std::vector<BYTE>(64), kDataEscapeFailure},
      {3, 1, 0, IntegerSettings({{kCopiesNumber, 2}}), kDataEscapeFailure},
      {3, 2, 0, std::vector<BYTE>(64), kDataEscapeFailure},
      {3, 10, 1, Bytes(std::string("0\0", 2)), kDataEscapeFailure},
      {2, 11, 0, std::vector<BYTE>(4), kDataEscapeTooSmall},
      {3, 11, 0, std::vector<BYTE>(7), kDataEscapeTooSmall},
      {3, 4, 0, {}, kDataEscapeFailure},  // an empty secure-marking block
      // The font substitution table is the context's own from the start.
      {1, 3, 0, {}, kDataEscapeDone},
      {2, 3, 0, std::vector<BYTE>(8), kDataEscapeDone},
      {3, 3, 0, Bytes(std::string("Arial\0Courier\0\0", 15)), kDataEscapeDone},
      // Served by a part of the system this build leaves out: the device
      // read-back.
      {3, 12, 0, std::vector<BYTE>(1024), kDataEscapeFailure},
      // The watermark lists are empty until the settings are opened.
      {1, 5, 0, {}, kDataEscapeDone},
      {2, 5, 0, std::vector<BYTE>(8), kDataEscapeDone},
      {3, 6, 1, Bytes(std::string("Draft\0", 6)), kDataEscapeNoWatermark},
  };
  // All rows run in order on one context, so the refused second create in the first row must leave
  // that context usable for the rest.
  for (const auto& c : cases) {
    const std::vector<BYTE> block = Run(Block(c.category, c.command, c.flags, c.data));
    EXPECT_EQ(Result(block), c.result) << c.category << "/" << c.command;
  }
  EXPECT_EQ(SizeOf(4), 0) << "no secure-marking block";
  // The empty list is the text 0 with its NUL and then a closing NUL, three bytes in all.
  EXPECT_EQ(SizeOf(9), 3) << "an empty margins paper list";
  // Filled with 0xFF, so the two NULs in the answer are seen to be written rather than left over.
  const std::vector<BYTE> list = Run(Block(kDataEscapeGet, 9, 0, std::vector<BYTE>(3, 0xFF)));
  EXPECT_EQ(Data(list), Bytes(std::string("0\0\0", 3)));
}

TEST_F(DataEscape, UnknownCommandsAndShortBlocksAreNotHandled) {
  ASSERT_TRUE(Create());
  const struct {
    const char* name;
    std::vector<BYTE> block;
  } cases[] = {
      {"control 999", Block(0, 999)}, {"size query 6", Block(1, 6)}, {"get 6", Block(2, 6)},
      {"set 5", Block(3, 5)},         {"category 4", Block(4, 1)},   {"header cut", Block(1, 4)},
      {"empty", std::vector<BYTE>()},
  };
  // Each case is copied, because the escape is given a writable block and the test compares it
  // with the bytes sent.
  for (auto c : cases) {
    // The cut takes the last byte of the header, so the block is too short to hold even its own
    // fields.
    if (std::string(c.name) == "header cut") c.block.pop_back();
    const std::vector<BYTE> before = c.block;
    EXPECT_FALSE(Escape(c.block)) << c.name;
    // An escape that is not handled must leave the block untouched, its result field included,
    // since another handler may be the one to answer it.
    EXPECT_EQ(c.block, before) << c.name;
  }
  std::vector<BYTE> other = Block(1, 4);
  // 16 is the length of the bare header. The block itself is a valid query, so the changed escape
  // number alone, and then the null context alone, cause the refusal.
  EXPECT_FALSE(HandleDataEscape(context_, Helper(), kDataEscape + 1, other.data(), 16, false));
  EXPECT_FALSE(HandleDataEscape(nullptr, Helper(), kDataEscape, other.data(), 16, false));
}

TEST_F(DataEscape, DataAreaThatRunsPastTheBlockIsRefused) {
  ASSERT_TRUE(Create());
  // Opened first, so that a failure below comes from the stated size and not from settings that
  // are still closed.
  ASSERT_TRUE(Open());
  const struct {
    WORD category;
    WORD command;
    DWORD flags;
  } cases[] = {{2, 1, 0}, {2, 2, 0}, {2, 4, 0},  {2, 9, 0},  {2, 11, 0},  {3, 1, 0},
               {3, 2, 0}, {3, 4, 0}, {3, 10, 1}, {3, 11, 0}, {0, 1002, 0}};
  for (const auto& c : cases) {
    // The block states one byte more than it holds.
    const std::vector<BYTE> data(16, 0xAB);
    // States 17 bytes where 16 follow. The header is whole, so the escape is handled, but it must
    // fail before it reads or writes the area.
    std::vector<BYTE> block = Block(c.category, c.command, c.flags, data, static_cast<DWORD>(data.size() + 1));
    ASSERT_TRUE(Escape(block));
    EXPECT_EQ(Result(block), kDataEscapeFailure) << c.category << "/" << c.command;
    EXPECT_EQ(Data(block), data) << "nothing written into the block";
  }
  // The last row is a commit that would otherwise have stored a user default, so an empty one
  // shows that the size was checked first.
  EXPECT_TRUE(printer_.UserDevmode().empty()) << "no commit ran";
}

TEST_F(DataEscape, OpenedSettingsServeTheDevmodeCopy) {
  ASSERT_TRUE(Create());
  ASSERT_TRUE(Open());
  EXPECT_FALSE(Open()) << "opened once only";
  const LONG size = SizeOf(2);
  // The copy has the length of the printer's installed default DEVMODE, public part and driver
  // extra together.
  ASSERT_EQ(size, static_cast<LONG>(printer_.devmode().size()));

  EXPECT_EQ(Result(Run(Block(kDataEscapeGet, 2, 0, std::vector<BYTE>(size - 1)))), kDataEscapeTooSmall);
  // Unlike the settings block, the DEVMODE may be fetched into a larger area. The 8 spare bytes
  // hold 0xEE and must come back unchanged.
  const std::vector<BYTE> got = Run(Block(kDataEscapeGet, 2, 0, std::vector<BYTE>(size + 8, 0xEE)));
  ASSERT_EQ(Result(got), kDataEscapeDone);
  const std::vector<BYTE> area = Data(got);
  std::vector<BYTE> copy(area.begin(), area.begin() + size);
  EXPECT_EQ(std::vector<BYTE>(area.begin() + size, area.end()), std::vector<BYTE>(8, 0xEE));
  const auto* devmode = reinterpret_cast<const DEVMODEW*>(copy.data());
  EXPECT_EQ(devmode->dmSize + devmode->dmDriverExtra, size);
  // The copy must be complete enough for this driver's own part to be found in it again.
  EXPECT_NE(FindPrivateDevmodePart(devmode, static_cast<DWORD>(size), kUnidrvCore), nullptr);

  // A DEVMODE of another size, by the block or by its own fields.
  std::vector<BYTE> longer = copy;
  longer.push_back(0);
  std::vector<BYTE> lying = copy;
  // The block keeps the right length while the DEVMODE's own fields now add up to one byte more,
  // so comparing the block's length alone would miss it.
  reinterpret_cast<DEVMODEW*>(lying.data())->dmDriverExtra += 1;
  for (const auto& wrong : {std::vector<BYTE>(copy.begin(), copy.end() - 1), longer, lying})
    EXPECT_EQ(ResultOf(kDataEscapeSet, 2, 0, wrong), kDataEscapeWrongDevmodeSize);
  // The unchanged copy is still accepted after the three refusals, so a refused set does not spoil
  // the context.
  EXPECT_EQ(ResultOf(kDataEscapeSet, 2, 0, copy), kDataEscapeDone);
}

TEST_F(DataEscape, SettingsBlockReadsAndWritesItemsByNumber) {
  ASSERT_TRUE(Create());
  ASSERT_TRUE(Open());
  const LONG size = SizeOf(1);
  ASSERT_GT(size, 8);
  EXPECT_EQ(Result(Run(Block(kDataEscapeGet, 1, 0, std::vector<BYTE>(size + 1)))), kDataEscapeFailure)
      << "the size must be the queried one";
  // An area one byte short is a plain failure here, not the too-small answer that the DEVMODE copy
  // gives.
  EXPECT_EQ(Result(Run(Block(kDataEscapeGet, 1, 0, std::vector<BYTE>(size - 1)))), kDataEscapeFailure);
  const std::vector<BYTE> before = SettingsBlock();
  EXPECT_EQ(IntegerIn(before, kCopiesNumber), 1);

  // The block names a single item: a set need not list every entry that a get returns.
  EXPECT_EQ(ResultOf(kDataEscapeSet, 1, 0, IntegerSettings({{kCopiesNumber, 7}})), kDataEscapeDone);
  EXPECT_EQ(IntegerIn(SettingsBlock(), kCopiesNumber), 7);
}

// Integers of a client's settings block that the settings would scale past
// 32 bits: a tray's paper dimension is refused, a delayed-print hour keeps
// its low byte.
TEST_F(DataEscape, ClientIntegersAreNeverScaledPastTheirRange) {
  constexpr WORD kTrayDimensionNumber = 0x057F;
  constexpr WORD kDelayedHourNumber = 0x1004;
  ASSERT_TRUE(Create());
  ASSERT_TRUE(Open());
  // The starting value is read rather than assumed, since a refused write has to leave exactly
  // this value behind.
  const LONG dimension = IntegerIn(SettingsBlock(), kTrayDimensionNumber);
  ASSERT_NE(dimension, -99999) << "the sample printer serves the item";
  const struct {
    WORD number;
    LONG value;
    LONG after;
  } cases[] = {
      {kTrayDimensionNumber, 754974726, dimension},  {kTrayDimensionNumber, -754974726, dimension},
      {kTrayDimensionNumber, 0x7FFFFFFF, dimension}, {kDelayedHourNumber, 0x00F60007, 7},
      {kDelayedHourNumber, -0x7FFFFFF8, 8},
  };
  for (const auto& c : cases) {
    // The set reports success even when an item's value is refused, so the outcome shows only on
    // reading back. For the hour, 0x00F60007 keeps its low byte 7, and -0x7FFFFFF8, which is
    // 0x80000008 in 32 bits, keeps 8.
    EXPECT_EQ(ResultOf(kDataEscapeSet, 1, 0, IntegerSettings({{c.number, c.value}})), kDataEscapeDone);
    EXPECT_EQ(IntegerIn(SettingsBlock(), c.number), c.after) << std::hex << c.number << " " << c.value;
  }
}

TEST_F(DataEscape, SettingsBlockThatDisagreesWithItsEntriesChangesNothing) {
  ASSERT_TRUE(Create());
  ASSERT_TRUE(Open());
  const std::vector<BYTE> good = IntegerSettings({{kCopiesNumber, 5}});
  std::vector<BYTE> longTotal = good;
  // Byte 4 is the low byte of the total, so it now states 5 bytes of values where 4 follow.
  longTotal[4] += 1;
  std::vector<BYTE> shortTotal = good;
  // The block is shortened along with its total, so these two agree at 3 bytes and the fault lies
  // in the entry, whose 4-byte value no longer fits.
  shortTotal[4] -= 1;
  shortTotal.pop_back();
  std::vector<BYTE> offsetPast = good;
  offsetPast[8 + 8] = 1;  // the value at offset 1 runs one byte past the area
  std::vector<BYTE> countPast = good;
  // 200 entries of 12 bytes would need 2400 bytes, far more than this 24-byte block. The count has
  // to be checked before the entries are walked.
  countPast[0] = 200;
  std::vector<BYTE> shortInteger = good;
  // The entry's length field, 4 bytes into the entry, now says 3, although type 1 values are four
  // bytes long.
  shortInteger[8 + 4] = 3;
  const struct {
    const char* name;
    std::vector<BYTE> block;
  } cases[] = {
      {"total larger", longTotal},
      {"total smaller", shortTotal},
      {"value past the area", offsetPast},
      {"more entries than bytes", countPast},
      {"integer of 3 bytes", shortInteger},
      {"header cut", std::vector<BYTE>(good.begin(), good.begin() + 7)},
      {"extra byte",
       [&] {
         // One byte more than the header, entries and total add up to: the sum must match exactly,
         // not just fit.
         std::vector<BYTE> b = good;
         b.push_back(0);
         return b;
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultOf(kDataEscapeSet, 1, 0, c.block), kDataEscapeFailure) << c.name;
  // Each block carried 5 for the copies, so the default 1 shows that none of them was applied, not
  // even in part.
  EXPECT_EQ(IntegerIn(SettingsBlock(), kCopiesNumber), 1) << "nothing written";
}

TEST_F(DataEscape, SecureMarkingBlockAndMarginsValueAreKeptByTheContext) {
  ASSERT_TRUE(Create());
  ASSERT_TRUE(Open());
  const std::vector<BYTE> marking = {1, 2, 3, 4, 5};
  EXPECT_EQ(ResultOf(kDataEscapeSet, 4, 0, marking), kDataEscapeDone);
  // The size follows the block last set; before any set it is 0.
  EXPECT_EQ(SizeOf(4), 5);
  EXPECT_EQ(Result(Run(Block(kDataEscapeGet, 4, 0, std::vector<BYTE>(4)))), kDataEscapeTooSmall);
  const std::vector<BYTE> got = Run(Block(kDataEscapeGet, 4, 0, std::vector<BYTE>(5)));
  EXPECT_EQ(Data(got), marking);

  const std::vector<BYTE> margins = {10, 0, 20, 0, 30, 0, 40, 0};
  EXPECT_EQ(ResultOf(kDataEscapeSet, 11, 0, margins), kDataEscapeDone);
  // Eight bytes are enough in both directions, whereas a set of 7 bytes and a get of 4 are
  // answered as too small.
  EXPECT_EQ(Data(Run(Block(kDataEscapeGet, 11, 0, std::vector<BYTE>(8)))), margins);
  EXPECT_EQ(ResultOf(kDataEscapeSet, 10, 0, Bytes(std::string("9\0", 2))), kDataEscapeFailure) << "no bit";
  EXPECT_EQ(ResultOf(kDataEscapeSet, 10, 1, Bytes(std::string("9\0", 2))), kDataEscapeFailure)
      << "the sample printer has no margins entries";
}

TEST_F(DataEscape, DevmodeCopyCarriesItsDocumentPropertiesInAPrivateFile) {
  ASSERT_TRUE(Create());
  ASSERT_TRUE(Open());
  const LONG size = SizeOf(2);
  ASSERT_GT(size, 0);
  // Flag 2 on the get asks for the document-property file beside the DEVMODE; the plain gets in
  // the other tests pass no flag.
  EXPECT_EQ(ResultOf(kDataEscapeGet, 2, 2, std::vector<BYTE>(size)), kDataEscapeDone);
  const std::u16string file = context_->TempFileName();
  ASSERT_FALSE(file.empty());
  std::u16string folder;
  ASSERT_TRUE(GetPrivateTempFolder(folder));
  // Compares the start of the path, so the file must lie under the private temp folder and not
  // just anywhere the user can write.
  EXPECT_EQ(file.substr(0, folder.size()), folder);
  EXPECT_TRUE(IsPrivateToCurrentUser(file));
  EXPECT_EQ(ResultOf(kDataEscapeGet, 2, 2, std::vector<BYTE>(size)), kDataEscapeDone);
  EXPECT_EQ(context_->TempFileName(), file) << "one file a context";

  DestroyEscapeContext(context_);
  // Cleared because the fixture's destructor would otherwise destroy the same context again.
  context_ = nullptr;
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << "deleted with the context";
}

// What the installed device-capability refresher was asked, for the
// commit tests.
std::vector<DWORD> g_refreshModes;
void RecordRefresh(CDeviceModelMgr&, bool, HANDLE, DWORD refreshMode) { g_refreshModes.push_back(refreshMode); }

TEST_F(DataEscape, CommitWritesTheUsersDefault) {
  const struct {
    DWORD flags;
    DWORD refreshMode;
  } cases[] = {{0, 2}, {1, 1}};
  // Commit flag 0 asks the refresher for mode 2 and flag 1 for mode 1, and it must be called
  // exactly once per commit.
  for (const auto& c : cases) {
    ASSERT_TRUE(Create(0));
    ASSERT_TRUE(Open());
    // The copies are 3 in the first round and 4 in the second, so the second round cannot pass on
    // what the first one stored.
    EXPECT_EQ(ResultOf(kDataEscapeSet, 1, 0, IntegerSettings({{kCopiesNumber, 3 + LONG(c.flags)}})), kDataEscapeDone);
    EXPECT_EQ(ResultOf(kDataEscapeSet, 4, 0, {9, 8, 7}), kDataEscapeDone);
    g_refreshModes.clear();
    SetDataEscapeDevCapsRefresher(RecordRefresh);
    EXPECT_EQ(ResultOf(kDataEscapeControl, kDataEscapeCommit, c.flags), kDataEscapeDone) << c.flags;
    // Uninstalled straight after the commit, because the refresher is set for the whole process
    // and would also be called in later tests.
    SetDataEscapeDevCapsRefresher(nullptr);
    EXPECT_EQ(g_refreshModes, std::vector<DWORD>{c.refreshMode}) << c.flags;
    const std::vector<BYTE> user = printer_.UserDevmode();
    // The stored default keeps the full length of the printer's DEVMODE, so the driver's part has
    // not been cut off.
    ASSERT_EQ(user.size(), printer_.devmode().size());
    const auto* devmode = reinterpret_cast<const DEVMODEW*>(user.data());
    EXPECT_EQ(devmode->dmCopies, 3 + c.flags);
    EXPECT_NE(FindPrivateDevmodePart(devmode, static_cast<DWORD>(user.size()), kUnidrvCore), nullptr);

    // The next client of the printer finds the secure-marking block.
    DestroyEscapeContext(context_);
    ASSERT_TRUE(Create(0));
    ASSERT_TRUE(Open());
    EXPECT_EQ(Data(Run(Block(kDataEscapeGet, 4, 0, std::vector<BYTE>(3)))), (std::vector<BYTE>{9, 8, 7}));
    DestroyEscapeContext(context_);
    context_ = nullptr;
  }
}

TEST_F(DataEscape, PrinterWideCommitNeedsItsOwnPrinterHandle) {
  ASSERT_TRUE(Create(1));
  EXPECT_EQ(ResultOf(kDataEscapeControl, kDataEscapeCommit), kDataEscapeFailure);
  EXPECT_TRUE(printer_.UserDevmode().empty()) << "nothing written";
}

// The device read-back command hands the plug-in's read-back the address
// and community name it carries, bounded by the block, and maps its codes.
struct ReadBackCall {
  std::string address;
  std::string community;
};
ReadBackCall g_readBackCall;
DWORD g_readBackCode = 0;

// Stands in for the plug-in's read-back: it keeps the arguments for the test and answers with the
// code the test has chosen.
DWORD RecordReadBack(CDeviceModelMgr&, const std::string& address, const std::string& community) {
  g_readBackCall = {address, community};
  return g_readBackCode;
}

TEST_F(DataEscape, TheDeviceReadBackGetsItsAddressAndCommunityAndMapsItsCodes) {
  ASSERT_TRUE(Create());
  ASSERT_TRUE(Open());
  SetDataEscapeDeviceReadBack(&RecordReadBack);
  // 8 characters and a NUL, then 6 and a NUL, make the 16 bytes. The length is given because a
  // plain literal would stop at the first NUL.
  const std::vector<BYTE> request = Bytes(std::string("10.0.0.7\0public\0", 16));
  // Codes 1, 7 and 8 come out as minus 26 less the code, so 7 gives -33. Code 9 does not follow on
  // to -35 but gives the general failure.
  for (const auto& [code, result] : std::vector<std::pair<DWORD, LONG>>{
           {0, kDataEscapeDone}, {1, -27}, {7, -33}, {8, -34}, {9, kDataEscapeFailure}}) {
    g_readBackCode = code;
    // Emptied in each round, so the address and community checked below must come from this
    // round's call.
    g_readBackCall = {};
    EXPECT_EQ(ResultOf(kDataEscapeSet, 12, 0, request), result) << code;
    EXPECT_EQ(g_readBackCall.address, "10.0.0.7");
    EXPECT_EQ(g_readBackCall.community, "public");
  }
  // A community name without its end stops at the block's end; an address
  // that fills its 512 bytes, or the whole block, is no address.
  g_readBackCode = 0;
  EXPECT_EQ(ResultOf(kDataEscapeSet, 12, 0, Bytes(std::string("10.0.0.7\0pub", 12))), kDataEscapeDone);
  EXPECT_EQ(g_readBackCall.community, "pub");
  // Emptied again, so that an address still empty after the next two requests proves that the
  // read-back was not reached.
  g_readBackCall = {};
  EXPECT_EQ(ResultOf(kDataEscapeSet, 12, 0, Bytes(std::string(512, '1') + std::string("\0x", 2))), kDataEscapeFailure);
  EXPECT_EQ(ResultOf(kDataEscapeSet, 12, 0, Bytes("10.0.0.7")), kDataEscapeFailure);
  EXPECT_TRUE(g_readBackCall.address.empty()) << "never called";
  // Null removes the read-back, which also keeps it from staying installed for later tests.
  SetDataEscapeDeviceReadBack(nullptr);
  EXPECT_EQ(ResultOf(kDataEscapeSet, 12, 0, request), kDataEscapeFailure) << "without the plug-in";
}

// Without the plug-in's watermark definitions the lists are empty; the
// name of command 3/6 must end inside the data area whatever is asked.
TEST_F(DataEscape, WatermarkNamesWithoutThePlugInsDefinitions) {
  ASSERT_TRUE(Create());
  // The empty list is a single NUL, hence size 1 rather than 0.
  EXPECT_EQ(SizeOf(5), 1) << "before opening: an empty list";
  ASSERT_TRUE(Open());
  EXPECT_EQ(SizeOf(5), 1);
  // The 0xAA must be overwritten, which shows that the closing NUL is really written.
  EXPECT_EQ(Data(Run(Block(kDataEscapeGet, 5, 0, std::vector<BYTE>(1, 0xAA)))), std::vector<BYTE>(1, 0));
  EXPECT_EQ(ResultOf(kDataEscapeGet, 5), kDataEscapeTooSmall);
  const std::vector<BYTE> name = Bytes(std::string("Mark\0", 5));
  // Flags 1, 4 and 5 lead to a lookup, which finds no watermark; 2 and 0 are refused although the
  // name is well formed. A name without its NUL, or no data at all, fails before any lookup.
  const struct {
    DWORD flags;
    std::vector<BYTE> data;
    LONG result;
  } cases[] = {
      {1, name, kDataEscapeNoWatermark}, {4, name, kDataEscapeNoWatermark}, {5, name, kDataEscapeNoWatermark},
      {2, name, kDataEscapeFailure},     {0, name, kDataEscapeFailure},     {1, Bytes("Mark"), kDataEscapeFailure},
      {4, {}, kDataEscapeFailure},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultOf(kDataEscapeSet, 6, c.flags, c.data), c.result) << c.flags;
}

// Each text with its NUL, then `closing` more NULs.
std::vector<BYTE> NulJoined(std::initializer_list<std::string> texts, size_t closing = 1) {
  std::string joined;
  for (const std::string& text : texts) joined.append(text).push_back('\0');
  // The extra NUL reads as an empty name and closes the list; with closing 0 the end of the data
  // area has to do that.
  joined.append(closing, '\0');
  return Bytes(joined);
}

// Pairs of face and device font names merge into the context's table, a
// later pair replacing a face's device font; a block whose pairs do not end
// inside its data area is refused whole.
TEST_F(DataEscape, FontSubstitutionPairsMergeAndPairsPastTheSizeChangeNothing) {
  ASSERT_TRUE(Create());
  EXPECT_EQ(SizeOf(3), 1) << "an empty table";
  EXPECT_EQ(ResultOf(kDataEscapeSet, 3, 0, NulJoined({"Times", "Roman", "Arial", "Courier"})), kDataEscapeDone);
  // Arial already has Courier from the block above. Naming it again replaces the device font and
  // adds no second pair.
  EXPECT_EQ(ResultOf(kDataEscapeSet, 3, 0, NulJoined({"Arial", "Helvetica"}, 0)), kDataEscapeDone)
      << "the data area's end closes the pairs";
  // The table comes back with Arial ahead of Times, although Times was set first. Its length is 6
  // + 10 + 6 + 6 bytes and the closing NUL, 29 in all.
  const std::vector<BYTE> table = NulJoined({"Arial", "Helvetica", "Times", "Roman"});
  const struct {
    const char* what;
    std::vector<BYTE> data;
  } refused[] = {
      {"a face without its device font", NulJoined({"Symbol"}, 0)},
      {"a device font without its end", Bytes(std::string("Symbol\0Dingbats", 15))},
      {"a face without its end", Bytes(std::string("Arial\0Courier\0Sym", 17))},
  };
  for (const auto& r : refused) EXPECT_EQ(ResultOf(kDataEscapeSet, 3, 0, r.data), kDataEscapeFailure) << r.what;
  // A stated size that cuts a pair short is refused though the block holds
  // the rest.
  EXPECT_EQ(Result(Run(Block(kDataEscapeSet, 3, 0, NulJoined({"Symbol", "Dingbats"}), 10))), kDataEscapeFailure);
  ASSERT_EQ(SizeOf(3), static_cast<LONG>(table.size())) << "nothing of a refused block was taken";
  EXPECT_EQ(ResultOf(kDataEscapeGet, 3, 0, std::vector<BYTE>(table.size() - 1)), kDataEscapeTooSmall);
  // Read back after all the refusals, into an area of exactly the table's size, to show that the
  // two accepted blocks alone shaped it.
  EXPECT_EQ(Data(Run(Block(kDataEscapeGet, 3, 0, std::vector<BYTE>(table.size(), 0xAA)))), table);
}

}  // namespace
