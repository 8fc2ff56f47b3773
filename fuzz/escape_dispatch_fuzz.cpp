// Escapes built from the input, sent with ExtEscape on a printer DC of the
// sample printer while a drawn page of a live job is open (the job and the
// page of many inputs): the core driver hands each to the render plug-in's
// DrvEscape. The input's first byte
// picks the job's layout: the printer's defaults, or a stamped 2-up job
// whose stamp goes under each page (cut to its cell) or on top of the
// sheet, so that the repeat pass of the page marks is reached. Every input and output buffer is
// exactly the size the escape is told, so a read or write past either is
// caught; the job must still end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>
#include <win/winspool.h>

#include "fuzz_input.h"
#include "host/coredriver/core_driver.h"
#include "host/machine/options.h"
#include "host/machine/sample_printer.h"
#include "sample_printer_machine.h"

namespace {

// The escapes the dispatcher answers; other codes come from the input whole.
constexpr int kEscapeCodes[] = {8,      17,     19,     20,     0x1071, 0x1072, 0x1073, 0x1074, 0x1078, 0x1080, 0x1081,
                                0x1082, 0x1083, 0x1084, 0x1085, 0x1086, 0x5001, 0x5003, 0x5004, 0x5006, 0x5007, 0x5008,
                                0x500D, 0x5028, 0x5029, 0x502B, 0x502E, 0x5033, 0x5034, 0x5043, 0x5044};
constexpr size_t kCodeCount = sizeof kEscapeCodes / sizeof kEscapeCodes[0];
constexpr size_t kMaxBuffer = 0x11000;
constexpr int kMaxEscapes = 32;

constexpr size_t kLayouts = 3;

// The job DEVMODEs of the layouts; empty for the printer's defaults.
std::vector<std::vector<BYTE>> LayoutDevmodes() {
  const qvhost::SettingChanges stamped = {
      {"wmName", "Mark"}, {"wmText", "Draft"}, {"wmType", "Bitmap"}, {"MultipleUp", "2Up"}};
  std::vector<std::vector<BYTE>> made(kLayouts);
  for (size_t i = 1; i < kLayouts; ++i) {
    qvhost::SettingChanges changes = stamped;
    changes.emplace_back("StampOnTop", i == 1 ? "Off" : "On");
    if (!qvhost::MakeJobDevmode(qvhost::kSamplePrinterName, changes, made[i], std::cerr)) std::abort();
  }
  return made;
}

// A running job of each layout, for the life of the process.
qvfuzz::RunningJob* g_jobs[kLayouts];

void SendEscapes(HDC dc, qvfuzz::FuzzInput& in) {
  // The application interface on, so that its escapes are reached.
  const uint8_t enable[] = {8, 0, 0, 0, 1, 0, 0, 0};
  ExtEscape(dc, 0x1071, sizeof enable, reinterpret_cast<LPCSTR>(enable), 0, nullptr);
  for (int i = 0; i < kMaxEscapes && !in.Empty(); ++i) {
    const uint8_t pick = in.Take<uint8_t>();
    const int code = pick < kCodeCount ? kEscapeCodes[pick] : int(in.Take<uint16_t>());
    const size_t inSize = in.Take<uint16_t>() % kMaxBuffer;
    const size_t outSize = in.Take<uint16_t>() % kMaxBuffer;
    std::vector<uint8_t> input = in.TakeBytes(inSize);
    std::vector<uint8_t> output(outSize);
    ExtEscape(dc, code, int(input.size()), input.empty() ? nullptr : reinterpret_cast<LPCSTR>(input.data()),
              int(output.size()), output.empty() ? nullptr : reinterpret_cast<LPSTR>(output.data()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static qvfuzz::RenderPluginMachine machine;
  static const std::vector<std::vector<BYTE>> devmodes = LayoutDevmodes();
  for (size_t i = 0; i < kLayouts; ++i) {
    const auto* layout = devmodes[i].empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(devmodes[i].data());
    g_jobs[i] = new qvfuzz::RunningJob(u"Escapes", layout, nullptr, qvfuzz::PaceFor(*argc, *argv));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::FuzzInput in(data, size);
  qvfuzz::RunningJob& job = *g_jobs[in.Take<uint8_t>() % kLayouts];
  HDC dc = job.Begin();
  // A drawing opens the page's sheet, as an application's first one does.
  PatBlt(dc, 0, 0, 200, 200, BLACKNESS);
  SendEscapes(dc, in);
  job.End();
  return 0;
}
