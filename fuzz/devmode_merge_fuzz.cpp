// A whole DEVMODE from an application (public part, the core driver's part,
// the driver's part) converted and merged by the core driver through the
// driver's DEVMODE handler, under either core and as either plug-in answers.
// The input is copied to exactly its size, so a read past it is caught; the
// job's part must come out as this driver's part of its own size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <win/windows.h>
#include <win/winspool.h>

#include "framework/devmode/devmode_handler.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "host/coredriver/core_devmode.h"
#include "sample_printer_machine.h"

namespace {

struct Machine {
  Machine() {
    printer = qvfuzz::OpenSamplePrinterOnNewMachine();
    handler = std::make_unique<Qvpf::CDevmodeHandler>(printer);
    // A stored default, so that the core's default needs no manager.
    std::vector<BYTE> part(handler->GetSize());
    Qvpf::StampPrivateDevmodePart(part.data(), static_cast<DWORD>(part.size()), static_cast<DWORD>(part.size()),
                                  Qvpf::PrivateDevmodeStamp::kFull);
    if (!Qvpf::StoreDefaultPart(printer, part.data(), static_cast<DWORD>(part.size()))) std::abort();
    size = static_cast<DWORD>(part.size());
  }
  HANDLE printer = nullptr;
  std::unique_ptr<Qvpf::CDevmodeHandler> handler;
  DWORD size = 0;
};

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

void CheckJobPart(qvhost::CoreDevmode& core, std::vector<BYTE>& job, DWORD size) {
  const Qvpf::PrivateDevmodePart header = Qvpf::ReadPrivateDevmodeHeader(core.PluginPart(job));
  if (header.dwSize != size || header.dwSignature != Qvpf::kPrivateDevmodeSignature ||
      header.dwSignatureCopy != Qvpf::kPrivateDevmodeSignature)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Machine& machine = TheMachine();
  std::unique_ptr<BYTE[]> input(new BYTE[size ? size : 1]);
  if (size) std::memcpy(input.get(), data, size);
  // The low bits of the device name's first character pick the core and
  // the plug-in that answers, one of the four an input, so that each input
  // costs one merge and the search still reaches them all.
  const uint8_t pick = size ? data[0] : 0;
  const DWORD kind = pick & 1 ? Qvpf::kPostScriptCore : Qvpf::kUnidrvCore;
  const auto caller = pick & 2 ? Qvpf::DevmodeCaller::kRender : Qvpf::DevmodeCaller::kUserInterface;
  qvhost::CoreDevmode core(machine.printer, kind, [&](DWORD mode, OEMDMPARAM* param) {
    return Qvpf::HandleDevmodeRequest(*machine.handler, caller, mode, param, nullptr, nullptr);
  });
  std::vector<BYTE> job;
  if (core.MakeDefault(job) != S_OK) std::abort();
  std::vector<BYTE> converted;
  if (SUCCEEDED(core.Convert(input.get(), size, converted))) CheckJobPart(core, converted, machine.size);
  core.Merge(input.get(), size, job);
  CheckJobPart(core, job, machine.size);
  return 0;
}
