// Paths, pens and clips built from the input, drawn with StrokeAndFillPath on
// a printer DC of the sample printer: the engine hands them to the render
// plug-in's DrvStrokeAndFillPath in a live job, and the job it writes, the
// drawing of many inputs, must read back whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>
#include <win/winspool.h>

#include "fuzz_input.h"
#include "host/coredriver/core_driver.h"
#include "host/machine/sample_printer.h"
#include "host/pclxl/pclxl_reader.h"
#include "sample_printer_machine.h"

namespace {

constexpr int kMaxFigures = 8;
constexpr int kMaxPoints = 64;
constexpr int kMaxClipRects = 64;
constexpr int kMaxDashes = 24;
constexpr int kMaxPaths = 8;

void BuildPath(HDC dc, qvfuzz::FuzzInput& in) {
  BeginPath(dc);
  const int figures = 1 + in.Take<uint8_t>() % kMaxFigures;
  for (int f = 0; f < figures && !in.Empty(); ++f) {
    MoveToEx(dc, in.Take<int16_t>(), in.Take<int16_t>(), nullptr);
    const int count = in.Take<uint8_t>() % kMaxPoints;
    std::vector<POINT> points(static_cast<size_t>(count));
    for (POINT& p : points) p = {in.Take<int16_t>(), in.Take<int16_t>()};
    if (in.Take<uint8_t>() & 1)
      PolyBezierTo(dc, points.data(), DWORD(count - count % 3));
    else
      PolylineTo(dc, points.data(), DWORD(count));
    if (in.Take<uint8_t>() & 1) CloseFigure(dc);
  }
  EndPath(dc);
}

HPEN MakePen(qvfuzz::FuzzInput& in) {
  const DWORD kind = in.Take<uint8_t>() & 1 ? PS_GEOMETRIC : PS_COSMETIC;
  const DWORD style = in.Take<uint8_t>() % 8;
  const DWORD ends = DWORD(in.Take<uint8_t>() % 3) << 8 | DWORD(in.Take<uint8_t>() % 3) << 12;
  const DWORD width = kind == PS_GEOMETRIC ? in.Take<uint16_t>() : 1;
  std::vector<DWORD> dashes(static_cast<size_t>(in.Take<uint8_t>() % kMaxDashes));
  for (DWORD& dash : dashes) dash = in.Take<uint16_t>();
  const LOGBRUSH brush{BS_SOLID, in.Take<uint32_t>() & 0xFFFFFF, 0};
  const bool user = style == PS_USERSTYLE && !dashes.empty();
  return ExtCreatePen(kind | style | (kind == PS_GEOMETRIC ? ends : 0), width, &brush, user ? DWORD(dashes.size()) : 0,
                      user ? dashes.data() : nullptr);
}

HRGN MakeClip(qvfuzz::FuzzInput& in) {
  const int rects = in.Take<uint8_t>() % kMaxClipRects;
  if (rects == 0) return nullptr;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (int i = 0; i < rects; ++i) {
    const LONG x = in.Take<uint16_t>() % 5000, y = in.Take<uint16_t>() % 7000;
    HRGN part = CreateRectRgn(x, y, x + 1 + in.Take<uint8_t>(), y + 1 + in.Take<uint8_t>());
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
  }
  return region;
}

void Draw(HDC dc, qvfuzz::FuzzInput& in) {
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM transform{in.Take<float>(), in.Take<float>(), in.Take<float>(), in.Take<float>(), 0, 0};
  if (in.Take<uint8_t>() & 1) SetWorldTransform(dc, &transform);
  SetPolyFillMode(dc, in.Take<uint8_t>() & 1 ? ALTERNATE : WINDING);
  SetROP2(dc, 1 + in.Take<uint8_t>() % 16);
  HRGN clip = MakeClip(in);
  if (clip) SelectClipRgn(dc, clip);
  HPEN pen = MakePen(in);
  HBRUSH brush = in.Take<uint8_t>() & 1 ? CreateHatchBrush(in.Take<uint8_t>() % 6, in.Take<uint32_t>() & 0xFFFFFF)
                                        : CreateSolidBrush(in.Take<uint32_t>() & 0xFFFFFF);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // A long input draws its first paths only: each path costs its bytes'
  // reading back, and more of them reach no other code.
  for (int path = 0; path < kMaxPaths && !in.Empty(); ++path) {
    BuildPath(dc, in);
    StrokeAndFillPath(dc);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  if (clip) DeleteObject(clip);
}

// Whatever the drawing was, the job the driver finished reads back whole.
void CheckJob(const std::vector<uint8_t>& job) {
  if (!qvhost::pclxl::ReadJob(job).ok) std::abort();
}

qvfuzz::RunningJob* g_job = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static qvfuzz::RenderPluginMachine machine;
  g_job = new qvfuzz::RunningJob(u"Paths", nullptr, CheckJob, qvfuzz::PaceFor(*argc, *argv));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HDC dc = g_job->Begin();
  qvfuzz::FuzzInput in(data, size);
  Draw(dc, in);
  g_job->End();
  return 0;
}
