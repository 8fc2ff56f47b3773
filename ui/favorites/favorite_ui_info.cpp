// The context the PostScript saved-settings dialogs lend their controls: the
// saved names and the rules of a name.
#include "ui/favorites/favorite_ui_info.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {

namespace {

// A description that gives no limits for the name: what "SettingName"'s
// field of 64 bytes holds with its end.
constexpr int kDefaultMaxNameLength = 63;
constexpr int kDefaultMinNameLength = 1;

int LimitOf(CDataMgr* dataMgr, const char* attribute, int fallback) {
  std::string text;
  if (!GetFirstAttribute(*dataMgr, "SettingName", attribute, text) || text.empty()) return fallback;
  return std::atoi(text.c_str());
}

}  // namespace

std::u16string FavoriteStringModule(CDataMgr& dataMgr) {
  std::u16string module;
  dataMgr.GetDefaultResourceDllName("String", module);
  return module;
}

CFavoriteUIInfo::CFavoriteUIInfo(CDataMgr* dataMgr, int comboId)
    : m_comboId(comboId),
      m_maxLength(LimitOf(dataMgr, "*MaxLength:", kDefaultMaxNameLength)),
      m_minLength(LimitOf(dataMgr, "*MinLength:", kDefaultMinNameLength)) {
  std::vector<std::string> options;
  if (dataMgr->GetOptionKeywords("SettingNameSelect", options) != S_OK) options.clear();
  m_maxCount = static_cast<int>(options.size()) - 1;
}

}  // namespace Qvpf
