// DEVMODEs from outside.
#include "framework/devmode/outside_devmode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Qvpf {

namespace {

// Measures a DEVMODE by its own size fields and believes them only as far as the buffer around it
// reaches. PrinterLevelDevmode finds the pointer in the spooler's answer and passes it through
// CopyDevmodeInAnswer and DevmodeBytesInAnswer to DevmodeBytesWithin, which decides. A size of 0
// means refused and ends as an empty vector.
constexpr size_t kSizeFieldsEnd = offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD);

}  // namespace

DWORD DevmodeBytesWithin(const DEVMODEW* devmode, size_t bufferBytes, size_t minimumPublic) {
  if (!devmode || bufferBytes < kSizeFieldsEnd) return 0;
  // Read as bytes: a DEVMODE inside another answer need not be aligned.
  WORD publicSize = 0, extra = 0;
  const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
  std::memcpy(&publicSize, bytes + offsetof(DEVMODEW, dmSize), sizeof publicSize);
  std::memcpy(&extra, bytes + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  const size_t total = size_t{publicSize} + extra;
  // The floor of kSizeFieldsEnd holds even for a minimumPublic of 0. With dmSize 220 and
  // dmDriverExtra 100, a buffer of 320 bytes gives 320 and one of 319 gives 0.
  if (publicSize < std::max(minimumPublic, kSizeFieldsEnd) || total > bufferBytes) return 0;
  return static_cast<DWORD>(total);
}

DWORD DevmodeBytesInAnswer(const DEVMODEW* devmode, const void* answer, size_t answerBytes, size_t minimumPublic) {
  const auto at = reinterpret_cast<std::uintptr_t>(devmode);
  const auto begin = reinterpret_cast<std::uintptr_t>(answer);
  // Testing at < begin first keeps the unsigned difference from wrapping. A DEVMODE 200 bytes into
  // an answer of 1000 leaves 800 to read.
  if (!devmode || !answer || at < begin || at - begin >= answerBytes) return 0;
  return DevmodeBytesWithin(devmode, answerBytes - (at - begin), minimumPublic);
}

std::vector<BYTE> CopyDevmodeInAnswer(const DEVMODEW* devmode, const void* answer, size_t answerBytes,
                                      size_t minimumPublic) {
  const DWORD size = DevmodeBytesInAnswer(devmode, answer, answerBytes, minimumPublic);
  const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
  return size ? std::vector<BYTE>(bytes, bytes + size) : std::vector<BYTE>{};
}

std::vector<BYTE> PrinterLevelDevmode(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  GetPrinterW(printer, level, nullptr, 0, &needed);
  std::vector<BYTE> answer(needed);
  // The first call only asks for the size. Should the data outgrow it before this second call,
  // that fails and the result is empty.
  if (needed == 0 || !GetPrinterW(printer, level, answer.data(), needed, &needed)) return {};
  // Levels 8 and 9 hold only the DEVMODE's pointer.
  const DEVMODEW* devmode = nullptr;
  if (level == 2 && answer.size() >= sizeof(PRINTER_INFO_2W))
    devmode = reinterpret_cast<const PRINTER_INFO_2W*>(answer.data())->pDevMode;
  if (level != 2 && answer.size() >= sizeof(LPDEVMODEW)) devmode = *reinterpret_cast<LPDEVMODEW*>(answer.data());
  // With a minimum of 0 the public part may be shorter than DEVMODEW, so dmSize must be checked
  // before later fields are read.
  return CopyDevmodeInAnswer(devmode, answer.data(), answer.size(), 0);
}

}  // namespace Qvpf
