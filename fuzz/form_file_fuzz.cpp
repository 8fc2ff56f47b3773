// A form file a user registers as a form overlay: its header is read line
// by line up to the language switch and its tail backwards for the job end;
// whatever the bytes, the body the check reports lies inside the file, and
// reading it gives back exactly that many bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ui/dialogs/qv_form_file.h"

namespace {

const std::string& InputPath() {
  static const std::string path = "/tmp/qv_form_file_fuzz_" + std::to_string(getpid()) + ".prn";
  return path;
}

std::u16string WindowsPath(const std::string& posix) {
  std::u16string path = u"Z:";
  for (const char c : posix) path.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(InputPath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Qvpf::CQvFormFile form;
  if (!form.OpenForm(WindowsPath(InputPath()), Qvpf::CQvFile::kModeRead, u".prn")) return 0;
  form.GetDocumentName();
  DWORD start = 0;
  DWORD length = 0;
  if (!form.CheckJobHeader() || !form.GetBody(start, length)) return 0;
  if (start + static_cast<size_t>(length) > size || length == 0) std::abort();
  std::vector<char> body(length);
  if (!form.Seek(start) || form.Read(body.data(), length) != length) std::abort();
  return 0;
}
