// What the escapes of a device context leave in its render context: the
// application escape interface's switches and layout overrides, the job
// strings, the header/footer information, the device data block and the
// document-event flags. It lives with the context: the enable resets the
// application state, the rest keeps its contents for the context's life.
#pragma once

#include <cstddef>

#include <win/windows.h>

#include "framework/jobcontrol/render_data_block.h"

namespace Qvpf {

// A layout override the application did not set.
inline constexpr WORD kNoOverride = 0xFFFF;

// The application escape interface's state (52 bytes, the layout the
// context keeps).
struct AppEscapeState {
  DWORD Enabled;
  DWORD ProtocolVersion;  // 0x2000000 or 0x2010000, for the capability checks
  DWORD Setting4103;
  DWORD ColorDevice;
  WORD transferCounter;  // the last transfer id given, 1 .. 0x3FFF
  WORD transferId;       // the running transfer, 0 when none
  DWORD transferSize;    // its total bytes
  DWORD transferReceived;
  WORD NupValue;
  WORD NupCode;
  WORD NupOrientation;
  WORD PosterMode;
  WORD PosterTiles;
  WORD Duplex;
  WORD ColorSubMode;
  DWORD GrayRequested;
  DWORD OverridesApplied;
};
static_assert(sizeof(AppEscapeState) == 52);
static_assert(offsetof(AppEscapeState, transferCounter) == 16 && offsetof(AppEscapeState, NupValue) == 28);
static_assert(offsetof(AppEscapeState, ColorSubMode) == 40 && offsetof(AppEscapeState, GrayRequested) == 44);

inline constexpr size_t kJobStringTextSize = 65;
inline constexpr size_t kJobStringLongTextSize = 261;

// The job strings (850 bytes), as escapes 0x5033 and 0x5034 carry them.
// The two passwords are kept only in their protected form.
struct JobStrings {
  WORD flags;  // the fields set, kJobString* bits
  char owner[kJobStringTextSize];
  char password[kJobStringTextSize];
  char accountId[kJobStringTextSize];
  char secondPassword[kJobStringTextSize];
  char departmentId[kJobStringTextSize];
  char userName[kJobStringLongTextSize];
  char accountName[kJobStringLongTextSize];
  BYTE reserved;
};
static_assert(sizeof(JobStrings) == 850);
static_assert(offsetof(JobStrings, password) == 67 && offsetof(JobStrings, accountId) == 132);
static_assert(offsetof(JobStrings, secondPassword) == 197 && offsetof(JobStrings, departmentId) == 262);
static_assert(offsetof(JobStrings, userName) == 327 && offsetof(JobStrings, accountName) == 588);

enum JobStringFlag : WORD {
  kJobStringOwner = 0x1,
  kJobStringPassword = 0x2,
  kJobStringAccountId = 0x4,
  kJobStringSecondPassword = 0x8,
  kJobStringDepartmentId = 0x10,
  kJobStringUserName = 0x20,
  kJobStringAccountName = 0x40,
};

// The escapes' share of the render context (plain data: the context is
// zeroed memory of its own heap, and so is the device data block).
struct EscapeState {
  AppEscapeState app;
  JobStrings jobStrings;
  // The header/footer information of escape 0x5007, once one came.
  HeaderFooterInfo headerFooter;
  DWORD headerFooterStored;
  // The device data block of escape 0x1078 (or the render data), in the
  // context's heap.
  BYTE* deviceDataBlock;
  DWORD deviceDataBlockSize;
  DWORD MarkPage;
  DWORD OutputFolderOff;
  WORD pageNumberBase;
  // The logical pages and sheet sides the page-mark escape counted.
  WORD markLogicalPages;
  WORD markSheetSides;
  // The repeat-drawing pass of the page marks.
  DWORD RepeatDrawingOn;
  DWORD SecondPass;
  // The pass draws inside the clip of the page's cell, which no drawing
  // call of the pass replaces.
  DWORD cellClipSet;
  // The drawing clip (its kind and rectangle) the page had when the pass
  // began.
  DWORD savedClipKind;
  RECTL savedClipRect;
  // The page transform the pass began under (a, b, c, d, tx, ty), put back
  // once the copies of a mark were placed elsewhere.
  DWORD passTransformSaved;
  float passTransform[6];
};

}  // namespace Qvpf
