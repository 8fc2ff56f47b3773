// The device model over the device description.
#include "framework/model/device_model_plugin.h"

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "framework/base/narrow_text.h"
#include "framework/base/text_convert.h"
#include "framework/description/dd_attribute.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/resource_handler.h"
#include "framework/description/resource_ref.h"
#include "framework/description/statement_keywords.h"
#include "framework/devmode/stores/printer_driver_settings.h"

namespace Qvpf {

namespace {

// Looks up features, options and device fonts as nodes of the device description and answers their
// attributes as type, pointer and size. A query by name finds the node, then a table or a chain of
// tests picks a computed answer, and the rest is read as a plain statement by GetText. Display
// names, bitmaps and page-size values pass through AnswerCached, which runs a Load method only on
// a miss. Pointers handed out lead into the description, the cache, the kept-text sets or
// constants, so callers do not free them. Current values take another path, to the settings object
// in m_pSettings.
constexpr char kDeviceFontKeyword[] = "*DeviceFont:";
// Tried before "*Name:" when a display name is loaded; "*Name:" is the fallback.
constexpr char kNameIdKeyword[] = "*rcNameID:";
constexpr char kNameKeyword[] = "*Name:";
constexpr char kRegisterNameKeyword[] = "*rcRegisterNameID:";
constexpr char kBitmapKeyword[] = "*Bitmap:";
constexpr char kIconKeyword[] = "*Icon:";
constexpr char kDisplayNameAttribute[] = "DisplayName";
// Options of this feature are answered by GetWatermarkItem, before any of the other option rules
// is looked at.
constexpr char kWatermarkFeature[] = "WaterMarkDefaultList";
constexpr char kPageSizeFeature[] = "PageSize";
// Decides which half of kPageSizeRules applies to an option of "PageSize".
constexpr char kCustomPageSizeOption[] = "CustomPageSize";
// Only references into the string module are resolved when a text is read.
constexpr char kStringReference[] = "RESDLL.StringRes.";

// Handed out by pointer when no name can be loaded, which works because the array lives as long as
// the program.
constexpr char16_t kUnknownName[] = u"unknown";
// Stored as objects because GetBoolValue answers with a pointer to the byte and not with the byte
// itself.
constexpr BYTE kFalse = 0;
constexpr BYTE kTrue = 1;

// The watermark statements answered as cached wide text.
constexpr const char* kWatermarkTexts[] = {"*Name:", "*Text:", "*Bitmap:", "*FontFaceName:"};

// The page-size values the model answers in place of the description's,
// in micrometres (210000 x 297000 is an A4 sheet).
struct PageSizeValue {
  const char* attribute;
  DWORD type;
  // Number of bytes of values that belong to the answer: 16 for a rectangle, 8 for a size and 4
  // for a single number.
  DWORD size;
  // Sized for the largest case, a rectangle. Shorter values leave the remaining elements at 0, and
  // size keeps those out of the answer.
  LONG values[4];
};
// Indexes kPageSizeValues, so the enumerators and the rows of that table must stay in the same
// order.
enum PageSizeValueIndex { kImageableArea, kPaperDimension, kHWMargins, kMaxMediaHeight, kMaxMediaWidth };
// The maximum media values come to 1116 mm in height and 840 mm in width.
constexpr PageSizeValue kPageSizeValues[] = {
    {"ImageableArea", kADT_RECT, 16, {0, 0, 210000, 297000}},
    {"PaperDimension", kADT_SIZE, 8, {210000, 297000}},
    {"HWMargins", kADT_RECT, 16, {0, 0, 210000, 297000}},
    {"MaxMediaHeight", kADT_DWORD, 4, {1116000}},
    {"MaxMediaWidth", kADT_DWORD, 4, {840000}},
};

// Bytes of a UTF-16 text with its terminator: the 7 characters of "unknown" give 16.
DWORD WideSize(size_t length) { return static_cast<DWORD>(2 * length + 2); }

}  // namespace

CDeviceModel_PlugIn::CDeviceModel_PlugIn(CDeviceDescription_PlugIn* description, BYTE* privatePart, HANDLE printer)
    : m_pDescription(description) {
  // The lookups use m_pDescription without testing it, so a null description is refused here and
  // no object comes into being.
  if (!description) throw std::invalid_argument("CDeviceModel_PlugIn");
  // The methods that use m_pSettings test it for null first, whereas the description and the
  // resource handler are taken as present.
  m_pSettings = MakePrinterDriverSettings(description, printer, privatePart);
  m_pResources = std::make_unique<CResourceHandler>(description->GetFolder());
}

CDeviceModel_PlugIn::~CDeviceModel_PlugIn() = default;

// Looks the key up, computes on a miss, stores the result and looks it up again, so the caller
// gets the cache's entry and never the pointer that compute produced. A failed computation is not
// stored, and the next query tries again. compute runs inside this call, which is why the lambdas
// may capture locals by reference.
template <typename Compute>
HRESULT CDeviceModel_PlugIn::AnswerCached(const std::string& key, DWORD* type, const void** data, DWORD* size,
                                          Compute compute) {
  if (m_Cache.Lookup(key, type, data, size)) return S_OK;
  DWORD computedType = 0;
  const void* computed = nullptr;
  DWORD computedSize = 0;
  const HRESULT result = compute(&computedType, &computed, &computedSize);
  if (FAILED(result)) return result;
  m_Cache.Store(key, computedType, computed, computedSize);
  return m_Cache.Lookup(key, type, data, size) ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------------------
// Lookups

HRESULT CDeviceModel_PlugIn::FindFeature(LPCSTR feature, DDNodeRef* node) {
  // No parent node is given, so the search covers top-level features.
  return m_pDescription->FindConstruct(nullptr, node, kFeatureStatement, feature);
}

// The search is confined to the given feature, as different features may have options of the same
// name.
HRESULT CDeviceModel_PlugIn::FindOption(const DDNodeRef* feature, LPCSTR option, DDNodeRef* node) {
  return m_pDescription->FindConstruct(feature, node, kOptionStatement, option);
}

HRESULT CDeviceModel_PlugIn::FindDeviceFont(LPCSTR font, DDNodeRef* node) {
  return m_pDescription->FindConstruct(nullptr, node, kDeviceFontKeyword, font);
}

// Gives an empty string for a null node or one without a value. The result serves both as the
// first part of cache keys and to recognise the features that have rules of their own.
std::string CDeviceModel_PlugIn::FeatureName(const DDNodeRef* feature) {
  LPCSTR name = nullptr;
  if (feature) m_pDescription->GetNodeValue(feature, &name, nullptr);
  return name ? name : "";
}

HRESULT CDeviceModel_PlugIn::ReadValue(const DDNodeRef* node, LPCSTR keyword, LPCSTR* value, DWORD* length) {
  DDNodeRef found{};
  // A null node searches the top level, which is how the global queries work.
  const HRESULT result = m_pDescription->FindNode(node, &found, keyword, 0);
  if (FAILED(result)) return result;
  *value = nullptr;
  // The call's own result is not looked at. *value was cleared above, so a null left in it is the
  // sign of failure, and success guarantees a text that callers may search at once.
  m_pDescription->GetNodeValue(&found, value, length);
  return *value ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------------------
// Enumerations

HRESULT CDeviceModel_PlugIn::EnumFeatureNodes(std::vector<DDNodeRef>& nodes) {
  return m_pDescription->FindChildren(nullptr, kFeatureStatement, nodes);
}

HRESULT CDeviceModel_PlugIn::EnumFeatures(LPCSTR** features, DWORD* count) {
  if (!features || !count) return E_INVALIDARG;
  // Any failure is reported as plain E_FAIL, and any success as S_OK.
  return SUCCEEDED(m_pDescription->GetValues(nullptr, features, count, kFeatureStatement, false)) ? S_OK : E_FAIL;
}

HRESULT CDeviceModel_PlugIn::EnumOptionsOfNode(const DDNodeRef* feature, LPCSTR** options, DWORD* count) {
  if (!options || !count) return E_FAIL;
  // Unlike EnumFeatures this passes the description's own result code through.
  return m_pDescription->GetValues(feature, options, count, kOptionStatement, false);
}

HRESULT CDeviceModel_PlugIn::EnumOptions(LPCSTR feature, LPCSTR** options, DWORD* count) {
  DDNodeRef node{};
  // An unknown feature is an error here and not an empty list.
  if (!feature || FAILED(FindFeature(feature, &node))) return E_FAIL;
  return EnumOptionsOfNode(&node, options, count);
}

HRESULT CDeviceModel_PlugIn::EnumDeviceFonts(LPCSTR** fonts, DWORD* count) {
  if (!fonts || !count) return E_INVALIDARG;
  return SUCCEEDED(m_pDescription->GetValues(nullptr, fonts, count, kDeviceFontKeyword, false)) ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------------------
// Current values, kept by the settings owner

HRESULT CDeviceModel_PlugIn::GetOptionBytes(LPCSTR feature, BYTE* buffer, DWORD* size) {
  // A null buffer is let through for the settings object to judge. Only the feature and the size
  // are required.
  if (!m_pSettings || !feature || !size) return E_FAIL;
  return m_pSettings->GetValueBytes(feature, buffer, size);
}

HRESULT CDeviceModel_PlugIn::GetCurrentOption(LPCSTR feature, LPCSTR* option) {
  // A null devmode with size 0 stands for the current values, so reading them shares the path for
  // reading from a caller's devmode.
  return GetOptionFromDevmode(nullptr, 0, feature, option);
}

HRESULT CDeviceModel_PlugIn::GetOptionFromDevmode(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature,
                                                  LPCSTR* option) {
  if (!m_pSettings || !feature || !option) return E_FAIL;
  return m_pSettings->GetValueText(devmode, devmodeSize, feature, option);
}

HRESULT CDeviceModel_PlugIn::SetOptionBytes(LPCSTR feature, const BYTE* bytes, DWORD count) {
  // Null bytes are accepted only together with a count of 0.
  if (!m_pSettings || !feature || (!bytes && count > 0)) return E_FAIL;
  return m_pSettings->SetValueBytes(feature, bytes, count);
}

HRESULT CDeviceModel_PlugIn::SetCurrentOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) {
  // Mirrors GetCurrentOption: the null devmode sends the change to the current values.
  return SetOptionInDevmode(nullptr, 0, pair, result);
}

HRESULT CDeviceModel_PlugIn::SetOptionInDevmode(DEVMODEW* devmode, DWORD devmodeSize, const PRINT_FEATURE_OPTION* pair,
                                                DWORD* result) {
  if (!m_pSettings || !pair || !pair->pszFeature || !pair->pszOption) return E_FAIL;
  const HRESULT written = m_pSettings->SetValueText(devmode, devmodeSize, pair->pszFeature, pair->pszOption);
  // result is written only on success. After a failure it still holds what the caller put there.
  if (SUCCEEDED(written) && result) *result = 0;
  return written;
}

HRESULT CDeviceModel_PlugIn::SetOptions(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                                        const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten,
                                        DWORD* result) {
  // Conflict resolution is limited to a single pair. Other counts are refused before anything is
  // written.
  if (resolveConflicts && pairCount != 1) return E_FAIL;
  // Without a pair there is nothing to set; never read a pair that is not there.
  if (!pairs || pairCount == 0) return E_FAIL;
  // Only the first pair is written, and pairsWritten reports 1, so a caller with a longer list
  // must go by that count.
  const HRESULT written = SetOptionInDevmode(devmode, devmodeSize, &pairs[0], result);
  if (SUCCEEDED(written) && pairsWritten) *pairsWritten = 1;
  return written;
}

void CDeviceModel_PlugIn::StoreSettings(HANDLE target, DWORD kind) {
  // A model without settings stores nothing, and as the method returns no result the caller is not
  // told.
  if (m_pSettings) m_pSettings->Save(target, kind);
}

void CDeviceModel_PlugIn::LoadSettings(HANDLE source, DWORD kind) {
  if (m_pSettings) m_pSettings->Load(source, kind);
}

void CDeviceModel_PlugIn::AttachPrivateDevmode(BYTE* privatePart) {
  // Points the settings at another block. The cache needs no clearing, since its entries come from
  // the description, the resources and constants, not from the devmode.
  if (m_pSettings) m_pSettings->SetDevmode(privatePart);
}

DWORD CDeviceModel_PlugIn::GetStoredValueState(DWORD storageClass, LPCSTR keyword) {
  if (!m_pSettings || !keyword) return 3;
  return m_pSettings->GetValueState(storageClass, keyword);
}

// ---------------------------------------------------------------------------
// Attribute dispatch

HRESULT CDeviceModel_PlugIn::GetFeatureAttributeOfNode(const DDNodeRef* feature, LPCSTR attribute, DWORD* type,
                                                       const void** data, DWORD* size) {
  using Operation = HRESULT (CDeviceModel_PlugIn::*)(const DDNodeRef*, DWORD*, const void**, DWORD*);
  // Attributes that are worked out rather than read straight from a statement of that name. A new
  // one needs a row here and a method of this signature.
  static constexpr struct {
    const char* attribute;
    Operation operation;
  } kComputed[] = {
      {kDisplayNameAttribute, &CDeviceModel_PlugIn::GetFeatureDisplayName},
      {"DefaultOption", &CDeviceModel_PlugIn::GetDefaultOption},
      {kBitmapKeyword, &CDeviceModel_PlugIn::GetFeatureBitmap},
  };
  if (!attribute || !type || !data || !size) return E_FAIL;
  for (const auto& computed : kComputed)
    if (Equals(attribute, computed.attribute)) return (this->*computed.operation)(feature, type, data, size);
  // Any other attribute is taken as a statement keyword as it stands, so callers pass the full
  // form such as "*InputType:".
  return GetText(feature, attribute, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data,
                                                 DWORD* size) {
  DDNodeRef node{};
  // A feature that is not found gives E_FAIL whatever code the lookup returned. GetFeatureReader
  // passes that code on instead.
  if (!feature || FAILED(FindFeature(feature, &node))) return E_FAIL;
  return GetFeatureAttributeOfNode(&node, attribute, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetGlobalAttribute(LPCSTR attribute, DWORD* type, const void** data, DWORD* size) {
  if (!attribute || !type || !data || !size) return E_FAIL;
  // These two names are mapped to their statements and given a type of their own. Other names
  // reach GetText unchanged and are answered as narrow text.
  if (Equals(attribute, "ColorDevice")) return GetBoolValue(nullptr, "*ColorDevice:", type, data, size);
  if (Equals(attribute, "Product")) return GetBinaryValue(nullptr, "*Product:", type, data, size);
  return GetText(nullptr, attribute, type, data, size);
}

// The order of the tests matters. The watermark feature is taken first, so not even "DisplayName"
// gets the usual handling there. The display name comes next for all other features, then the
// page-size rules or the bitmap and register-name cases, and last the plain statement of the
// option.
HRESULT CDeviceModel_PlugIn::GetOptionAttributeOfNode(const DDNodeRef* feature, LPCSTR option, LPCSTR attribute,
                                                      DWORD* type, const void** data, DWORD* size) {
  using PageSizeOperation = HRESULT (CDeviceModel_PlugIn::*)(LPCSTR, LPCSTR, DWORD*, const void**, DWORD*);
  // Page-size attributes answered by constants. The area and dimension are replaced only for
  // "CustomPageSize", the hardware values only for the other options.
  static constexpr struct {
    bool customSize;  // the rule is for "CustomPageSize" (else for every other option)
    const char* attribute;
    PageSizeOperation operation;
  } kPageSizeRules[] = {
      {true, "ImageableArea", &CDeviceModel_PlugIn::GetCustomImageableArea},
      {true, "PaperDimension", &CDeviceModel_PlugIn::GetCustomPaperDimension},
      {false, "HWMargins", &CDeviceModel_PlugIn::GetHWMargins},
      {false, "MaxMediaHeight", &CDeviceModel_PlugIn::GetMaxMediaHeight},
      {false, "MaxMediaWidth", &CDeviceModel_PlugIn::GetMaxMediaWidth},
  };
  if (!option || !attribute || !type || !data || !size) return E_FAIL;
  // Taken from the node and not from the caller, because this method is also usable with a node
  // alone.
  const std::string featureName = FeatureName(feature);
  if (featureName == kWatermarkFeature) return GetWatermarkItem(feature, option, attribute, type, data, size);
  if (Equals(attribute, kDisplayNameAttribute)) return GetOptionDisplayName(feature, option, type, data, size);
  if (featureName == kPageSizeFeature) {
    // For "CustomPageSize" the attribute "PaperDimension" gives the constant 210000 x 297000. For
    // an option such as "A4" no row fits, and the value is read from the description below, while
    // "MaxMediaHeight" for "A4" does come from the table.
    const bool customSize = Equals(option, kCustomPageSizeOption);
    for (const auto& rule : kPageSizeRules)
      if (rule.customSize == customSize && Equals(attribute, rule.attribute))
        return (this->*rule.operation)(featureName.c_str(), option, type, data, size);
  } else if (Equals(attribute, kBitmapKeyword) || Equals(attribute, kIconKeyword)) {
    // The attribute goes along because bitmaps and icons share this path and differ only in the
    // keyword.
    return GetOptionBitmap(feature, option, attribute, type, data, size);
  } else if (Equals(attribute, kRegisterNameKeyword)) {
    return GetOptionRegisterName(feature, option, type, data, size);
  }
  // Also reached by "PageSize" options whose attribute has no row in the table, bitmap and icon
  // included; they are answered as plain text.
  DDNodeRef node{};
  const HRESULT found = FindOption(feature, option, &node);
  if (FAILED(found)) return found;
  return GetText(&node, attribute, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                                const void** data, DWORD* size) {
  DDNodeRef node{};
  if (!feature || !option || !attribute || !type || !data || !size) return E_FAIL;
  // Resolves the name once and leaves the rest to the node version, so both give the same answers.
  if (FAILED(FindFeature(feature, &node))) return E_FAIL;
  return GetOptionAttributeOfNode(&node, option, attribute, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetWatermarkItem(const DDNodeRef* feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                              const void** data, DWORD* size) {
  if (!option || !attribute || !type || !data || !size) return E_FAIL;
  bool wideText = false;
  // Finds out whether the attribute is one of the four wide texts. The rest stay narrow and are
  // not stored under a watermark key.
  for (const char* text : kWatermarkTexts) wideText = wideText || Equals(attribute, text);
  DDNodeRef node{};
  if (!wideText) {
    const HRESULT found = FindOption(feature, option, &node);
    return FAILED(found) ? found : GetText(&node, attribute, type, data, size);
  }
  // A cached text answers without a look at the description.
  const std::string key = MakeCacheKey(FeatureName(feature).c_str(), option, attribute);
  // Looked up before the option is searched for, which saves a search on each repeated query.
  // AnswerCached looks again after the search and computes on that miss.
  if (m_Cache.Lookup(key, type, data, size)) return S_OK;
  const HRESULT found = FindOption(feature, option, &node);
  if (FAILED(found)) return found;
  return AnswerCached(key, type, data, size,
                      [&](DWORD* t, const void** d, DWORD* s) { return GetTextW(&node, attribute, t, d, s); });
}

HRESULT CDeviceModel_PlugIn::GetDeviceFontAttribute(LPCSTR font, LPCSTR attribute, DWORD* type, const void** data,
                                                    DWORD* size) {
  if (!font || !attribute || !type || !data || !size) return E_FAIL;
  if (Equals(attribute, kDisplayNameAttribute)) {
    // Cached under the font name with no option part. On a miss the name is loaded from the font's
    // statements.
    const HRESULT cached =
        AnswerCached(MakeCacheKey(font, nullptr, kDisplayNameAttribute), type, data, size,
                     [&](DWORD* t, const void** d, DWORD* s) { return LoadDeviceFontDisplayName(font, t, d, s); });
    // A display-name query with valid arguments thus always succeeds. The fallback is not cached,
    // so a later query tries to load the name again.
    return SUCCEEDED(cached) ? cached : AnswerFallbackName(kUnknownName, type, data, size);
  }
  DDNodeRef node{};
  const HRESULT found = FindDeviceFont(font, &node);
  if (FAILED(found)) return found;
  return GetText(&node, attribute, type, data, size);
}

// ---------------------------------------------------------------------------
// Readers

HRESULT CDeviceModel_PlugIn::GetReader(const DDNodeRef* node, LPCSTR keyword, CDDAttribute& reader) {
  if (!keyword) return E_FAIL;
  DDNodeRef found{};
  // A null node searches the top level. reader is attached only when the statement is found and is
  // left alone otherwise.
  const HRESULT result = m_pDescription->FindNode(node, &found, keyword, 0);
  if (FAILED(result)) return result;
  reader.Attach(m_pDescription, &found);
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetGlobalReader(LPCSTR keyword, CDDAttribute& reader) {
  return GetReader(nullptr, keyword, reader);
}

HRESULT CDeviceModel_PlugIn::GetNodeReader(const DDNodeRef* node, LPCSTR keyword, CDDAttribute& reader) {
  return GetReader(node, keyword, reader);
}

// Finds the feature first and then the statement within it. The code of whichever step fails is
// passed on.
HRESULT CDeviceModel_PlugIn::GetFeatureReader(LPCSTR feature, LPCSTR keyword, CDDAttribute& reader) {
  if (!feature || !keyword) return E_FAIL;
  DDNodeRef node{};
  const HRESULT found = FindFeature(feature, &node);
  if (FAILED(found)) return found;
  return GetReader(&node, keyword, reader);
}

HRESULT CDeviceModel_PlugIn::GetOptionReaderOfNode(const DDNodeRef* feature, LPCSTR option, LPCSTR keyword,
                                                   CDDAttribute& reader) {
  if (!option || !keyword) return E_FAIL;
  DDNodeRef node{};
  // The option is found within its feature and the statement within the option, so a keyword of
  // the same name elsewhere is not picked up.
  const HRESULT found = FindOption(feature, option, &node);
  if (FAILED(found)) return found;
  return GetReader(&node, keyword, reader);
}

// Goes down in two steps, feature by name and then option by node, and reports the first failure.
HRESULT CDeviceModel_PlugIn::GetOptionReader(LPCSTR feature, LPCSTR option, LPCSTR keyword, CDDAttribute& reader) {
  if (!feature || !option || !keyword) return E_FAIL;
  DDNodeRef node{};
  const HRESULT found = FindFeature(feature, &node);
  if (FAILED(found)) return found;
  return GetOptionReaderOfNode(&node, option, keyword, reader);
}

HRESULT CDeviceModel_PlugIn::GetDeviceFontReader(LPCSTR font, LPCSTR keyword, CDDAttribute& reader) {
  if (!font || !keyword) return E_FAIL;
  DDNodeRef node{};
  const HRESULT found = FindDeviceFont(font, &node);
  // The font is looked up at the top level, since device fonts do not belong to a feature.
  if (FAILED(found)) return found;
  return GetReader(&node, keyword, reader);
}

// ---------------------------------------------------------------------------
// Texts

HRESULT CDeviceModel_PlugIn::GetText(const DDNodeRef* node, LPCSTR keyword, DWORD* type, const void** data,
                                     DWORD* size) {
  if (!keyword || !data || !size) return E_FAIL;
  // An empty keyword gets a code of its own, apart from the E_FAIL for a null argument.
  if (!*keyword) return E_INVALIDARG;
  LPCSTR value = nullptr;
  DWORD length = 0;
  const HRESULT read = ReadValue(node, keyword, &value, &length);
  if (FAILED(read)) return read;
  // The reference may stand anywhere in the text. Text without one is answered by the
  // description's own pointer and length, with no copy and no cache entry.
  if (!std::strstr(value, kStringReference)) {
    if (type) *type = kADT_ASCII;
    *data = value;
    *size = length;
    return S_OK;
  }
  // A resolved string is kept under the reference itself.
  if (m_Cache.Lookup(value, type, data, size)) return S_OK;
  // First use of this reference: load the string, turn it into UTF-8 and store it. Statements with
  // the same reference then share one entry, and keys from MakeCacheKey start with a separator,
  // which keeps the two sorts of key apart.
  std::u16string text;
  if (!LoadResourceText(value, text)) return E_FAIL;
  const std::string narrow = WideToUtf8(text);
  // The size counts the terminator, in line with the sizes of wide texts.
  m_Cache.Store(value, kADT_ASCII, narrow.c_str(), static_cast<DWORD>(narrow.size() + 1));
  // narrow ends with this call, so the answer must come from the cache and not from that string.
  return m_Cache.Lookup(value, type, data, size) ? S_OK : E_FAIL;
}

HRESULT CDeviceModel_PlugIn::GetTextW(const DDNodeRef* node, LPCSTR keyword, DWORD* type, const void** data,
                                      DWORD* size) {
  if (!keyword || !data || !size) return E_FAIL;
  if (!*keyword) return E_INVALIDARG;
  LPCSTR value = nullptr;
  DWORD length = 0;
  const HRESULT read = ReadValue(node, keyword, &value, &length);
  // ReadValue succeeds only with a non-null value, so the search for a reference needs no further
  // test.
  if (FAILED(read)) return read;
  std::u16string text;
  if (!std::strstr(value, kStringReference))
    text = Utf8ToWide(value);
  else if (!LoadResourceText(value, text))
    return E_FAIL;
  // Taken before the text is moved into the kept set, as a moved-from string no longer has a
  // dependable length.
  const size_t textLength = text.size();
  if (type) *type = kADT_UNICODE;
  *data = KeepText(std::move(text));
  *size = WideSize(textLength);
  return S_OK;
}

// True only if the reference can be split into module and id and that string can be loaded.
// Callers must not use text after false.
bool CDeviceModel_PlugIn::LoadResourceText(LPCSTR reference, std::u16string& text) {
  std::u16string module;
  DWORD id = 0;
  return ParseResourceRef(reference, module, id) && m_pResources->LoadString(module, id, text);
}

HRESULT CDeviceModel_PlugIn::GetGlobalText(LPCSTR keyword, const void** data, DWORD* size) {
  // Passes a null type, which GetText allows: callers of this form know that they get narrow text.
  return GetText(nullptr, keyword, nullptr, data, size);
}

HRESULT CDeviceModel_PlugIn::GetKeywordTextW(const DDNodeRef* node, LPCSTR keyword, const void** data, DWORD* size) {
  // The type is left out here as well. The Load methods that use it set kADT_UNICODE themselves
  // once a text is found.
  return GetTextW(node, keyword, nullptr, data, size);
}

HRESULT CDeviceModel_PlugIn::GetKeywordText(const DDNodeRef* node, LPCSTR keyword, const void** data, DWORD* size) {
  return GetText(node, keyword, nullptr, data, size);
}

// Takes the option's node afresh on each call, so trying two keywords in turn means two searches.
// The cache above the Load methods keeps this to the first query.
HRESULT CDeviceModel_PlugIn::GetOptionTextWOfNode(const DDNodeRef* feature, LPCSTR option, LPCSTR keyword,
                                                  const void** data, DWORD* size) {
  DDNodeRef node{};
  const HRESULT found = FindOption(feature, option, &node);
  if (FAILED(found)) return found;
  return GetTextW(&node, keyword, nullptr, data, size);
}

HRESULT CDeviceModel_PlugIn::GetOptionTextOfNode(const DDNodeRef* feature, LPCSTR option, LPCSTR keyword,
                                                 const void** data, DWORD* size) {
  DDNodeRef node{};
  const HRESULT found = FindOption(feature, option, &node);
  if (FAILED(found)) return found;
  return GetText(&node, keyword, nullptr, data, size);
}

// Works from names alone, which ComposeBitmapRef needs because a bitmap statement names its
// feature and option as text.
HRESULT CDeviceModel_PlugIn::GetOptionText(LPCSTR feature, LPCSTR option, LPCSTR keyword, const void** data,
                                           DWORD* size) {
  if (!feature) return E_FAIL;
  DDNodeRef node{};
  const HRESULT found = FindFeature(feature, &node);
  if (FAILED(found)) return found;
  return GetOptionTextOfNode(&node, option, keyword, data, size);
}

HRESULT CDeviceModel_PlugIn::GetDeviceFontTextW(LPCSTR font, LPCSTR keyword, const void** data, DWORD* size) {
  if (!font || !keyword || !data || !size) return E_FAIL;
  DDNodeRef node{};
  // Finds the font by name and reads the statement as wide text, so a string reference is resolved
  // on the way.
  const HRESULT found = FindDeviceFont(font, &node);
  if (FAILED(found)) return found;
  return GetTextW(&node, keyword, nullptr, data, size);
}

HRESULT CDeviceModel_PlugIn::GetBoolValue(const DDNodeRef* node, LPCSTR keyword, DWORD* type, const void** data,
                                          DWORD* size) {
  if (!type || !data || !size) return E_FAIL;
  const void* text = nullptr;
  DWORD length = 0;
  // A missing statement is a failure and is not taken as false.
  const HRESULT read = GetText(node, keyword, nullptr, &text, &length);
  if (FAILED(read)) return read;
  // Only "FALSE" and "False" give false. Any other text, an empty one included, gives true.
  const LPCSTR value = static_cast<LPCSTR>(text);
  *type = kADT_BOOL;
  *data = Equals(value, "FALSE") || Equals(value, "False") ? &kFalse : &kTrue;
  *size = 1;
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetBinaryValue(const DDNodeRef* node, LPCSTR keyword, DWORD* type, const void** data,
                                            DWORD* size) {
  if (!type || !data || !size) return E_FAIL;
  // Kept apart from size because the length read counts the terminator, which is no part of binary
  // data: a length of 4 for "ABC" becomes 3. A length of 0 stays 0 instead of wrapping round to a
  // huge DWORD.
  DWORD length = 0;
  const HRESULT read = GetText(node, keyword, nullptr, data, &length);
  if (FAILED(read)) return read;
  *type = kADT_BINARY;
  *size = length > 0 ? length - 1 : 0;
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetDefaultOption(const DDNodeRef* feature, DWORD* type, const void** data, DWORD* size) {
  // A named default wins. Without one the feature's option statement supplies the answer, so a
  // feature that has options still gets a default.
  const HRESULT named = GetText(feature, "*DefaultOption:", type, data, size);
  return SUCCEEDED(named) ? named : GetText(feature, kOptionStatement, type, data, size);
}

// ---------------------------------------------------------------------------
// Cached names, bitmaps and page-size values

HRESULT CDeviceModel_PlugIn::AnswerFallbackName(LPCWSTR name, DWORD* type, const void** data, DWORD* size) {
  *type = kADT_UNICODE;
  *data = name;
  *size = WideSize(std::char_traits<char16_t>::length(name));
  // The name is neither copied nor cached, so it must outlive the answer. kUnknownName does, and
  // so does the option text that InternText keeps.
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetFeatureDisplayName(const DDNodeRef* feature, DWORD* type, const void** data,
                                                   DWORD* size) {
  if (!type || !data || !size) return E_FAIL;
  // The key has no option part, which separates a feature's name from the names of its options.
  const HRESULT cached =
      AnswerCached(MakeCacheKey(FeatureName(feature).c_str(), nullptr, kDisplayNameAttribute), type, data, size,
                   [&](DWORD* t, const void** d, DWORD* s) { return LoadFeatureDisplayName(feature, t, d, s); });
  // Load failures never reach the caller: the name "unknown" is answered with S_OK. Only null
  // out-parameters give an error.
  return SUCCEEDED(cached) ? cached : AnswerFallbackName(kUnknownName, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetOptionDisplayName(const DDNodeRef* feature, LPCSTR option, DWORD* type,
                                                  const void** data, DWORD* size) {
  if (!option || !type || !data || !size) return E_FAIL;
  // Tries the loaded name first, so an option of a number feature that has a name of its own keeps
  // it.
  const HRESULT cached =
      AnswerCached(MakeCacheKey(FeatureName(feature).c_str(), option, kDisplayNameAttribute), type, data, size,
                   [&](DWORD* t, const void** d, DWORD* s) { return LoadOptionDisplayName(feature, option, t, d, s); });
  if (SUCCEEDED(cached)) return cached;
  // An option of a number feature is shown as the number it stands for.
  DWORD inputType = 0;
  const void* value = nullptr;
  DWORD valueSize = 0;
  // When "*InputType:" is "Integer", an option "5" without a name is shown as "5" with a size of 4
  // bytes. For any other input type, or none, the name is "unknown".
  const bool number = SUCCEEDED(GetFeatureAttributeOfNode(feature, "*InputType:", &inputType, &value, &valueSize)) &&
                      Equals(static_cast<LPCSTR>(value), "Integer");
  // The option text belongs to the caller, so it is interned to give the answer a lifetime of its
  // own.
  return AnswerFallbackName(number ? InternText(option) : kUnknownName, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetOptionRegisterName(const DDNodeRef* feature, LPCSTR option, DWORD* type,
                                                   const void** data, DWORD* size) {
  if (!option || !type || !data || !size) return E_FAIL;
  // Register names have their own attribute in the key and do not mix with the display name of the
  // same option.
  const HRESULT cached = AnswerCached(
      MakeCacheKey(FeatureName(feature).c_str(), option, kRegisterNameKeyword), type, data, size,
      [&](DWORD* t, const void** d, DWORD* s) { return LoadOptionRegisterName(feature, option, t, d, s); });
  return SUCCEEDED(cached) ? cached : AnswerFallbackName(kUnknownName, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetFeatureBitmap(const DDNodeRef* feature, DWORD* type, const void** data, DWORD* size) {
  if (!type || !data || !size) return E_FAIL;
  // Bitmaps have no fallback. A failure to compose the reference is returned, and the caller has
  // to do without a picture.
  return AnswerCached(MakeCacheKey(FeatureName(feature).c_str(), nullptr, kBitmapKeyword), type, data, size,
                      [&](DWORD* t, const void** d, DWORD* s) { return LoadFeatureBitmap(feature, t, d, s); });
}

HRESULT CDeviceModel_PlugIn::GetOptionBitmap(const DDNodeRef* feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                             const void** data, DWORD* size) {
  if (!option || !attribute || !type || !data || !size) return E_FAIL;
  // The attribute is part of the key, so the bitmap and the icon of one option are kept as two
  // entries.
  return AnswerCached(
      MakeCacheKey(FeatureName(feature).c_str(), option, attribute), type, data, size,
      [&](DWORD* t, const void** d, DWORD* s) { return LoadOptionBitmap(feature, option, attribute, t, d, s); });
}

HRESULT CDeviceModel_PlugIn::AnswerPageSizeValue(int value, LPCSTR feature, LPCSTR option, DWORD* type,
                                                 const void** data, DWORD* size) {
  if (!type || !data || !size) return E_FAIL;
  // value must be one of PageSizeValueIndex, as the table is indexed without a range check.
  const PageSizeValue& constant = kPageSizeValues[value];
  // Runs the constant through the cache like a loaded value, with a key of its own for each
  // option. A second query for the same option is answered without the lambda.
  return AnswerCached(MakeCacheKey(feature, option, constant.attribute), type, data, size,
                      [&](DWORD* t, const void** d, DWORD* s) {
                        *t = constant.type;
                        *d = constant.values;
                        *s = constant.size;
                        return S_OK;
                      });
}

// This method and the four after it only pick a row of the table. They exist as members of one
// signature so that kPageSizeRules can point to them.
HRESULT CDeviceModel_PlugIn::GetCustomImageableArea(LPCSTR feature, LPCSTR option, DWORD* type, const void** data,
                                                    DWORD* size) {
  return AnswerPageSizeValue(kImageableArea, feature, option, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetCustomPaperDimension(LPCSTR feature, LPCSTR option, DWORD* type, const void** data,
                                                     DWORD* size) {
  return AnswerPageSizeValue(kPaperDimension, feature, option, type, data, size);
}

// Reached for options other than "CustomPageSize", and gives the same rectangle whichever option
// is asked for.
HRESULT CDeviceModel_PlugIn::GetHWMargins(LPCSTR feature, LPCSTR option, DWORD* type, const void** data, DWORD* size) {
  return AnswerPageSizeValue(kHWMargins, feature, option, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetMaxMediaHeight(LPCSTR feature, LPCSTR option, DWORD* type, const void** data,
                                               DWORD* size) {
  return AnswerPageSizeValue(kMaxMediaHeight, feature, option, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetMaxMediaWidth(LPCSTR feature, LPCSTR option, DWORD* type, const void** data,
                                              DWORD* size) {
  return AnswerPageSizeValue(kMaxMediaWidth, feature, option, type, data, size);
}

// ---------------------------------------------------------------------------
// Uncached computations

HRESULT CDeviceModel_PlugIn::LoadFeatureDisplayName(const DDNodeRef* feature, DWORD* type, const void** data,
                                                    DWORD* size) {
  if (!type || !data || !size) return E_FAIL;
  // The second keyword is tried only when the first fails. If both fail nothing is cached, and the
  // caller above supplies the fallback name.
  if (FAILED(GetKeywordTextW(feature, kNameIdKeyword, data, size)) &&
      FAILED(GetKeywordTextW(feature, kNameKeyword, data, size)))
    return E_FAIL;
  *type = kADT_UNICODE;
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::LoadOptionDisplayName(const DDNodeRef* feature, LPCSTR option, DWORD* type,
                                                   const void** data, DWORD* size) {
  if (!type || !data || !size) return E_FAIL;
  // Same order as for features: "*rcNameID:" before "*Name:", each read from the option's own
  // node.
  if (FAILED(GetOptionTextWOfNode(feature, option, kNameIdKeyword, data, size)) &&
      FAILED(GetOptionTextWOfNode(feature, option, kNameKeyword, data, size)))
    return E_FAIL;
  *type = kADT_UNICODE;
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::LoadOptionRegisterName(const DDNodeRef* feature, LPCSTR option, DWORD* type,
                                                    const void** data, DWORD* size) {
  if (!type || !data || !size) return E_FAIL;
  // There is no second keyword here. An option without this statement ends up as "unknown" in
  // GetOptionRegisterName, even if it has a display name.
  if (FAILED(GetOptionTextWOfNode(feature, option, kRegisterNameKeyword, data, size))) return E_FAIL;
  *type = kADT_UNICODE;
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::LoadDeviceFontDisplayName(LPCSTR font, DWORD* type, const void** data, DWORD* size) {
  if (!type || !data || !size) return E_FAIL;
  // Fonts follow the order of features and options, with the font found by name for each try.
  if (FAILED(GetDeviceFontTextW(font, kNameIdKeyword, data, size)) &&
      FAILED(GetDeviceFontTextW(font, kNameKeyword, data, size)))
    return E_FAIL;
  *type = kADT_UNICODE;
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::LoadFeatureBitmap(const DDNodeRef* feature, DWORD* type, const void** data, DWORD* size) {
  return ComposeBitmapRef(feature, kBitmapKeyword, type, data, size);
}

HRESULT CDeviceModel_PlugIn::LoadOptionBitmap(const DDNodeRef* feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                              const void** data, DWORD* size) {
  DDNodeRef node{};
  // The statement belongs to the option, so its node is needed before the reference can be
  // composed.
  if (!attribute || FAILED(FindOption(feature, option, &node))) return E_FAIL;
  return ComposeBitmapRef(&node, attribute, type, data, size);
}

// A bitmap statement "A.B.C" names option B of feature A, whose "*Name:" is
// the module, and C within it: the answer is "<module>=C".
HRESULT CDeviceModel_PlugIn::ComposeBitmapRef(const DDNodeRef* node, LPCSTR keyword, DWORD* type, const void** data,
                                              DWORD* size) {
  if (!type || !data || !size) return E_FAIL;
  const void* statement = nullptr;
  DWORD length = 0;
  if (FAILED(GetText(node, keyword, nullptr, &statement, &length))) return E_FAIL;
  // A view of the text just read, without a copy. The parts are copied into strings only where a
  // terminated text is needed.
  const std::string_view reference(static_cast<LPCSTR>(statement));
  const size_t first = reference.find('.');
  // The search for the second dot is skipped when there is no first one, because npos + 1 would
  // wrap to 0 and start over.
  const size_t second = first == std::string_view::npos ? first : reference.find('.', first + 1);
  // Two dots are the minimum. Further dots stay in the last part, since only the first two are
  // used for splitting.
  if (second == std::string_view::npos) return E_FAIL;
  // In "RESDLL.Main.12" the dots are at 6 and 11, which gives feature "RESDLL", option "Main" (4
  // characters from 7) and the rest "12". If that option's "*Name:" is "x.dll", the answer is
  // "x.dll=12" with a size of 9.
  const std::string feature(reference.substr(0, first));
  const std::string option(reference.substr(first + 1, second - first - 1));
  const void* module = nullptr;
  // length is reused only to satisfy the call. The module name is read up to its terminator.
  if (FAILED(GetOptionText(feature.c_str(), option.c_str(), kNameKeyword, &module, &length))) return E_FAIL;
  // The composed text is new, so the model has to keep it: a pointer into a temporary string would
  // be dead on return.
  const LPCSTR kept =
      KeepNarrowText(std::string(static_cast<LPCSTR>(module)) + "=" + std::string(reference.substr(second + 1)));
  *type = kADT_ASCII;
  *data = kept;
  *size = static_cast<DWORD>(std::strlen(kept) + 1);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Keys, references and kept texts

std::string CDeviceModel_PlugIn::MakeKeyword(LPCSTR name) {
  // A null name gives an empty keyword, which GetText and GetTextW turn down with E_INVALIDARG.
  // Otherwise "PageSize" becomes "*PageSize:".
  if (!name) return "";
  return std::string("*") + name + ":";
}

// Puts a separator before, between and after the three parts. "PageSize", "A4" and "DisplayName"
// give "*%*PageSize*%*A4*%*DisplayName*%*".
std::string CDeviceModel_PlugIn::MakeCacheKey(LPCSTR feature, LPCSTR option, LPCSTR attribute) {
  constexpr char kSeparator[] = "*%*";
  std::string key = kSeparator;
  for (LPCSTR part : {feature, option, attribute}) {
    // A null part adds nothing but its separator still follows, so the later parts keep their
    // position. Null and empty parts give the same key.
    if (part) key += part;
    key += kSeparator;
  }
  return key;
}

bool CDeviceModel_PlugIn::ParseResourceRef(LPCSTR text, std::u16string& module, DWORD& id) {
  // The qualifier is needed: inside the class the bare name means this member, which hides the
  // namespace function that does the parsing. A null text is turned down before that call.
  return text && Qvpf::ParseResourceRef(m_pDescription, text, module, id);
}

// Null is treated as an empty text, so the result is always a valid pointer.
LPCWSTR CDeviceModel_PlugIn::InternText(LPCSTR text) { return KeepText(Utf8ToWide(text ? text : "")); }

LPCWSTR CDeviceModel_PlugIn::KeepText(std::u16string text) {
  // Inserting a text that is already there returns the existing element, so equal texts share one
  // pointer. Callers hold on to these pointers, so entries must not be erased, and the container
  // must be one that never moves its elements: the characters of a short string can lie inside the
  // string object itself.
  return m_KeptTexts.insert(std::move(text)).first->c_str();
}

LPCSTR CDeviceModel_PlugIn::KeepNarrowText(std::string text) {
  // The narrow counterpart of KeepText, with the same rule: an entry must stay where it is for as
  // long as the model's answers are in use.
  return m_KeptNarrowTexts.insert(std::move(text)).first->c_str();
}

}  // namespace Qvpf
