// Umbrella header of the platform layer: the Windows services the product calls.
#pragma once

#include "errhandlingapi.h"
#include "types.h"
#include "winerror.h"
#if __has_include("winbase.h")
#include "winbase.h"
#endif
#if __has_include("winnls.h")
#include "winnls.h"
#endif
#if __has_include("fileapi.h")
#include "fileapi.h"
#endif
#if __has_include("securitybaseapi.h")
#include "securitybaseapi.h"
#endif
#if __has_include("libloaderapi.h")
#include "libloaderapi.h"
#endif
#if __has_include("resourceapi.h")
#include "resourceapi.h"
#endif
#if __has_include("profileapi.h")
#include "profileapi.h"
#endif
#if __has_include("rpc.h")
#include "rpc.h"
#endif
#if __has_include("winreg.h")
#include "winreg.h"
#endif
#if __has_include("winspool.h")
#include "winspool.h"
#endif
