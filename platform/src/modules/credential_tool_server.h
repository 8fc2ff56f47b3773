// The platform's stand-in for the outside credential tool's in-process
// server (win/credentialtool.h). The tool is a program registered as the
// class's local server: the value of
//   HKEY_LOCAL_MACHINE\SOFTWARE\Classes\CLSID\{F2A5AEC9-686E-4C95-BD6D-DD58DD40E3A7}\LocalServer32
// holds its absolute Windows path ("Z:\opt\tool\prompt"). The object runs it
// at ShowPrompt without a shell, its arguments a list:
//   --initialize N  --rule FIELD RULE ...  --prompt FIRST-FIELD
// (one --rule per rule, in the order they were set). The program writes its
// answer to standard output as "key=value" strings each ended by a NUL, and
// ends with 0 when the user confirmed, 1 when the user cancelled, anything
// else on failure. Its standard input is empty, its standard error this
// process's, and it gets no other file of this process. An answer that does
// not fit the caller's buffer is refused. Nothing of the answer is logged.
#pragma once

#include <win/objbase.h>

namespace qvplat {

// A new stand-in object for the interface; REGDB_E_CLASSNOTREG when no
// program is registered or the registered path is not the absolute path of
// an executable file; E_NOINTERFACE for another interface.
HRESULT CreateCredentialToolObject(REFIID iid, void** object);

}  // namespace qvplat
