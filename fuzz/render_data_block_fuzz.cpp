// The render-data block reaches the rendering side by escape or in a file
// from the user-interface side. Whatever the bytes, the reader answers the
// block's size or -1, and the records it applies or hands on as escapes lie
// within the block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "render/context/oem_pdev.h"
#include "render/context/render_data_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x7FFFFFFF) return 0;
  // A copy of exactly the input's size, so a read past it is caught.
  auto bytes = std::make_unique<BYTE[]>(size);
  if (size) std::memcpy(bytes.get(), data, size);
  const auto answer = [](ULONG, ULONG length, const void* record) {
    volatile BYTE sum = 0;
    for (ULONG i = 0; i < length; ++i) sum = sum + static_cast<const BYTE*>(record)[i];
    return static_cast<LONG>(sum & 1) ? 1 : -1;
  };
  Qvpf::DocumentInfoBase document;
  const LONG result = Qvpf::ParseRenderData(document, nullptr, static_cast<ULONG>(size), bytes.get(), answer);
  if (result != -1 && result != static_cast<LONG>(size)) std::abort();
  if (document.PendingEscape && document.PendingEscapeData.size() != Qvpf::kRendererStateSize) std::abort();
  return 0;
}
