// The device-configuration module ("*DriverADCDLL:"): talks to a device to
// read its installed options for the device-configuration dialog. The
// binding is process-wide: the module's path, set once by the dialog, and
// the module itself, loaded around each call and kept loaded from a
// successful AdcOpenDevice to the AdcCloseDevice of that device handle,
// since the module's handles live inside it. Its state is guarded by one
// lock; calls into the module run outside it.
#pragma once

#include <win/windows.h>

namespace Qvpf {

// The module's device handle; null for none.
using AdcDevice = void*;

// Keeps the first path given (cut to 259 characters) for the life of the
// process and answers true; later calls answer whether they give the same
// path. False for null, and for a path that is not absolute or whose file
// name or folders hold a ".." step, which is never kept.
bool SetAdcModulePath(const char* path);

// Each passes its arguments to the module entry of the same name
// ("QVZADC_OpenDevice" and so on) and answers what it answers; when the
// module or the entry is missing, AdcOpenDevice answers null and the others 1.
AdcDevice AdcOpenDevice(const char* address, const char* name, DWORD reserved);
DWORD AdcCloseDevice(AdcDevice device);
DWORD AdcSelectDevice(AdcDevice device, DWORD value1, DWORD value2, DWORD value3, DWORD value4);
DWORD AdcSetAttribute(AdcDevice device, const char* name, const char* value);
DWORD AdcGetValueBoolean(AdcDevice device, const char* name, WORD index, BOOL* value);
DWORD AdcGetValueInteger(AdcDevice device, const char* name, WORD index, LONG* value);
// The text's room is `size` bytes, NUL included.
DWORD AdcGetValueString(AdcDevice device, const char* name, WORD index, char* text, DWORD size);
DWORD AdcGetNumberOfInputTrayInfo(AdcDevice device, DWORD* count);
// The record's room is `size` bytes.
DWORD AdcGetInputTrayInfo(AdcDevice device, WORD index, void* record, DWORD size);

}  // namespace Qvpf
