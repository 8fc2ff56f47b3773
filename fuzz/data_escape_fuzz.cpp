// Escape blocks of an outside client handed to one opened data-escape
// context of a printer whose default DEVMODE holds this driver's part. The
// input is copied to exactly its size, so a read or write past the block is
// caught. The plug-in's watermark definitions serve the watermark lists
// and its font substitution the font table, read from the printer at opening.
// Commits are left out: they only write the context's own copy back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <win/windows.h>
#include <win/winspool.h>

#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/jobcontrol/data_escape.h"
#include "host/coredriver/core_devmode.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_uni.h"
#include "host/machine/sample_printer.h"
#include "sample_printer_machine.h"
#include "ui/docevent/font_substitute_escape.h"
#include "ui/docevent/watermark_escape.h"

namespace {

constexpr DWORD kPartSize = 4096;

struct Machine {
  Machine() {
    HANDLE sample = qvfuzz::OpenSamplePrinterOnNewMachine();
    DWORD needed = 0;
    GetPrinterW(sample, 2, nullptr, 0, &needed);
    std::vector<BYTE> answer(needed);
    if (!GetPrinterW(sample, 2, answer.data(), needed, &needed)) std::abort();
    PRINTER_INFO_2W info = *reinterpret_cast<const PRINTER_INFO_2W*>(answer.data());
    qvhost::CoreDevmode core(sample, 0, nullptr);
    std::vector<BYTE> devmode = core.DefaultLayout(kPartSize);
    Qvpf::StampPrivateDevmodePart(core.PluginPart(devmode), kPartSize, kPartSize, Qvpf::PrivateDevmodeStamp::kFull);
    std::u16string name = u"Escape Printer";
    info.pPrinterName = name.data();
    info.pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
    printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    ClosePrinter(sample);
    if (!printer) std::abort();
    std::string error;
    table = qvhost::CoreFeatureTable::Load(qvhost::SampleCoreTablePath(), error);
    if (!table) std::abort();
    helper = qvhost::CoreHelperUni::Create(*table);
    Qvpf::SetDataEscapeWatermarks(&Qvpf::EscapeWatermarkDefinitions());
    Qvpf::SetDataEscapeFontTable(&Qvpf::EscapeFontTableAccess());
    std::vector<BYTE> create(sizeof(Qvpf::DataEscapeBlock), 0);
    const WORD command = Qvpf::kDataEscapeCreate;
    std::memcpy(create.data() + offsetof(Qvpf::DataEscapeBlock, wCommand), &command, sizeof command);
    context =
        Qvpf::CreateEscapeContext(printer, helper, Qvpf::kDataEscape, create.data(), static_cast<ULONG>(create.size()));
    std::vector<BYTE> open = create;
    const WORD openCommand = Qvpf::kDataEscapeOpen;
    std::memcpy(open.data() + offsetof(Qvpf::DataEscapeBlock, wCommand), &openCommand, sizeof openCommand);
    if (!context || !Qvpf::HandleDataEscape(context, helper, Qvpf::kDataEscape, open.data(),
                                            static_cast<ULONG>(open.size()), false))
      std::abort();
  }
  HANDLE printer = nullptr;
  std::optional<qvhost::CoreFeatureTable> table;
  qvhost::CoreHelperUni* helper = nullptr;
  Qvpf::CDataEscapeContext* context = nullptr;
};

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Machine& machine = TheMachine();
  Qvpf::DataEscapeBlock header{};
  std::memcpy(&header, data, std::min(size, sizeof header));
  if (header.wCategory == Qvpf::kDataEscapeControl && header.wCommand == Qvpf::kDataEscapeCommit) return 0;
  std::unique_ptr<BYTE[]> block(new BYTE[size ? size : 1]);
  if (size) std::memcpy(block.get(), data, size);
  Qvpf::HandleDataEscape(machine.context, machine.helper, Qvpf::kDataEscape, block.get(), static_cast<ULONG>(size),
                         false);
  return 0;
}
