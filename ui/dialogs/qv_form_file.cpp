// Reading a form-overlay file: its job header, page data and job end,
// checked before any of it is sent.
#include "ui/dialogs/qv_form_file.h"

#include <string_view>
#include <vector>

namespace Qvpf {
namespace {

// Finds the part of a form file that is to be sent and answers questions about its name.
// CheckJobHeader needs an open file: it reads forward from the start to the language switch line,
// then searches the last bytes backwards for the job end. Both steps move the file position and
// leave their results in the kind and bounds members, from which GetBody works out the range. A
// caller therefore checks first, then asks for the body, and seeks to its start before reading.
constexpr std::string_view kPrinterLanguageLine = "@PL>";
constexpr std::string_view kEnterLanguageLine = "@PJL ENTER LANGUAGE=";
constexpr std::string_view kJobInfoEndLine = "@PJL COMMENT QVJOBINFO END";
constexpr std::string_view kUniversalExit = "%-12345X";
constexpr char kEscape = 27;
constexpr DWORD kReadPiece = 4096;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The file's bytes one at a time from where it stands, read in pieces.
class CByteReader {
 public:
  explicit CByteReader(CQvFile& file) : m_file(file), m_buffer(kReadPiece) {}
  // -1 at the end of the file.
  int Next() {
    if (m_next == m_filled) {
      m_filled = m_file.Read(m_buffer.data(), kReadPiece);
      m_next = 0;
      if (m_filled == 0) return -1;
    }
    ++m_position;
    return static_cast<unsigned char>(m_buffer[m_next++]);
  }
  // Counts the bytes handed out, not those read ahead into the buffer. It equals the file offset
  // only because FindBodyStart seeks to 0 first.
  DWORD Position() const { return m_position; }

 private:
  CQvFile& m_file;
  std::vector<char> m_buffer;
  DWORD m_filled = 0;
  DWORD m_next = 0;
  DWORD m_position = 0;
};

}  // namespace

bool CQvFormFile::OpenForm(const std::u16string& path, DWORD mode, const std::u16string& extension) {
  m_path = path;
  m_extension = extension;
  m_kind = kKindUnchecked;
  return Open(path, mode);
}

std::u16string CQvFormFile::GetDocumentName() const {
  if (m_path.empty()) return {};
  const size_t slash = m_path.rfind(u'\\');
  std::u16string name = slash == std::u16string::npos ? m_path : m_path.substr(slash + 1);
  // The found position must be exactly four before the end: "Letter.frm" with ".frm" gives 6 of 10
  // and becomes "Letter", while "frm" is found at 7 and nothing is cut.
  const size_t found = m_extension.empty() ? std::u16string::npos : name.rfind(m_extension);
  // The extension counts only as the name's last four characters.
  if (found != std::u16string::npos && name.size() >= 4 && found == name.size() - 4) name.resize(found);
  return name;
}

bool CQvFormFile::Seek(DWORD position) {
  return m_hFile != nullptr &&
         SetFilePointer(m_hFile, static_cast<LONG>(position), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

bool CQvFormFile::FindBodyStart() {
  if (!Seek(0)) return false;
  CByteReader reader(*this);
  std::string line;
  for (;;) {
    line.clear();
    for (;;) {
      const int byte = reader.Next();
      if (byte < 0) return false;
      if (byte == '\n') break;
      // The limit keeps binary data without line ends from being collected as one endless line.
      if (line.size() == kLineLimit) {
        // A full line may still end, with a carriage return or without.
        if (byte == '\r' && reader.Next() == '\n') break;
        return false;
      }
      line.push_back(static_cast<char>(byte));
    }
    if (StartsWith(line, kPrinterLanguageLine) || StartsWith(line, kEnterLanguageLine)) {
      m_kind = StartsWith(line, kPrinterLanguageLine) ? kKindPrinterLanguage : kKindEnterLanguage;
      // The line end has been consumed, so this is the offset of the first byte after the switch
      // line.
      m_bodyStart = reader.Position();
      return true;
    }
  }
}

bool CQvFormFile::FindBodyEnd(DWORD size) {
  const DWORD tailLength = size < kTailLimit ? size : kTailLimit;
  const DWORD tailStart = size - tailLength;
  std::string tail(tailLength, '\0');
  if (!Seek(tailStart) || Read(tail.data(), tailLength) != tailLength) return false;
  const std::string_view view(tail);
  // Going backwards finds the last job end first. A job-information line counts only if it is met
  // before that, which means it lies behind the job end in the file; a null byte on the way ends
  // the search.
  for (DWORD i = tailLength; i-- > 0;) {
    const char byte = view[i];
    if (byte == '\0') return false;
    if (byte == '\n' && StartsWith(view.substr(i + 1), kJobInfoEndLine)) m_kind = kKindJobInfoTail;
    if (byte == kEscape && StartsWith(view.substr(i + 1), kUniversalExit)) {
      // The offset in the tail becomes one in the file: for 5000 bytes the tail starts at 3976, so
      // an escape at 1000 gives 4976.
      m_bodyEnd = tailStart + i;
      return true;
    }
  }
  return false;
}

bool CQvFormFile::CheckJobHeader() {
  m_kind = kKindUnchecked;
  if (m_hFile == nullptr || !FindBodyStart()) return false;
  const DWORD size = GetSize();
  if (!FindBodyEnd(size)) return false;
  m_fileSize = size;
  return true;
}

bool CQvFormFile::GetBody(DWORD& start, DWORD& length) const {
  // With a body start of 200, a job end at 4976 and a size of 5000, the length is 4776, or 4800
  // for the kind with its own tail.
  const DWORD end = m_kind == kKindJobInfoTail ? m_fileSize : m_bodyEnd;
  if (m_kind == kKindUnchecked || end <= m_bodyStart) return false;
  start = m_bodyStart;
  length = end - m_bodyStart;
  return true;
}

}  // namespace Qvpf
