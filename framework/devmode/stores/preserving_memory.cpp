// The memory a settings store works on.
#include "framework/devmode/stores/preserving_memory.h"

namespace Qvpf {

void CPreservingMemory::Release() {
  m_pOwned.reset();
  m_pData = nullptr;
  m_dwSize = 0;
}

void CPreservingMemory::Allocate(DWORD size) {
  Release();
  // One byte at least, so that a store without values still has an address.
  m_pOwned = std::make_unique<BYTE[]>(size > 0 ? size : 1);
  m_pData = m_pOwned.get();
  m_dwSize = size;
}

void CPreservingMemory::Borrow(BYTE* data, DWORD size) {
  Release();
  m_pData = data;
  m_dwSize = size;
}

}  // namespace Qvpf
