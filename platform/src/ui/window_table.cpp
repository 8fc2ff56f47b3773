/*
 * Keeps a process-wide table of windows, keyed by handle, and answers the basic window calls from
 * it. The public functions run their work through Locked, which takes the table's one mutex, and
 * most then look the handle up with Find, which also sets the last error on a miss. Entries are
 * added by CreateTestWindow and leave through DestroyWindow, which takes the whole subtree with
 * them. A child knows its parent but not the reverse, so children are found by scanning the table.
 */
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <win/testing.h>
#include <win/winuser.h>

#include "base/string_out.h"

namespace {

struct Window {
  HWND parent = nullptr;
  HINSTANCE instance = nullptr;
  std::u16string caption;
};

// Window handles are numbers handed out once, so a destroyed window's
// handle never names a later one.
struct Windows {
  // Not recursive: code running under it must not call back into the public functions here, which
  // would lock it again.
  std::mutex lock;
  std::unordered_map<HWND, Window> table;
  // Starts above zero and grows by 4, so the first handles are 0x10010, 0x10014 and 0x10018, and
  // none of them is null.
  std::uintptr_t next = 0x10010;
};

Windows& State() {
  static Windows* windows = new Windows;  // windows may be asked about during static destruction
  return *windows;
}

// Runs f with the lock held and returns its result by value. Pointers into the table must not
// leave f, since another thread may erase the entry once the lock is released.
template <typename F>
auto Locked(F f) {
  Windows& w = State();
  std::lock_guard<std::mutex> guard(w.lock);
  return f(w);
}

// The window, or null with ERROR_INVALID_WINDOW_HANDLE; call with the lock held.
Window* Find(Windows& w, HWND window) {
  auto it = w.table.find(window);
  if (it != w.table.end()) return &it->second;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

void DestroyTree(Windows& w, HWND window) {
  // Children are collected before any is destroyed, because the recursive calls erase from the
  // table and would invalidate the iterator of a running loop.
  std::vector<HWND> children;
  for (const auto& [handle, entry] : w.table)
    if (entry.parent == window) children.push_back(handle);
  for (HWND child : children) DestroyTree(w, child);
  w.table.erase(window);
}

}  // namespace

namespace qvtest {

HWND CreateTestWindow(HWND parent, HINSTANCE instance, const std::u16string& caption) {
  return Locked([&](Windows& w) -> HWND {
    if (parent && !w.table.count(parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    HWND handle = reinterpret_cast<HWND>(w.next);
    w.next += 4;
    w.table[handle] = Window{parent, instance, caption};
    return handle;
  });
}

}  // namespace qvtest

BOOL IsWindow(HWND window) {
  // An unknown handle is an ordinary answer here, so the last error is left alone.
  return Locked([&](Windows& w) { return window && w.table.count(window) ? TRUE : FALSE; });
}

HWND GetParent(HWND window) {
  return Locked([&](Windows& w) -> HWND {
    // Null means either a top-level window or an unknown handle; only the latter sets the last
    // error.
    const Window* entry = Find(w, window);
    return entry ? entry->parent : nullptr;
  });
}

int GetWindowTextW(HWND window, LPWSTR text, int size) {
  return Locked([&](Windows& w) -> int {
    const Window* entry = Find(w, window);
    if (!text || size <= 0) return 0;
    text[0] = u'\0';
    if (!entry) return 0;
    // Leaves room for the terminator: a caption of 5 units with size 4 copies 3 and returns 3.
    const size_t n = std::min(entry->caption.size(), static_cast<size_t>(size - 1));
    std::copy_n(entry->caption.begin(), n, text);
    text[n] = u'\0';
    return static_cast<int>(n);
  });
}

int GetWindowTextLengthW(HWND window) {
  return Locked([&](Windows& w) -> int {
    const Window* entry = Find(w, window);
    return entry ? static_cast<int>(entry->caption.size()) : 0;
  });
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  return Locked([&](Windows& w) -> BOOL {
    Window* entry = Find(w, window);
    if (!entry) return FALSE;
    entry->caption = qvplat::WideArg(text);
    return TRUE;
  });
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  return Locked([&](Windows& w) -> LONG_PTR {
    const Window* entry = Find(w, window);
    if (!entry) return 0;
    if (index == GWLP_HINSTANCE) return reinterpret_cast<LONG_PTR>(entry->instance);
    if (index == GWLP_ID) return 0;
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  });
}

BOOL DestroyWindow(HWND window) {
  return Locked([&](Windows& w) -> BOOL {
    // Checked first because DestroyTree erases an unknown handle silently and sets no error.
    if (!Find(w, window)) return FALSE;
    DestroyTree(w, window);
    return TRUE;
  });
}
