// A printer DC's document events, the spooler's client side of them.
#include "gdi/document_events.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <win/winspool.h>

#include "spooler/document_event_dispatch.h"

namespace qvplat::gdi {

namespace {

// The DCs whose events the calling thread is delivering, innermost last.
thread_local std::vector<const DocumentEvents*> delivering;

class DeliveringGuard {
 public:
  explicit DeliveringGuard(const DocumentEvents* events) { delivering.push_back(events); }
  ~DeliveringGuard() { delivering.pop_back(); }
  DeliveringGuard(const DeliveringGuard&) = delete;
  DeliveringGuard& operator=(const DeliveringGuard&) = delete;
};

bool IsDelivering(const DocumentEvents* events) {
  return std::find(delivering.begin(), delivering.end(), events) != delivering.end();
}

// Room for every event code, as the system allocates the filter.
constexpr UINT kFilterCodes = DOCUMENTEVENT_LAST - 1;
// What the filter's answer fields hold until the driver writes them.
constexpr UINT kUnwritten = 0xFFFFFFFF;

}  // namespace

DocumentEvents::DocumentEvents(std::u16string device, HANDLE printer,
                               std::shared_ptr<spooler::DocumentEventDispatcher> dispatcher)
    : device_(std::move(device)), printer_(printer), dispatcher_(std::move(dispatcher)) {}

DocumentEvents::~DocumentEvents() { ClosePrinter(printer_); }

std::unique_ptr<DocumentEvents> DocumentEvents::Open(const std::u16string& device) {
  std::shared_ptr<spooler::DocumentEventDispatcher> dispatcher = spooler::InstalledDocumentEventDispatcher();
  HANDLE printer = nullptr;
  if (!dispatcher || !OpenPrinterW(device.c_str(), &printer, nullptr)) return nullptr;
  std::unique_ptr<DocumentEvents> events(new DocumentEvents(device, printer, std::move(dispatcher)));
  events->QueryFilter();
  return events;
}

// A driver that does not answer the query, or writes neither count, gets
// every event; one that writes only one count has the other read as 0.
void DocumentEvents::QueryFilter() {
  std::vector<BYTE> buffer(offsetof(DOCEVENT_FILTER, aDocEventCall) + sizeof(DWORD) * kFilterCodes);
  auto* filter = reinterpret_cast<DOCEVENT_FILTER*>(buffer.data());
  filter->cbSize = sizeof(DOCEVENT_FILTER);
  filter->cElementsAllocated = kFilterCodes;
  filter->cElementsNeeded = kUnwritten;
  filter->cElementsReturned = kUnwritten;
  const int answer = dispatcher_->DocumentEvent(device_, printer_, nullptr, DOCUMENTEVENT_QUERYFILTER, 0, nullptr,
                                                static_cast<ULONG>(buffer.size()), filter);
  if (answer != DOCUMENTEVENT_SUCCESS) return;
  if (filter->cElementsReturned == kUnwritten && filter->cElementsNeeded == kUnwritten) return;
  const UINT returned = filter->cElementsReturned == kUnwritten ? 0 : std::min(filter->cElementsReturned, kFilterCodes);
  const auto* codes = reinterpret_cast<const DWORD*>(buffer.data() + offsetof(DOCEVENT_FILTER, aDocEventCall));
  filter_.emplace();
  for (UINT i = 0; i < returned; ++i)
    if (codes[i] >= DOCUMENTEVENT_FIRST && codes[i] < DOCUMENTEVENT_LAST) filter_->set(codes[i]);
}

// The creation of the DC is the driver's first event, whatever it listed.
bool DocumentEvents::Listed(int event) const {
  return event == DOCUMENTEVENT_CREATEDCPRE || !filter_ ||
         (event > 0 && event < DOCUMENTEVENT_LAST && filter_->test(event));
}

int DocumentEvents::Send(HDC hdc, int event, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  if (!Listed(event) || IsDelivering(this)) return DOCUMENTEVENT_UNSUPPORTED;
  const DeliveringGuard guard(this);
  // A refusal that gives no reason must not pass off an older error as its own.
  SetLastError(ERROR_SUCCESS);
  return dispatcher_->DocumentEvent(device_, printer_, hdc, event, in_size, in, out_size, out);
}

bool DocumentEvents::CreateDcPre(const std::u16string& driver, bool info_only, const DEVMODEW*& devmode) {
  std::u16string driver_name = driver, device_name = device_;
  DOCEVENT_CREATEDCPRE pre{driver_name.data(), device_name.data(), const_cast<DEVMODEW*>(devmode), info_only};
  DEVMODEW* answered = nullptr;
  if (Send(nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof answered, &answered) == DOCUMENTEVENT_FAILURE)
    return false;
  if (answered) devmode = answered;
  return true;
}

void DocumentEvents::CreateDcPost(HDC hdc, const DEVMODEW* devmode) {
  DEVMODEW* used = const_cast<DEVMODEW*>(devmode);
  Send(hdc, DOCUMENTEVENT_CREATEDCPOST, sizeof used, &used, 0, nullptr);
}

}  // namespace qvplat::gdi
