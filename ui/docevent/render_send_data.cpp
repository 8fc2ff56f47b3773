// Building the render-data block from its records, once until a record is
// added.
#include "ui/docevent/render_send_data.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "framework/jobcontrol/render_data_block.h"

namespace Qvpf {

namespace {

// Collects records and lays them out as one block: a start frame, the header and padded data of
// each record in the order added, then an end header. Add stores the padded copy and keeps
// m_PaddedTotal in step, and Serialize rebuilds m_Block when m_Changed says a record has come
// since. The pointer handed out is m_Block's own memory, so it must not be used after a later
// rebuild or after the object ends.
void Append(std::vector<BYTE>& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const BYTE*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

DWORD CRenderSendData::Add(LONG id, DWORD size, const void* data) {
  if (size == 0 || !data) return 0;
  // The total size of the block must stay countable in 32 bits.
  const uint64_t padded = (uint64_t{size} + 3) & ~uint64_t{3};
  // The sum runs in 64 bits and includes the new record's header, because m_PaddedTotal and the
  // sizes in Serialize are DWORDs and would wrap.
  const uint64_t total =
      kRenderDataFrameSize + (m_Records.size() + 1) * sizeof(RenderDataRecordHeader) + uint64_t{m_PaddedTotal} + padded;
  if (total > std::numeric_limits<DWORD>::max()) return 0;
  // The header keeps the true size beside the padded data: 5 bytes are stored as 8 with a size of
  // 5.
  Record record{id, size, std::vector<BYTE>(padded, 0)};
  std::memcpy(record.data.data(), data, size);
  m_Records.push_back(std::move(record));
  m_PaddedTotal += static_cast<DWORD>(padded);
  m_Changed = true;
  return size;
}

DWORD CRenderSendData::Serialize(DWORD* size, BYTE** block) {
  if (!size || !block || m_Records.empty()) return 0;
  if (m_Changed) {
    const auto count = static_cast<DWORD>(m_Records.size());
    const DWORD body = count * sizeof(RenderDataRecordHeader) + m_PaddedTotal;
    std::vector<BYTE> out;
    out.reserve(body + kRenderDataFrameSize);
    const RenderDataStart start{{kRenderDataStartId, kRenderDataStartDataSize}, kRenderDataVersion, count, body};
    Append(out, &start, sizeof start);
    for (const Record& record : m_Records) {
      const RenderDataRecordHeader header{record.id, record.size};
      Append(out, &header, sizeof header);
      Append(out, record.data.data(), record.data.size());
    }
    const RenderDataRecordHeader end{kRenderDataEndId, 0};
    Append(out, &end, sizeof end);
    m_Block = std::move(out);
    m_Changed = false;
  }
  *size = static_cast<DWORD>(m_Block.size());
  *block = m_Block.data();
  return *size;
}

}  // namespace Qvpf
