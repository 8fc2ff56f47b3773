// The base of the settings stores: the features of one storage class (their
// "*OEMDataType:"), each given a fixed place and size in a flat value buffer
// that the store does not own, one value object per feature converting
// between text and the stored binary form, and the routes that move a value
// between the buffer and where it is kept (printer data, the user's
// registry, the document-property file, a saved setting, the description's
// default). Values are read from their route one by one on first use.
//
// The feature list of a store is kept in printer data as its feature data
// cache, keyed by the description's identity; a cached list is taken only
// when every entry names a feature of this store whose type and size match
// the description and whose value fits the store's 16-bit offsets.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/description/dd_node_ref.h"
#include "framework/devmode/stores/data_type.h"
#include "framework/devmode/stores/feature_on_devmode.h"

namespace Qvpf {

class CAttributeCache_Singleton;
class CDeviceDescription_PlugIn;

// One feature of a store: the record of the feature data cache.
using FeatureValueEntry = FeatureDataCacheEntry;

// Where a store's values live at the moment; each store gives the codes it
// serves their meaning.
namespace StoreRoute {
inline constexpr DWORD kPrinterData = 0;
inline constexpr DWORD kUser = 1;
inline constexpr DWORD kSavedSetting = 2;
inline constexpr DWORD kDocPropFile = 4;
inline constexpr DWORD kUserDeviceOptions = 6;
inline constexpr DWORD kTemporary = 7;
inline constexpr DWORD kDefault = 8;
inline constexpr DWORD kKeep = 9;
}  // namespace StoreRoute

// A store's properties, set by the store set.
inline constexpr char16_t kDocPropFileNameProperty[] = u"DocPropFileName";
inline constexpr char16_t kPrinterPreferenceProperty[] = u"PrinterPreference";
inline constexpr char16_t kSettingNameProperty[] = u"SettingName";

class CPreservation {
 public:
  // A description's values must fit the 16-bit offsets of the entries, and
  // a private part with its 28-byte header the 64 KiB a stored default may
  // take.
  static constexpr DWORD kMaxValueArea = 0x10000 - 28;

  CPreservation() = default;
  virtual ~CPreservation();
  CPreservation(const CPreservation&) = delete;
  CPreservation& operator=(const CPreservation&) = delete;

  virtual void SetDataSource(HANDLE printer) { m_hDataSource = printer; }
  // Builds the value objects of the store's features, from the stored
  // feature data cache when it is current and fits, else from the
  // description (writing the cache when asked to). False when the features
  // cannot be collected, e.g. when their values exceed the 16-bit offsets
  // (GetBuildError then says why).
  virtual bool BuildFeatureList(CDeviceDescription_PlugIn* description, HANDLE printer, LPCSTR storageClass,
                                LPCSTR firstQualifier, LPCSTR secondQualifier, bool writeCache);
  virtual void CreateValueObjects(const std::vector<FeatureValueEntry>& entries);
  virtual void OnFeatureListBuilt(HANDLE, const std::vector<FeatureValueEntry>&) {}
  // Values saved under an older layout: the stored keywords (each in
  // protected form) and the layout that places them, as a feature data cache
  // value or as 32-byte records. False when they do not match; the loaded
  // values are then left as they were.
  virtual bool LoadFeatures(const std::vector<std::u16string>& keywords, const BYTE* layout, DWORD size);
  virtual bool SelectOwnFeatures(LPCSTR storageClass, LPCSTR firstQualifier, LPCSTR secondQualifier,
                                 std::vector<DDNodeRef>& features);
  virtual bool ReadFeatureAttributes(const DDNodeRef& feature, FeatureValueEntry& entry);
  virtual bool ParseDataType(const DDNodeRef& feature, FeatureValueEntry& entry);
  virtual void IsPickOne(const DDNodeRef& feature, FeatureValueEntry& entry);
  virtual void IsEncrypted(const DDNodeRef& feature, FeatureValueEntry& entry);
  virtual bool GetDefaultOption(const DDNodeRef& feature, FeatureValueEntry& entry);
  virtual void GetDmOrder(const DDNodeRef& feature, FeatureValueEntry& entry);
  // The name of the store's feature data cache value; empty for none.
  virtual std::u16string GetCacheName(LPCSTR storageClass, LPCSTR firstQualifier, LPCSTR secondQualifier);
  virtual std::u16string GetCacheNameEx(LPCSTR storageClass, LPCSTR firstQualifier, LPCSTR secondQualifier);
  virtual bool CollectFeatureEntries(LPCSTR storageClass, LPCSTR firstQualifier, LPCSTR secondQualifier,
                                     std::vector<FeatureValueEntry>& entries);
  // Makes the route current; a new route, or a saved setting, makes every
  // value be read anew. kKeep changes nothing.
  virtual void SetState(DWORD route);
  // True when a description was bound; unbinds it and deletes every value
  // object (properties and the attached buffer stay).
  virtual bool Release();
  virtual void ReleaseLoadedFeatures();
  virtual DWORD GetRequiredSize() const { return m_dwRequiredSize; }
  virtual DWORD GetLoadedSize() const { return m_dwLoadedSize; }
  // Refuses (keeping the previous buffer) a null buffer or one smaller than
  // the required size.
  virtual bool AttachBuffer(BYTE* buffer, DWORD size);
  // A null buffer means the attached one. E_FAIL for an unknown keyword, no
  // buffer or a text the value refuses (buffer and state then unchanged).
  virtual HRESULT SetValueText(BYTE* buffer, LPCSTR keyword, LPCSTR text);
  // The text belongs to the value object. A value not yet loaded is read
  // from the current route first.
  virtual HRESULT GetValueText(BYTE* buffer, LPCSTR keyword, LPCSTR* text);
  virtual bool SaveAll(HANDLE printer, DWORD route);
  // Values are read later, when asked; kind 8 forgets every loaded value.
  virtual bool Load(HANDLE printer, DWORD route, DWORD kind);
  virtual void SetKind(DWORD kind) { m_dwKind = kind; }
  virtual DWORD GetKind() const { return m_dwKind; }
  virtual DWORD GetValueState(const std::string& keyword) const;
  virtual DWORD GetLoadStatus() const { return m_dwLoadStatus; }
  virtual void Flush() {}
  // "DWORD" and 1 without a "*DataType:".
  virtual bool GetDataType(const DDNodeRef& feature, std::string& type, DWORD& count);
  // The value of the feature's first statement with the keyword, through the
  // process-wide attribute cache; null without one.
  virtual LPCSTR GetFeatureAttribute(const DDNodeRef& feature, LPCSTR attribute);
  virtual HRESULT WriteValueToBuffer(BYTE* buffer, CFeatureOnDevmode* value, LPCSTR text);
  virtual void ResetAllValues();
  // Each value of the attached buffer the feature cannot hold becomes the
  // feature's default.
  void DefaultValuesNotHeld();
  virtual void SetAllValueStates(DWORD state);
  // One value at a route; the base serves none.
  virtual bool SaveValue(DWORD, const std::string&, const std::u16string&) { return false; }
  virtual bool LoadValue(DWORD, const std::string&, std::u16string&) { return false; }
  virtual bool FillEntryFromStored(const DDNodeRef& feature, const BYTE* stored, bool longRecord,
                                   FeatureValueEntry& entry);

  // Value routes: each answers true when the value was found or written.
  // Reads fall back along document-property file, user registry, printer
  // data, description default.
  virtual bool ReadDocPropFile(const std::u16string& location, const std::string& keyword, std::u16string& text);
  virtual bool LoadDocPropFile(const std::u16string& location, const std::string& keyword, std::u16string& text);
  virtual bool ReadUserString(const std::u16string& location, const std::string& keyword, std::u16string& text);
  virtual bool ReadUserStringOrDefault(const std::u16string& location, const std::string& keyword,
                                       std::u16string& text);
  virtual bool ReadPrinterDataString(const std::u16string& location, const std::string& keyword, std::u16string& text);
  // The description's default; the load status becomes 0.
  virtual bool ReadDefaultString(const std::string& keyword, std::u16string& text);
  virtual bool SaveDocPropFile(const std::u16string& location, const std::string& keyword, const std::u16string& text);
  virtual bool WriteUserString(const std::u16string& location, const std::string& keyword, const std::u16string& text);
  // REG_BINARY with every byte scrambled; the read refuses a stored value of
  // another size than `size` and then leaves the buffer untouched.
  virtual bool WritePrinterDataScrambled(const std::u16string& location, const std::u16string& name, const BYTE* bytes,
                                         DWORD size);
  virtual bool ReadPrinterDataScrambled(const std::u16string& location, const std::u16string& name, DWORD& size,
                                        BYTE* buffer);
  virtual bool WritePrinterDataString(const std::u16string& location, const std::string& keyword,
                                      const std::u16string& text);

  virtual void SortFeatureEntries(std::vector<FeatureValueEntry>&) {}
  // False, with GetBuildError set, when a value would lie past the 16-bit
  // offsets.
  virtual bool AssignDevmodeOffsets(DWORD& offset, std::vector<FeatureValueEntry>& entries);
  virtual bool LoadValueFromRoute(DWORD route, const std::string& keyword, CFeatureOnDevmode* value);
  // Sets every value from the map (the default where it has none), then
  // empties the map; value states stay.
  virtual void ApplyValueMap(std::map<std::u16string, std::u16string>& values);

  void SetProperty(const std::u16string& name, const std::u16string& text) { m_Properties[name] = text; }
  bool GetProperty(const std::u16string& name, std::u16string& text) const;
  const std::string& GetBuildError() const { return m_sBuildError; }
  // The keywords of the store's features, in keyword order.
  std::vector<std::string> GetKeywords() const;

 protected:
  using ValueMap = std::map<std::string, std::unique_ptr<CFeatureOnDevmode>>;
  using LoadedValueMap = std::map<std::u16string, std::unique_ptr<CFeatureOnDevmode>>;

  CDeviceDescription_PlugIn* GetDescription() const { return m_pDescription; }
  HANDLE GetDataSource() const { return m_hDataSource; }
  DWORD GetRoute() const { return m_dwState; }
  BYTE* GetBuffer() const { return m_pBuffer; }
  DWORD GetBufferSize() const { return m_dwBufferSize; }
  ValueMap& Values() { return m_Values; }
  const ValueMap& Values() const { return m_Values; }
  LoadedValueMap& LoadedValues() { return m_LoadedValues; }
  CFeatureOnDevmode* FindValue(const std::string& keyword) const;
  // The first build binds the description and starts the layout at 0.
  void BindDescription(CDeviceDescription_PlugIn* description);
  void SetLoadStatus(DWORD status) { m_dwLoadStatus = status; }
  // The description's "*ModelID:" masked to its family is one of the
  // families whose stored values follow older names.
  bool IsLegacyModelFamily();
  // Marked "Encrypt", or one of the passwords that are protected whatever
  // the description marks.
  static bool IsProtectedValue(const std::string& keyword, const CFeatureOnDevmode& value);
  // The value object of an entry: pick-one or free-valued.
  std::unique_ptr<CFeatureOnDevmode> MakeValueObject(const FeatureValueEntry& entry) const;

 private:
  bool TakeStoredEntries(const BYTE* blob, DWORD size, LPCSTR storageClass, std::vector<FeatureValueEntry>& entries);
  bool IsUsableStoredEntry(const FeatureValueEntry& entry, LPCSTR storageClass);
  // The key of the keyword in the document-property file and whether its
  // value is kept as plain text.
  bool KeepsPlainText(const std::string& keyword) const;
  // The document-property file named by the property, when it may be used.
  bool UsableDocPropFile(std::u16string& path) const;
  // The section's entries of the document-property file the property
  // names, read once a load: a store reads some hundred values one by one,
  // and each read of the file would take it whole again. A load, a reset of
  // the values and a save read it anew. Null when the file cannot be used
  // or has no such section.
  const std::map<std::u16string, std::u16string>* DocPropSection(const std::u16string& section);

  // A document-property file's section as last read.
  struct DocPropCache {
    bool read = false;
    std::u16string named, section;  // the property's path as it was, the section
    bool found = false;
    std::map<std::u16string, std::u16string> entries;  // key in capitals -> value as a read answers it
  };
  DocPropCache m_DocProp;
  // While SaveAll writes to a document-property file, the values wait here
  // and go into the file's section at once.
  bool m_bCollectDocProp = false;
  std::u16string m_sDocPropLocation;
  std::vector<std::pair<std::u16string, std::u16string>> m_DocPropPending;

  DWORD m_dwState = StoreRoute::kTemporary;
  ValueMap m_Values;
  LoadedValueMap m_LoadedValues;
  HANDLE m_hDataSource = nullptr;
  CDeviceDescription_PlugIn* m_pDescription = nullptr;  // not owned
  // The process's attribute cache while m_pDescription is the description
  // it serves, else null; settled when the description is bound.
  CAttributeCache_Singleton* m_pAttributeCache = nullptr;
  DWORD m_dwLoadStatus = 3;
  DWORD m_dwBufferSize = 0;
  BYTE* m_pBuffer = nullptr;  // not owned
  DWORD m_dwLoadedSize = 0x10000;
  DWORD m_dwRequiredSize = 0x10000;
  std::map<std::u16string, std::u16string> m_Properties;
  DWORD m_dwKind = 10;
  std::string m_sBuildError;
};

// The one-byte scramble of the value packages in printer data and the
// user's registry, the same in both directions.
void ScramblePackage(const BYTE* in, BYTE* out, DWORD size);

}  // namespace Qvpf
