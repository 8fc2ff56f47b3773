// The opening of every physical page: the colour and rotation comments,
// BeginPage with the face's media source and size, and the overlay form
// under the page; and the jobs that create such forms.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/windows.h>

#include <string>
#include <string_view>

#include "framework/base/handles.h"

namespace Qvpf {

struct RenderContext;
struct PageMarkerHeader;

// JobState: a blank page of the pipeline is being started.
inline constexpr DWORD kBlankPageStarting = 0x10;

// The custom media size code.
inline constexpr BYTE kCustomMediaSizeCode = 0x51;  // 'Q'

// A live page start, or its page-start marker while the face is recorded
// (then followed by PushGS); refused before the job's output began or
// without the custom size.
int BeginPageWithOverlay(RenderContext* context, BYTE colorClass, BYTE mediaSource, BYTE mediaSize,
                         const float* customSize);
// The page start of a recorded face from its page-start marker, with the
// colour class the face reached; a source override of -1 keeps the
// recorded media source. Without `writeStart` the marker is only read.
int BeginStoredPageWithOverlay(RenderContext* context, const PageMarkerHeader& marker, bool writeStart, BYTE colorClass,
                               int sourceOverride);
// "QVPC=nn", "QVDD=nn" and BeginPage; custom sizes in millimetres.
int EmitPageStart(RenderContext* context, BYTE colorClass, BYTE mediaSource, BYTE mediaSize, const float* customSize);

// Overlay forms. A form is a file of page operators in the form folder of
// the device description (or of the administrator's settings), named by the
// job's form name with the form extension. Its bytes go once into the job
// as the user stream "MACRO", which every page then runs under its own
// drawing. The form name must be a plain file name, the folder a local
// absolute path without links, and the form is opened existing-only and
// read-only: anything else means no overlay, with nothing created.

// The open form and its size; no form is an empty one.
struct OverlayForm {
  UniqueHandle file;
  DWORD size = 0;
};
// -1 when the form folder or the extension is missing or a length limit
// is passed; 0 otherwise, with the form when there is one to use.
int OpenOverlayForm(RenderContext* context, OverlayForm& form);
// The form folder with its trailing backslash, when it is one a form may
// come from or go to; empty otherwise.
std::u16string SafeFormFolder(RenderContext* context);
// True for a name that stays in its folder: no separators, drive or "..".
bool IsPlainFormName(std::u16string_view name);
// The path made absolute in the form folder, with the form extension;
// empty on failure (an UNC path, no folder or extension, too long).
std::u16string MakeFormFilePath(std::u16string_view path, RenderContext* context);
// BeginStream, ReadStream of the form's size, its bytes and EndStream;
// exactly the size is copied, and any failure is -1.
int DefineOverlayStream(RenderContext* context, const OverlayForm& form);
// PushGS, ExecStream "MACRO", PopGS.
int RunOverlayStream(RenderContext* context);
int EmitStreamName(RenderContext* context);
int EmitBeginStream(RenderContext* context);
int EmitReadStream(RenderContext* context, DWORD length);
int EmitExecStream(RenderContext* context);

// Form creation: the job's output goes to the form file of the name being
// created in the form folder (its folders made first, a warning shown
// once when that fails: then the form goes to the printer).
int RedirectOutputToFolder(RenderContext* context);
// 0 when every folder of the path exists; -1 when one could not be made
// and the user was warned, -2 when the warning failed too.
int CreateFolderPath(HMODULE module, LPCWSTR path);
// The end of a form-creation job: the first held page written as the form.
int FinishFormJob(RenderContext* context);

}  // namespace Qvpf
