// A printer DC's document events, the spooler's client side of them: GDI
// hands its calls on the DC to the user-interface side of the printer's
// driver (the installed DocumentEventDispatcher) at the points the system
// does, on a printer handle of the DC's own. The driver names the events it
// wants once (DOCUMENTEVENT_QUERYFILTER), just before the DC is created;
// only those are delivered afterwards, and all of them when it names none.
#pragma once

#include <bitset>
#include <memory>
#include <optional>
#include <string>

#include <win/winddi.h>

namespace qvplat::spooler {
class DocumentEventDispatcher;
}

namespace qvplat::gdi {

class DocumentEvents {
 public:
  // Opens the printer and asks the driver's filter. Null when no dispatcher
  // is installed or the printer does not open: the DC then raises no events.
  static std::unique_ptr<DocumentEvents> Open(const std::u16string& device);
  // Closes the DC's printer handle.
  ~DocumentEvents();
  DocumentEvents(const DocumentEvents&) = delete;
  DocumentEvents& operator=(const DocumentEvents&) = delete;

  // The driver's answer to the event; DOCUMENTEVENT_UNSUPPORTED when it is
  // not delivered: left out by the filter, or raised by a call the driver
  // makes on the DC while it handles one of this DC's events (its own
  // escapes and pages go straight to the device).
  int Send(HDC hdc, int event, ULONG in_size, PVOID in, ULONG out_size, PVOID out);

  // DOCUMENTEVENT_CREATEDCPRE: false when the driver refuses the DC; a
  // DEVMODE the driver answers replaces `devmode` (it stays the driver's).
  bool CreateDcPre(const std::u16string& driver, bool info_only, const DEVMODEW*& devmode);
  // DOCUMENTEVENT_CREATEDCPOST with the new DC, or null when it was not made.
  void CreateDcPost(HDC hdc, const DEVMODEW* devmode);

 private:
  DocumentEvents(std::u16string device, HANDLE printer, std::shared_ptr<spooler::DocumentEventDispatcher> dispatcher);
  void QueryFilter();
  bool Listed(int event) const;

  std::u16string device_;
  HANDLE printer_;
  std::shared_ptr<spooler::DocumentEventDispatcher> dispatcher_;
  // The events the driver listed; none: every event.
  std::optional<std::bitset<DOCUMENTEVENT_LAST>> filter_;
};

}  // namespace qvplat::gdi
