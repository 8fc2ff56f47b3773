// A recipients block as a direct fax's data file holds it: `count` at byte
// 16, the shared line "Quarterly", and `records` records named "Recipient A",
// "Recipient B" and on.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "render/job/fax_cover_text.h"

namespace qvtest {

inline std::vector<BYTE> FaxRecipientsBlock(WORD count, size_t records) {
  using namespace Qvpf;
  std::vector<BYTE> block(kFaxRecipientsOffset + records * kFaxRecipientBytes, 0);
  std::memcpy(block.data() + kFaxRecipientCountOffset, &count, sizeof count);
  const std::u16string shared = u"Quarterly";
  std::memcpy(block.data() + kFaxSharedLineOffset, shared.data(), shared.size() * 2);
  for (size_t i = 0; i < records; ++i) {
    const std::u16string name = u"Recipient " + std::u16string(1, char16_t(u'A' + i));
    const size_t at = kFaxRecipientsOffset + i * kFaxRecipientBytes + offsetof(FaxRecipientRecord, name);
    std::memcpy(block.data() + at, name.data(), name.size() * 2);
  }
  return block;
}

}  // namespace qvtest
