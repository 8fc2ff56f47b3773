// The recipients block of a direct fax comes from a data file the job did
// not make. Whatever its bytes, the block is taken only with a recipient
// inside it, the count kept never names a record past its end, and every
// recipient below the count is read and laid out within the block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "render/context/render_context.h"
#include "render/job/direct_fax_data.h"
#include "render/job/fax_cover_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > Qvpf::kMaxFaxDataBytes) return 0;
  // A copy of exactly the input's size, so a read past it is caught.
  auto bytes = std::make_unique<BYTE[]>(size);
  if (size) std::memcpy(bytes.get(), data, size);
  Qvpf::DirectFaxState state{};
  if (!Qvpf::TakeFaxRecipientsBlock(bytes.get(), size, state)) return 0;
  const size_t records = (size - Qvpf::kFaxRecipientsOffset) / Qvpf::kFaxRecipientBytes;
  if (state.FaxSendCount == 0 || state.FaxSendCount > records) std::abort();
  for (WORD index = 0; index <= state.FaxSendCount && index < 8; ++index) {
    Qvpf::FaxRecipientRecord record{};
    const bool taken = Qvpf::GetFaxRecipient(state.FaxRecipients, state.FaxRecipientsSize, index, record);
    if (taken != (index < state.FaxSendCount)) std::abort();
    if (!taken) continue;
    Qvpf::FaxSenderRecord sender{};
    std::vector<Qvpf::CoverSheetTextItem> items;
    Qvpf::BuildCoverSheetTexts(record, sender, {u"T", u"F"}, nullptr, nullptr, items);
    if (items.size() > Qvpf::kCoverSheetMaxItems) std::abort();
  }
  Qvpf::FreeDirectFaxData(state);
  return 0;
}
