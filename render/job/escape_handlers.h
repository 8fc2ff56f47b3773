// The escape dispatcher's handlers, by family: the application escape
// interface (app_escapes.cpp) and the document-event escapes of the
// user-interface plug-in (document_escapes.cpp). Each takes a checked
// context and answers as DispatchEscape does.
#pragma once

#include <win/windows.h>

#include "render/job/escape_dispatcher.h"

namespace Qvpf {

struct AppEscapeState;
struct CapabilityRow;

// The capability ids of the application escapes.
inline constexpr WORD kCapControl = 0x1101;
inline constexpr WORD kCapBitmap = 0x1102;
inline constexpr WORD kCapColor = 0x1103;
inline constexpr WORD kCapLayout = 0x1104;
inline constexpr WORD kCapDataBlock = 0x1108;
inline constexpr WORD kCapJobStringFirst = 0x1110;

// One row of the capability table, as escape 0x1071 reports it.
struct CapabilityRow {
  WORD capability;
  WORD escape;
  DWORD minimumVersion;
  DWORD a, b, c;
};

// 0 and the row (when asked) for an available capability; -1 otherwise.
int CheckEscapeCapability(RenderContext* context, WORD capability, CapabilityRow* row);
// Whether the application may change the layout setting (264, 294, 295).
bool IsLayoutChangeAllowed(RenderContext* context, WORD setting);
// Copies a narrow text of at most limit-1 characters and its terminator;
// false when there is nothing to copy.
bool CopyEscapeString(ULONG inputSize, const char* text, size_t limit, char* destination);

LONG AppControlEscape(const EscapeCall& call);
LONG AppBitmapEscape(const EscapeCall& call);
LONG AppColorEscape(const EscapeCall& call);
LONG AppLayoutEscape(const EscapeCall& call);
LONG AppDataBlockEscape(const EscapeCall& call);
LONG AppJobStringEscape(const EscapeCall& call);

LONG PageMarksEscape(const EscapeCall& call);
LONG WatermarkCaptureEscape(const EscapeCall& call);
LONG PlaceMarksEscape(const EscapeCall& call);
LONG GetHeaderFooterEscape(const EscapeCall& call);
LONG SetHeaderFooterEscape(const EscapeCall& call);
LONG SecondPassEscape(const EscapeCall& call);
LONG PageNumberBaseEscape(const EscapeCall& call);
LONG GetAppValuesEscape(const EscapeCall& call);
LONG SetAppValuesEscape(const EscapeCall& call);
LONG FolderOutputEscape(const EscapeCall& call);
LONG GetDeviceDataBlockEscape(const EscapeCall& call);
LONG SetJobStringsEscape(const EscapeCall& call);
LONG GetJobStringsEscape(const EscapeCall& call);
LONG JobIdEscape(const EscapeCall& call);
LONG MarkPageEscape(const EscapeCall& call);

}  // namespace Qvpf
