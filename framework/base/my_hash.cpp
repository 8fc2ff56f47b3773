// A small multiplicative hash over bytes.
#include "framework/base/my_hash.h"

namespace Qvpf {

// Wider values are split into bytes, low first, and fed through AddByte; order counts: bytes 1, 2
// give 139, but 2, 1 give 275.
void CMyHash::AddByte(BYTE value) { m_dwState = m_dwState * 137u + value; }

void CMyHash::AddWord(WORD value) {
  AddByte(LOBYTE(value));
  AddByte(HIBYTE(value));
}

void CMyHash::AddDword(DWORD value) {
  AddWord(LOWORD(value));
  AddWord(HIWORD(value));
}

void CMyHash::AddWideString(LPCWSTR text) {
  if (!text) return;
  for (; *text; ++text) AddWord(static_cast<WORD>(*text));
}

}  // namespace Qvpf
