// HTML Help: the help viewer of the driver's compiled help file. The machine
// is headless, so no viewer window opens: a topic asked for is recorded
// (testing.h HelpTopicLog) and no help window is ever open.
#pragma once

#include "types.h"
#include "windef.h"

#define HH_DISPLAY_TOPIC 0x0000
#define HH_GET_WIN_HANDLE 0x0020
#define HH_CLOSE_ALL 0x0012

// HH_DISPLAY_TOPIC records `file` ("help.chm::topic"); HH_GET_WIN_HANDLE
// finds no open window; HH_CLOSE_ALL has nothing to close. Answers null.
HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
