// The current process's and thread's ids, and sleeping.
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <win/winbase.h>

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }
