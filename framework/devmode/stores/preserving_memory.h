// The memory a settings store works on: a zero-filled block the store set
// owns, or a place in the caller's private DEVMODE part that it only points
// at.
#pragma once

#include <memory>

#include <win/windows.h>

namespace Qvpf {

class CPreservingMemory {
 public:
  CPreservingMemory() = default;
  virtual ~CPreservingMemory() { Release(); }
  CPreservingMemory(const CPreservingMemory&) = delete;
  CPreservingMemory& operator=(const CPreservingMemory&) = delete;

  // Frees an owned block; forgets a borrowed one.
  virtual void Release();
  // A zero-filled block of its own.
  void Allocate(DWORD size);
  void Borrow(BYTE* data, DWORD size);

  BYTE* GetData() const { return m_pData; }
  DWORD GetSize() const { return m_dwSize; }

 private:
  BYTE* m_pData = nullptr;
  DWORD m_dwSize = 0;
  std::unique_ptr<BYTE[]> m_pOwned;
};

}  // namespace Qvpf
