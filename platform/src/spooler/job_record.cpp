// One print job as the spooler keeps it in its shadow file beside the job's
// bytes.
#include "spooler/job_record.h"

#include <cstring>
#include <type_traits>

namespace qvplat {

namespace {

// Turns a job record into the bytes of its shadow file and back. SerializeJobRecord writes a magic
// number, a version, the fixed fields and then five texts, each after its length; ParseJobRecord
// reads them in that same order and accepts nothing else. Values are stored as they lie in memory,
// so changing a field's type or order changes the layout.
constexpr DWORD kMagic = 0x4A535651;  // "QVSJ"
constexpr DWORD kVersion = 1;

class RecordWriter {
 public:
  template <typename T>
  void Put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const BYTE*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof value);
  }
  void PutText(const std::u16string& text) {
    // The length counts UTF-16 units, not bytes, and no NUL is stored: "RAW" takes 4 + 6 = 10
    // bytes.
    Put(static_cast<DWORD>(text.size()));
    const auto* p = reinterpret_cast<const BYTE*>(text.data());
    bytes_.insert(bytes_.end(), p, p + text.size() * sizeof(char16_t));
  }
  std::vector<BYTE> Take() { return std::move(bytes_); }

 private:
  std::vector<BYTE> bytes_;
};

// Every read is checked against what is left, so a short or corrupt record
// fails instead of reading past its bytes.
class RecordReader {
 public:
  explicit RecordReader(std::span<const BYTE> bytes) : bytes_(bytes) {}

  template <typename T>
  bool Get(T& value) {
    if (bytes_.size() < sizeof value) return false;
    std::memcpy(&value, bytes_.data(), sizeof value);
    bytes_ = bytes_.subspan(sizeof value);
    return true;
  }
  bool GetText(std::u16string& text) {
    DWORD units = 0;
    // The cap is checked before the multiplication and the resize, so a corrupt length can neither
    // overflow nor ask for a huge text.
    if (!Get(units) || units > kMaxJobTextUnits || bytes_.size() < units * sizeof(char16_t)) return false;
    text.resize(units);
    std::memcpy(text.data(), bytes_.data(), units * sizeof(char16_t));
    bytes_ = bytes_.subspan(units * sizeof(char16_t));
    return true;
  }
  bool AtEnd() const { return bytes_.empty(); }

 private:
  std::span<const BYTE> bytes_;
};

}  // namespace

std::u16string CappedJobText(std::u16string_view text) {
  if (text.size() <= kMaxJobTextUnits) return std::u16string(text);
  size_t keep = kMaxJobTextUnits;
  // A high surrogate in the last kept unit would lose its other half, so it is dropped too,
  // leaving 32766 units.
  if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
  return std::u16string(text.substr(0, keep));
}

std::vector<BYTE> SerializeJobRecord(const JobRecord& record) {
  RecordWriter out;
  out.Put(kMagic);
  out.Put(kVersion);
  out.Put(record.id);
  out.Put(record.status);
  out.Put(record.priority);
  out.Put(record.total_pages);
  out.Put(record.size);
  out.Put(record.submitted);
  // status_text is left out, since it is worked out when a job is found.
  for (const std::u16string* text :
       {&record.printer, &record.machine, &record.user, &record.document, &record.datatype})
    out.PutText(*text);
  return out.Take();
}

std::optional<JobRecord> ParseJobRecord(std::span<const BYTE> bytes) {
  RecordReader in(bytes);
  DWORD magic = 0, version = 0;
  JobRecord record;
  if (!in.Get(magic) || magic != kMagic || !in.Get(version) || version != kVersion) return std::nullopt;
  // Reading stops at the first field that fails, and AtEnd refuses bytes left over after the last
  // text.
  const bool whole = in.Get(record.id) && in.Get(record.status) && in.Get(record.priority) &&
                     in.Get(record.total_pages) && in.Get(record.size) && in.Get(record.submitted) &&
                     in.GetText(record.printer) && in.GetText(record.machine) && in.GetText(record.user) &&
                     in.GetText(record.document) && in.GetText(record.datatype) && in.AtEnd();
  if (!whole) return std::nullopt;
  return record;
}

}  // namespace qvplat
