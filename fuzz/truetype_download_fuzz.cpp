// A font file from the input, described for download as the driver does
// with the file the engine hands over, its font header segment written, and
// the header and every glyph's character data read back as a job's font and
// rebuilt as a TrueType file: no read may leave the file or its tables.
#include <cstdint>
#include <cstring>
#include <vector>

#include <win/windows.h>

#include "host/pclxl/downloaded_fonts.h"
#include "render/pclxl/font_download.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  const std::vector<BYTE> file(data, data + size);  // exactly its size, so an overread is caught
  static const char16_t kFace[] = u"F";
  Qvpf::TrueTypeInfo info{};
  if (Qvpf::DescribeTrueTypeFile(file.data(), DWORD(file.size()), reinterpret_cast<const WCHAR*>(kFace), &info) != 0)
    return 0;
  static const char* const kTags[] = {"cvt ", "fpgm", "gdir", "head", "hhea", "hmtx", "maxp", "prep"};
  uint64_t tables = 0;
  for (const char* tag : kTags)
    if (const Qvpf::TrueTypeTable* table = Qvpf::FindTrueTypeTable(info, tag)) tables += (table->length + 3) & ~3u;
  const uint64_t segment = 12 + 16 * 8 + tables;
  if (segment > (1u << 24)) return 0;
  qvhost::pclxl::JobFont font;
  font.header.assign(8 + 6 + segment + 6, 0);
  font.header[4] = 1;
  Qvpf::WriteTrueTypeSegment(info, DWORD(segment), font.header.data() + 8, kTags, 8);
  std::string error;
  font.TrueTypeFile(error);
  return 0;
}
