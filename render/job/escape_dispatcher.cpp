// The escapes of the job's device context that the private-escape filter does
// not take.
#include "render/job/escape_dispatcher.h"

#include <cstdlib>
#include <iterator>

#include "framework/base/last_error.h"
#include "render/context/device_value.h"
#include "render/context/render_context.h"
#include "render/context/render_settings_bridge.h"
#include "render/job/escape_handlers.h"
#include "render/job/job_lifecycle.h"
#include "render/pclxl/page_operators.h"

namespace Qvpf {

namespace {

// Routes a surface's escapes through one fixed table that pairs each code with a handler and with
// a function that answers support queries. DispatchEscape packs the caller's buffers into an
// EscapeCall; a support query runs the query function of the code it asks about, while another
// code runs its handler. Handlers start only after the context has passed the validity check.
// Query functions run before it, so those that read the context test it themselves.
constexpr LONG kCopyCountSupported = 999;
constexpr char kTechnology[] = "PCL6";

// A device switch read by id; one that cannot be read counts as off.
bool DispatcherDeviceSwitch(RenderContext& context, DeviceSettingId id) {
  const ULONGLONG value = QueryDeviceValue(context, id, kTypeFlag, sizeof(DWORD));
  return value != kDeviceValueUnknown && value != 0;
}

// An invalid context or an unreadable switch does not count as a refusal, so a support query then
// still answers 999.
bool CopyCountRefused(RenderContext* context) {
  return IsValidRenderContext(context) && DispatcherDeviceSwitch(*context, 1333);
}

// The switch works the other way round from the copy-count one: it has to be on, so an unreadable
// value refuses the pass-through.
bool PassThroughRefused(RenderContext* context) {
  return IsValidRenderContext(context) && !DispatcherDeviceSwitch(*context, 1358);
}

bool ApplicationEnabled(RenderContext* context) {
  return IsValidRenderContext(context) && context->escapes.app.Enabled == 1;
}

// The "*MaxValue:" of "Copies"; 0 when there is none.
ULONG MaximumCopies(RenderContext& context) {
  char text[256] = {};
  if (!GetFeatureAttribute(context.pdev, "Copies", "*MaxValue:", text, sizeof text)) return 0;
  // Text that does not start with a number gives 0, which the caller takes as no limit.
  return static_cast<ULONG>(std::strtoul(text, nullptr, 10));
}

LONG SetCopyCountEscape(const EscapeCall& call) {
  DWORD count = 0;
  if (!ReadEscapeInput(call, 0, count) || CopyCountRefused(call.context)) return -1;
  RenderContext& context = *call.context;
  // With a maximum of 99, a request for 150 becomes 99 and one for 0 becomes 1; a maximum of 0
  // leaves the upper end open.
  if (const ULONG maximum = MaximumCopies(context); maximum != 0 && count > maximum) count = maximum;
  if (count == 0) count = 1;
  // The count after clamping is reported back. The result is ignored because the output buffer is
  // optional here.
  WriteEscapeOutput(call, count);
  const LONG stored = static_cast<SHORT>(count);
  SetDeviceSetting(12, SettingScopeOf(context), &stored);
  context.copyCount = static_cast<WORD>(count);
  return 1;
}

LONG PassThroughEscape(const EscapeCall& call) {
  WORD count = 0;
  // The input is a WORD count followed by the data. The successful read proves at least two bytes,
  // so the subtraction cannot wrap: 10 input bytes allow a count of up to 8.
  if (!ReadEscapeInput(call, 0, count) || count == 0 || count > call.inSize - sizeof count) return -1;
  if (PassThroughRefused(call.context)) return 0;
  RenderContext* context = call.context;
  // The data has to land inside a page, so one is opened first when none is open.
  if (!(context->job.JobState & kPageOpen) && OpenDevicePage(context) != 0) return -1;
  return EmitPassThrough(context, call.inSize, call.in) > 0 ? 1 : -1;
}

LONG GetTechnologyEscape(const EscapeCall& call) {
  // The name takes five bytes with its terminator, so an output of four is already too small.
  if (!call.out || call.outSize <= 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(call.out, kTechnology, sizeof kTechnology);
  return 1;
}

using EscapeHandler = LONG (*)(const EscapeCall&);
using QueryAnswer = LONG (*)(RenderContext*);

LONG AnswerSupported(RenderContext*) { return 1; }
LONG AnswerCopyCount(RenderContext* context) { return CopyCountRefused(context) ? 0 : kCopyCountSupported; }
LONG AnswerPassThrough(RenderContext* context) { return PassThroughRefused(context) ? 0 : 1; }
LONG AnswerTechnology(RenderContext*) { return 0x1071; }
LONG AnswerWhenEnabled(RenderContext* context) { return ApplicationEnabled(context) ? 1 : 0; }

struct EscapeEntry {
  WORD code;
  EscapeHandler handler;
  QueryAnswer query;
};

constexpr EscapeEntry kEscapeTable[] = {
    {kEscSetCopyCount, SetCopyCountEscape, AnswerCopyCount},
    {kEscPassThrough, PassThroughEscape, AnswerPassThrough},
    {kEscGetTechnology, GetTechnologyEscape, AnswerTechnology},
    {0x1071, AppControlEscape, AnswerSupported},
    {0x1072, AppBitmapEscape, AnswerWhenEnabled},
    {0x1073, AppColorEscape, AnswerWhenEnabled},
    {0x1074, AppLayoutEscape, AnswerWhenEnabled},
    {0x1078, AppDataBlockEscape, AnswerWhenEnabled},
    {0x1080, AppJobStringEscape, AnswerWhenEnabled},
    {0x1081, AppJobStringEscape, AnswerWhenEnabled},
    {0x1082, AppJobStringEscape, AnswerWhenEnabled},
    {0x1083, AppJobStringEscape, AnswerWhenEnabled},
    {0x1084, AppJobStringEscape, AnswerWhenEnabled},
    {0x1085, AppJobStringEscape, AnswerWhenEnabled},
    {0x1086, AppJobStringEscape, AnswerWhenEnabled},
    {0x5001, PageMarksEscape, AnswerSupported},
    {0x5003, WatermarkCaptureEscape, AnswerSupported},
    {0x5004, PlaceMarksEscape, AnswerSupported},
    {0x5006, GetHeaderFooterEscape, AnswerSupported},
    {0x5007, SetHeaderFooterEscape, AnswerSupported},
    {0x5008, SecondPassEscape, AnswerSupported},
    {0x500D, PageNumberBaseEscape, AnswerSupported},
    {0x5028, GetAppValuesEscape, AnswerSupported},
    {0x5029, SetAppValuesEscape, AnswerSupported},
    {0x502B, FolderOutputEscape, AnswerSupported},
    {0x502E, GetDeviceDataBlockEscape, AnswerSupported},
    {0x5033, SetJobStringsEscape, AnswerSupported},
    {0x5034, GetJobStringsEscape, AnswerSupported},
    {0x5043, JobIdEscape, AnswerSupported},
    {0x5044, MarkPageEscape, AnswerSupported},
};

const EscapeEntry* FindEscape(ULONG code) {
  // Only the low 16 bits select the entry, so 0x00011071 finds 0x1071; the handler still sees the
  // full value in call.code.
  const WORD low = static_cast<WORD>(code);
  for (const EscapeEntry& entry : kEscapeTable)
    if (entry.code == low) return &entry;
  return nullptr;
}

}  // namespace

LONG DispatchEscape(SURFOBJ* surface, ULONG escape, ULONG inputSize, PVOID input, ULONG outputSize, PVOID output) {
  EscapeCall call{ContextOfSurface(surface), escape,
                  input ? inputSize : 0,     static_cast<const BYTE*>(input),
                  output ? outputSize : 0,   static_cast<BYTE*>(output)};
  // Answered ahead of the context check, so support can be queried on a surface without a valid
  // context.
  if (escape == kEscQueryEscSupport) {
    WORD queried = 0;
    if (!ReadEscapeInput(call, 0, queried)) return -1;
    const EscapeEntry* entry = FindEscape(queried);
    return entry ? entry->query(call.context) : 0;
  }
  if (!IsValidRenderContext(call.context)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const EscapeEntry* entry = FindEscape(escape);
  return entry ? entry->handler(call) : 0;
}

RecordEscape SurfaceRecordEscape(SURFOBJ* surface) {
  // The closure keeps the bare surface pointer and must not be called after the surface is gone.
  // It passes no output buffer, so an escape that has to return data cannot succeed through it.
  return [surface](ULONG code, ULONG size, const void* data) {
    return DispatchEscape(surface, code, size, const_cast<void*>(data), 0, nullptr);
  };
}

}  // namespace Qvpf
