// The watermark pages, the editor and their controls and menu entries
// register with the page, dialog and control factories.
#pragma once

namespace Qvpf {

void RegisterWatermarkClasses();

}  // namespace Qvpf
