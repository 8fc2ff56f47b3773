// A form-overlay file: a print job kept in a file, whose PJL job header
// ends with a language switch line ("@PL>" or "@PJL ENTER LANGUAGE="),
// followed by the page data and the job's end ("%-12345X" within its last
// 1024 bytes). Only the page data is sent on: the form registration frames
// it with a job header and trailer of its own, except that a file whose
// tail carries the driver's own job-information comment is sent to its end.
#pragma once

#include <string>

#include <win/windows.h>

#include "framework/base/qv_file.h"

namespace Qvpf {

class CQvFormFile : public CQvFile {
 public:
  enum Kind : WORD {
    kKindUnchecked = 0,
    kKindPrinterLanguage = 1,  // "@PL>"
    kKindEnterLanguage = 2,    // "@PJL ENTER LANGUAGE="
    kKindJobInfoTail = 3,      // "@PJL COMMENT QVJOBINFO END" after the last "%-12345X"
  };
  // The longest header line, without its line end.
  static constexpr DWORD kLineLimit = 1024;
  // How far from its end the file's last "%-12345X" may start.
  static constexpr DWORD kTailLimit = 1024;

  // Path and extension are kept whatever the open answers.
  virtual bool OpenForm(const std::u16string& path, DWORD mode, const std::u16string& extension);
  // The file's name after its last backslash, without the extension when
  // the name ends in it exactly (case counts).
  std::u16string GetDocumentName() const;
  // True when the file has a language switch line and a job end; fills the
  // kind, the size and the body's bounds.
  bool CheckJobHeader();
  // The bytes to send after a successful check: from the body start to the
  // job end, or to the file's end for the kind with its own tail; false when
  // that is nothing.
  bool GetBody(DWORD& start, DWORD& length) const;
  bool Seek(DWORD position);

  WORD GetKind() const { return m_kind; }
  DWORD GetFileSize() const { return m_fileSize; }
  DWORD GetBodyStart() const { return m_bodyStart; }
  DWORD GetBodyEnd() const { return m_bodyEnd; }

 private:
  bool FindBodyStart();
  bool FindBodyEnd(DWORD size);

  std::u16string m_path;
  WORD m_kind = kKindUnchecked;
  DWORD m_fileSize = 0;
  DWORD m_bodyStart = 0;
  DWORD m_bodyEnd = 0;
  std::u16string m_extension;
};

}  // namespace Qvpf
