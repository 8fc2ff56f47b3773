// Registers the paper menu's dialogs (advanced tray selection, mixed sizes,
// separators and covers) with the dialog factory and their controls (the
// paper-size and tray lists, the zoom text, the mixed-size texts and
// previews, the separator pages' box) with the control factory.
#pragma once

namespace Qvpf {

void RegisterPaperSourceClasses();

}  // namespace Qvpf
