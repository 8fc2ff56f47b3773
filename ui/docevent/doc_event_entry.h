// The print-time entry of the UI plug-in: which document events it wants,
// and one document-event object per printer handle, made when a device
// context is created and dropped when it is deleted.
#pragma once

#include <win/unknwn.h>
#include <win/windows.h>

namespace Qvpf {

class CDocEvent;

// The answer to one document event of a device context: 1, 0 or -1 as the
// handlers answer it; 0 for a printer handle without an object.
int HandleDocumentEvent(HANDLE printer, HDC hdc, int event, ULONG inSize, PVOID in, ULONG outSize, PVOID out,
                        IUnknown* coreHelper, int kind);

// Makes the object of the kind (1 PostScript, 3 Unidrv) for the printer
// handle, replacing the one stored for it; null for another kind or when it
// cannot be made.
CDocEvent* CreateDocEvent(HANDLE printer, int kind);
// Drops the printer handle's object; false when it has none.
bool RemoveDocEvent(HANDLE printer);
// The printer handle's object, or null.
CDocEvent* FindDocEvent(HANDLE printer);
// Drops every object, at module unload.
void ClearDocEventMap();

}  // namespace Qvpf
