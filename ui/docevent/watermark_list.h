// The named watermark definitions a user picks from: the predefined ones of
// the description's "WaterMarkDefaultList" and the user's own, kept per user
// and per driver description in the registry. Applying a definition writes
// its values into the current "wm" settings; saving writes the current
// settings back as a user definition. What is drawn is always read from the
// current settings, never from a definition.
//
// Results are S_OK or E_FAIL. Names are UTF-16; option keywords and narrow
// setting values are UTF-8.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <win/windows.h>
#include <win/wingdiapi.h>

namespace Qvpf {

class IDeviceModelMgr;

using WatermarkNames = std::vector<std::u16string>;

// The definitions of the description, read once.
class CWaterMarkPreDef {
 public:
  // The option keywords of "WaterMarkDefaultList" in description order, each
  // name once: a later option with the same "*Name:" and an option without
  // a name are left out.
  void Load(IDeviceModelMgr& manager);

  bool Contains(const std::u16string& name) const;
  // E_FAIL for a name that is no predefined definition; the single writes'
  // results are not looked at.
  HRESULT Apply(IDeviceModelMgr& manager, const std::u16string& name) const;
  size_t Count() const { return m_names.size(); }
  const WatermarkNames& GetNames() const { return m_names; }

  // The values of option `option`, each with the "DefaultOption" of the
  // setting it fills when the option leaves it out.
  static std::string ReadText(IDeviceModelMgr& manager, const std::string& option, const std::string& keyword);
  static std::u16string ReadWideText(IDeviceModelMgr& manager, const std::string& option, const std::string& keyword);
  static bool ReadBool(IDeviceModelMgr& manager, const std::string& option, const std::string& keyword);
  static int ReadInt(IDeviceModelMgr& manager, const std::string& option, const std::string& keyword);
  static LOGFONTW ReadLogFont(IDeviceModelMgr& manager, const std::string& option);
  // A LOGFONT constant's value ("FW_BOLD" 700), else the text as atoi reads it.
  static LONG FontConstant(std::string_view text);
  // The constants joined by "|", ORed.
  static LONG ReadFlags(std::string_view text);

 private:
  WatermarkNames m_names;
  std::map<std::u16string, std::string> m_options;  // name -> option keyword
};

// The user's definitions: below HKEY_CURRENT_USER, the driver's per-user
// root + "\WaterMark", one sub-key a definition named by its UTF-16 units in
// hexadecimal, its position among the definitions in "Order".
class CWaterMarkUserDef {
 public:
  explicit CWaterMarkUserDef(std::u16string keyPath) : m_sKeyPath(std::move(keyPath)) {}

  const std::u16string& KeyPath() const { return m_sKeyPath; }
  bool Contains(const std::u16string& name);
  // The current settings differ from the stored definition of the current
  // "wmName"; a value the definition lacks counts as a difference.
  bool IsModified(IDeviceModelMgr& manager);
  // Apply or Save under the current "wmName".
  HRESULT SaveOrApply(IDeviceModelMgr& manager, bool apply);
  HRESULT RemoveAll();
  // The definitions after it move up one place.
  HRESULT RemoveDefinition(const std::u16string& name);
  // A new name goes last; E_FAIL with nothing written when the list is full.
  HRESULT Save(IDeviceModelMgr& manager, const std::u16string& name);
  // A stored value that is missing or of the wrong size leaves its setting
  // as it is.
  HRESULT Apply(IDeviceModelMgr& manager, const std::u16string& name);
  // Only the settings of `features`, the name and the rest left as they are.
  HRESULT ApplySettings(IDeviceModelMgr& manager, const std::u16string& name, std::span<const char* const> features);
  DWORD Count();
  // The options of the feature "Watermark" minus one; compared unsigned, so
  // a description without the feature sets no limit.
  static DWORD MaxCount(IDeviceModelMgr& manager);
  // The names by "Order"; a name whose "Order" is out of range or taken by
  // another comes after the well-placed ones. S_OK, nothing filled, when the
  // key does not open.
  HRESULT EnumUserWatermarks(WatermarkNames& names);
  HRESULT Remove(const std::u16string& name);

 private:
  std::u16string SubKey(const std::u16string& name) const;
  const std::u16string m_sKeyPath;
};

// Both lists, made once per process from the first caller's manager.
class CWaterMarkList {
 public:
  static CWaterMarkList& GetInstance(IDeviceModelMgr& manager);

  CWaterMarkPreDef& Predefined() { return m_predefined; }
  CWaterMarkUserDef& User() { return m_user; }

  bool IsPredefined(const std::u16string& name) const { return m_predefined.Contains(name); }
  bool IsUserDefined(const std::u16string& name) { return m_user.Contains(name); }
  bool Contains(const std::u16string& name) { return IsUserDefined(name) || IsPredefined(name); }
  bool IsCurrentModified(IDeviceModelMgr& manager);
  HRESULT SaveOrApplyCurrent(IDeviceModelMgr& manager, bool apply);
  // The watermark settings back to their defaults, then the definition of
  // that name (none for an empty name).
  HRESULT Select(IDeviceModelMgr& manager, const std::u16string& name);
  HRESULT DeleteUserDefinition(IDeviceModelMgr& manager, const std::u16string& name);
  HRESULT DeleteAllUserDefinitions(IDeviceModelMgr& manager);
  // E_FAIL for an empty or a predefined name.
  HRESULT SaveAsUserDefinition(IDeviceModelMgr& manager, const std::u16string& name);
  DWORD MaxCount(IDeviceModelMgr& manager) const;
  DWORD MaxUserCount(IDeviceModelMgr& manager) const { return CWaterMarkUserDef::MaxCount(manager); }
  DWORD Count();
  // The predefined names in description order, then the user's by "Order".
  HRESULT GetNames(WatermarkNames& names);
  void ResetToDefaults(IDeviceModelMgr& manager);

 private:
  explicit CWaterMarkList(std::u16string userKeyPath) : m_user(std::move(userKeyPath)) {}
  CWaterMarkPreDef m_predefined;
  CWaterMarkUserDef m_user;
};

// A job's watermark is the definition its "wmName" names, whatever of it
// the job's DEVMODE could not carry: the definition is written into the
// job's settings. A name that is no definition leaves them as they are.
void ApplyNamedWatermark(IDeviceModelMgr& manager);

}  // namespace Qvpf
