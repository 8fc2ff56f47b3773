// The DEVMODE dumps of the debug log: the public fields, the dmFields bits
// and four settings of the private part, one "name = value" line each.
//
// A line is the name filled with blanks to 25 characters, "=  " and the
// value. Each dump starts with its header line and is written in one piece
// without a flush, which stays with the caller. A DEVMODE is read only as
// far as its dmSize (and the public layout) reaches: fields beyond it are
// left out. A missing DEVMODE writes "lpDevmode = NULL" instead of a dump.
#pragma once

#include <win/windows.h>

#include <ostream>

namespace Qvpf {

class CDeviceModel;
class IDeviceModelMgr;

void DumpPublicDevmode(std::ostream& log, const DEVMODEW* devmode);
// "ON" or "OFF" for each of the 29 named dmFields bits.
void DumpDmFields(std::ostream& log, const DEVMODEW* devmode);
// "OutputBin", "OutputMethod", "OutputColor" and, unless the default of
// "PDLKind" is "PS", "BypassPaperType", as the model or the manager answers
// them. A missing model or manager writes nothing.
void DumpPrivateDevmode(std::ostream& log, CDeviceModel* model);
void DumpPrivateDevmodeEx(std::ostream& log, IDeviceModelMgr* manager);

// When the framework log's flag `bit` is set, one entry of the log: `title`
// on its own line, the public DEVMODE's dump and, with a manager, the private
// settings it answers.
void LogDevmodeDump(DWORD bit, const char* title, const DEVMODEW* devmode, IDeviceModelMgr* manager = nullptr);

}  // namespace Qvpf
