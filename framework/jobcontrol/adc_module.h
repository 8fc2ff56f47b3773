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
// The owner window and the three texts reach the module whole: they are
// pointers, never cut to 32 bits.
DWORD AdcSelectDevice(AdcDevice device, HWND owner, const char* port, const char* driver, const char* objectId);
// `value` points at the attribute's value: a 16-bit number or a text.
DWORD AdcSetAttribute(AdcDevice device, const char* name, const void* value);
// The answer is a 16-bit word, non-zero for true.
DWORD AdcGetValueBoolean(AdcDevice device, const char* name, WORD index, WORD* value);
DWORD AdcGetValueInteger(AdcDevice device, const char* name, WORD index, LONG* value);
// The text's room is `size` bytes, NUL included.
DWORD AdcGetValueString(AdcDevice device, const char* name, WORD index, char* text, DWORD size);
DWORD AdcGetNumberOfInputTrayInfo(AdcDevice device, SHORT* count);
// The record's room is `size` bytes.
DWORD AdcGetInputTrayInfo(AdcDevice device, WORD index, void* record, DWORD size);

}  // namespace Qvpf
