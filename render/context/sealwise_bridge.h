// The render side of secure marking: whether the printer's secure-marking
// module takes part, the context opened for the job, the device settings
// the module asks for by its own item ids, the job's texts, and the two
// entries only the renderer calls. The module is loaded and called through
// the framework's binding (framework/jobcontrol/slw_module.h).
//
// Result codes: 1 success; -1 a missing argument; -4 an item id without a
// device setting; -5 no memory; -6 a setting that cannot be read; -7 a
// text that does not convert; -8 no language number; -100 no items; -101
// the module failed or lacks an entry.
//
// The calls into the module answer its codes (kSealwiseOk and the failures
// beside it) or the entries' own answers, the checks 1 or 0, as each line
// says.
#pragma once

#include <cstddef>

#include <win/windows.h>

#include "framework/jobcontrol/slw_module.h"

namespace Qvpf {

struct RenderContext;

inline constexpr int kSealwiseOk = 1;
inline constexpr int kSealwiseBadArgument = -1;
inline constexpr int kSealwiseUnmappedItem = -4;
inline constexpr int kSealwiseNoMemory = -5;
inline constexpr int kSealwiseUnreadableSetting = -6;
inline constexpr int kSealwiseBadText = -7;
inline constexpr int kSealwiseNoLanguage = -8;
inline constexpr int kSealwiseNoItems = -100;
inline constexpr int kSealwiseModuleFailed = -101;

// The context of one job, in global memory; the output count is the
// module's, kept by the hand-over.
struct SealwiseHandleHolder {
  SlwHandle handle;
  LONG outputCount;
  DWORD reserved;
};
static_assert(sizeof(SealwiseHandleHolder) == 16);

// The module's items with the driver's values, the items in global memory.
struct SealwiseItemTable {
  DWORD count;
  SlwIdRecord* items;
};
static_assert(sizeof(SealwiseItemTable) == 16);
void FreeSealwiseItemTable(SealwiseItemTable* table);

// The block that hands the job's texts to the module.
struct SealwiseRequestBlock {
  DWORD dwSize;  // 808
  DWORD reserved;
  LONGLONG time;  // seconds since 1970
  char text1[16];
  char text2[256];
  char text3[260];
  char text4[260];
};
static_assert(sizeof(SealwiseRequestBlock) == 808 && offsetof(SealwiseRequestBlock, text1) == 16 &&
              offsetof(SealwiseRequestBlock, text2) == 32 && offsetof(SealwiseRequestBlock, text3) == 288 &&
              offsetof(SealwiseRequestBlock, text4) == 548);

// 1 when the description allows the interaction, the module is installed
// and registered for the model name.
int IsSealwiseInteractionEnabled(RenderContext* context, LPCWSTR modelName);
// Opens the job's context with the two texts, "PCLXL" and the language
// number; the holder is the caller's to free with GlobalFree.
int PassPdlKindToSealwise(LPCWSTR jobText, LPCWSTR modelName, const void* unused, SealwiseHandleHolder** holder);
// The module's items with their values; the table is the caller's.
int GetSealwiseItemTable(SealwiseHandleHolder* holder, RenderContext* context, const void* settings, void* work,
                         SealwiseItemTable** table);
int FetchSealwiseItemIds(SlwHandle handle, SealwiseItemTable* table);
int FillSealwiseItemValues(RenderContext* context, SealwiseItemTable* table);
// The block with the time and the four texts, handed to "QVSLW_SetJobInfo";
// 1 or -101.
int SendSealwiseRequest(SlwHandle handle, LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, LPCWSTR text4);
// The entries' answers; 0 when the module lacks the entry.
LONG InvokeSlwSetJobInfo(SlwHandle handle, SealwiseRequestBlock* block);
LONG InvokeSlwAddTM(SlwHandle handle, const char* source, const char* destination, const char* identifier, LONG value);
// The text in the ANSI code page, at most room - 1 bytes and a terminator;
// a cut that would leave the lead byte of a double-byte character drops it.
// 0 when the text does not convert.
int CopyAnsiTruncated(LPCWSTR text, DWORD room, char* out);

}  // namespace Qvpf
