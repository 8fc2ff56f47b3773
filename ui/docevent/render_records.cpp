// The render-data block's records beside the document-event object's own,
// and the PostScript watermark blocks.
#include "ui/docevent/render_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "framework/base/last_error.h"
#include "framework/constraints/option_rules.h"
#include "framework/jobcontrol/render_data_block.h"
#include "framework/jobcontrol/slw_handler.h"
#include "framework/model/slw_info.h"
#include "ui/docevent/doc_event.h"
#include "ui/docevent/fax_cover_sheet_job.h"
#include "ui/docevent/print_time_data_mgr.h"
#include "ui/docevent/render_send_data.h"

namespace Qvpf {

namespace {

// Turns the state of a document event into records of the render-data block: the job info, the
// device options, the fax cover page and the secure-marking data, handed to a CRenderSendData that
// keeps its own copy. A cover page that is not wanted and marking that is not used count as
// success without a record, while an empty device-option list is a failure. ApplySecureMarking
// works against ISlwBridge, and its shorter overload supplies the bridge over the printer's
// module. SendWatermarkBlocks stands apart: it uses no builder and sends text straight to the
// device context in escapes of one fixed size.
bool FirstAttributeIs(CDeviceModelMgr& manager, const std::string& feature, const char* attribute, const char* value) {
  std::vector<std::string> values;
  // Just the first value of the attribute is compared, so a match further down the list does not
  // count.
  return SUCCEEDED(manager.GetFeatureAttributeList(feature, attribute, values)) && !values.empty() &&
         values.front() == value;
}

// A feature whose value the device's own options decide, carried so that the
// rendering side sees the options the user set for this device.
bool IsDeviceOptionFeature(CDeviceModelMgr& manager, const std::string& feature) {
  // "OEMDM" is enough by itself, while "EXTERNAL_PRINTERDATA" also needs "DEVICE_OPTIONS" as the
  // first feature property.
  return FirstAttributeIs(manager, feature, "*OEMDataType:", "OEMDM") ||
         (FirstAttributeIs(manager, feature, "*OEMDataType:", "EXTERNAL_PRINTERDATA") &&
          FirstAttributeIs(manager, feature, "*FeatureProperty:", "DEVICE_OPTIONS"));
}

void AppendText(std::vector<BYTE>& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

// The cover page goes as the whole output block: its used count, its
// capacity, then the bytes, the rest of the capacity and 4 more bytes zero.
std::vector<BYTE> CoverSheetRecord(const OutputBuffer& page) {
  const DWORD head[2] = {page.Used(), page.Capacity()};
  // The zero fill supplies both the unused capacity and the tail: a page with 30 bytes used of a
  // capacity of 100 makes 8 + 100 + 4 = 112 bytes, of which the last 74 stay zero.
  std::vector<BYTE> record(sizeof head + size_t(page.Capacity()) + 4, 0);
  std::memcpy(record.data(), head, sizeof head);
  const std::string_view bytes = page.View();
  std::memcpy(record.data() + sizeof head, bytes.data(), bytes.size());
  return record;
}

// The printer's secure-marking module, through the settings bridge.
class CModuleSlwBridge : public ISlwBridge {
 public:
  CModuleSlwBridge(HANDLE printer, CDeviceModelMgr& manager) : m_handler(printer, &manager) {}
  bool IsAvailable() override { return m_handler.IsAvailable(); }
  bool GetOutputCount(const std::vector<BYTE>& info, const std::vector<BYTE>& extra, LONG& count) override {
    return m_handler.GetOutputCount(info, extra, count);
  }

 private:
  CSlwHandler m_handler;
};

}  // namespace

int CDocEvent::AddJobInfoRecord(CRenderSendData& builder) {
  std::vector<BYTE> blob(m_JobInfo.GetSerializedSize());
  const DWORD written = m_JobInfo.Serialize(blob.data(), static_cast<DWORD>(blob.size()));
  // The record's length is what Serialize reports as written, not the size the buffer was given.
  builder.Add(kRecordJobInfo, written, blob.data());
  return kDocEventSuccess;
}

// Writes pairs of NUL-ended texts, feature then option, and closes the list with one more NUL. A
// feature "A" set to "On" gives A, 0, O, n, 0, 0. Without a pair the answer is false and the bytes
// stay empty.
bool CDocEvent::SerializeDeviceOptions(std::vector<BYTE>& bytes) {
  bytes.clear();
  std::vector<std::string> features;
  m_DeviceModelMgr.GetFeatureKeywords(features);
  for (const std::string& feature : features) {
    std::string option;
    // A feature whose option cannot be read is left out together with its name, so that names and
    // values keep alternating.
    if (!IsDeviceOptionFeature(m_DeviceModelMgr, feature) ||
        FAILED(m_DeviceModelMgr.GetCurrentOptionA(feature, option)))
      continue;
    AppendText(bytes, feature);
    AppendText(bytes, option);
  }
  if (bytes.empty()) return false;
  bytes.push_back(0);
  return true;
}

int CDocEvent::AddDeviceOptionsRecord(CRenderSendData& builder) {
  std::vector<BYTE> bytes;
  if (!SerializeDeviceOptions(bytes)) return kDocEventFailure;
  builder.Add(kRecordDeviceOptions, static_cast<DWORD>(bytes.size()), bytes.data());
  return kDocEventSuccess;
}

int CDocEvent::AddFaxCoverSheetRecord(CRenderSendData& builder) {
  DWORD wanted = 0;
  // The data must at least hold the leading DWORD that says whether a cover page is wanted. It is
  // copied out because a byte vector gives no promise of a DWORD's contents being read through a
  // cast.
  if (m_FaxData.size() < sizeof wanted) return kDocEventFailure;
  std::memcpy(&wanted, m_FaxData.data(), sizeof wanted);
  if (wanted == 0) return kDocEventSuccess;
  // A paper without a name or a page language without a frame would give a
  // page end without its start: no cover page rather than a broken job.
  if (!CanMakeCoverSheet(m_DeviceModelMgr, m_FaxData)) return kDocEventSuccess;
  CPrintTimeDataMgr dataMgr(m_DeviceModelMgr);
  CFaxCoverSheetJobGenerator generator(std::make_unique<GDIInfo>());
  const std::unique_ptr<OutputBuffer> page = generator.Generate(dataMgr, m_hPrinter, m_FaxData, JobDevmode());
  if (page->Used() == 0) return kDocEventSuccess;
  const std::vector<BYTE> record = CoverSheetRecord(*page);
  builder.Add(kRecordFaxCoverSheet, static_cast<DWORD>(record.size()), record.data());
  return kDocEventSuccess;
}

int ApplySecureMarking(CDocEvent& event, const std::vector<BYTE>& extra, CRenderSendData& builder, ISlwBridge& bridge) {
  CDeviceModelMgr& manager = event.DeviceModelMgr();
  std::vector<BYTE> info;
  // The info stays empty unless extra data came or the option is on. The manager's own info wins,
  // and the extra data stands in for it when it is missing or empty.
  if (!extra.empty() || IsOptionSelected(manager, "Sealwise", "On")) {
    if (const CSlwInfo* held = manager.GetSlwInfo()) info = held->GetData();
    if (info.empty()) info = extra;
  }
  const bool available = bridge.IsAvailable();
  LONG count = 0;
  // The count is asked for before the test for empty info, so a module that fails cancels the
  // print even when there would be no record to add.
  if (available && !bridge.GetOutputCount(info, extra, count)) return FailWith(ERROR_PRINT_CANCELLED, kDocEventFailure);
  if (info.empty() || !available) return kDocEventSuccess;
  builder.Add(kRecordSecureMarkInfo, static_cast<DWORD>(info.size()), info.data());
  if (!extra.empty()) builder.Add(kRecordSecureMarkExtra, static_cast<DWORD>(extra.size()), extra.data());
  // Goes out as two LONGs, 8 bytes: a fixed 1, then the count.
  const std::array<LONG, 2> outputs{1, count};
  builder.Add(kRecordSecureMarkCount, sizeof outputs, outputs.data());
  return kDocEventSuccess;
}

int ApplySecureMarking(CDocEvent& event, const std::vector<BYTE>& extra, CRenderSendData& builder) {
  CModuleSlwBridge bridge(event.Printer(), event.DeviceModelMgr());
  return ApplySecureMarking(event, extra, builder, bridge);
}

void SendWatermarkBlocks(CDocEvent& event, std::vector<BYTE>& buffer, WORD kind, std::string_view text, WORD page) {
  buffer.resize(kWatermarkBlockSize);
  size_t sent = 0;
  do {
    // A text of 70000 bytes goes as 65535 bytes with continuation 0 and then 4465 bytes with
    // continuation 1. The test stands at the end of the loop so that an empty text still sends its
    // one block.
    const size_t part = std::min<size_t>(text.size() - sent, kWatermarkBlockTextSize);
    // The buffer is used again for every block and text. Clearing it keeps the end of a longer
    // earlier block from following a shorter one, since the whole buffer is sent whatever the
    // length of the part.
    std::fill(buffer.begin(), buffer.end(), BYTE{0});
    const WatermarkBlockHeader header{sent == 0 ? 0u : 1u, kWatermarkBlockVersion, kind, page};
    std::memcpy(buffer.data(), &header, sizeof header);
    if (part) std::memcpy(buffer.data() + sizeof header, text.data() + sent, part);
    event.SendPrivateEscape(kEscapeKPDo, buffer.data(), buffer.size());
    sent += part;
  } while (sent < text.size());
}

}  // namespace Qvpf
