// The constraint engine's view of the settings of one device model manager.
// A check tries a change out on pending values: reads of a current value see
// them first, while the manager itself never does. Description reads go to
// the manager unchanged.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/temporary_change.h"

namespace Qvpf {

class CMacroSwitchMap;
class IDeviceModelMgr;

class CCstDMM {
 public:
  // The manager is borrowed and may be null (every read then fails).
  explicit CCstDMM(IDeviceModelMgr* manager) : m_pManager(manager) {}
  virtual ~CCstDMM() = default;
  CCstDMM(const CCstDMM&) = delete;
  CCstDMM& operator=(const CCstDMM&) = delete;

  // "PageOrder", or a feature the manager lists.
  virtual bool IsKnownFeature(const std::string& feature);
  virtual void GetFeatureKeywords(std::vector<std::string>& features);
  // Flags 0 lists every option; other values are the feature's list filter.
  virtual HRESULT GetOptionKeywordList(const std::string& feature, std::list<std::string>& options, int flags);
  virtual HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& options, int flags);
  // The text of a root keyword of the description ("*Name:"), "@" values
  // resolved.
  virtual HRESULT GetDescriptionValue(const std::string& keyword, std::string& text);
  // Values are appended in description order.
  virtual HRESULT GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                            std::vector<std::string>& values);
  virtual HRESULT GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                           const std::string& attribute, std::vector<std::string>& values);
  // The pending value when there is one, else the manager's current option.
  // Pending texts are UTF-8, as the manager keeps its values.
  virtual HRESULT GetCurrentOptionW(const std::string& feature, std::u16string& option);
  virtual HRESULT GetCurrentOption(const std::string& feature, std::string& option);
  // The manager's current option, pending values ignored.
  virtual HRESULT GetStoredOption(const std::string& feature, std::string& option);
  virtual HRESULT SetPendingOptionW(const std::string& feature, const std::u16string& option);
  virtual HRESULT SetPendingOptionInt(const std::string& feature, int value);
  virtual HRESULT SetPendingOption(const std::string& feature, const std::string& option);
  virtual HRESULT RemovePendingOption(const std::string& feature);
  virtual HRESULT ClearPendingOptions();
  // In key order.
  virtual const std::map<std::string, std::string>& GetPendingOptions() const { return m_pending; }
  virtual IDeviceModelMgr* GetDeviceModelMgr() const { return m_pManager; }
  // Serves another manager; the pending values of the old one are dropped.
  virtual void AttachDeviceModelMgr(IDeviceModelMgr* manager);
  // The map (borrowed; null detaches) that macro switches record into.
  virtual void SetSwitchMap(CMacroSwitchMap* map) { m_pSwitchMap = map; }
  virtual CMacroSwitchMap* GetSwitchMap() const { return m_pSwitchMap; }
  // Macro switches record into the map until the guard ends, then into
  // whatever map was attached before.
  TemporaryChange<CMacroSwitchMap*> UseSwitchMap(CMacroSwitchMap* map) { return {m_pSwitchMap, map}; }

 private:
  IDeviceModelMgr* m_pManager = nullptr;
  std::map<std::string, std::string> m_pending;
  CMacroSwitchMap* m_pSwitchMap = nullptr;
};

}  // namespace Qvpf
