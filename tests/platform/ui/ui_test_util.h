// Shared pieces of the window layer's tests: the test dialogs' module, a
// fixture that starts and ends with no window and no pending answer, and a
// log of the messages a window procedure saw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/libloaderapi.h>
#include <win/resourceapi.h>
#include <win/testing.h>
#include <win/wingdiapi.h>
#include <win/winuser.h>

namespace qvtest {

// The compiled test dialogs (tests/fixtures/ui/ui_dialogs.rc).
inline HINSTANCE TestDialogs() {
  std::u16string path = u"Z:";
  for (char c : std::string(QV_UI_FIXTURE_DIR "/ui_dialogs.res")) path.push_back(c == '/' ? u'\\' : c);
  static HINSTANCE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  return module;
}

class UiTest : public testing::Test {
 protected:
  void SetUp() override { ui::ResetUi(); }
  void TearDown() override { ui::ResetUi(); }
};

// "WM_COMMAND 1005 0" for (message, id, code) of the notifications a
// dialog gets, in the order they came.
inline std::vector<std::string>& Notifications() {
  static std::vector<std::string> log;
  return log;
}

inline void RecordNotification(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) Notifications().push_back("WM_INITDIALOG");
  if (message == WM_COMMAND)
    Notifications().push_back("WM_COMMAND " + std::to_string(LOWORD(wparam)) + " " + std::to_string(HIWORD(wparam)));
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    Notifications().push_back("WM_NOTIFY " + std::to_string(header->idFrom) + " " +
                              std::to_string(static_cast<int>(header->code)));
  }
}

}  // namespace qvtest
