// The code page in which the device takes the job's texts.
#include "framework/jobcontrol/device_code_page.h"

#include "framework/constraints/option_rules.h"

namespace Qvpf {

UINT GetDescriptionCodePage(IDeviceModelMgr* manager) { return manager ? GetDescriptionCodePage(*manager) : GetACP(); }

std::optional<std::string> ToDeviceCodePage(IDeviceModelMgr* manager, const std::u16string& text) {
  if (text.empty()) return std::string{};
  const UINT codePage = GetDescriptionCodePage(manager);
  const int length = static_cast<int>(text.size());
  const int needed =
      WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.c_str(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::nullopt;
  std::string converted(static_cast<size_t>(needed), '\0');
  BOOL usedDefault = FALSE;
  // The UTF-8 page has no default character to report.
  LPBOOL usedDefaultOut = codePage == CP_UTF8 ? nullptr : &usedDefault;
  const int written = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.c_str(), length, converted.data(),
                                          needed, nullptr, usedDefaultOut);
  if (written != needed || usedDefault) return std::nullopt;
  return converted;
}

}  // namespace Qvpf
