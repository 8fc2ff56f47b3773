// The device model over the device description: features are the outermost
// "*Feature:" blocks, options the "*Option:" blocks inside them, attributes
// the statements of a block. Current values are not kept here: every get and
// set goes to the printer's settings owner. Texts given as resource
// references ("RESDLL.StringRes.<id>") are resolved through the description's
// resource modules, and every value the model computes is kept in its value
// cache or among its kept texts, so the pointers it hands out stay valid
// while the model lives.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "framework/model/data_cache.h"
#include "framework/model/device_model.h"

namespace Qvpf {

class CDeviceDescription_PlugIn;
class CPrinterDriverSettings;
class CResourceHandler;

class CDeviceModel_PlugIn : public CDeviceModel {
 public:
  // Makes the settings owner of the printer over the private DEVMODE part and
  // a resource handler over the description's folder. Throws
  // std::invalid_argument without a description.
  CDeviceModel_PlugIn(CDeviceDescription_PlugIn* description, BYTE* privatePart, HANDLE printer);
  ~CDeviceModel_PlugIn() override;

  // Enumerations: features and device fonts in description order.
  HRESULT EnumFeatureNodes(std::vector<DDNodeRef>& nodes) override;
  HRESULT EnumFeatures(LPCSTR** features, DWORD* count) override;
  HRESULT EnumOptionsOfNode(const DDNodeRef* feature, LPCSTR** options, DWORD* count) override;
  HRESULT EnumOptions(LPCSTR feature, LPCSTR** options, DWORD* count) override;

  // Current values, read from and written to the settings owner; E_FAIL
  // when the model has none.
  HRESULT GetOptionBytes(LPCSTR feature, BYTE* buffer, DWORD* size) override;
  HRESULT GetCurrentOption(LPCSTR feature, LPCSTR* option) override;
  HRESULT GetOptionFromDevmode(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR* option) override;
  HRESULT SetOptionBytes(LPCSTR feature, const BYTE* bytes, DWORD count) override;
  HRESULT SetCurrentOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) override;
  HRESULT SetOptionInDevmode(DEVMODEW* devmode, DWORD devmodeSize, const PRINT_FEATURE_OPTION* pair,
                             DWORD* result) override;
  // Sets the first pair only; with resolveConflicts the call must carry
  // exactly one pair.
  HRESULT SetOptions(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                     DWORD pairCount, DWORD* pairsWritten, DWORD* result) override;

  // Attributes of a feature, of the description and of an option.
  HRESULT GetFeatureAttributeOfNode(const DDNodeRef* feature, LPCSTR attribute, DWORD* type, const void** data,
                                    DWORD* size) override;
  HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override;
  HRESULT GetGlobalAttribute(LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override;
  HRESULT GetOptionAttributeOfNode(const DDNodeRef* feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                   const void** data, DWORD* size) override;
  HRESULT GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data,
                             DWORD* size) override;

  // Readers bound to the first statement with the keyword under the
  // outermost list, a node, a feature or an option.
  HRESULT GetGlobalReader(LPCSTR keyword, CDDAttribute& reader) override;
  HRESULT GetNodeReader(const DDNodeRef* node, LPCSTR keyword, CDDAttribute& reader) override;
  HRESULT GetFeatureReader(LPCSTR feature, LPCSTR keyword, CDDAttribute& reader) override;
  HRESULT GetOptionReaderOfNode(const DDNodeRef* feature, LPCSTR option, LPCSTR keyword, CDDAttribute& reader) override;
  HRESULT GetOptionReader(LPCSTR feature, LPCSTR option, LPCSTR keyword, CDDAttribute& reader) override;

  // Saving and loading every store of the settings owner for a settings kind.
  void StoreSettings(HANDLE target, DWORD kind) override;
  void LoadSettings(HANDLE source, DWORD kind) override;
  // Hands the settings owner the values of another private DEVMODE part.
  void AttachPrivateDevmode(BYTE* privatePart) override;

  // Device fonts: the outermost "*DeviceFont:" blocks.
  HRESULT EnumDeviceFonts(LPCSTR** fonts, DWORD* count) override;
  HRESULT GetDeviceFontAttribute(LPCSTR font, LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override;
  HRESULT GetDeviceFontReader(LPCSTR font, LPCSTR keyword, CDDAttribute& reader) override;

  // 3 when the model has no settings owner.
  DWORD GetStoredValueState(DWORD storageClass, LPCSTR keyword) override;

  // The attributes of a predefined watermark (an option of
  // "WaterMarkDefaultList"); its names, texts, bitmap and face name as
  // cached wide text.
  virtual HRESULT GetWatermarkItem(const DDNodeRef* feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                   const void** data, DWORD* size);
  // Narrow (Text) and wide (TextW) texts of a statement, resource
  // references resolved.
  virtual HRESULT GetGlobalText(LPCSTR keyword, const void** data, DWORD* size);
  virtual HRESULT GetKeywordTextW(const DDNodeRef* node, LPCSTR keyword, const void** data, DWORD* size);
  virtual HRESULT GetKeywordText(const DDNodeRef* node, LPCSTR keyword, const void** data, DWORD* size);
  virtual HRESULT GetOptionTextWOfNode(const DDNodeRef* feature, LPCSTR option, LPCSTR keyword, const void** data,
                                       DWORD* size);
  virtual HRESULT GetOptionTextOfNode(const DDNodeRef* feature, LPCSTR option, LPCSTR keyword, const void** data,
                                      DWORD* size);
  virtual HRESULT GetOptionText(LPCSTR feature, LPCSTR option, LPCSTR keyword, const void** data, DWORD* size);
  // A statement read as a flag: false only for the texts "FALSE" and "False".
  virtual HRESULT GetBoolValue(const DDNodeRef* node, LPCSTR keyword, DWORD* type, const void** data, DWORD* size);
  // A statement's text as bytes, without its terminator.
  virtual HRESULT GetBinaryValue(const DDNodeRef* node, LPCSTR keyword, DWORD* type, const void** data, DWORD* size);
  // Display and register names, cached; a missing name is "unknown" (for an
  // option of an "Integer" feature, the option keyword).
  virtual HRESULT GetFeatureDisplayName(const DDNodeRef* feature, DWORD* type, const void** data, DWORD* size);
  virtual HRESULT GetOptionDisplayName(const DDNodeRef* feature, LPCSTR option, DWORD* type, const void** data,
                                       DWORD* size);
  virtual HRESULT GetOptionRegisterName(const DDNodeRef* feature, LPCSTR option, DWORD* type, const void** data,
                                        DWORD* size);
  // "*DefaultOption:", else the first "*Option:".
  virtual HRESULT GetDefaultOption(const DDNodeRef* feature, DWORD* type, const void** data, DWORD* size);
  // Fixed page-size values (micrometres), whatever the description says.
  virtual HRESULT GetCustomImageableArea(LPCSTR feature, LPCSTR option, DWORD* type, const void** data, DWORD* size);
  virtual HRESULT GetCustomPaperDimension(LPCSTR feature, LPCSTR option, DWORD* type, const void** data, DWORD* size);
  virtual HRESULT GetHWMargins(LPCSTR feature, LPCSTR option, DWORD* type, const void** data, DWORD* size);
  virtual HRESULT GetMaxMediaHeight(LPCSTR feature, LPCSTR option, DWORD* type, const void** data, DWORD* size);
  virtual HRESULT GetMaxMediaWidth(LPCSTR feature, LPCSTR option, DWORD* type, const void** data, DWORD* size);
  // Bitmap references ("module=id"), cached.
  virtual HRESULT GetFeatureBitmap(const DDNodeRef* feature, DWORD* type, const void** data, DWORD* size);
  virtual HRESULT GetOptionBitmap(const DDNodeRef* feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                  const void** data, DWORD* size);
  // Binds the reader to the first statement with the keyword under the node
  // (null: the outermost list).
  virtual HRESULT GetReader(const DDNodeRef* node, LPCSTR keyword, CDDAttribute& reader);
  // The first statement with the keyword under the node as wide or narrow
  // text; the type output is optional.
  virtual HRESULT GetTextW(const DDNodeRef* node, LPCSTR keyword, DWORD* type, const void** data, DWORD* size);
  virtual HRESULT GetText(const DDNodeRef* node, LPCSTR keyword, DWORD* type, const void** data, DWORD* size);
  // The uncached computations behind the cached names and bitmaps.
  virtual HRESULT LoadFeatureDisplayName(const DDNodeRef* feature, DWORD* type, const void** data, DWORD* size);
  virtual HRESULT LoadOptionDisplayName(const DDNodeRef* feature, LPCSTR option, DWORD* type, const void** data,
                                        DWORD* size);
  virtual HRESULT LoadOptionRegisterName(const DDNodeRef* feature, LPCSTR option, DWORD* type, const void** data,
                                         DWORD* size);
  virtual HRESULT LoadFeatureBitmap(const DDNodeRef* feature, DWORD* type, const void** data, DWORD* size);
  virtual HRESULT LoadOptionBitmap(const DDNodeRef* feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                   const void** data, DWORD* size);
  // "*" + name + ":"; "" for a null name.
  virtual std::string MakeKeyword(LPCSTR name);
  // "*%*" feature "*%*" option "*%*" attribute "*%*", a null part left empty.
  virtual std::string MakeCacheKey(LPCSTR feature, LPCSTR option, LPCSTR attribute);
  // The module and string id a resource reference names; false when the
  // description declares no such module.
  virtual bool ParseResourceRef(LPCSTR text, std::u16string& module, DWORD& id);
  virtual HRESULT GetDeviceFontTextW(LPCSTR font, LPCSTR keyword, const void** data, DWORD* size);
  virtual HRESULT LoadDeviceFontDisplayName(LPCSTR font, DWORD* type, const void** data, DWORD* size);
  // A kept wide copy of the UTF-8 text; equal texts share one copy.
  virtual LPCWSTR InternText(LPCSTR text);

 private:
  HRESULT FindFeature(LPCSTR feature, DDNodeRef* node);
  HRESULT FindOption(const DDNodeRef* feature, LPCSTR option, DDNodeRef* node);
  HRESULT FindDeviceFont(LPCSTR font, DDNodeRef* node);
  // The feature keyword of a feature node; "" for none.
  std::string FeatureName(const DDNodeRef* feature);
  HRESULT ReadValue(const DDNodeRef* node, LPCSTR keyword, LPCSTR* value, DWORD* length);
  bool LoadResourceText(LPCSTR reference, std::u16string& text);
  HRESULT ComposeBitmapRef(const DDNodeRef* node, LPCSTR keyword, DWORD* type, const void** data, DWORD* size);
  // The cache's entry of the key, computed and kept on a miss when the
  // computation succeeds.
  template <typename Compute>
  HRESULT AnswerCached(const std::string& key, DWORD* type, const void** data, DWORD* size, Compute compute);
  HRESULT AnswerPageSizeValue(int value, LPCSTR feature, LPCSTR option, DWORD* type, const void** data, DWORD* size);
  // The display name fallback: the given kept text, or "unknown".
  HRESULT AnswerFallbackName(LPCWSTR name, DWORD* type, const void** data, DWORD* size);
  LPCWSTR KeepText(std::u16string text);
  LPCSTR KeepNarrowText(std::string text);

  CDeviceDescription_PlugIn* m_pDescription;            // not owned
  std::unique_ptr<CPrinterDriverSettings> m_pSettings;  // null while no maker is named
  std::unique_ptr<CResourceHandler> m_pResources;
  CDataCache m_Cache;
  // Texts handed out; set nodes never move, so their characters stay put.
  std::set<std::string, std::less<>> m_KeptNarrowTexts;
  std::set<std::u16string, std::less<>> m_KeptTexts;
};

}  // namespace Qvpf
