// The thread's message queue: posted messages, timers and the modal loops
// that dialogs, property sheets and menus run.
#pragma once

#include <functional>

#include <win/winuser.h>

namespace qvplat::ui {

// Removes the window's timers (at its destruction).
void KillWindowTimers(HWND window);

// Dispatches the thread's posted messages and due timers until the queue
// is empty or `done` answers true; answers false when WM_QUIT was taken
// (it is posted again for the outer loop).
bool PumpQueue(HWND dialog, const std::function<bool()>& done);

// Runs the modal loop of `window` until `done` answers true: dispatches what
// is queued and, each time the queue runs dry, lets the automation answer
// the window (testing.h); a window nobody answers gets the default answer.
void RunModalLoop(HWND window, const std::function<bool()>& done);

}  // namespace qvplat::ui
