// A data facade of tables for the message tests: display names, attributes,
// global values, current options and strings as a test sets them. The user
// interface's own facade is not built yet.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/description/fake_data_mgr.h"

namespace qvtest {

class MessageDataMgr : public FakeDataMgr {
 public:
  // The string module the strings belong to; others hold no string.
  static constexpr char16_t kModule[] = u"strings.dll";

  std::map<std::string, std::u16string> features;
  std::map<std::pair<std::string, std::string>, std::u16string> options;
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> attributes;  // feature, attribute
  std::map<std::string, std::string> globals;
  std::map<std::string, std::u16string> wide_options;  // current options as wide text
  std::map<UINT, std::u16string> strings;
  // A string not in the table is "#<id>{%1|%2|%3|%4}" (see Echo).
  bool echo_ids = false;
  std::vector<std::string> excluded;
  bool has_exclusion_macro = false;

  bool GetFeatureDisplayNameW(const std::string& feature, std::u16string& name) override {
    return Find(features, feature, name);
  }
  bool GetOptionDisplayNameW(const std::string& feature, const std::string& option, std::u16string& name) override {
    return Find(options, {feature, option}, name);
  }
  HRESULT GetCurrentOptionW(const std::string& feature, std::u16string& option) override {
    return Find(wide_options, feature, option) ? S_OK : E_FAIL;
  }
  HRESULT GetGlobalAttributeText(const std::string& keyword, std::string& text) override {
    return Find(globals, keyword, text) ? S_OK : E_FAIL;
  }
  HRESULT GetFeatureAttributeList(const std::string& feature, const std::string& attribute,
                                  std::vector<std::string>& values) override {
    std::vector<std::string> found;
    if (!Find(attributes, {feature, attribute}, found)) return E_FAIL;
    values.insert(values.end(), found.begin(), found.end());
    return S_OK;
  }
  bool EvaluateMacro(const std::string& macro, const std::string&, std::vector<std::string>& values) override {
    if (macro != "@CM_NoConstraintMessageFeatures" || !has_exclusion_macro) return false;
    values.insert(values.end(), excluded.begin(), excluded.end());
    return true;
  }
  void LoadResourceString(const std::u16string& module, UINT id, std::u16string& text) override {
    text.clear();
    if (module != kModule) return;
    if (!Find(strings, id, text) && echo_ids) text = Echo(id);
  }

  // What an echoed string shows once formatted with the values: each value
  // in place of its mark, the marks without a value left as written.
  static std::u16string Echo(UINT id, const std::vector<std::u16string>& values = {}) {
    std::u16string text = u"#";
    for (char c : std::to_string(id)) text += static_cast<char16_t>(c);
    for (size_t i = 0; i < 4; ++i) {
      text += i == 0 ? u"{" : u"|";
      text += i < values.size() ? values[i] : std::u16string{u'%', static_cast<char16_t>(u'1' + i)};
    }
    return text + u"}";
  }

 private:
  template <typename Map, typename Value>
  static bool Find(const Map& map, const typename Map::key_type& key, Value& value) {
    const auto found = map.find(key);
    if (found == map.end()) return false;
    value = found->second;
    return true;
  }
};

}  // namespace qvtest
