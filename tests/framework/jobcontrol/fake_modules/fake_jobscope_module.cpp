// A document-monitor client that records its calls and what it was handed.
// Built three times: whole, without the required "VjmSetParamStyle"
// (QV_FAKE_JOBSCOPE_NO_PARAM_STYLE), and without the newer hand-over
// "VjmSetVjmDataEx" (QV_FAKE_JOBSCOPE_OLD_HAND_OVER). The environment
// shapes its answers: QV_FAKE_JOBSCOPE_NO_HANDLE makes it give no handle,
// QV_FAKE_JOBSCOPE_IDS ("client,job") sets the ids it makes, and
// QV_FAKE_JOBSCOPE_REFUSE makes it refuse the job data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_call_log.h"

namespace {

using DWORD = std::uint32_t;
using LONG = std::int32_t;

// Counts the handles given since the module was loaded. It never goes down, so a released number
// is not given again and the log lines of two handles stay apart.
int g_handles = 0;

__attribute__((constructor)) void Loaded() { fake_module::Log("load"); }
__attribute__((destructor)) void Unloaded() { fake_module::Log("unload"); }

// A handle is only a number in pointer form, 0x1001 for the first one. It is never null and must
// not be dereferenced; NumberOf takes the offset away again for the log.
void* HandleOf(int number) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x1000 + number)); }
int NumberOf(void* handle) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(handle) - 0x1000); }

// The client id before the comma, the job id after it.
std::string IdPart(bool client) {
  const char* ids = std::getenv("QV_FAKE_JOBSCOPE_IDS");
  if (!ids) return client ? "CLIENT7" : "JOB42";
  const std::string text = ids;
  const size_t comma = text.find(',');
  // "A,B" gives A to the client and B to the job. Without a comma both get the whole text, since
  // npos + 1 wraps round to 0.
  return client ? text.substr(0, comma) : text.substr(comma + 1);
}

int CreateId(void* handle, char* buffer, DWORD size, bool client) {
  fake_module::Logf("%s %d size %u", client ? "CreateClientId" : "CreateJobId", NumberOf(handle), size);
  // An id that is longer than the buffer is cut to size - 1 characters and terminated. The return
  // value is 1 in that case as well.
  std::snprintf(buffer, size, "%s", IdPart(client).c_str());
  return 1;
}

// Copied bytewise, because the part is handed over as raw memory and reading it through a cast
// pointer would break the alignment and aliasing rules.
DWORD At(const unsigned char* part, size_t offset) {
  DWORD value;
  std::memcpy(&value, part + offset, sizeof value);
  return value;
}

const unsigned char* PointerAt(const unsigned char* part, size_t offset) {
  const unsigned char* pointer;
  std::memcpy(&pointer, part + offset, sizeof pointer);
  return pointer;
}

// A slot's text, which fills the slot unterminated when it is as long.
std::string Text(const unsigned char* part, size_t offset, size_t size) {
  const auto* text = reinterpret_cast<const char*>(part + offset);
  // strnlen stops at the slot's end, so an unterminated text does not run on into the next slot.
  return std::string(text, strnlen(text, size));
}

// The environment is read at each hand-over, so a test can switch between refusing and accepting
// while the module stays loaded.
LONG Answer() { return std::getenv("QV_FAKE_JOBSCOPE_REFUSE") ? 0 : 1; }

void Unused(const char* name) { fake_module::Logf("%s", name); }

}  // namespace

extern "C" {

void* VjmInitializeJobscope(DWORD argument) {
  if (std::getenv("QV_FAKE_JOBSCOPE_NO_HANDLE")) {
    fake_module::Logf("Initialize %u none", argument);
    return nullptr;
  }
  ++g_handles;
  fake_module::Logf("Initialize %u -> %d", argument, g_handles);
  return HandleOf(g_handles);
}

LONG VjmUnInitializeJobscope(void* handle) {
  fake_module::Logf("UnInitialize %d", NumberOf(handle));
  return 5;
}

int VjmCreateJobId(void* handle, char* buffer, DWORD size) { return CreateId(handle, buffer, size, false); }
int VjmCreateClientId(void* handle, char* buffer, DWORD size) { return CreateId(handle, buffer, size, true); }

LONG VjmExecJobscope(void* handle) {
  fake_module::Logf("Exec %d", NumberOf(handle));
  return 1;
}

// The parts as the driver lays them out (see jobscope_client.h).
LONG VjmSetVjmData(void* handle, void* data) {
  const auto* block = static_cast<const unsigned char*>(data);
  // The pointer to the destination follows the printer slot directly: 272 + 256 = 528.
  const unsigned char* to = PointerAt(block, 528);
  // The destination is logged by its distance from the block, because its address would differ
  // from run to run.
  fake_module::Logf("SetVjmData %d count %u style %u parameter %u port %s printer %s at %d", NumberOf(handle),
                    At(block, 0), At(block, 4), At(block, 8), Text(block, 12, 260).c_str(),
                    Text(block, 272, 256).c_str(), static_cast<int>(to - block));
  fake_module::Logf("destination size %u mode %u time %u port %s job %s document %s fax %s|%s", At(to, 0), At(to, 4),
                    At(to, 8), Text(to, 12, 260).c_str(), Text(to, 272, 64).c_str(), Text(to, 336, 260).c_str(),
                    Text(to, 596, 32).c_str(), Text(to, 628, 32).c_str());
  return Answer();
}

#ifndef QV_FAKE_JOBSCOPE_OLD_HAND_OVER
// A leading size field moves the first slots by 4 bytes against VjmSetVjmData, so the port is at
// 16 and not at 12. A 64-byte user slot is added behind the printer.
LONG VjmSetVjmDataEx(void* handle, void* data) {
  const auto* job = static_cast<const unsigned char*>(data);
  // The user slot ends at 532 + 64 = 596; the pointer stands at the next multiple of 8, which is
  // 600.
  const unsigned char* to = PointerAt(job, 600);
  fake_module::Logf("SetVjmDataEx %d size %u count %u style %u parameter %u port %s printer %s user %s",
                    NumberOf(handle), At(job, 0), At(job, 4), At(job, 8), At(job, 12), Text(job, 16, 260).c_str(),
                    Text(job, 276, 256).c_str(), Text(job, 532, 64).c_str());
  // The delay is turned back into a signed number, so that -1 is logged as -1 and not as
  // 4294967295.
  fake_module::Logf("destination size %u kind %u time %u port %s job %s document %s staple %u delay %d", At(to, 0),
                    At(to, 4), At(to, 8), Text(to, 12, 260).c_str(), Text(to, 272, 64).c_str(),
                    Text(to, 336, 260).c_str(), At(to, 660), static_cast<LONG>(At(to, 664)));
  fake_module::Logf("fax %s|%s to %s", Text(to, 596, 32).c_str(), Text(to, 628, 32).c_str(), Text(to, 732, 80).c_str());
  return Answer();
}
#endif

// These entries take no parameters and log just their names: they have to exist for a lookup by
// name, and a call to one of them shows up in the log.
void VjmSetGroupStyle() { Unused("SetGroupStyle"); }
void VjmSetJobId() { Unused("SetJobId"); }
void VjmSetDestinationCount() { Unused("SetDestinationCount"); }
void VjmSetPortName() { Unused("SetPortName"); }
void VjmSetFriendlyName() { Unused("SetFriendlyName"); }
#ifndef QV_FAKE_JOBSCOPE_NO_PARAM_STYLE
void VjmSetParamStyle() { Unused("SetParamStyle"); }
#endif
void VjmExecJobscopePreferences() { Unused("ExecJobscopePreferences"); }
void VjmSetJobDestinations() { Unused("SetJobDestinations"); }
}
