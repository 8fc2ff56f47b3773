// One writer of the printers' settings at a time, across the processes of
// the machine: a change reads the settings, changes some and stores them
// all back, and a second writer between its read and its store would have
// its change overwritten.
#pragma once

#include <win/windows.h>

#include "framework/base/handles.h"

namespace qvhost {

class SettingsLock {
 public:
  // Waits while another process holds the lock. False, with the Windows
  // error in `error`, when the lock cannot be taken (its file cannot be
  // made, or another writer keeps it past the wait).
  bool Take(DWORD& error);

 private:
  Qvpf::UniqueHandle file_;
};

}  // namespace qvhost
