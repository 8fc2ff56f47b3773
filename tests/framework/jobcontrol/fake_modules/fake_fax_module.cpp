// A fax module that records its calls and answers a job text; the context
// value 7 stands for a user who cancels.
#include <win/windows.h>

#include <cstring>
#include <type_traits>

#include "fake_call_log.h"
#include "framework/jobcontrol/dfax_handler_proxy.h"

namespace {

// The driver calls the entries through its own types, which these must be.
using Qvpf::FaxInfoRecord;

// Each string ends in its own written NUL, and the NUL the compiler adds to the literal makes the
// empty string that closes the list.
char16_t g_destinations[] =
    u"0355501234\0"
    u"0355505678\0";
char16_t g_cover[] = u"Cover letter";

// A null source gives an empty text. The size must be at least 1, because the terminator is
// written in every case.
void Narrow(const char16_t* wide, char* out, size_t size) {
  size_t at = 0;
  for (; wide && *wide && at + 1 < size; ++wide) out[at++] = static_cast<char>(*wide);
  out[at] = '\0';
}

// On cancel the buffer keeps what the caller put there. Otherwise it needs room for 15 bytes, 14
// characters and the NUL.
int Answer(LONG_PTR context, BYTE* buffer) {
  if (context == 7) return 0;
  std::strcpy(reinterpret_cast<char*>(buffer), "FAX:0355501234");
  return 1;
}

__attribute__((constructor)) void Loaded() { fake_module::Log("load"); }
__attribute__((destructor)) void Unloaded() { fake_module::Log("unload"); }

}  // namespace

extern "C" {

int SetHelpFax(WCHAR* help_file) {
  char narrow[128];
  Narrow(help_file, narrow, sizeof narrow);
  fake_module::Logf("SetHelpFax %s", narrow);
  return help_file && *help_file ? 1 : 0;
}

int uiPhonebook(HWND, WCHAR* folder) {
  char narrow[128];
  Narrow(folder, narrow, sizeof narrow);
  fake_module::Logf("uiPhonebook [%s]", narrow);
  return 1;
}

int StartDocFax(int reserved, LONG_PTR context, BYTE* buffer, DWORD flags) {
  char folder[128];
  // The buffer brings the folder in and takes the job text out, so the folder has to be copied
  // before Answer overwrites it.
  Narrow(reinterpret_cast<const char16_t*>(buffer), folder, sizeof folder);
  fake_module::Logf("StartDocFax %d %ld 0x%x [%s]", reserved, static_cast<long>(context), flags, folder);
  return Answer(context, buffer);
}

int StartDocFaxEx(int reserved, LONG_PTR context, BYTE* buffer, DWORD flags, HANDLE, FaxInfoRecord* record) {
  fake_module::Logf("StartDocFaxEx %d %ld 0x%x", reserved, static_cast<long>(context), flags);
  // The record is filled before the context is looked at, so a cancelled call hands back these
  // pointers too.
  record->value = 3;
  record->texts[0] = g_destinations;
  record->texts[3] = g_cover;
  return Answer(context, buffer);
}

// The record's texts point to static arrays of this module, so there is nothing to release and the
// call is only logged.
void FreeAllocatedMemory_Fax(FaxInfoRecord*) { fake_module::Log("FreeAllocatedMemory_Fax"); }
}

// The driver finds the entries by name and calls them through these pointer types; an entry whose
// signature drifts stops the build here instead of misreading its arguments at run time.
static_assert(std::is_same_v<decltype(&SetHelpFax), Qvpf::SetHelpFaxProc>);
static_assert(std::is_same_v<decltype(&uiPhonebook), Qvpf::UiPhonebookProc>);
static_assert(std::is_same_v<decltype(&StartDocFax), Qvpf::StartDocFaxProc>);
static_assert(std::is_same_v<decltype(&StartDocFaxEx), Qvpf::StartDocFaxExProc>);
static_assert(std::is_same_v<decltype(&FreeAllocatedMemory_Fax), Qvpf::FreeFaxMemoryProc>);
