// The name of the job-information file, which the user-interface side writes
// for a job despooled as EMF and the rendering side reads when the job starts
// rendering.
#include "framework/jobcontrol/job_info_file_name.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

namespace {

constexpr size_t kUserOffset = 9;
constexpr size_t kUserUnits = 20;
constexpr size_t kMachineOffset = 51;
constexpr size_t kMachineUnits = 15;

void PutWord(BYTE* at, WORD value) {
  at[0] = static_cast<BYTE>(value);
  at[1] = static_cast<BYTE>(value >> 8);
}

// The units [first, first + count) of the text, little-endian; the slot's
// zero fill after them is its terminator.
void PutUnits(BYTE* at, const std::u16string& text, size_t first, size_t count) {
  for (size_t i = 0; i < count; ++i) PutWord(at + 2 * i, text[first + i]);
}

std::u16string TextOf(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

}  // namespace

DWORD CJobInfoFileName::Set(const JOB_INFO_1W& job) {
  std::memset(m_key, 0, sizeof m_key);
  const SYSTEMTIME& time = job.Submitted;
  PutWord(m_key, time.wYear);
  m_key[2] = static_cast<BYTE>(time.wMonth);
  m_key[3] = static_cast<BYTE>(time.wDay);
  m_key[4] = static_cast<BYTE>(time.wHour);
  m_key[5] = static_cast<BYTE>(time.wMinute);
  m_key[6] = static_cast<BYTE>(time.wSecond);
  PutWord(m_key + 7, time.wMilliseconds);

  const std::u16string user = TextOf(job.pUserName);
  const size_t userUnits = std::min(user.size(), kUserUnits);
  PutUnits(m_key + kUserOffset, user, user.size() - userUnits, userUnits);
  const std::u16string machine = TextOf(job.pMachineName);
  PutUnits(m_key + kMachineOffset, machine, 0, std::min(machine.size(), kMachineUnits));
  m_ready = true;
  return 0;
}

HRESULT CJobInfoFileName::Make(std::u16string& name) const {
  if (!m_ready) return E_FAIL;
  constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string made;
  made.reserve(2 * kKeySize + 4);
  for (BYTE b : m_key) {
    made += kDigits[b >> 4];
    made += kDigits[b & 0xF];
  }
  name = made + u".fif";
  return S_OK;
}

}  // namespace Qvpf
