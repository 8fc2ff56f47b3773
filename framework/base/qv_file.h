// A small file object over a Win32 file handle. Other components derive
// their own file classes from it, so the operations are virtual.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CQvFile {
 public:
  // Open mode that creates (or empties) the file for writing; every other
  // mode opens an existing file for reading.
  static constexpr DWORD kModeWrite = 1;
  static constexpr DWORD kModeRead = 0;

  CQvFile() = default;
  virtual ~CQvFile();
  CQvFile(const CQvFile&) = delete;
  CQvFile& operator=(const CQvFile&) = delete;

  // Closes a file still open on this object first.
  virtual bool Open(const std::u16string& path, DWORD mode);
  virtual void Close();
  // 0 to 255, or -1 when no byte could be read.
  virtual INT ReadByte();
  virtual DWORD Read(void* buffer, DWORD count);
  [[nodiscard]] virtual DWORD Write(const void* buffer, DWORD count);
  // Leaves the position where it was.
  virtual bool IsEndOfFile();
  virtual DWORD GetSize();

 protected:
  HANDLE m_hFile = nullptr;
};

}  // namespace Qvpf
