// A second handle of a printer, opened by its name with full access for
// writes its first handle may not be allowed to make, and closed with the
// object.
#pragma once

#include <win/windows.h>

namespace Qvpf {

class FullAccessPrinter {
 public:
  // Null when the printer's name cannot be read or the printer not opened.
  explicit FullAccessPrinter(HANDLE printer);
  ~FullAccessPrinter();
  FullAccessPrinter(const FullAccessPrinter&) = delete;
  FullAccessPrinter& operator=(const FullAccessPrinter&) = delete;

  HANDLE get() const { return m_hPrinter; }

 private:
  HANDLE m_hPrinter = nullptr;
};

}  // namespace Qvpf
