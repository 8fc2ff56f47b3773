// qvhost caps.
#include "host/coreui/caps_command.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "framework/base/text_convert.h"
#include "host/coreui/core_ui.h"
#include "host/coreui/core_ui_capabilities.h"
#include "host/machine/sample_printer.h"

namespace qvhost {

namespace {

// Turns the arguments into a list of entries from the capability table, checks that the printer's
// plug-in loads, then asks and prints each capability in turn. Parsing finishes before anything is
// loaded, so one bad name stops the command with no output. The element size in each entry decides
// how the returned bytes are read.
struct CapsRequest {
  std::u16string printer = kSamplePrinterName;
  std::vector<const CapabilityName*> capabilities;
};

bool ParseCapsArguments(const std::vector<std::string>& arguments, CapsRequest& request, std::ostream& err) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    // A trailing --printer with no value falls through to the lookup and is reported as unknown.
    if (arguments[i] == "--printer" && i + 1 < arguments.size()) {
      request.printer = Qvpf::Utf8ToWide(arguments[++i]);
      continue;
    }
    const CapabilityName* capability = FindCapability(arguments[i]);
    if (!capability) {
      err << "qvhost caps: unknown capability or argument: " << arguments[i] << "\n";
      return false;
    }
    request.capabilities.push_back(capability);
  }
  if (request.capabilities.empty())
    for (const CapabilityName& capability : CapabilityNames()) request.capabilities.push_back(&capability);
  return true;
}

std::string Element(const CapabilityName& capability, const BYTE* at) {
  // Low byte first: bytes 0x09, 0x01 give 265.
  if (capability.element_size == 2) return std::to_string(at[0] | at[1] << 8);
  LONG pair[2] = {};
  if (capability.element_size <= sizeof pair) {
    std::memcpy(pair, at, capability.element_size);
    if (capability.element_size == 4) return std::to_string(pair[0]);
    return std::to_string(pair[0]) + "x" + std::to_string(pair[1]);
  }
  // A name slot; the host's text is ASCII.
  std::string name;
  // Stops at a zero unit or the slot's end, so a name filling its slot needs no terminator.
  for (DWORD k = 0; k + 1 < capability.element_size && (at[k] || at[k + 1]); k += 2)
    name += at[k + 1] ? '?' : static_cast<char>(at[k]);
  return name;
}

std::string Value(const CapabilityName& capability, const CapabilityAnswer& answer) {
  // DC_MINEXTENT and DC_MAXEXTENT pack the width in the low word: 0x0B9A0834 prints 2100x2970.
  if (capability.index == 4 || capability.index == 5)
    return std::to_string(answer.result & 0xFFFF) + "x" + std::to_string(answer.result >> 16);
  return std::to_string(answer.result);
}

void PrintAnswer(const CapabilityName& capability, const CapabilityAnswer& answer, std::ostream& out) {
  char name[24];
  std::snprintf(name, sizeof name, "%-20s", capability.name);
  out << name;
  // Also taken when a list's second call returned a different count.
  if (FAILED(answer.hr)) {
    out << "not answered\n";
    return;
  }
  out << Value(capability, answer);
  // Single values have element size 0 but no elements, so this zero step never runs.
  for (size_t at = 0; at < answer.elements.size(); at += capability.element_size)
    out << (at ? " | " : "  ") << Element(capability, answer.elements.data() + at);
  out << "\n";
}

}  // namespace

int Caps(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  CapsRequest request;
  if (!ParseCapsArguments(arguments, request, err)) return 2;
  std::string error;
  // The printer and its plug-in must load; the answers then come the way an
  // application gets them.
  if (!CoreUi::Load(request.printer, error)) {
    err << "qvhost caps: " << error << "\n";
    return 1;
  }
  for (const CapabilityName* capability : request.capabilities)
    PrintAnswer(*capability, AskCapability(request.printer, *capability), out);
  // Unanswered capabilities still count as success.
  return 0;
}

}  // namespace qvhost
