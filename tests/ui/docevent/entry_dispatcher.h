// The driver's user-interface side as the core driver's runs it for the
// printer DCs of a test: every document event GDI raises goes to the
// document-event entry with one kind and the core's helper.
#pragma once

#include <utility>
#include <vector>

#include "spooler/document_event_dispatch.h"
#include "support/core_helpers.h"
#include "ui/docevent/doc_event.h"
#include "ui/docevent/doc_event_entry.h"

namespace qvtest {

class EntryDispatcher : public qvplat::spooler::DocumentEventDispatcher {
 public:
  explicit EntryDispatcher(int kind = Qvpf::kDocEventUnidrv) : kind_(kind) {}

  int DocumentEvent(const std::u16string&, HANDLE printer, HDC hdc, int event, ULONG inSize, PVOID in, ULONG outSize,
                    PVOID out) override {
    printer_ = printer;
    const int answer = Qvpf::HandleDocumentEvent(printer, hdc, event, inSize, in, outSize, out, Helper(), kind_);
    answers_.push_back({event, answer});
    return answer;
  }

  IUnknown* Helper() const {
    return kind_ == Qvpf::kDocEventPostScript ? static_cast<IUnknown*>(ps_.get()) : static_cast<IUnknown*>(uni_.get());
  }
  // The printer handle GDI opened for the DC, once it raised an event.
  HANDLE printer() const { return printer_; }
  // The last answer to the event; 99 when it was not raised.
  int Answer(int event) const {
    for (auto it = answers_.rbegin(); it != answers_.rend(); ++it)
      if (it->first == event) return it->second;
    return 99;
  }
  // Raises the event on the DC as GDI would, outside GDI's own calls.
  int Raise(HDC hdc, int event, ULONG inSize = 0, PVOID in = nullptr) {
    return Qvpf::HandleDocumentEvent(printer_, hdc, event, inSize, in, 0, nullptr, Helper(), kind_);
  }

 private:
  int kind_;
  UniHelper uni_{MakeUniHelper()};
  PsHelper ps_{MakePsHelper()};
  HANDLE printer_ = nullptr;
  std::vector<std::pair<int, int>> answers_;
};

}  // namespace qvtest
