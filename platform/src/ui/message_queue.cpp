// Messages sent and posted, the per-thread queue, timers and modal loops.
#include "ui/message_queue.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include <win/actctxapi.h>

#include "base/fail.h"
#include "ui/automation.h"
#include "ui/dialog_manager.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// A timer belongs to the thread that set it, and only that thread's queue receives its ticks.
// `due` is a GetTickCount64 time in milliseconds, moved on each time the timer is found due.
struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  ULONGLONG due;
  TIMERPROC proc;
  DWORD thread;
};

// Quitting is a flag beside the messages, not a message among them, so WM_QUIT can be held back
// until no posted message matches. Repeated quit calls merge into one, and the last exit code
// wins.
struct Queue {
  std::deque<MSG> posted;
  bool quit = false;
  int quit_code = 0;
};

// One lock guards the queues and timers of all threads. It is not recursive, so PostMessageW,
// SetTimer and the other functions that take it must not be called while it is held.
struct Queues {
  std::mutex lock;
  std::condition_variable posted;
  std::map<DWORD, Queue> threads;
  std::vector<Timer> timers;
  UINT_PTR next_timer_id = 0x7FFF0000;
};

// Allocated once and never deleted, so code that runs while static objects are being destroyed
// still finds live queues.
Queues& QueueState() {
  static Queues* queues = new Queues;
  return *queues;
}

// Counts the nested window procedure calls running on this thread; being per thread, it needs no
// lock.
thread_local int send_depth = 0;

DWORD WindowThread(HWND) { return GetCurrentThreadId(); }

// A null window lets messages of every window through, while a given one also accepts its
// children's. A range of 0 to 0 means no limit on the message number.
bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
  if (window && m.hwnd != window && !IsChild(window, m.hwnd)) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

// Moves every due timer of the thread into the queue as WM_TIMER, once per
// timer however late it is.
void PostDueTimers(Queues& q, DWORD thread) {
  const ULONGLONG now = GetTickCount64();
  for (Timer& t : q.timers) {
    if (t.thread != thread || t.due > now) continue;
    // A tick still waiting for the same window and id stands for the new one too, so a slow thread
    // does not pile up ticks.
    bool queued = false;
    for (const MSG& m : q.threads[thread].posted)
      queued |= m.message == WM_TIMER && m.hwnd == t.window && m.wParam == t.id;
    if (!queued)
      q.threads[thread].posted.push_back(
          MSG{t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), static_cast<DWORD>(now), {}, 0});
    // Counted from now, not from the missed due time: with an elapse of 100 and a due time of
    // 1000, a look at 1350 gives one tick and sets the next for 1450.
    t.due = now + t.elapse;
  }
}

// Posted messages come first, then WM_QUIT, then due timers. WM_QUIT ignores the window and range
// filters.
bool TakeMessage(MSG* out, HWND window, UINT first, UINT last, bool remove) {
  Queues& q = QueueState();
  std::lock_guard guard(q.lock);
  const DWORD thread = GetCurrentThreadId();
  Queue& queue = q.threads[thread];
  auto take = [&]() -> bool {
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
      if (!Matches(*it, window, first, last)) continue;
      *out = *it;
      if (remove) queue.posted.erase(it);
      return true;
    }
    return false;
  };
  if (take()) return true;
  if (queue.quit) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quit_code), 0, 0, {}, 0};
    // A peek that does not remove leaves the flag set, so the next call reports WM_QUIT again.
    if (remove) queue.quit = false;
    return true;
  }
  // Timers are looked at only when nothing else was found. The second search applies the caller's
  // filter, and a tick that fails it stays queued for a later call.
  PostDueTimers(q, thread);
  return take();
}

}  // namespace

// Also drops every message still posted to the window, in all threads' queues, so none is
// dispatched to it later.
void KillWindowTimers(HWND window) {
  Queues& q = QueueState();
  std::lock_guard guard(q.lock);
  std::erase_if(q.timers, [&](const Timer& t) { return t.window == window; });
  for (auto& [thread, queue] : q.threads) std::erase_if(queue.posted, [&](const MSG& m) { return m.hwnd == window; });
}

// `done` is asked before each message is taken, so whatever is queued once it turns true stays for
// the outer loop.
bool PumpQueue(HWND dialog, const std::function<bool()>& done) {
  MSG msg{};
  while (!done() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Taking WM_QUIT cleared the flag; setting it again with the same code lets each enclosing
      // loop end in turn.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    // A message for a dialog's window goes through that dialog's keyboard
    // handling, as its modal loop would send it.
    HWND root = dialog ? dialog : (msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr);
    if (root && StateOf<DialogState>(root) && IsDialogMessageW(root, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

void RunModalLoop(HWND window, const std::function<bool()>& done) {
  // The window may be destroyed by a message it handles, which must end the loop even if `done`
  // never turns true.
  auto finished = [&] { return done() || !IsWindow(window); };
  for (int round = 0; !finished(); ++round) {
    if (!PumpQueue(window, finished)) return;
    // PumpQueue answers true both for a dry queue and for a finished loop; only the dry queue
    // calls for an automated answer.
    if (finished()) return;
    if (!AnswerIdleWindow(window, round)) return;
  }
}

}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!proc) return 0;
  ++send_depth;
  const LRESULT result = proc(window, message, wparam, lparam);
  --send_depth;
  return result;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto w = FindWindow(window);
  if (!w) return 0;
  // Answered from the window's own record; its procedure never sees this message.
  if (message == CCM_GETVERSION) return w->common_controls;
  return CallWindowProcW(w->proc, window, message, wparam, lparam);
}

BOOL InSendMessage() { return send_depth > 0 ? TRUE : FALSE; }

BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window && !FindWindow(window)) return FALSE;
  Queues& q = QueueState();
  {
    std::lock_guard guard(q.lock);
    q.threads[WindowThread(window)].posted.push_back(
        MSG{window, message, wparam, lparam, static_cast<DWORD>(GetTickCount64()), {}, 0});
  }
  // All threads wait on the same condition variable, so waking just one could wake a thread whose
  // queue is still empty.
  q.posted.notify_all();
  return TRUE;
}

BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  Queues& q = QueueState();
  {
    std::lock_guard guard(q.lock);
    q.threads[thread_id].posted.push_back(
        MSG{nullptr, message, wparam, lparam, static_cast<DWORD>(GetTickCount64()), {}, 0});
  }
  q.posted.notify_all();
  return TRUE;
}

void PostQuitMessage(int exit_code) {
  Queues& q = QueueState();
  {
    std::lock_guard guard(q.lock);
    Queue& queue = q.threads[GetCurrentThreadId()];
    queue.quit = true;
    queue.quit_code = exit_code;
  }
  q.posted.notify_all();
}

BOOL PeekMessageW(LPMSG msg, HWND window, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  return TakeMessage(msg, window, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// A null `msg` or an unknown window gives -1, which a caller testing only for non-zero takes for a
// message. `round` counts the dry looks within this one call.
BOOL GetMessageW(LPMSG msg, HWND window, UINT first, UINT last) {
  if (!msg) return Fail(ERROR_INVALID_PARAMETER, BOOL{-1});
  if (window && !FindWindow(window)) return -1;
  for (int round = 0;; ++round) {
    if (TakeMessage(msg, window, first, last, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    if (AnswerIdleThread(round)) continue;
    // Nothing to do here: wait for another thread to post.
    Queues& q = QueueState();
    std::unique_lock guard(q.lock);
    // The condition is tested under the lock, so a message posted after the failed TakeMessage is
    // seen at once instead of being slept through.
    q.posted.wait(guard, [&] {
      const Queue& queue = q.threads[GetCurrentThreadId()];
      return !queue.posted.empty() || queue.quit;
    });
  }
}

BOOL WaitMessage() { return TRUE; }

// The virtual-key codes of digits and letters equal their ASCII digits and capitals; lower-case
// values are other keys, such as 0x61 for the numeric pad's 1.
bool IsCharacterKey(WCHAR key) { return (key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'Z'); }

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  const auto key = static_cast<WCHAR>(msg->wParam);
  // Alt with a letter or digit: the character of the dialog's access keys.
  if (msg->message == WM_SYSKEYDOWN && IsCharacterKey(key)) {
    PostMessageW(msg->hwnd, WM_SYSCHAR, (key >= u'A' && key <= u'Z') ? key - u'A' + u'a' : key, msg->lParam);
    return TRUE;
  }
  if (msg->message != WM_KEYDOWN) return FALSE;
  if (key == VK_F1) return PostMessageW(msg->hwnd, WM_KEYF1, 0, 0);
  if (key == VK_RETURN || key == VK_ESCAPE || key == VK_BACK || key == VK_TAB || IsCharacterKey(key) ||
      key == VK_SPACE) {
    // Letters come out in lower case: 0x41 (A) becomes 0x61 (a). The character is posted, so it
    // queues behind messages already waiting.
    const WCHAR ch = (key >= u'A' && key <= u'Z') ? static_cast<WCHAR>(key - u'A' + u'a') : key;
    PostMessageW(msg->hwnd, WM_CHAR, ch, msg->lParam);
    return TRUE;
  }
  return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // `lParam` holds the callback that PostDueTimers stored. This test must precede the null-window
  // one, since a timer without a window has nothing but its callback.
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (!msg->hwnd) return 0;
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessagePos() { return 0; }
LONG GetMessageTime() { return static_cast<LONG>(GetTickCount64()); }

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  if (window && !FindWindow(window)) return 0;
  Queues& q = QueueState();
  std::lock_guard guard(q.lock);
  const DWORD thread = GetCurrentThreadId();
  // Without a window the caller's id is ignored and a fresh one is handed out, which the caller
  // needs for KillTimer.
  if (!window) id = q.next_timer_id++;
  const UINT elapse = std::max<UINT>(elapse_ms, 10);  // USER_TIMER_MINIMUM
  for (Timer& t : q.timers)
    if (t.window == window && t.id == id) {
      // Setting the same window and id again restarts that timer with the new interval and
      // callback instead of adding a second one.
      t = Timer{window, id, elapse, GetTickCount64() + elapse, proc, thread};
      return window ? 1 : id;
    }
  q.timers.push_back(Timer{window, id, elapse, GetTickCount64() + elapse, proc, thread});
  return window ? (id ? id : 1) : id;
}

// Ticks already queued go as well, so none arrives after the call. The result tells only whether a
// timer was removed.
BOOL KillTimer(HWND window, UINT_PTR id) {
  Queues& q = QueueState();
  std::lock_guard guard(q.lock);
  const auto removed = std::erase_if(q.timers, [&](const Timer& t) { return t.window == window && t.id == id; });
  for (auto& [thread, queue] : q.threads)
    std::erase_if(queue.posted,
                  [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == window && m.wParam == id; });
  return removed ? TRUE : FALSE;
}
