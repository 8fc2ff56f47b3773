// The job-information blob reaches the rendering side by escape or in a file
// from the user-interface side. A blob is taken only when every item lies
// within its bytes, and what was taken must serialize to a blob that reads
// back into the same fields.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/jobcontrol/job_info_block.h"

namespace {

std::vector<BYTE> Serialized(const Qvpf::CJobInfoBlock& block) {
  std::vector<BYTE> blob(block.GetSerializedSize());
  if (block.Serialize(blob.data(), static_cast<DWORD>(blob.size())) != blob.size()) std::abort();
  return blob;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so a read past it is caught.
  auto bytes = std::make_unique<BYTE[]>(size);
  if (size) std::memcpy(bytes.get(), data, size);
  static Qvpf::CJobInfoBlock* reader = new Qvpf::CJobInfoBlock;
  reader->Reset();
  const std::vector<BYTE> before = Serialized(*reader);
  if (!reader->Deserialize(bytes.get(), static_cast<DWORD>(size))) {
    if (Serialized(*reader) != before) std::abort();  // a refused blob changes nothing
    return 0;
  }
  for (const Qvpf::JobInfoFieldSpec& spec : Qvpf::kJobInfoFields) {
    if (reader->GetFieldSize(spec.number) > spec.capacity) std::abort();
    WCHAR text[300];
    reader->GetAccountText(spec.number, text, sizeof text);
  }
  const std::vector<BYTE> blob = Serialized(*reader);
  static Qvpf::CJobInfoBlock* again = new Qvpf::CJobInfoBlock;
  again->Reset();
  if (!again->Deserialize(blob.data(), static_cast<DWORD>(blob.size())) || Serialized(*again) != blob) std::abort();
  return 0;
}
