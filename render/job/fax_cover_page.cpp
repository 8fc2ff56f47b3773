// Writing a direct fax's cover page in the device's own cover format, in
// front of each send.
#include "render/job/fax_cover_page.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "render/context/ansi_text.h"
#include "render/context/device_data_reader.h"
#include "render/context/device_data_store.h"
#include "render/context/plugin_module.h"
#include "render/context/render_context.h"
#include "render/context/resource_module.h"
#include "render/job/job_lifecycle.h"
#include "render/job/job_stream.h"
#include "render/job/page_sequence.h"
#include "render/job/page_start.h"
#include "render/job/page_store_replay.h"
#include "render/paper/paper_records.h"
#include "render/pclxl/device_fonts.h"

namespace Qvpf {

namespace {

// Writes one cover page into the job stream for a fax recipient. EmitFaxCoverPage opens an A4
// page, sends a name record or a cover file when the cover kind asks for one, adds the text block
// and closes the page. The texts come from the recipient and from sender settings; each is
// measured with the device's own font data and then encoded as big-endian records. The steps share
// the job state bits and pass on a result that is 0 until something fails, and a failure after the
// entry check aborts the job.
constexpr DeviceSettingId kCoverResolutionX = 20;
constexpr DeviceSettingId kCoverResolutionY = 21;
constexpr DeviceSettingId kCoverBroadcastSetting = 379;
constexpr DeviceSettingId kCoverNameSetting = 1830;
constexpr DeviceSettingId kPrefixKindTwoSetting = 5141;
constexpr DeviceSettingId kPrefixKindOneSetting = 5143;
constexpr int kCoverFontsField = 27;
constexpr int kCoverFileField = 28;
constexpr size_t kCoverFontDataField = 5;
constexpr uint16_t kCoverPaperId = 9;
constexpr size_t kCoverMediaSizeField = 6;
constexpr DWORD kCoverFileBuffer = 16 * 1024;
constexpr DWORD kCoverFileRead = 512;
constexpr UINT kCoverLabelChars = 50;

constexpr BYTE kCoverHeader[kCoverBlockHeaderBytes] = {'A',  'R',  'A', 'K', 0x02, 'A',  'L',  0x01, 0x00, 0x00,
                                                       0x00, 0x0D, 'A', 'M', 0x02, 0x04, 0x00, 0x00, 0x00};

// Appends values to a vector it only refers to, high byte first, so the word 0x1234 becomes 12 34.
// The vector must outlive the writer, and calls chain in the order the bytes are to appear.
class BigEndian {
 public:
  explicit BigEndian(std::vector<BYTE>& bytes) : m_bytes(bytes) {}
  // The array of three is a two-letter literal with its terminator; only the two letters are
  // written.
  BigEndian& Tag(const char (&tag)[3]) { return Raw(tag, 2); }
  BigEndian& Byte(BYTE value) { return Raw(&value, 1); }
  BigEndian& Word(WORD value) { return Byte(BYTE(value >> 8)).Byte(BYTE(value)); }
  BigEndian& Float(float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    return Word(WORD(bits >> 16)).Word(WORD(bits));
  }
  // The source must not lie inside the target vector, since growing it may move the bytes being
  // copied.
  BigEndian& Raw(const void* data, size_t size) {
    const auto* bytes = static_cast<const BYTE*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    return *this;
  }

 private:
  std::vector<BYTE>& m_bytes;
};

// Applies the same byte limit as MeasureCoverItem, so that the size estimate and the written text
// are cut at the same place.
size_t ItemBytes(const CoverSheetTextItem& item) {
  std::string ansi;
  WideToAnsiText(item.text, ansi);
  return std::min(ansi.size(), kCoverItemMaxBytes);
}

LPCWSTR CoverSettingText(RenderContext& context, DeviceSettingId id) {
  return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(ReadDeviceSetting(context, id, kTypeString)));
}

template <size_t N>
void CopyCoverSetting(RenderContext& context, DeviceSettingId id, WCHAR (&field)[N]) {
  // The whole field is cleared first, so no old characters stay behind a shorter text. A text of N
  // or more characters fills the field and leaves no terminator.
  std::fill(std::begin(field), std::end(field), WCHAR{0});
  const LPCWSTR text = CoverSettingText(context, id);
  for (size_t i = 0; text && i < N && text[i] != 0; ++i) field[i] = text[i];
}

std::u16string CoverPrefixText(RenderContext& context, DeviceSettingId id) {
  WCHAR prefix[5] = {};
  CopyCoverSetting(context, id, prefix);
  // A prefix of five characters has no terminator in the array, so the end is searched for within
  // its bounds.
  return std::u16string(prefix, std::find(std::begin(prefix), std::end(prefix), WCHAR{0}));
}

std::u16string CoverLabelString(void*, WORD id) {
  WCHAR text[kCoverLabelChars] = {};
  // LoadStringW keeps one place for the terminator, so a label is cut at 49 characters; a missing
  // one becomes an empty string.
  const int length = LoadStringW(GetResourceModule(), id, text, kCoverLabelChars);
  return length > 0 ? std::u16string(text, size_t(length)) : std::u16string();
}

WORD CoverSetting(RenderContext& context, DeviceSettingId id) {
  return WORD(ReadDeviceSetting(context, id, kTypeWord));
}

// The device data of the job, loaded for the cover page when the context
// holds none.
class CoverDeviceData {
 public:
  // The context's own store is borrowed when there is one. m_own then stays null, and the
  // destructor does not unload data that the context still uses.
  explicit CoverDeviceData(RenderContext& context)
      : m_own(context.deviceData ? nullptr : LoadDeviceData(context.printer)),
        m_store(context.deviceData ? context.deviceData : m_own) {}
  ~CoverDeviceData() { UnloadDeviceData(m_own); }
  CoverDeviceData(const CoverDeviceData&) = delete;
  CoverDeviceData& operator=(const CoverDeviceData&) = delete;
  // Null also when a store was loaded but has no ddd part, so callers need just this one test
  // before they read it.
  DeviceDataStore* get() const { return m_store && m_store->ddd ? m_store : nullptr; }

 private:
  // Must stay declared before m_store, whose initializer reads it.
  DeviceDataStore* m_own;
  DeviceDataStore* m_store;
};

// The device font the item's table font names, with its glyph widths.
class CoverFont {
 public:
  // Looks up the device font number for the table font (entry 1 for table font 2, entry 0 for
  // others), then walks the font records from index 1 until the key matches or the lookup ends. A
  // matching record with too few fields is passed over, while one whose data is no longer than the
  // header offset ends the search as a failure.
  bool Find(DeviceDataStore& store, SHORT tableFont) {
    const auto number = uint16_t(GetDeviceDataFieldValue(store.ddd.get(), kCoverFontsField, 2, tableFont == 2 ? 1 : 0));
    for (int index = 1;; ++index) {
      std::unique_ptr<DeviceDataRecord> record;
      if (FindDeviceDataObject(1, store.ddd.get(), store.cdd.get(), kFontRecordKind, index, record) != kDeviceDataDone)
        return false;
      if (record->key != number || record->fields.size() <= kCoverFontDataField) continue;
      // Copied because the record is released at the end of this pass, while the font data stays
      // with the object.
      m_data = record->fields[kCoverFontDataField].bytes;
      // Bit 1 is set in the number that goes into the block: key 0x10 gives 0x12.
      m_font = WORD(record->key | 2);
      if (m_data.size() <= kDeviceFontHeaderOffset) return false;
      m_reader = {};
      return ParseDeviceFontRecord(m_data.data() + kDeviceFontHeaderOffset, &m_reader,
                                   DWORD(m_data.size() - kDeviceFontHeaderOffset)) == 0 &&
             m_reader.ok;
    }
  }
  WORD Number() const { return m_font; }
  // Answers -1 for a missing glyph or a reader that is no longer ok; MeasureGlyphAdvances takes
  // this as failure of the whole text.
  LONG Width(WORD code) {
    const WORD width = GetGlyphAdvanceWidth(&m_reader, code);
    return width == kNoGlyphWidth || !m_reader.ok ? -1 : LONG(width);
  }

 private:
  std::vector<BYTE> m_data;
  DeviceFontReader m_reader{};
  WORD m_font = 0;
};

bool MeasureCoverItem(RenderContext& context, DeviceDataStore& store, const CoverSheetTextItem& item,
                      CoverItemMeasure& measure) {
  CoverFont font;
  if (!font.Find(store, item.font)) return false;
  const WORD resolutionX = CoverSetting(context, kCoverResolutionX);
  const WORD resolutionY = CoverSetting(context, kCoverResolutionY);
  std::string ansi;
  if (!WideToAnsiText(item.text, ansi)) return false;
  ansi.resize(std::min(ansi.size(), kCoverItemMaxBytes));
  measure.font = font.Number();
  measure.text = ansi;
  // Positions count 254 units to the inch, or tenths of a millimetre: x = 508 at resolution 600
  // gives 1200 device units.
  measure.x = float(double(item.x) * resolutionX / 254);
  measure.y = float(double(item.y) * resolutionY / 254);
  return MeasureGlyphAdvances([&](WORD code) { return font.Width(code); }, ansi, item.size, resolutionX,
                              measure.advances);
}

// True only when all the given bits are set, not just one of them.
bool HasCoverJobBits(RenderContext& context, DWORD bits) { return (context.job.JobState & bits) == bits; }

// The A4 record's media size code; false without one.
bool ReadCoverPaper(RenderContext& context, BYTE& mediaSize) {
  CoverDeviceData data(context);
  if (!data.get()) return false;
  // Declared after the device data, so the record is released before the data it came from is
  // unloaded.
  std::unique_ptr<DeviceDataRecord> record;
  if (FindPaperRecord(data.get()->ddd.get(), data.get()->cdd.get(), kCoverPaperId, record) != kDeviceDataDone ||
      !record || record->fields.size() <= kCoverMediaSizeField)
    return false;
  mediaSize = BYTE(record->fields[kCoverMediaSizeField].number);
  return true;
}

}  // namespace

// Adds one advance per character, not per byte, so a double-byte pair yields a single entry. On
// failure the advances gathered so far stay in the vector and must not be used.
bool MeasureGlyphAdvances(const std::function<LONG(WORD code)>& width, std::string_view text, WORD size,
                          WORD resolutionX, std::vector<float>& advances) {
  advances.clear();
  for (size_t at = 0; at < text.size(); ++at) {
    WORD code = BYTE(text[at]);
    // A lead byte takes the next byte as its low half. As the last byte of a text it has no
    // partner and is measured alone.
    if (IsDBCSLeadByte(BYTE(text[at])) && at + 1 < text.size()) code = WORD(code << 8 | BYTE(text[++at]));
    const LONG w = width(code);
    if (w < 0) return false;
    // Widths are thousandths of the size, and the size is in tenths of a point: width 500, size
    // 120 and resolution 600 give 60, then 36000, then 500, then 50.
    advances.push_back(float(double(w) * size / 1000 * resolutionX / 72 / 10));
  }
  return true;
}

// Gives an upper estimate of the block that BuildCoverBlock writes, without measuring fonts.
// Double-byte characters need fewer advances than counted here, and empty texts write no text
// record. An empty list answers -1.
long MeasureCoverBlock(const std::vector<CoverSheetTextItem>& items) {
  if (items.empty()) return -1;
  long bytes = long(kCoverBlockHeaderBytes);
  for (size_t i = 0; i < items.size(); ++i) {
    // A font change costs a two-byte tag and a word, and a size change a tag and six floats, 26
    // bytes.
    if (i == 0 || items[i].font != items[i - 1].font) bytes += 4;
    if (items[i].size != (i == 0 ? 0 : items[i - 1].size)) bytes += 26;
    // The fixed 15 bytes are tag 2, position 8, marker 1 and two counts of 2. Each text byte adds
    // up to 4 for its advance and 1 for itself, so ten bytes cost 65.
    bytes += long(15 + 5 * ItemBytes(items[i]));
  }
  return bytes;
}

// Writes the header, then each item's text record, with font and size records only where they
// change. An item that cannot be measured answers -1 and leaves a partial block, which the caller
// must discard.
long BuildCoverBlock(const std::vector<CoverSheetTextItem>& items, const CoverItemMeasurer& measure, WORD resolutionX,
                     WORD resolutionY, std::vector<BYTE>& block) {
  block.clear();
  BigEndian out(block);
  out.Raw(kCoverHeader, sizeof kCoverHeader);
  WORD font = 0;
  WORD size = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    CoverItemMeasure measured;
    if (!measure(items[i], measured)) return -1;
    if (i == 0 || measured.font != font) out.Tag("DA").Word(measured.font);
    if (items[i].size != size) {
      const float scale = float(items[i].size);
      // Six floats scale the font from tenths of a point to device units, with the vertical factor
      // negated: size 120 at resolution 600 gives 100 and -100.
      out.Tag("Db").Float(scale * resolutionX / 720).Float(0).Float(0).Float(scale * resolutionY / -720);
      out.Float(0).Float(0);
    }
    // Remembered even for an empty text, because its font and size records have already been
    // written and the next item is compared with them.
    font = measured.font;
    size = items[i].size;
    if (measured.text.empty()) continue;
    // This count is of advances and the later one of bytes; they differ for double-byte text,
    // where two characters of two bytes each give 2 and 4.
    out.Tag("Dd").Float(measured.x).Float(measured.y).Byte(0x02).Word(WORD(measured.advances.size()));
    for (float advance : measured.advances) out.Float(advance);
    out.Word(WORD(measured.text.size())).Raw(measured.text.data(), measured.text.size());
  }
  return long(block.size());
}

// Keeps the file name without folder and last extension, so "C:\covers\Team.v2.fmt" gives
// "Team.v2". A name that ends up empty, as ".fmt" does, yields an empty record.
std::vector<BYTE> CoverNameRecord(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"\\/:");
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  // Without a dot the search gives the largest size_t value, and the minimum then keeps the whole
  // name.
  name = name.substr(0, std::min(name.find_last_of(u'.'), name.size()));
  name = name.substr(0, std::min<size_t>(name.size(), kCoverNameMaxBytes));
  std::string ansi;
  if (name.empty() || !WideToAnsiText(name, ansi)) return {};
  // Cut a second time because the converted text can have more bytes than the name had characters.
  ansi.resize(std::min(ansi.size(), kCoverNameMaxBytes));
  std::vector<BYTE> record;
  BigEndian(record).Tag("Eg").Word(WORD(ansi.size())).Raw(ansi.data(), ansi.size());
  BigEndian out(record);
  out.Float(1).Float(0).Float(0).Float(1).Float(0).Float(0).Byte(0);
  return record;
}

int PrepareRecipientRecord(RenderContext* context, WORD index, FaxRecipientRecord& record) {
  if (!context) return -1;
  const DirectFaxState& fax = context->fax;
  return GetFaxRecipient(fax.FaxRecipients, fax.FaxRecipientsSize, index, record) ? 0 : -1;
}

int BuildSenderRecord(RenderContext* context, FaxSenderRecord& sender) {
  if (!context) return -1;
  RenderContext& c = *context;
  sender = {};
  sender.layoutVariant = CoverSetting(c, 1804);
  CopyCoverSetting(c, 1805, sender.dateText);
  // The broadcast setting counts only from two sends on; a single send gets 0 whatever the setting
  // holds.
  sender.broadcast = c.fax.FaxSendCount >= 2 ? CoverSetting(c, kCoverBroadcastSetting) : 0;
  CopyCoverSetting(c, 1806, sender.broadcastName);
  sender.recipientMark = CoverSetting(c, 1807);
  sender.detailMark = CoverSetting(c, 1808);
  sender.numberPrefixOn = CoverSetting(c, 1809);
  CopyCoverSetting(c, 1820, sender.senderName);
  CopyCoverSetting(c, 1821, sender.senderAddress);
  CopyCoverSetting(c, 1822, sender.senderNumberOne);
  CopyCoverSetting(c, 1823, sender.senderNumberTwo);
  return 0;
}

int EmitCoverNameRecord(RenderContext* context) {
  const LPCWSTR named = CoverSettingText(*context, kCoverNameSetting);
  const std::vector<BYTE> record = CoverNameRecord(named ? std::u16string_view(named) : std::u16string_view());
  // No usable name is not an error: nothing is written and the page goes on.
  return record.empty() ? 0 : WriteJobBytes(context, DWORD(record.size()), record.data());
}

int EmitCoverFile(RenderContext* context) {
  std::u16string name;
  {
    CoverDeviceData data(*context);
    if (!data.get()) return -1;
    name = GetDeviceDataFieldObject(data.get()->ddd.get(), kCoverFileField, 0);
  }
  WCHAR folder[MAX_PATH] = {};
  // A name with a path separator or colon is refused, which keeps the file in the driver's folder.
  // Folder and name are joined as they are, so the folder must end with its separator.
  if (name.empty() || name.find_first_of(u"\\/:") != std::u16string::npos || GetDriverDirectory(folder, MAX_PATH) == 0)
    return -1;
  const std::u16string path = std::u16string(folder) + name;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  std::vector<BYTE> buffer(kCoverFileBuffer);
  int result = 0;
  for (;;) {
    DWORD filled = 0;
    // Gathers reads of up to 512 bytes until the buffer is full or a read brings nothing: a
    // 20000-byte file goes out as 16384 and 3616 bytes. A failed read ends the filling just as the
    // end of the file does.
    for (DWORD read = 1; read != 0 && filled < kCoverFileBuffer;) {
      if (!ReadFile(file, buffer.data() + filled, std::min(kCoverFileRead, kCoverFileBuffer - filled), &read, nullptr))
        read = 0;
      filled += read;
    }
    if (filled == 0) break;
    // After a failed write the rest of the file is still read but no longer sent, and the first
    // error is the one returned.
    if (result == 0) result = WriteJobBytes(context, filled, buffer.data());
  }
  CloseHandle(file);
  return result;
}

int EmitCoverTexts(RenderContext* context, const FaxRecipientRecord& recipient) {
  FaxSenderRecord sender{};
  BuildSenderRecord(context, sender);
  const FaxNumberPrefixes prefixes{CoverPrefixText(*context, kPrefixKindTwoSetting),
                                   CoverPrefixText(*context, kPrefixKindOneSetting)};
  std::vector<CoverSheetTextItem> items;
  BuildCoverSheetTexts(recipient, sender, prefixes, &CoverLabelString, nullptr, items);
  // The estimate is used only as a test here; it stops a cover without any texts before device
  // data is loaded.
  if (MeasureCoverBlock(items) <= 0) return -1;
  CoverDeviceData data(*context);
  if (!data.get()) return -1;
  const auto measure = [&](const CoverSheetTextItem& item, CoverItemMeasure& measured) {
    return MeasureCoverItem(*context, *data.get(), item, measured);
  };
  std::vector<BYTE> block;
  // The block is finished in memory before the first byte is sent, so a measuring failure puts
  // none of it into the job.
  if (BuildCoverBlock(items, measure, CoverSetting(*context, kCoverResolutionX),
                      CoverSetting(*context, kCoverResolutionY), block) < 0)
    return -1;
  return WriteJobBytes(context, DWORD(block.size()), block.data());
}

int EmitFaxCoverPage(RenderContext* context, const FaxRecipientRecord& recipient) {
  if (!context || !HasCoverJobBits(*context, kJobStarted | kOutputBegun)) return -1;
  BYTE mediaSize = 0;
  // Read before any state bit is set or output made; a missing A4 record skips all the page steps
  // but still aborts the job below.
  int result = ReadCoverPaper(*context, mediaSize) ? 0 : -1;
  if (result == 0) {
    context->job.JobState |= kSheetOpen;
    // The A4 cover paper is a named size: no custom extent goes with it.
    const float noCustomSize[2] = {0, 0};
    result = BeginPageWithOverlay(context, 1, 0, mediaSize, noCustomSize);
  }
  if (result == 0) result = EmitSideMarker(context);
  if (result == 0) {
    context->job.JobState |= kPageOpen;
    EmitDiagnosticComment(context, u"StartPage", kCommentElapsed);
    const DWORD kind = context->fax.FaxCoverKind;
    // Kind 2 sends the name record and kind 1 the file; another kind gets the texts alone. The
    // texts follow only if that step succeeded.
    if (kind == 2) result |= EmitCoverNameRecord(context);
    if (kind == 1) result |= EmitCoverFile(context);
    if (result == 0) result = EmitCoverTexts(context, recipient);
  }
  if (result == 0) {
    EmitDiagnosticComment(context, u"EndPage of Logical", kCommentElapsed);
    context->job.JobState &= ~(kPageOpen | kLayoutPending);
    // The single bar makes both markers go out even if the first fails, and a -1 from either one
    // survives in the result.
    result = EndPageMarker(context) | SectionMarker(context);
    EmitDiagnosticComment(context, u"EndPage of Physical", kCommentElapsed);
  }
  // Runs on the failure path too, where the page bit may still be set, so both bits are clear
  // before the job is aborted.
  context->job.JobState &= ~(kSheetOpen | kPageOpen);
  if (result != 0) AbortJob(context);
  return result;
}

}  // namespace Qvpf
