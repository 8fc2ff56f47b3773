// Which core printer driver the process runs under. The device model manager
// records it when it builds its core-driver model; code that runs without a
// manager (the print-time feature reader, the feature kinds) only reads it.
#pragma once

namespace Qvpf {

// False until a manager has been initialised over the PostScript core.
bool IsPostScriptCore();
void SetPostScriptCore(bool postScript);

}  // namespace Qvpf
