// The block's fields, its storage and its blob.
#include "framework/jobcontrol/job_info_block.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/base/unaligned.h"

namespace Qvpf {

namespace {

constexpr DWORD CapacitySum() {
  DWORD sum = 0;
  for (const JobInfoFieldSpec& spec : kJobInfoFields) sum += spec.capacity;
  return sum;
}
// Ties the table to the block size: 684 bytes before the data, 29,194 of data and 4 spare make
// 29,882. Changing a capacity breaks this check first.
static_assert(CapacitySum() == 29194);
}  // namespace

// A field's descriptor as the block keeps it.
struct CJobInfoBlock::Descriptor {
  DWORD number;
  DWORD type;
  DWORD capacity;
  // Counts from the start of Layout::data, not of the block: field 3 begins at 4 + 261 = 265.
  // Offsets can be odd, so numbers are read by byte copies and not through typed pointers.
  DWORD dataOffset;
  BYTE set;
  BYTE reserved[3];
};

// The block: its size, the descriptors of fields 0 (all zero) to 33, and
// the fields' data back to back in table order, then 4 spare bytes; the
// 29,882 bytes are not a multiple of 4.
#pragma pack(push, 2)
struct CJobInfoBlock::Layout {
  DWORD totalSize;
  // The unused entry 0 lets a field number index the array directly; 4 + 34 * 20 gives the data
  // offset of 684.
  Descriptor descriptors[kJobInfoFieldCount + 1];
  BYTE data[CapacitySum()];
  BYTE spare[4];
};
#pragma pack(pop)
CJobInfoBlock::CJobInfoBlock() : m_block(std::make_unique<Layout>()) {
  static_assert(sizeof(Descriptor) == 20);
  static_assert(sizeof(Layout) == kBlockSize && offsetof(Layout, descriptors) == 4 && offsetof(Layout, data) == 684);
  Reset();
}

// Defined here because the header only declares Layout, and unique_ptr needs the complete type to
// delete it.
CJobInfoBlock::~CJobInfoBlock() = default;

void CJobInfoBlock::Reset() {
  // Also clears the `set` flags, so the descriptors must be rebuilt before any setter is called;
  // with a capacity of 0 they would refuse all data.
  std::memset(m_block.get(), 0, sizeof(Layout));
  m_spoolerUserName.clear();
  m_block->totalSize = kBlockSize;
  DWORD offset = 0;
  for (const JobInfoFieldSpec& spec : kJobInfoFields) {
    m_block->descriptors[spec.number] = {static_cast<DWORD>(spec.number), spec.type, spec.capacity, offset, 0, {}};
    offset += spec.capacity;
  }

  const JobAccountRecord empty{};
  SetFieldData(kJobInfoAccountRecord, &empty, sizeof empty);
  // The placeholders go in first because SetFieldWide leaves a field unchanged on failure. They
  // survive both a failed system query and a name that does not fit or cannot be converted.
  SetFieldText(kJobInfoUserName, "UnknownUser");
  SetFieldText(kJobInfoHostName, "UnknownHost");
  WCHAR user[257] = {};
  DWORD userLength = 257;
  if (GetUserNameW(user, &userLength)) SetFieldWide(kJobInfoUserName, user);
  WCHAR computer[16] = {};
  DWORD computerLength = 16;
  if (GetComputerNameW(computer, &computerLength)) SetFieldWide(kJobInfoHostName, computer);
}

CJobInfoBlock::Descriptor* CJobInfoBlock::FindDescriptor(int field) {
  return const_cast<Descriptor*>(std::as_const(*this).FindDescriptor(field));
}

// Null for field 0 and for numbers outside 1 to 33; the public accessors rely on this as their
// range check.
const CJobInfoBlock::Descriptor* CJobInfoBlock::FindDescriptor(int field) const {
  if (field < 1 || field > kJobInfoFieldCount) return nullptr;
  return &m_block->descriptors[field];
}

BYTE* CJobInfoBlock::FieldData(const Descriptor& descriptor) { return m_block->data + descriptor.dataOffset; }

const BYTE* CJobInfoBlock::FieldData(const Descriptor& descriptor) const {
  return m_block->data + descriptor.dataOffset;
}

// The field's type is not compared with the data, and a short length is accepted: one byte written
// to a word field leaves the other byte zero.
bool CJobInfoBlock::SetFieldData(int field, const void* data, DWORD length) {
  Descriptor* descriptor = FindDescriptor(field);
  if (!descriptor || !data || length > descriptor->capacity) return false;
  BYTE* target = FieldData(*descriptor);
  // The rest is cleared so that no byte of an earlier value outlives it.
  std::memmove(target, data, length);
  std::memset(target + length, 0, descriptor->capacity - length);
  // A text ends at its field's last byte whatever the data held.
  if (descriptor->type == kJobInfoText) target[descriptor->capacity - 1] = 0;
  descriptor->set = 1;
  return true;
}

bool CJobInfoBlock::SetFieldText(int field, const std::string& text) {
  const Descriptor* descriptor = FindDescriptor(field);
  if (!descriptor || descriptor->type != kJobInfoText) return false;
  // Cuts the text at its first embedded NUL, so that the length passed on matches what readers
  // will see: "ab", NUL, "cd" is stored as "ab" with length 3.
  const std::string stored(text.c_str());
  return SetFieldData(field, stored.c_str(), static_cast<DWORD>(stored.size() + 1));
}

bool CJobInfoBlock::SetFieldWide(int field, const std::u16string& text) {
  const Descriptor* descriptor = FindDescriptor(field);
  if (!descriptor || descriptor->type != kJobInfoText) return false;
  // With a source length of -1 the count includes the terminator, so "abc" needs 4 bytes and can
  // be compared with the capacity directly.
  const int needed = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0 || static_cast<DWORD>(needed) > descriptor->capacity) return false;
  std::string converted(static_cast<size_t>(needed), '\0');
  // A character the ANSI page cannot hold would reach the device as a
  // default character, a text nobody wrote: such a text is not kept.
  BOOL usedDefault = FALSE;
  // WC_NO_BEST_FIT_CHARS matters here: without it Windows may substitute a similar-looking
  // character without reporting it through usedDefault.
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, converted.data(), needed, nullptr,
                          GetACP() == CP_UTF8 ? nullptr : &usedDefault) != needed ||
      usedDefault)
    return false;
  return SetFieldData(field, converted.data(), static_cast<DWORD>(needed));
}

std::string CJobInfoBlock::GetFieldText(int field) const {
  const Descriptor* descriptor = FindDescriptor(field);
  if (!descriptor || descriptor->type != kJobInfoText || !descriptor->set) return {};
  const char* text = reinterpret_cast<const char*>(FieldData(*descriptor));
  return std::string(text, strnlen(text, descriptor->capacity));
}

bool CJobInfoBlock::GetFieldWide(int field, WCHAR* buffer, DWORD bufferBytes) const {
  // Two bytes per stored byte are enough, as each narrow byte widens to at most one UTF-16 unit:
  // "abc" has size 4 and asks for 8 bytes. An unset field has size 0 and yields an empty text.
  if (!buffer || bufferBytes < 2 * GetFieldSize(field)) return false;
  const std::string text = GetFieldText(field);
  // Zero units must be refused here, since MultiByteToWideChar would take them as a size query and
  // return a positive count without writing anything.
  const int units = static_cast<int>(std::min<DWORD>(bufferBytes / sizeof(WCHAR), 0x7FFFFFFF));
  return units > 0 && MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, buffer, units) > 0;
}

DWORD CJobInfoBlock::GetFieldSize(int field) const {
  const Descriptor* descriptor = FindDescriptor(field);
  if (!descriptor || !descriptor->set) return 0;
  switch (descriptor->type) {
    case kJobInfoWord:
    case kJobInfoInteger:
    case kJobInfoBinary: return descriptor->capacity;
    // A set but empty text has size 1, which keeps it apart from an unset field and lets it travel
    // in the blob.
    case kJobInfoText: return static_cast<DWORD>(GetFieldText(field).size() + 1);
    default: return 0;
  }
}

bool CJobInfoBlock::GetFieldNumber(int field, DWORD& value) const {
  const Descriptor* descriptor = FindDescriptor(field);
  if (!descriptor || !descriptor->set) return false;
  const BYTE* data = FieldData(*descriptor);
  if (descriptor->type == kJobInfoInteger) {
    value = LoadDword(data);
    return true;
  }
  if (descriptor->type != kJobInfoWord) return false;
  WORD word;
  std::memcpy(&word, data, sizeof word);
  value = word;
  return true;
}

bool CJobInfoBlock::IsFieldSet(int field) const {
  const Descriptor* descriptor = FindDescriptor(field);
  return descriptor && descriptor->set;
}

bool CJobInfoBlock::GetAccountRecord(BYTE* record) const {
  const Descriptor* descriptor = FindDescriptor(kJobInfoAccountRecord);
  if (!record || GetFieldSize(kJobInfoAccountRecord) > sizeof(JobAccountRecord)) return false;
  std::memcpy(record, FieldData(*descriptor), sizeof(JobAccountRecord));
  return true;
}

bool CJobInfoBlock::GetAccountText(int field, WCHAR* buffer, DWORD bufferBytes) const {
  if (field < kJobInfoAccountFirst || field > kJobInfoAccountLast) return false;
  // The enable bits count whether or not field 26 was set.
  WORD enable;
  std::memcpy(&enable, FieldData(*FindDescriptor(kJobInfoAccountEnable)), sizeof enable);
  const DWORD flags = LoadDword(FieldData(*FindDescriptor(kJobInfoAccountRecord)));
  const bool fromTool = flags & JobAccountRecord::kFromAccountingTool;
  // Field 29 gives bit 2 and so tests mask 0x4. Fields 32 and 33 give bits 5 and 6 and are the
  // ones the tool flag cannot switch off.
  const int bit = field - kJobInfoAccountFirst;
  // The last two (user and account name) count whatever the tool says.
  const bool toolIndependent = field >= kJobInfoAccountLast - 1;
  if (!(enable & (1u << bit)) || (fromTool && !toolIndependent)) return false;
  // The answer tells whether the field is enabled, not whether the copy worked; a buffer that is
  // too small is left untouched.
  GetFieldWide(field, buffer, bufferBytes);
  return true;
}

// Must skip the same fields as Serialize, which trusts this total as its bound. With only the
// Reset fields set, user "ann" and host "pc1", it is 16 + (12 + 536) + (12 + 4) + (12 + 4) = 596.
DWORD CJobInfoBlock::GetSerializedSize() const {
  DWORD total = sizeof(JobInfoBlobHeader);
  for (const JobInfoFieldSpec& spec : kJobInfoFields)
    if (const DWORD size = GetFieldSize(spec.number)) total += sizeof(JobInfoBlobItem) + size;
  return total;
}

DWORD CJobInfoBlock::Serialize(BYTE* buffer, DWORD size) const {
  const DWORD total = GetSerializedSize();
  if (!buffer || size < total) return 0;
  BYTE* at = buffer + sizeof(JobInfoBlobHeader);
  DWORD items = 0;
  for (const JobInfoFieldSpec& spec : kJobInfoFields) {
    const DWORD length = GetFieldSize(spec.number);
    if (length == 0) continue;
    const JobInfoBlobItem item{static_cast<DWORD>(spec.number), spec.type, length};
    std::memcpy(at, &item, sizeof item);
    std::memcpy(at + sizeof item, FieldData(*FindDescriptor(spec.number)), length);
    at += sizeof item + length;
    ++items;
  }
  // Written last because the item count is known only after the loop; the space for it was left at
  // the front.
  const JobInfoBlobHeader header{JobInfoBlobHeader::kMagic, JobInfoBlobHeader::kVersion, items,
                                 total - static_cast<DWORD>(sizeof(JobInfoBlobHeader))};
  std::memcpy(buffer, &header, sizeof header);
  return total;
}

bool CJobInfoBlock::Deserialize(const BYTE* blob, DWORD size) {
  JobInfoBlobHeader header;
  // This size test also keeps the subtraction in the payload check below from wrapping around.
  if (!blob || size < sizeof header) return false;
  std::memcpy(&header, blob, sizeof header);
  if (header.magic != JobInfoBlobHeader::kMagic || header.version != JobInfoBlobHeader::kVersion) return false;
  if (header.payloadLength > size - sizeof header) return false;
  const DWORD end = sizeof header + header.payloadLength;
  const LONG count = static_cast<LONG>(header.itemCount);

  // Every item is checked before any is stored, so a refused blob changes
  // nothing.
  std::vector<std::pair<JobInfoBlobItem, DWORD>> items;
  DWORD at = sizeof header;
  for (LONG i = 0; i < count; ++i) {
    JobInfoBlobItem item;
    // `at` never passes `end`, so subtracting is exact, whereas adding a huge item length to `at`
    // could wrap and slip through.
    if (end - at < sizeof item) return false;
    std::memcpy(&item, blob + at, sizeof item);
    at += sizeof item;
    if (item.length > end - at) return false;
    items.emplace_back(item, at);
    at += item.length;
  }
  // The item's type is not consulted; the field table decides how the bytes are read. A repeated
  // field takes its last storable value, and fields absent from the blob keep what they held.
  for (const auto& [item, data] : items)
    if (item.field >= 1 && item.field <= kJobInfoFieldCount)
      SetFieldData(static_cast<int>(item.field), blob + data, item.length);
  return true;
}

}  // namespace Qvpf
