// A secure-marking module that records its calls and marks a copy by
// writing a marker line in front of the source. Built twice: whole, and
// without the job-text and dialog entries (QV_FAKE_SLW_PARTIAL). The
// environment shapes its answers: QV_FAKE_SLW_NO_HANDLE gives no context;
// QV_FAKE_SLW_IDS lists the function ids it asks for (hexadecimal, comma
// separated; "0151,023a" without it) and QV_FAKE_SLW_ID_COUNT the count it
// claims; QV_FAKE_SLW_OUTPUTS the outputs (2 without it); QV_FAKE_SLW_DIALOG
// "result,flag" of the dialog ("1,1"); QV_FAKE_SLW_CONFLICT the check's
// answer (1); QV_FAKE_SLW_PCLXL_OUTPUTS the outputs of a context opened for
// "PCLXL" alone.
#include <win/windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fake_call_log.h"
#include "framework/jobcontrol/slw_module.h"
#include "render/context/sealwise_bridge.h"

namespace {

// The entries take the driver's own record and window types, as the driver
// calls them through pointers of those types.
using IdRecord = Qvpf::SlwIdRecord;

int g_handles = 0;
// Kept for the module and not for each handle: the latest successful QVSLW_CreateHandle decides
// the output count that is reported for every handle, older ones included.
bool g_pclxl = false;  // the last context was opened for "PCLXL"

__attribute__((constructor)) void Loaded() { fake_module::Log("load"); }
__attribute__((destructor)) void Unloaded() { fake_module::Log("unload"); }

// The first handle is 0x2001, a number in pointer form that is never dereferenced.
void* HandleOf(int number) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x2000 + number)); }
int NumberOf(void* handle) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(handle) - 0x2000); }

// Base 0 takes decimal, 0x hexadecimal and octal with a leading 0. The fallback is for an unset
// variable only; a text that is no number gives 0.
long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text ? std::strtol(text, nullptr, 0) : fallback;
}

// Parsed anew at each call, so the list follows the environment. An empty variable gives no ids,
// and a comma at the end adds none.
std::vector<std::uint16_t> Ids() {
  const char* text = std::getenv("QV_FAKE_SLW_IDS");
  std::string list = text ? text : "0151,023a";
  std::vector<std::uint16_t> ids;
  for (size_t start = 0; start < list.size();) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    // Each piece is read as hexadecimal with or without 0x: "0151" becomes 0x0151. A piece that is
    // no number becomes id 0.
    ids.push_back(static_cast<std::uint16_t>(std::strtoul(list.substr(start, comma - start).c_str(), nullptr, 16)));
    start = comma + 1;
  }
  return ids;
}

// Reads one record for each id in the environment's list, so the caller's array must be at least
// that long. The id is printed from the record and not from the list, which shows what the driver
// really passed.
std::string Values(const IdRecord* records) {
  std::string line;
  const std::vector<std::uint16_t> ids = Ids();
  for (size_t i = 0; i < ids.size(); ++i) {
    char item[32];
    std::snprintf(item, sizeof item, " %04x=%d", records[i].wFuncId, records[i].lValue);
    line += item;
  }
  return line;
}

// The length of -1 makes the count include the terminator, so the string carries one NUL more than
// its text. Callers pass c_str(), where this makes no difference. A failed conversion gives an
// empty path.
std::u16string Wide(const char* ansi) {
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
  std::u16string text(n > 0 ? n : 1, u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, ansi, -1, text.data(), n);
  return text;
}

// Appends to the bytes, so the caller starts with an empty string. False means that the file could
// not be opened.
bool ReadAll(const char* path, std::string& bytes) {
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char piece[4096];
  DWORD read = 0;
  while (ReadFile(file, piece, sizeof piece, &read, nullptr) && read > 0) bytes.append(piece, read);
  CloseHandle(file);
  return true;
}

bool WriteAll(const char* path, const std::string& bytes) {
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A write that succeeds but stores fewer bytes than asked counts as a failure too.
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

}  // namespace

extern "C" {

void* QVSLW_CreateHandle(const char* printer, const char* driver, const char* pdl, std::int32_t number) {
  if (std::getenv("QV_FAKE_SLW_NO_HANDLE")) {
    fake_module::Logf("CreateHandle %s|%s|%s|%d none", printer, driver, pdl, number);
    return nullptr;
  }
  ++g_handles;
  // Set only when a handle is really given; a refused call leaves the flag of the context before
  // it. The comparison is exact, so a longer name that contains "PCLXL" does not count.
  g_pclxl = std::strcmp(pdl, "PCLXL") == 0;
  fake_module::Logf("CreateHandle %s|%s|%s|%d -> %d", printer, driver, pdl, number, g_handles);
  return HandleOf(g_handles);
}

std::int32_t QVSLW_ReleaseHandle(void* handle) {
  fake_module::Logf("ReleaseHandle %d", NumberOf(handle));
  return 1;
}

std::int32_t QVSLW_GetSizeOfSettings(void* handle) {
  fake_module::Logf("GetSizeOfSettings %d", NumberOf(handle));
  return 8;
}

std::int32_t QVSLW_SetSLWSettings(void* handle, const unsigned char* block, std::uint32_t size,
                                  const unsigned char* second, std::uint32_t secondSize) {
  // The block is printed with its size as the precision, so it needs no terminator. A null block
  // prints as nothing, though its size is still logged; the second block's size is logged as 0
  // when its pointer is null.
  fake_module::Logf("SetSLWSettings %d %u:%.*s %u", NumberOf(handle), size, block ? static_cast<int>(size) : 0,
                    block ? reinterpret_cast<const char*>(block) : "", second ? secondSize : 0);
  return 1;
}

std::int32_t QVSLW_CheckConflict(void* handle, IdRecord* records, const unsigned char*, std::uint32_t size, HWND) {
  fake_module::Logf("CheckConflict %d size %u%s", NumberOf(handle), size, Values(records).c_str());
  return static_cast<std::int32_t>(EnvNumber("QV_FAKE_SLW_CONFLICT", 1));
}

std::int32_t QVSLW_GetNumOfIDs(void* handle) {
  fake_module::Logf("GetNumOfIDs %d", NumberOf(handle));
  // The claimed count can be set apart from the list, so a test can make it disagree with the ids
  // that QVSLW_GetIDList writes.
  return static_cast<std::int32_t>(EnvNumber("QV_FAKE_SLW_ID_COUNT", static_cast<long>(Ids().size())));
}

std::int32_t QVSLW_GetIDList(void* handle, IdRecord* records) {
  fake_module::Logf("GetIDList %d", NumberOf(handle));
  const std::vector<std::uint16_t> ids = Ids();
  // Writes the whole list whatever count was claimed, so the array must have room for every id.
  // The values are left alone.
  for (size_t i = 0; i < ids.size(); ++i) records[i].wFuncId = ids[i];
  return 1;
}

std::int32_t QVSLW_SetDriverSettings(void* handle, IdRecord* records) {
  fake_module::Logf("SetDriverSettings %d%s", NumberOf(handle), Values(records).c_str());
  return 1;
}

std::int32_t QVSLW_GetNumOfOutputs(void* handle) {
  fake_module::Logf("GetNumOfOutputs %d", NumberOf(handle));
  const long outputs = EnvNumber("QV_FAKE_SLW_OUTPUTS", 2);
  // A PCLXL context falls back to the general count. With QV_FAKE_SLW_OUTPUTS=3 and
  // QV_FAKE_SLW_PCLXL_OUTPUTS=1 it reports 1 and another context 3; with neither set both report
  // 2.
  return static_cast<std::int32_t>(g_pclxl ? EnvNumber("QV_FAKE_SLW_PCLXL_OUTPUTS", outputs) : outputs);
}

std::int32_t QVSLW_AddTM(void* handle, const char* source, const char* destination, const char* identifier,
                         std::int32_t copy) {
  fake_module::Logf("AddTM %d copy %d id %s", NumberOf(handle), copy, identifier ? identifier : "");
  std::string bytes;
  // A source that cannot be opened ends the call before the destination is created or emptied.
  if (!ReadAll(source, bytes)) return 0;
  // Copy 2 with the identifier "abc" starts with the line "SEALWISE COPY 2 ID abc"; a null
  // identifier leaves the end of the line blank.
  const std::string marker = "SEALWISE COPY " + std::to_string(copy) + " ID " + (identifier ? identifier : "") + "\n";
  // The source has been read completely and closed by now, so the destination may even be the same
  // file.
  return WriteAll(destination, marker + bytes) ? 1 : 0;
}

#ifndef QV_FAKE_SLW_PARTIAL
static std::string Slot(const unsigned char* block, size_t offset, size_t size) {
  const auto* text = reinterpret_cast<const char*>(block + offset);
  return std::string(text, strnlen(text, size));
}

std::int32_t QVSLW_DisplayUI(void* handle, HWND, unsigned char* buffer, std::uint32_t size, std::int32_t* flag) {
  const char* dialog = std::getenv("QV_FAKE_SLW_DIALOG");
  // "1,0" gives result 1 and flag 0, as atoi stops at the comma. Without a comma one number serves
  // as both, because npos + 1 is 0.
  const std::string answer = dialog ? dialog : "1,1";
  fake_module::Logf("DisplayUI %d size %u", NumberOf(handle), size);
  // Fills all of the buffer, with no terminator, so a test can recognise the settings by their
  // content and their full length.
  std::memset(buffer, 'M', size);
  *flag = std::atoi(answer.substr(answer.find(',') + 1).c_str());
  return std::atoi(answer.c_str());
}

std::int32_t QVSLW_SetJobInfo(void* handle, Qvpf::SealwiseRequestBlock* request) {
  // The request is read by byte offsets and not through its members, so the log shows the layout
  // in memory. The four text slots follow one another from 16: 16 + 16 = 32, 32 + 256 = 288, 288 +
  // 260 = 548.
  const auto* block = reinterpret_cast<const unsigned char*>(request);
  std::uint32_t size = 0;
  std::memcpy(&size, block, sizeof size);
  fake_module::Logf("SetJobInfo %d size %u texts %s|%s|%s|%s", NumberOf(handle), size, Slot(block, 16, 16).c_str(),
                    Slot(block, 32, 256).c_str(), Slot(block, 288, 260).c_str(), Slot(block, 548, 260).c_str());
  return 1;
}
#endif
}
