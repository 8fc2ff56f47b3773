// The saved-settings dialogs and controls claim their layout and class names
// with the page and control factories; called once when the plug-in loads.
#pragma once

namespace Qvpf {

void RegisterFavoriteClasses();

}  // namespace Qvpf
