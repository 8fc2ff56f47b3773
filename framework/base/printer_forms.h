// The spooler's forms of a printer (FORM_INFO_1W records with their names),
// read through the two-call protocol of EnumFormsW into one buffer aligned
// for the records.
#pragma once

#include <cstdint>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class CPrinterForms {
 public:
  // False when the spooler answers no bytes of forms or fails; the count
  // never passes the records the answered bytes hold.
  bool Read(HANDLE printer);

  DWORD count() const { return m_count; }
  const FORM_INFO_1W* forms() const { return reinterpret_cast<const FORM_INFO_1W*>(m_words.data()); }
  // The form at a 1-based index, at most count().
  const FORM_INFO_1W& at(DWORD index) const { return forms()[index - 1]; }

 private:
  std::vector<std::uint64_t> m_words;
  DWORD m_count = 0;
};

}  // namespace Qvpf
