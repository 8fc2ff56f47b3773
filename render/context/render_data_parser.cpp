// The rendering side's reader of the render-data block.
#include "render/context/render_data_parser.h"

#include <cstring>
#include <vector>

#include "framework/jobcontrol/render_data_block.h"
#include "render/context/document_info.h"

namespace Qvpf {

namespace {

struct Record {
  LONG id;
  const BYTE* data;
  DWORD size;
};

// The block's records, or false when the header is faulty or a record runs
// past the stated body or the buffer, or the body ends without the end
// record. Records are taken up to the end record.
bool ReadRecords(const std::vector<BYTE>& block, std::vector<Record>& records) {
  RenderDataStart start;
  if (block.size() < sizeof start) return false;
  std::memcpy(&start, block.data(), sizeof start);
  if (start.record.id != kRenderDataStartId || start.record.size < kRenderDataStartDataSize ||
      start.version < kRenderDataVersion || static_cast<LONG>(start.count) < 0)
    return false;
  const size_t begin = sizeof(RenderDataRecordHeader) + size_t{start.record.size};
  if (begin > block.size() || start.bodyLength > block.size() - begin) return false;
  const size_t bodyEnd = begin + start.bodyLength;
  RenderDataRecordHeader header{};
  for (size_t at = begin;; at += sizeof header + PaddedRecordSize(header.size)) {
    const size_t limit = at < bodyEnd ? bodyEnd : block.size();  // the end record may follow the body
    if (limit - at < sizeof header) return false;
    std::memcpy(&header, block.data() + at, sizeof header);
    if (header.id == kRenderDataEndId) return true;
    if (at >= bodyEnd || header.size > limit - at - sizeof header ||
        PaddedRecordSize(header.size) > limit - at - sizeof header)
      return false;
    records.push_back({header.id, block.data() + at + sizeof header, header.size});
  }
}

bool Keep(std::vector<BYTE>& holder, const Record& record) { return KeepBuffer(holder, record.size, record.data); }

struct Parse {
  DocumentInfoBase& document;
  IDeviceModelMgr* manager;
  const RecordEscape& escape;

  bool Apply(const Record& record) const {
    switch (record.id) {
      case kRecordJobInfo:
        if (!ReadJobInfoBlob(document.JobInfo, record.data, record.size)) return false;
        document.JobInfoReceived = true;
        return true;
      case kRecordDeviceOptions: return document.StoreJobBuffer(manager, record.size, record.data);
      case kRecordFaxCoverSheet: return Keep(document.FaxCover, record);
      case kRecordHeaderFooter:
        return record.size == sizeof(HeaderFooterInfo) && document.SendDocumentInfo(escape, record.size, record.data);
      case kRecordSecureMarkInfo: return Keep(document.SecureMarkInfo, record);
      case kRecordSecureMarkExtra: return Keep(document.SecureMarkExtra, record);
      case kRecordSecureMarkCount:
        if (record.size < sizeof document.SecureMarkParams) return false;
        std::memcpy(document.SecureMarkParams.data(), record.data, sizeof document.SecureMarkParams);
        return true;
      case kRecordRendererState:
        if (record.size != kRendererStateSize) return false;
        document.PendingEscape = true;
        document.PendingEscapeCode = kRendererStateEscape;
        return Keep(document.PendingEscapeData, record);
      case kRecordRendererHeaderFooter:
        return record.size == kJobStringsSize && (!escape || escape(kJobStringsEscape, record.size, record.data) != -1);
      default: return true;  // for a later sender
    }
  }
};

}  // namespace

LONG ParseRenderData(DocumentInfoBase& document, IDeviceModelMgr* manager, ULONG size, const void* data,
                     const RecordEscape& escape) {
  if (!data || size < 16) return -1;
  // A private copy: the caller's buffer cannot change between the check and
  // the records' use.
  const auto* bytes = static_cast<const BYTE*>(data);
  const std::vector<BYTE> block(bytes, bytes + size);
  std::vector<Record> records;
  if (!ReadRecords(block, records)) return -1;
  const Parse parse{document, manager, escape};
  bool failed = false;
  for (const Record& record : records) failed |= !parse.Apply(record);
  return failed ? -1 : static_cast<LONG>(size);
}

}  // namespace Qvpf
