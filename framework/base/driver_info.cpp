// The installed printer driver's information, read once at construction in the
// form GetPrinterDriverW gives it.
#include "framework/base/driver_info.h"

#include <algorithm>
#include <functional>

#include "framework/base/file_query.h"

namespace Qvpf {

// Fetches a driver information block from the spooler and reads names and paths out of it. The
// constructor calls GetPrinterDriverW twice, first for the size and then for the data, and sets
// the members only after the second call succeeds, so a failure leaves a null buffer. The block's
// structure points to strings inside the same buffer, and the free functions reach them through
// UnitsFrom, which bounds each read by the buffer's end.
CDriverInfo::CDriverInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed);
  if (needed == 0) return;
  auto buffer = std::make_unique<BYTE[]>(needed);
  if (!GetPrinterDriverW(printer, nullptr, level, buffer.get(), needed, &needed)) return;
  m_buffer = std::move(buffer);
  m_size = needed;
}

std::u16string_view CDriverInfo::UnitsFrom(const WCHAR* text) const {
  const auto* begin = reinterpret_cast<const WCHAR*>(m_buffer.get());
  const WCHAR* end = begin + m_size / sizeof(WCHAR);
  // std::less orders pointers even when they belong to different objects, where a plain < gives no
  // guaranteed result. With a null buffer begin equals end, so every pointer is turned away.
  const std::less<const WCHAR*> before;
  if (!text || before(text, begin) || !before(text, end)) return {};
  return {text, static_cast<std::size_t>(end - text)};
}

namespace {

std::u16string_view FirstText(std::u16string_view units) { return units.substr(0, units.find(u'\0')); }

}  // namespace

std::u16string GetPrinterDriverName(HANDLE printer) {
  const CDriverInfo1 info(printer);
  const DRIVER_INFO_1W* driver = info.GetBuffer();
  if (!driver) return {};
  return std::u16string(FirstText(info.UnitsFrom(driver->pName)));
}

std::u16string GetDriverFileFolder(HANDLE printer) {
  const CDriverInfo3 info(printer);
  const DRIVER_INFO_3W* driver = info.GetBuffer();
  if (!driver) return {};
  std::u16string_view files = info.UnitsFrom(driver->pDependentFiles);
  const std::u16string_view first = FirstText(files);
  const size_t slash = first.find_last_of(u'\\');
  return slash == std::u16string_view::npos ? std::u16string() : std::u16string(first.substr(0, slash + 1));
}

std::u16string FindDriverDependentFile(HANDLE printer, const std::u16string& extension) {
  const CDriverInfo3 info(printer);
  const DRIVER_INFO_3W* driver = info.GetBuffer();
  if (!driver) return {};
  // A multi-string of full paths, each with its NUL, ended by an empty one.
  std::u16string_view rest = info.UnitsFrom(driver->pDependentFiles);
  for (std::u16string_view path = FirstText(rest); !path.empty(); path = FirstText(rest)) {
    if (HasFileExtension(path, extension)) return std::u16string(path);
    // Steps over the path and its NUL. The min covers a last path that reaches the buffer's end
    // without a NUL, where size() + 1 would exceed what is left.
    rest.remove_prefix(std::min(rest.size(), path.size() + 1));
  }
  return {};
}

}  // namespace Qvpf
