// The stored special pages come from the settings stores, saved settings and
// imported files. A summary is read only within its bytes; what was read
// must write back into a block that reads as the same records.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/jobcontrol/special_pages_blob.h"

namespace {

size_t CountOf(const std::vector<Qvpf::SpecialPageEntry>& records, BYTE low, BYTE high) {
  size_t count = 0;
  for (const Qvpf::SpecialPageEntry& record : records) count += record.type >= low && record.type <= high;
  return count;
}

// Within the limits the block is sized for.
bool Fits(const std::vector<Qvpf::SpecialPageEntry>& records) {
  return CountOf(records, Qvpf::kSpecialPageFrontCover, Qvpf::kSpecialPageBackCover) <= 2 &&
         CountOf(records, Qvpf::kSpecialPageInsert, Qvpf::kSpecialPageInsert) <= Qvpf::kSpecialPagesMaxInserts &&
         CountOf(records, Qvpf::kSpecialPageException, Qvpf::kSpecialPageException) <= Qvpf::kSpecialPagesMaxExceptions;
}

std::vector<Qvpf::SpecialPageEntry> Records(const Qvpf::CSpecialPagesBlob& blob) {
  return {blob.Entries().begin(), blob.Entries().end() - 1};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so a read past it is caught.
  auto bytes = std::make_unique<BYTE[]>(size);
  if (size) std::memcpy(bytes.get(), data, size);
  Qvpf::CSpecialPagesBlob blob;
  const size_t count = blob.Parse(bytes.get(), size);
  if (blob.Entries().size() != count + 1 || blob.Entries().back().type != Qvpf::kSpecialPageEnd) std::abort();
  const std::vector<Qvpf::SpecialPageEntry> records = Records(blob);
  if (CountOf(records, Qvpf::kSpecialPageFrontCover, Qvpf::kSpecialPageException) != count) std::abort();
  // A list the block cannot hold is refused and leaves the output alone.
  std::vector<BYTE> written;
  if (!Qvpf::CSpecialPagesBlob::Write(records, written)) {
    if (Fits(records) || !written.empty()) std::abort();
    return 0;
  }
  if (!Fits(records) || written.size() != Qvpf::kSpecialPagesBlobSize) std::abort();
  Qvpf::CSpecialPagesBlob again;
  std::vector<BYTE> rewritten;
  if (again.Parse(written.data(), written.size()) != count ||
      !Qvpf::CSpecialPagesBlob::Write(Records(again), rewritten) || rewritten != written)
    std::abort();
  return 0;
}
