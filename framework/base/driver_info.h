// The installed printer driver's information, read once at construction in
// the form GetPrinterDriverW gives it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <win/windows.h>

namespace Qvpf {

class CDriverInfo {
 public:
  virtual ~CDriverInfo() = default;
  CDriverInfo(const CDriverInfo&) = delete;
  CDriverInfo& operator=(const CDriverInfo&) = delete;

  // The UTF-16 units from a pointer of the information to the buffer's end,
  // so that its texts are read within the buffer; empty for a null pointer
  // or one outside the buffer.
  std::u16string_view UnitsFrom(const WCHAR* text) const;

 protected:
  // Reads the driver information of the level for the default environment;
  // the buffer stays null when the spooler cannot give it.
  CDriverInfo(HANDLE printer, DWORD level);

  const BYTE* Buffer() const { return m_buffer.get(); }

 private:
  std::unique_ptr<BYTE[]> m_buffer;
  DWORD m_size = 0;
};

class CDriverInfo1 : public CDriverInfo {
 public:
  explicit CDriverInfo1(HANDLE printer) : CDriverInfo(printer, 1) {}
  // Null when the information could not be read.
  virtual const DRIVER_INFO_1W* GetBuffer() const { return reinterpret_cast<const DRIVER_INFO_1W*>(Buffer()); }
};

class CDriverInfo2 : public CDriverInfo {
 public:
  explicit CDriverInfo2(HANDLE printer) : CDriverInfo(printer, 2) {}
  // Null when the information could not be read.
  virtual const DRIVER_INFO_2W* GetBuffer() const { return reinterpret_cast<const DRIVER_INFO_2W*>(Buffer()); }
};

class CDriverInfo3 : public CDriverInfo {
 public:
  explicit CDriverInfo3(HANDLE printer) : CDriverInfo(printer, 3) {}
  // Null when the information could not be read.
  virtual const DRIVER_INFO_3W* GetBuffer() const { return reinterpret_cast<const DRIVER_INFO_3W*>(Buffer()); }
};

// Empty when the driver information cannot be read.
std::u16string GetPrinterDriverName(HANDLE printer);

// The folder of the driver's first dependent file, with its closing "\\";
// empty when the driver information cannot be read.
std::u16string GetDriverFileFolder(HANDLE printer);

// Full path of the first dependent file of the driver whose extension (given
// with its ".", such as ".cfg") matches; empty when there is none.
std::u16string FindDriverDependentFile(HANDLE printer, const std::u16string& extension);

}  // namespace Qvpf
