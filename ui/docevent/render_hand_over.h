// The routes by which the render-data block reaches the rendering plug-in
// when the job's device context does not lead to it: the job-information
// file, and the small side job whose escapes make the renderer write that
// file itself.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDocEvent;

// The attributes of a printer shared from another machine.
inline constexpr DWORD kSharedNetworkPrinter = PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK;

// What the side job is made from: the main job and its DEVMODE.
struct SideJobRequest {
  HANDLE printer = nullptr;
  int kind = 0;
  DWORD jobId = 0;
  const DEVMODEW* devmode = nullptr;  // public part and driver extra
};

// The printer's attributes (PRINTER_ATTRIBUTE_*); false when the spooler
// does not answer them.
bool GetPrinterAttributes(HANDLE printer, DWORD& attributes);

// True when the renderer of the event's job runs on this machine, so the
// file written here is the one it reads.
bool CanWriteJobInfoFile(CDocEvent& event);
// Writes the block as the job-information file of the event's job; true
// when all of it was written.
bool WriteJobInfoFile(CDocEvent& event, DWORD size, const BYTE* block);
// Prints the side job that carries the block; E_FAIL when there is no block,
// the job cannot be opened or closing it fails, else SendSideJobEscapes'.
HRESULT SendRenderDataAsJob(const SideJobRequest& request, DWORD size, const BYTE* block);
// A device context on the printer with a document and a page open, made
// from a marked copy of the DEVMODE; null when any step fails.
HDC OpenSideJob(HANDLE printer, const DEVMODEW* devmode, int kind);
// Marks the DEVMODE's private part as that of a job the driver makes
// itself; E_FAIL when the part cannot be found or written.
HRESULT MarkDriverMadeJob(HANDLE printer, DEVMODEW* devmode, int kind);
// Names the main job's file by escape KPDn, then sends the block by KPDj.
HRESULT SendSideJobEscapes(HANDLE printer, HDC dc, DWORD mainJobId, DWORD size, const BYTE* block);
// The job-information file name of the spooler's job.
HRESULT MakeJobInfoFileNameForJob(HANDLE printer, DWORD jobId, std::u16string& name);

}  // namespace Qvpf
