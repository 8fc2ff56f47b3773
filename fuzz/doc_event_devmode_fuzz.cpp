// An application's DEVMODE at the creation of a printer DC, handed to the
// document events of either kind. The application gives no size with it, so
// the input lies in a buffer that ends where this driver's own DEVMODE may
// end at most (or at the input's end, when that is further): a DEVMODE whose
// sizes claim more is refused without a read past the buffer, and one taken
// is copied as far as its sizes say.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <win/winddi.h>
#include <win/windows.h>

#include "sample_printer_machine.h"
#include "ui/docevent/doc_event.h"
#include "ui/docevent/doc_event_entry.h"
#include "ui/docevent/doc_event_mrq.h"

namespace {

struct Machine {
  Machine() : printer(qvfuzz::OpenSamplePrinterOnNewMachine()) {
    Qvpf::CDocEventPCLMRQ probe(printer);
    largest = probe.LargestUnsizedDevmode();
  }
  HANDLE printer;
  DWORD largest = 0;
};

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

int Event(HANDLE printer, int event, ULONG inSize, PVOID in, int kind) {
  return Qvpf::HandleDocumentEvent(printer, nullptr, event, inSize, in, 0, nullptr, nullptr, kind);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Machine& machine = TheMachine();
  const size_t bytes = std::max<size_t>(size, machine.largest);
  std::unique_ptr<BYTE[]> buffer(new BYTE[bytes]());
  if (size) std::memcpy(buffer.get(), data, size);
  auto* devmode = reinterpret_cast<DEVMODEW*>(buffer.get());
  const size_t claimed = size_t{devmode->dmSize} + devmode->dmDriverExtra;
  // The device name's first character picks the kind of the document events,
  // one kind an input.
  const int kind = size && data[0] & 1 ? Qvpf::kDocEventPostScript : Qvpf::kDocEventUnidrv;
  DOCEVENT_CREATEDCPRE create{nullptr, nullptr, devmode, FALSE};
  const int answer = Event(machine.printer, DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create, kind);
  Qvpf::CDocEvent* object = Qvpf::FindDocEvent(machine.printer);
  // Refused only for sizes past what this driver's DEVMODE holds, and then
  // without an object left behind for a DC that is never made.
  if (answer == Qvpf::kDocEventFailure) {
    if (claimed <= machine.largest || object) std::abort();
    return 0;
  }
  if (!object) std::abort();
  if (const DEVMODEW* stored = object->JobDevmode(); stored && std::memcmp(stored, devmode, claimed) != 0) std::abort();
  Event(machine.printer, DOCUMENTEVENT_DELETEDC, 0, nullptr, kind);
  return 0;
}
