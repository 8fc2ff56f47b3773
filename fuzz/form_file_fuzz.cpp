// A form file a user registers as a form overlay: its header is read line
// by line up to the language switch and its tail backwards for the job end;
// whatever the bytes, the body the check reports lies inside the file, and
// reading it gives back exactly that many bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/dialogs/qv_form_file.h"

#include "input_file.h"

namespace {}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qvfuzz::InputFile input("input.prn");
  const std::u16string& path = input.Write(data, size);
  Qvpf::CQvFormFile form;
  if (!form.OpenForm(path, Qvpf::CQvFile::kModeRead, u".prn")) return 0;
  form.GetDocumentName();
  DWORD start = 0;
  DWORD length = 0;
  if (!form.CheckJobHeader() || !form.GetBody(start, length)) return 0;
  if (start + static_cast<size_t>(length) > size || length == 0) std::abort();
  std::vector<char> body(length);
  if (!form.Seek(start) || form.Read(body.data(), length) != length) std::abort();
  return 0;
}
