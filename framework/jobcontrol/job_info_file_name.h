// The name of the job-information file, which the user-interface side
// writes for a job despooled as EMF and the rendering side reads when the
// job starts rendering. Neither side tells the other the name: both compute
// it from the spooler's description of the same job.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CJobInfoFileName {
 public:
  static constexpr size_t kKeySize = 83;

  CJobInfoFileName() = default;
  virtual ~CJobInfoFileName() = default;

  // The name: the key's 83 bytes as upper-case hexadecimal, high nibble
  // first, then ".fif" (170 characters). E_FAIL, with the name untouched,
  // before Set.
  virtual HRESULT Make(std::u16string& name) const;
  // The key from the job's submission time (year, month, day, hour, minute,
  // second, milliseconds), the last 20 characters of its user name and the
  // first 15 of its machine name, as the spooler gives them. Answers 0.
  virtual DWORD Set(const JOB_INFO_1W& job);

 private:
  BYTE m_key[kKeySize] = {};
  bool m_ready = false;
};

}  // namespace Qvpf
