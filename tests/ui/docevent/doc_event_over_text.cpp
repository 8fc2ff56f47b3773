/*
 * Supplies a test with a printer of chosen attributes, the description text of a feature, and a
 * by-hand reading of a serialized render-data block. The constructor settles which printer handle
 * and name the rest of a fixture uses, so it has to run before a DC is opened by that name. The
 * block reader works on raw offsets and reports deviations as test failures, but still returns the
 * records it managed to read.
 */
#include "doc_event_over_text.h"

#include <cstring>

#include "support/test_driver.h"

namespace qvtest {

namespace {

// Copies the bytes because an offset into a byte block need not be aligned for a DWORD. Nothing is
// checked here; the caller makes sure four bytes remain.
DWORD WordAt(const BYTE* block, size_t offset) {
  DWORD word = 0;
  std::memcpy(&word, block + offset, sizeof word);
  return word;
}

}  // namespace

ServedPrinter::ServedPrinter(const SamplePrinterMachine& machine, DWORD attributes)
    : sample_(machine.printer()), name_(machine.printer_name()) {
  // With zero attributes copy_ stays empty, so get() falls back to the sample printer's handle.
  if (attributes == 0) return;
  DWORD needed = 0;
  // The first call only asks for the size of the buffer.
  GetPrinterW(sample_, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  EXPECT_TRUE(GetPrinterW(sample_, 2, info.data(), needed, &needed));
  const std::u16string driver = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDriverName;
  name_ = u"Shared Office Printer";
  copy_.reset(AddTestPrinter(name_, driver));
  EXPECT_NE(copy_.get(), nullptr);
  // This spooler keeps local printers only; a connection to another
  // machine's printer is played by the record the spooler reads.
  const std::u16string key = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + name_;
  // Opening does not create the key, so the printer must have been added before.
  HKEY record = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, &record), ERROR_SUCCESS);
  if (!record) return;
  EXPECT_EQ(RegSetValueExW(record, u"Attributes", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&attributes),
                           sizeof attributes),
            ERROR_SUCCESS);
  RegCloseKey(record);
}

std::string PickOneFeature(const std::string& name, const std::string& dataType, const std::string& defaultOption,
                           const std::vector<std::string>& options, const std::string& more) {
  // `more` goes ahead of the default option, inside the feature's braces.
  std::string text = "*Feature: " + name + "\n{\n    *InputType: PickOne\n    *OEMDataType: " + dataType +
                     "\n    *DataType: BYTE\n" + more + "    *DefaultOption: " + defaultOption + "\n";
  for (const std::string& option : options) text += "    *Option: " + option + "\n    {\n    }\n";
  return text + "}\n";
}

std::vector<BlockRecord> ReadBlockRecords(const BYTE* block, DWORD size) {
  std::vector<BlockRecord> records;
  // 28 is the smallest block: a 20-byte start record and an 8-byte end record.
  EXPECT_GE(size, 28u);
  if (size < 28) return records;
  EXPECT_EQ(static_cast<LONG>(WordAt(block, 0)), -2);
  EXPECT_EQ(WordAt(block, 4), 12u);
  EXPECT_EQ(WordAt(block, 8), 0x00010000u);
  const DWORD count = WordAt(block, 12), body = WordAt(block, 16);
  EXPECT_EQ(size, body + 28);
  size_t at = 20;
  for (DWORD i = 0; i < count && at + 8 <= size; ++i) {
    const DWORD dataSize = WordAt(block, at + 4);
    // Data is padded to four bytes: 5 bytes of data take 8, so the record takes 16 with its id and
    // size, and a block of that one record has body 16 and size 44.
    const size_t padded = (dataSize + 3u) & ~size_t{3};
    if (at + 8 + padded > size) break;
    records.push_back(
        {static_cast<LONG>(WordAt(block, at)), std::vector<BYTE>(block + at + 8, block + at + 8 + dataSize)});
    for (size_t pad = dataSize; pad < padded; ++pad) EXPECT_EQ(block[at + 8 + pad], 0) << "padding of record " << i;
    at += 8 + padded;
  }
  EXPECT_EQ(records.size(), count);
  // The walk must stop exactly at the end record, at 36 in a block of 44 bytes.
  EXPECT_EQ(at, size - 8u);
  if (at + 8 <= size) {
    EXPECT_EQ(static_cast<LONG>(WordAt(block, at)), -1);
    EXPECT_EQ(WordAt(block, at + 4), 0u);
  }
  return records;
}

}  // namespace qvtest
