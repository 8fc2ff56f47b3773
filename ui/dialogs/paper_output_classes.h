// Registers the paper/output page's summaries, paper menus, finisher
// pictures and load-settings button, and the Basic page, with the control
// and page factories; called once with the built control classes.
#pragma once

namespace Qvpf {

void RegisterPaperOutputClasses();

}  // namespace Qvpf
