// One print job as the spooler keeps it in its shadow file beside the job's
// bytes: the facts GetJobW answers that do not come from the printer.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <win/winspool.h>

namespace qvplat {

struct JobRecord {
  DWORD id = 0;
  std::u16string printer;
  std::u16string machine;  // "\\" and the computer name, as the spooler gives it
  std::u16string user;
  std::u16string document;
  std::u16string datatype;
  DWORD status = JOB_STATUS_SPOOLING;
  DWORD priority = DEF_PRIORITY;
  DWORD total_pages = 0;
  ULONGLONG size = 0;  // the bytes of an ended job; a spooling job's grow in its file
  SYSTEMTIME submitted{};
  // What the spooler says of the job beyond its status bits; found, never stored.
  std::u16string status_text;
};

// A text longer than this is not one the spooler wrote.
inline constexpr size_t kMaxJobTextUnits = 32767;
// A caller's text as a record keeps it: cut to the longest a record holds,
// never inside a surrogate pair.
std::u16string CappedJobText(std::u16string_view text);

// The status bits a job's writer or its driver sets through SetJobW (an
// error, the printer off line or out of paper); the others are the
// spooler's own and stay as `current` has them.
inline constexpr DWORD kSettableJobStatus = JOB_STATUS_ERROR | JOB_STATUS_OFFLINE | JOB_STATUS_PAPEROUT;
constexpr DWORD WithSettableStatus(DWORD current, DWORD requested) {
  return (current & ~kSettableJobStatus) | (requested & kSettableJobStatus);
}

std::vector<BYTE> SerializeJobRecord(const JobRecord& record);
// nullopt for bytes that are not one whole record of this layout.
std::optional<JobRecord> ParseJobRecord(std::span<const BYTE> bytes);

}  // namespace qvplat
