// The shell's message box that the user may stop from showing again: the
// choice is a string value of the user's registry, named by the caller.
#include <memory>
#include <string>

#include <win/shlwapi.h>
#include <win/winreg.h>
#include <win/winuser.h>

#include "base/string_out.h"
#include "ui/message_box.h"

namespace qvplat::ui {
namespace {

constexpr char16_t kSuppressedKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";
constexpr char16_t kSuppressed[] = u"no";

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

LPCWSTR Wide(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }

bool IsSuppressed(LPCWSTR value_name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(kSuppressedKey), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
    return false;
  const UniqueKey key(opened);
  DWORD type = 0;
  return RegQueryValueExW(key.get(), value_name, nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS && type == REG_SZ;
}

void Suppress(LPCWSTR value_name) {
  HKEY created = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(kSuppressedKey), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created,
                      nullptr) != ERROR_SUCCESS)
    return;
  const UniqueKey key(created);
  RegSetValueExW(key.get(), value_name, 0, REG_SZ, reinterpret_cast<const BYTE*>(kSuppressed), sizeof(kSuppressed));
}

// The buttons this box offers; any other type is refused.
bool IsOfferedType(UINT type) {
  const UINT buttons = type & MB_TYPEMASK;
  return buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNO;
}

bool Declined(int answer) { return answer == IDCANCEL || answer == IDNO; }

}  // namespace
}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

int SHMessageBoxCheckW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, int default_answer, LPCWSTR value_name) {
  const std::u16string_view name = WideArg(value_name);
  if (name.empty() || name.size() >= REGSTR_MAX_VALUE_LENGTH || !IsOfferedType(type)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (IsSuppressed(value_name)) return default_answer;
  bool ticked = false;
  const int answer = ShowMessageBox(owner, text, caption ? caption : Wide(u"Error!"), type, &ticked);
  if (answer == 0) return -1;
  // A tick with a refusal would answer later boxes against the user's own
  // answer: only a box the user went along with is kept quiet.
  if (ticked && !Declined(answer)) Suppress(value_name);
  return answer;
}
