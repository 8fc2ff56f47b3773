// The administrator's pre-configuration: the ".cfg" dependent file's section
// for the driver names, per setting, a default option, an enforced option or
// how the setting is shown. Read once, translated into the description's
// feature and option keywords, and written back as description text (defaults
// plus forced and normal constraint arrays) that the loader merges last.
#pragma once

#include <map>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class IDataMgr;

class CPreConfigInfo {
 public:
  // With a null path, the driver's ".cfg" dependent file. A missing or empty
  // file, a missing section and entries that do not parse all leave the
  // tables empty or smaller; nothing is reported.
  CPreConfigInfo(HANDLE printer, LPCWSTR cfgPath);
  virtual ~CPreConfigInfo() = default;

  // A new private temporary file holding the generated description text.
  // False when there is nothing to generate or the file cannot be made and
  // written in full; the caller merges the file and deletes it.
  virtual bool GenerateDescriptionFile(std::u16string& path) const;
  // Exact, case-sensitive feature keywords.
  virtual bool GetEnforcedOption(const std::string& feature, std::string& option) const;
  virtual bool GetDefaultOption(const std::string& feature, std::string& option) const;

  // True only when the feature is to be shown ("SHOW").
  bool IsDisplayed(const std::string& feature) const;

 private:
  // Ordered by unsigned bytes: the generated text walks each table in key order.
  using Table = std::map<std::string, std::string>;

  void Load(const std::u16string& cfgPath);
  void ReadSetting(const std::string& entry);
  // Empty when there is nothing to generate.
  std::string GenerateDescriptionText() const;

  HANDLE m_hPrinter = nullptr;
  Table m_Display;
  Table m_Default;
  Table m_Enforced;
};

// True when the data manager reads a current option for the feature, the
// pre-configuration has a default (or enforced option) for it, and `option`
// equals both.
bool IsPreConfigDefaultInEffect(const CPreConfigInfo& preConfig, const std::string& feature, const std::string& option,
                                IDataMgr* dataMgr);
bool IsPreConfigEnforcedInEffect(const CPreConfigInfo& preConfig, const std::string& feature, const std::string& option,
                                 IDataMgr* dataMgr);

}  // namespace Qvpf
