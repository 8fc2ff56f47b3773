// HTML Help without a viewer: the topics asked for, in order.
#include <win/htmlhelp.h>
#include <win/testing.h>

#include <mutex>

namespace {

struct HelpLog {
  std::mutex lock;
  std::vector<std::u16string> topics;
};

HelpLog& Log() {
  static HelpLog log;
  return log;
}

}  // namespace

HWND HtmlHelpW(HWND /*caller*/, LPCWSTR file, UINT command, DWORD_PTR /*data*/) {
  if (command != HH_DISPLAY_TOPIC || file == nullptr) return nullptr;
  HelpLog& log = Log();
  std::lock_guard guard(log.lock);
  log.topics.emplace_back(file);
  return nullptr;
}

namespace qvtest::ui {

std::vector<std::u16string> HelpTopicLog() {
  HelpLog& log = Log();
  std::lock_guard guard(log.lock);
  return log.topics;
}

}  // namespace qvtest::ui
