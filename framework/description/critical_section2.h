// One Win32 critical section, re-entrant for the thread that holds it.
// Initialised when its owner is constructed and deleted with it, so a
// process-wide lock is a static object that lives as long as the module.
#pragma once

#include <win/windows.h>

namespace Qvpf {

class CCriticalSection2 {
 public:
  CCriticalSection2() { InitializeCriticalSection(&m_Section); }
  virtual ~CCriticalSection2() { DeleteCriticalSection(&m_Section); }
  CCriticalSection2(const CCriticalSection2&) = delete;
  CCriticalSection2& operator=(const CCriticalSection2&) = delete;

  // Named for std::lock_guard: blocks until this thread holds the section.
  void lock() { EnterCriticalSection(&m_Section); }
  void unlock() { LeaveCriticalSection(&m_Section); }

 private:
  CRITICAL_SECTION m_Section{};
};

}  // namespace Qvpf
