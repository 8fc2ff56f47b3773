// A small file object over a Win32 file handle.
#include "framework/base/qv_file.h"

namespace Qvpf {

// Wraps one Win32 file handle for reading or writing, with null in m_hFile meaning that nothing is
// open. Open fills the handle, the other operations return early while it is null, and Close sets
// it back to null, so a second Close does nothing. The destructor names CQvFile::Close in full
// because the override of a derived class can no longer run at that point.
CQvFile::~CQvFile() { CQvFile::Close(); }

bool CQvFile::Open(const std::u16string& path, DWORD mode) {
  Close();
  HANDLE file = mode == kModeWrite ? CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr)
                                   : CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                 FILE_ATTRIBUTE_READONLY | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, which the null tests of the other methods
  // would take for an open file, so it must not reach m_hFile.
  if (file == INVALID_HANDLE_VALUE || file == nullptr) return false;
  m_hFile = file;
  return true;
}

void CQvFile::Close() {
  if (!m_hFile) return;
  CloseHandle(m_hFile);
  m_hFile = nullptr;
}

INT CQvFile::ReadByte() {
  if (!m_hFile) return -1;
  BYTE byte = 0;
  if (Read(&byte, 1) != 1) return -1;
  // BYTE is unsigned, so a 0xFF byte comes back as 255 and stays distinct from -1.
  return byte;
}

DWORD CQvFile::Read(void* buffer, DWORD count) {
  if (!m_hFile) return 0;
  DWORD read = 0;
  if (!ReadFile(m_hFile, buffer, count, &read, nullptr)) return 0;
  return read;
}

DWORD CQvFile::Write(const void* buffer, DWORD count) {
  if (!m_hFile) return 0;
  DWORD written = 0;
  WriteFile(m_hFile, buffer, count, &written, nullptr);
  return written;
}

bool CQvFile::IsEndOfFile() {
  if (!m_hFile) return true;
  const DWORD position = SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
  const DWORD end = SetFilePointer(m_hFile, 0, nullptr, FILE_END);
  if (position == end) return true;
  return SetFilePointer(m_hFile, static_cast<LONG>(position), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER;
}

DWORD CQvFile::GetSize() {
  if (!m_hFile) return 0;
  const DWORD position = SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
  const DWORD end = SetFilePointer(m_hFile, 0, nullptr, FILE_END);
  SetFilePointer(m_hFile, static_cast<LONG>(position), nullptr, FILE_BEGIN);
  return end;
}

}  // namespace Qvpf
