// Feature values read and written straight from a DEVMODE and from printer
// data, without a device model manager, for code that runs at print time.
// Where the private DEVMODE part keeps each feature comes from the feature
// data caches in printer data when they match the description, otherwise
// from the description itself. A stored cache is taken only when every entry
// names an outermost "*Feature:" statement and, for the private part, lies
// inside the part. The part is read and written only within the size its
// header records, cut to the public DEVMODE's driver-extra area when the
// part lies there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/description/dd_node_ref.h"

namespace Qvpf {

class CDeviceDescription_PlugIn;
struct FeatureDataCacheEntry;

class CDMLiteAccess {
 public:
  CDMLiteAccess(HANDLE printer, CDeviceDescription_PlugIn* description, DEVMODEW* publicDevmode, BYTE* privatePart,
                IPrintCoreHelper* coreHelper);
  virtual ~CDMLiteAccess();
  CDMLiteAccess(const CDMLiteAccess&) = delete;
  CDMLiteAccess& operator=(const CDMLiteAccess&) = delete;

  virtual bool LoadFeatureTables();
  virtual HRESULT GetValueInt(const std::string& feature, int& value);
  virtual HRESULT GetValueText(const std::string& feature, std::string& value);
  // 1 when a customized driver refuses the value.
  virtual HRESULT SetValueInt(const std::string& feature, int value);
  virtual HRESULT SetValueText(const std::string& feature, const std::string& value);
  virtual HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& options);
  // As GetFeatureAttributeList, a locked feature's default being its customized one.
  virtual HRESULT GetFeatureAttributeValue(const std::string& feature, const std::string& attribute,
                                           std::vector<std::string>& values);
  virtual HRESULT GetOptionAttributeList(const std::string& feature, const std::string& option,
                                         const std::string& attribute, std::vector<std::string>& values);
  // The value of that outermost statement of the description.
  virtual HRESULT GetGlobalValue(const std::string& keyword, std::string& value);
  virtual DEVMODEW* GetPublicDevmode();
  virtual bool HasDriverCustomization();
  virtual HRESULT GetFeatureAttributeList(const std::string& feature, const std::string& attribute,
                                          std::vector<std::string>& values);

 private:
  struct FeatureEntry {
    std::string dmOrder;       // empty for entries of a stored cache
    std::string_view keyword;  // the description's own text
    DDNodeRef node;
    DWORD size = 0;
    DWORD offset = 0;  // in the private part's value area
  };
  using FeatureList = std::vector<FeatureEntry>;

  // One stored cache into `list`; false when it is missing or does not fit
  // the description and the private part (the caller checks it is current).
  bool ReadStoredCache(LPCWSTR value, bool inPrivatePart, FeatureList& list);
  // The keyword of the outermost "*Feature:" statement the entry names, or
  // null when it names none or does not fit the private part.
  LPCSTR UsableStoredKeyword(const FeatureDataCacheEntry& stored, bool inPrivatePart) const;
  // The public features, and with `withStoredValues` the entries of the
  // private part and of printer data, from the feature statements.
  void ListFeatures(const std::vector<DDNodeRef>& features, bool withStoredValues);
  const FeatureList& PublicFeatures();
  FeatureEntry BuildEntry(const DDNodeRef& feature, std::string_view keyword);
  static const FeatureEntry* FindIn(const FeatureList& list, const std::string& feature);
  // The entry's bytes in the private part, or null when the part does not
  // hold them.
  BYTE* PrivateValue(const FeatureEntry& entry) const;
  // Bytes of the private part that may be read: its recorded size, kept
  // within the public DEVMODE's driver-extra area when it lies there.
  DWORD PrivatePartSize() const;
  DWORD PublicDevmodeSize() const;
  bool FindFeature(const std::string& feature, DDNodeRef& node);
  LPCSTR KeywordMapStatement() const;
  bool IsLockedHere(const std::string& feature);
  bool IsChangeAllowed(const std::string& feature, const std::string& text);
  HRESULT GetPrivatePartText(const FeatureEntry& entry, std::string& value);
  // The option's "*Value:" number into the part; E_FAIL for an option
  // without one.
  HRESULT SetPrivatePartText(const FeatureEntry& entry, const std::string& option);
  // The "*Value:" text of the feature's option.
  bool OptionValueText(const FeatureEntry& entry, const std::string& option, std::string& text);
  // The low bytes of the number in the value's width (1, 2 or 4 bytes).
  bool WritePrivateNumber(const FeatureEntry& entry, std::uint32_t number);
  HRESULT GetPrinterDataText(const FeatureEntry& entry, std::string& value);
  HRESULT GetCoreText(const std::string& feature, std::string& value);
  HRESULT SetCoreText(const std::string& feature, const std::string& text);

  CDeviceDescription_PlugIn* m_pDescription;  // not owned
  HANDLE m_hPrinter;                          // not owned
  DEVMODEW* m_pPublicDevmode;                 // not owned
  BYTE* m_pPrivatePart;                       // not owned; values 28 bytes in
  IPrintCoreHelper* m_pCoreHelper;            // not owned, may be null
  FeatureList m_PrivateFeatures;              // "OEMDM_MUST"
  FeatureList m_PrinterDataFeatures;          // "PRINTERDATA"
  FeatureList m_PublicFeatures;               // "PUBDM", see PublicFeatures
  bool m_bPublicFeaturesListed = false;
  bool m_bCustomizedDriver = false;
  bool m_bCustomizedDriverKnown = false;
};

}  // namespace Qvpf
