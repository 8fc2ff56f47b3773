// The core driver's DrvDocumentEvent as the host plays it: the platform's
// GDI hands every document event of a printer DC to the core's UI side,
// which loads the printer's UI plug-in once per printer and lets it answer
// through IPrintOemUI::DocumentEvent.
#pragma once

#include <win/windows.h>

namespace qvhost {

class CoreUi;

// The plug-in's answer to the event (DOCUMENTEVENT_SUCCESS, _UNSUPPORTED or
// _FAILURE); _UNSUPPORTED when the plug-in does not handle document events.
// The core's own handling of the events is not played here.
int DrvDocumentEvent(CoreUi& core, HANDLE printer, HDC hdc, int event, ULONG in_size, PVOID in, ULONG out_size,
                     PVOID out);

// Makes the document events of printer DCs created from now on reach the
// core driver's UI side; the plug-ins it loaded go with the last such DC
// after the uninstall.
void InstallCoreUiDocumentEvents();
void UninstallCoreUiDocumentEvents();

}  // namespace qvhost
