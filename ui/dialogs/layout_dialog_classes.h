// Registers the dialogs and control classes of page layout, booklets and
// trimming with the dialog and control factories; called once by the
// plug-in's entry beside the built control classes.
#pragma once

namespace Qvpf {

void RegisterLayoutDialogClasses();

}  // namespace Qvpf
