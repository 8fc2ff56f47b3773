// A small multiplicative hash over bytes: state = state * 137 + byte,
// modulo 2^32. The description loader uses it to turn the facts of the
// description sources into a 32-bit identity.
#pragma once

#include <win/windows.h>

namespace Qvpf {

class CMyHash {
 public:
  CMyHash() = default;
  virtual ~CMyHash() = default;

  virtual void AddByte(BYTE value);
  // Low byte first.
  virtual void AddWord(WORD value);
  // Lowest byte first.
  virtual void AddDword(DWORD value);
  // Every 16-bit unit up to the terminator, each as a word; null adds nothing.
  virtual void AddWideString(LPCWSTR text);

  DWORD GetValue() const { return m_dwState; }

 private:
  DWORD m_dwState = 0;
};

}  // namespace Qvpf
