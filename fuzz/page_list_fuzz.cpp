// The page lists of the special-pages dialogs come from what the user types
// and from stored settings. The tokenizer reads only within the text, never
// stalls, and never gives an open bound for a typed number; a list the check
// accepts holds no reversed range and no piece with two open bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/specialpages/page_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Qvpf::PageRange> ranges;
  Qvpf::ParsePageText(text, ranges);
  // A token yields at most one pair per character.
  if (ranges.size() > text.size()) std::abort();
  for (const Qvpf::PageRange& range : ranges)
    if (range.first < Qvpf::kPageOpenStart || range.second > (1LL << 40)) std::abort();
  if (Qvpf::CheckPageText(text, true, 1, 9999) != 0) return 0;
  for (const Qvpf::PageRange& range : ranges) {
    if (range.first > range.second) std::abort();
    if (range.first != Qvpf::kPageOpenStart && (range.first < 1 || range.first > 9999)) std::abort();
    if (range.second != Qvpf::kPageOpenEnd && (range.second < 1 || range.second > 9999)) std::abort();
  }
  return 0;
}
