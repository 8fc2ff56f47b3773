// One setting of the driver, named by its feature keyword: the object through
// which the device model manager reads and writes the setting, lists its
// options and answers its attributes. The feature decides which device model
// answers, translates keywords and options between the description and the
// core driver, narrows the option list by the feature's constraint macro
// ("@CM_<keyword>") and applies the administrator's customization: a
// customized default, and a lock to it that refuses any other option.
//
// The public operations wrap the protected ones named with the prefix Do,
// which the feature kinds override; the lock is applied on the public side.
// Results: S_OK; S_FALSE when a locked feature refused a different option
// (not a failure code); E_FAIL when no model answers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/description/dd_node_ref.h"
#include "framework/model/customize_info.h"
#include "framework/model/features/feature_type.h"

namespace Qvpf {

class CDDAttribute;
class CDeviceModel;
class CDeviceModelContainer;
class CDeviceModelMgr;

// The administrator's customization of one feature, read once when the
// feature is built.
class CFeatureCustomizeInfo {
 public:
  virtual ~CFeatureCustomizeInfo() = default;

  CCustomizeState state;
  std::string flagText;           // "*CustomizeFlag:" as read
  std::string customizedDefault;  // the option or value, decoded when protected
  DWORD customizedType = 0;
  DWORD customizedSize = 0;
};

class CFeature {
 public:
  // The manager, the container and the keyword's text are borrowed and
  // outlive the feature. `ownerModel` is the container index of the model
  // that defines the feature.
  CFeature(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword, int ownerModel,
           bool needOptionUpdate);
  virtual ~CFeature() = default;
  CFeature(const CFeature&) = delete;
  CFeature& operator=(const CFeature&) = delete;

  // The feature's options, built on first use and kept while the feature
  // lives (an empty list is built again at every call). The flags are the
  // caller's list filter (0: every option); the kinds whose list has parts
  // to choose from read them, the others list every option.
  virtual HRESULT GetOptionList(LPCSTR** options, DWORD* count, DWORD flags);
  // The feature's binary value, copied into the caller's buffer.
  virtual HRESULT GetProperty(BYTE* buffer, DWORD* size);
  // A locked feature answers its customized default whatever the models hold.
  virtual HRESULT GetCurrentOption(LPCSTR* option);
  virtual HRESULT GetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option);
  // The core driver's SetOptions shape; a locked feature refuses (S_FALSE) a
  // first pair whose option is not its customized default.
  virtual HRESULT ChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                               const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten, DWORD* result);
  // E_FAIL on a locked feature.
  virtual HRESULT SetProperty(const BYTE* data, DWORD size);
  // The context is the address of the models' result word, handed through
  // (0: a scratch word); a locked feature refuses (S_FALSE) another option.
  virtual HRESULT SetCurrentOption(LPCSTR option, DWORD_PTR context);
  // An attribute with the customization laid over it: "DefaultOption" is the
  // customized default, "*FactoryDefault:" the description's default, and
  // "*CustomizeFlag:" is "None" for a feature that is not customized.
  virtual HRESULT GetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size);
  virtual HRESULT GetAttributeReader(LPCSTR subKeyword, CDDAttribute& reader);
  virtual HRESULT GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value, DWORD* size);
  virtual HRESULT GetOptionAttributeReader(LPCSTR option, LPCSTR subKeyword, CDDAttribute& reader);
  // 1 document feature, 2 printer feature; 0 here.
  virtual DWORD GetFeatureType();
  // 6 pick one, 2 integer, 7 text, 8 action, 11 computed (here).
  virtual DWORD GetInputType();
  virtual LPCSTR GetKeyword();

 protected:
  virtual HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size);
  virtual HRESULT DoGetProperty(BYTE* buffer, DWORD* size);
  // The models of kinds 0, 1, 2 in turn, up to the first that answers S_OK.
  virtual HRESULT DoGetCurrentOption(LPCSTR* option);
  virtual HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option);
  virtual HRESULT DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                                 const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten,
                                 DWORD* result);
  virtual HRESULT DoSetProperty(const BYTE* data, DWORD size);
  virtual HRESULT DoSetCurrentOption(LPCSTR option, DWORD_PTR context);
  // "NeedOptionUpdate" as a 1-byte flag.
  virtual HRESULT GetNeedOptionUpdate(DWORD* type, const void** value, DWORD* size);
  // The text of DoGetAttribute, without the customization overlay.
  virtual HRESULT GetAttributeValue(LPCSTR name, std::string& value);
  // The options as the owner model gives them.
  virtual HRESULT GetOptionKeywords(LPCSTR** options, DWORD* count);
  // Keeps, in order, the options that the macro "@CM_<keyword>" yields; all
  // of them when it yields nothing.
  virtual void RestrictOptions(LPCSTR keyword, std::vector<LPCSTR>& options);
  virtual HRESULT BuildOptionList(LPCSTR* list, DWORD count, std::vector<LPCSTR>& options);
  // Whether the DEVMODE's dmFields (through the public-DEVMODE model) shares
  // a bit with the mask.
  virtual bool TestDevmodeFields(const DEVMODEW* devmode, DWORD devmodeSize, DWORD mask);

  CDeviceModel* Model(int kind) const;
  bool IsLocked() const;
  bool HasCustomizedDefault() const;

  CDeviceModelContainer* m_pModels;  // not owned
  LPCSTR m_keyword;                  // not owned
  int m_ownerModel;
  CDeviceModelMgr* m_pManager;  // not owned
  std::vector<LPCSTR> m_optionList;
  bool m_bNeedOptionUpdate;
  CFeatureCustomizeInfo m_customizeInfo;
  std::string m_noneText = "None";

 private:
  void LoadCustomizedDefault();
  // The options the macro "@CM_<keyword>" yields; false when it yields none.
  bool EvaluateOptionMacro(LPCSTR keyword, std::vector<std::string>& options);
};

// A feature of the device description, bound to its "*Feature:" block. When
// the block names a core-driver counterpart ("*GPDKeywordMap:" under the
// Unidrv core, "*PPDKeywordMap:" under the PostScript core), values are kept
// by the core driver and options translated by the same map keyword of each
// option.
class CFeature_PlugIn : public CFeature {
 public:
  CFeature_PlugIn(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword, const DDNodeRef* node,
                  bool needOptionUpdate);
  ~CFeature_PlugIn() override = default;

  // E_INVALIDARG for an empty sub-keyword.
  HRESULT GetAttributeReader(LPCSTR subKeyword, CDDAttribute& reader) override;
  // The description's option first, then the core driver's mapped option.
  HRESULT GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value, DWORD* size) override;
  HRESULT GetOptionAttributeReader(LPCSTR option, LPCSTR subKeyword, CDDAttribute& reader) override;
  // 2 for "*Featuretype:" "PRINTER_PROPERTY", else 1.
  DWORD GetFeatureType() override;
  // By "*InputType:"; without one 8 for a feature with "*Action:", else 6.
  DWORD GetInputType() override;

  // The option's core-driver name (the option itself when the map has none);
  // true when the map had one.
  virtual bool MapOption(LPCSTR option, std::string& mapped);
  virtual const std::string& GetMappedKeyword() { return m_mappedKeyword; }
  virtual void BuildOptionMap();

 protected:
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;
  HRESULT DoGetProperty(BYTE* buffer, DWORD* size) override;
  HRESULT DoGetCurrentOption(LPCSTR* option) override;
  HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override;
  HRESULT DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                         DWORD pairCount, DWORD* pairsWritten, DWORD* result) override;
  HRESULT DoSetProperty(const BYTE* data, DWORD size) override;
  HRESULT DoSetCurrentOption(LPCSTR option, DWORD_PTR context) override;
  HRESULT GetOptionKeywords(LPCSTR** options, DWORD* count) override;

  // The description options whose mapped names the core driver offers, in
  // description order; every core option when the description lists none.
  virtual HRESULT GetMappedOptionKeywords(LPCSTR** options, DWORD* count);
  virtual HRESULT GetDescriptionOptionKeywords(LPCSTR** options, DWORD* count);

  std::map<std::string, std::string> m_optionMap;  // description option -> core option
  std::string m_mappedKeyword;
  std::vector<LPCSTR> m_optionKeywords;
  DDNodeRef m_node;

 private:
  LPCSTR MapKeywordName() const;
  // The core answer turned back into the description's option.
  void UnmapOption(LPCSTR* option) const;
  bool IsPostScriptMapped() const;
};

// A feature that only the core driver knows.
class CFeature_GpdPpd : public CFeature {
 public:
  CFeature_GpdPpd(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword);
  ~CFeature_GpdPpd() override = default;

  // 2 for the group "InstallableOptions", else 1.
  DWORD GetFeatureType() override;
  DWORD GetInputType() override { return InputType::kPickOne; }
};

}  // namespace Qvpf
