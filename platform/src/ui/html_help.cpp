// HTML Help without a viewer: the topics asked for go to the automation's
// log.
#include <win/htmlhelp.h>

#include "ui/automation.h"

HWND HtmlHelpW(HWND /*caller*/, LPCWSTR file, UINT command, DWORD_PTR /*data*/) {
  if (command != HH_DISPLAY_TOPIC || file == nullptr) return nullptr;
  qvplat::ui::RecordHelpTopic(file);
  return nullptr;
}
