// Feature values read and written straight from a DEVMODE and from printer
// data, without a device model manager, for code that runs at print time.
#include "framework/model/dm_lite_access.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "framework/base/core_kind.h"
#include "framework/base/number_text.h"
#include "framework/base/printer_data.h"
#include "framework/base/text_convert.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/dxd_access.h"
#include "framework/description/feature_data_cache_value.h"
#include "framework/description/statement_keywords.h"
#include "framework/devmode/stores/data_type.h"
#include "framework/model/customize_info.h"
#include "framework/model/device_model_public.h"
#include "framework/model/driver_customize_info.h"

namespace Qvpf {

namespace {

// Finds the place where a feature's value is kept and reads or writes it there. LoadFeatureTables
// has to run first: it fills the lists that send a feature to the private part or to printer data,
// and lays out the private offsets. A text read tries a customization lock, the private part,
// printer data, the public DEVMODE and then the core helper; a write checks the lock and then
// tries the private part, the public DEVMODE and the core helper. For the core helper, names are
// translated through the keyword map statements of the description.
constexpr WCHAR kDevmodeCache[] = u"FeatureDataCache_Devmode";
constexpr WCHAR kPrinterDataCache[] = u"FeatureDataCache_PrinterData_Ex";
constexpr char16_t kDriverSettingsKey[] = u"DriverSettings";

// Room for the feature statements of a common description, so that
// listing them rarely grows the vector.
constexpr std::size_t kFeaturesExpected = 256;

// The private part's header; the values follow it.
constexpr DWORD kPrivateHeaderSize = 28;
// A stored cache keeps its header length in this byte.
constexpr DWORD kHeaderLengthByte = 6;

constexpr char kDefaultOptionKey[] = "*DefaultOption:";
constexpr char kCustomizeFlagKey[] = "*CustomizeFlag:";
constexpr char kCustomizedDefault[] = "*CustomizedDefault:";
constexpr char kGpdKeywordMap[] = "*GPDKeywordMap:";
constexpr char kPpdKeywordMap[] = "*PPDKeywordMap:";
constexpr char kDdmMap[] = "*DdmMap:";

// The feature statements whose values the attribute reads answer.
constexpr std::string_view kFeatureAttributes[] = {kDefaultOptionKey, kCustomizeFlagKey, kGpdKeywordMap, kPpdKeywordMap,
                                                   kCustomizedDefault};
// GetOptionAttributeList refuses a keyword outside this list before it searches the description.
constexpr std::string_view kOptionAttributes[] = {kGpdKeywordMap, kDdmMap, kPpdKeywordMap};

bool IsOneOf(std::string_view text, const auto& names) {
  return std::find(std::begin(names), std::end(names), text) != std::end(names);
}

// As the C runtime's atoi reads a number, without its overflow: a number
// beyond int is cut to the nearest end.
int ReadInt(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace

// Only keeps what it is given. The feature lists stay empty until LoadFeatureTables runs, and the
// customization check waits until it is first needed.
CDMLiteAccess::CDMLiteAccess(HANDLE printer, CDeviceDescription_PlugIn* description, DEVMODEW* publicDevmode,
                             BYTE* privatePart, IPrintCoreHelper* coreHelper)
    : m_pDescription(description),
      m_hPrinter(printer),
      m_pPublicDevmode(publicDevmode),
      m_pPrivatePart(privatePart),
      m_pCoreHelper(coreHelper) {}

CDMLiteAccess::~CDMLiteAccess() = default;

// ---------------------------------------------------------------------------
// Feature tables

bool CDMLiteAccess::LoadFeatureTables() {
  // Emptied first, so that a second load does not add its entries to those of the first.
  m_PrivateFeatures.clear();
  m_PrinterDataFeatures.clear();
  m_PublicFeatures.clear();
  m_bPublicFeaturesListed = false;

  // One look at the cache id serves both caches of this load. With both
  // caches current no feature statement is read here: the public features
  // are listed when first asked for.
  const bool cached = m_pDescription && IsFeatureDataCacheIdCurrent(m_hPrinter, m_pDescription->GetIdentity()) &&
                      ReadStoredCache(kDevmodeCache, true, m_PrivateFeatures) &&
                      ReadStoredCache(kPrinterDataCache, false, m_PrinterDataFeatures);
  if (!cached) {
    // The private list may already be filled when the printer data cache turns out unusable, so
    // both are emptied again before the statements are read.
    m_PrivateFeatures.clear();
    m_PrinterDataFeatures.clear();
    std::vector<DDNodeRef> features;
    features.reserve(kFeaturesExpected);
    if (m_pDescription) m_pDescription->FindChildren(nullptr, kFeatureStatement, features);
    // Without a description the vector is empty, so the loop that would use the description does
    // not run.
    ListFeatures(features, true);
    // Entries of a stored cache have no DMOrder text: they keep the stored
    // order.
    std::stable_sort(m_PrivateFeatures.begin(), m_PrivateFeatures.end(),
                     [](const FeatureEntry& a, const FeatureEntry& b) { return a.dmOrder < b.dmOrder; });
  }
  // Offsets are running sums without padding, and they replace those read from a cache: sizes 4, 2
  // and 4 give 0, 4 and 6. The order and sizes of the list therefore decide where each value lies,
  // and a change to either makes existing private parts read differently.
  DWORD offset = 0;
  for (FeatureEntry& entry : m_PrivateFeatures) {
    entry.offset = offset;
    offset += entry.size;
  }
  // An unusable cache or a null description is no failure; the lists are then built from the
  // statements or stay empty.
  return true;
}

// Sorts the statements by their *OEMDataType: text. With `withStoredValues` false only the public
// list grows, which lets PublicFeatures run later without adding private or printer data entries
// twice.
void CDMLiteAccess::ListFeatures(const std::vector<DDNodeRef>& features, bool withStoredValues) {
  CDXDAccess access(m_pDescription);
  for (const DDNodeRef& feature : features) {
    std::string storage;
    const LPCSTR keyword = m_pDescription->GetValueAt(feature.index);
    if (!keyword || !access.GetKeywordValue(&feature, "*OEMDataType:", 0, storage)) continue;
    if (storage == "PUBDM")
      m_PublicFeatures.push_back(FeatureEntry{{}, keyword, feature});
    else if (withStoredValues && storage == "OEMDM_MUST")
      m_PrivateFeatures.push_back(BuildEntry(feature, keyword));
    else if (withStoredValues && storage == "PRINTERDATA")
      m_PrinterDataFeatures.push_back(BuildEntry(feature, keyword));
  }
  // Also set after a full listing, so that PublicFeatures does not list the same statements again.
  m_bPublicFeaturesListed = true;
}

// After a load from the caches the public list is still empty, and the first call here pays for
// reading the statements. The private offsets laid out by then are not touched.
const CDMLiteAccess::FeatureList& CDMLiteAccess::PublicFeatures() {
  if (m_bPublicFeaturesListed) return m_PublicFeatures;
  std::vector<DDNodeRef> features;
  if (m_pDescription) m_pDescription->FindChildren(nullptr, kFeatureStatement, features);
  ListFeatures(features, false);
  return m_PublicFeatures;
}

// The value is a header, whose length stands in one of its own bytes, followed by an array of
// entries. One unusable entry rejects the whole cache: leaving it out would shift the offsets that
// LoadFeatureTables sums up for the entries after it.
bool CDMLiteAccess::ReadStoredCache(LPCWSTR value, bool inPrivatePart, FeatureList& list) {
  DWORD size = 0;
  const std::unique_ptr<BYTE[]> blob = ReadPrinterDataBlob(m_hPrinter, value, size);
  // The length byte has index 6, so at least 7 bytes are needed before it can be read.
  if (!blob || size <= kHeaderLengthByte) return false;
  const DWORD header = blob[kHeaderLengthByte];
  // A header longer than the value would make the subtraction below wrap around to a huge count.
  if (header > size) return false;
  // The division rounds down, so an incomplete entry at the end is ignored.
  const DWORD count = (size - header) / sizeof(FeatureDataCacheEntry);
  list.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    FeatureDataCacheEntry stored;
    // Copied out because the header length is free to put the entries at any address, aligned or
    // not.
    std::memcpy(&stored, blob.get() + header + i * sizeof stored, sizeof stored);
    const LPCSTR keyword = UsableStoredKeyword(stored, inPrivatePart);
    if (!keyword) {
      list.clear();
      return false;
    }
    FeatureEntry entry;
    entry.keyword = keyword;
    entry.node = DDNodeRef{nullptr, stored.featureIndex};
    entry.size = stored.GetSize();
    // For private features this is only provisional, as LoadFeatureTables overwrites it with the
    // running sum.
    entry.offset = stored.offset;
    list.push_back(std::move(entry));
  }
  return true;
}

// Tests that a cached entry still suits the description and, for a private feature, that its value
// ends inside the private part. Without a private part the size is not tested here; PrivateValue
// answers null later. The description must not be null, which LoadFeatureTables makes sure of
// before it reads a cache.
LPCSTR CDMLiteAccess::UsableStoredKeyword(const FeatureDataCacheEntry& stored, bool inPrivatePart) const {
  if (!m_pDescription->IsFeatureStatement(stored.featureIndex)) return nullptr;
  if (inPrivatePart && m_pPrivatePart &&
      std::uint64_t{kPrivateHeaderSize} + stored.offset + stored.GetSize() > PrivatePartSize())
    return nullptr;
  return m_pDescription->GetValueAt(stored.featureIndex);
}

CDMLiteAccess::FeatureEntry CDMLiteAccess::BuildEntry(const DDNodeRef& feature, std::string_view keyword) {
  CDXDAccess access(m_pDescription);
  FeatureEntry entry{{}, keyword, feature};
  // The type assumed for a statement without *DataType:, as the result of the read below is not
  // tested.
  std::string dataType = "DWORD";
  access.GetKeywordValue(&feature, "*DataType:", 0, dataType);
  entry.size = ParseDataType(dataType);
  // Kept and compared as text, so "10" sorts before "9". An entry without the keyword has an empty
  // order and comes first, in the order of the statements.
  access.GetKeywordValue(&feature, "*DMOrder:", 0, entry.dmOrder);
  return entry;
}

// Case-sensitive. The pointer leads into the list and goes stale when the list is changed.
const CDMLiteAccess::FeatureEntry* CDMLiteAccess::FindIn(const FeatureList& list, const std::string& feature) {
  const auto found =
      std::find_if(list.begin(), list.end(), [&](const FeatureEntry& entry) { return entry.keyword == feature; });
  return found == list.end() ? nullptr : &*found;
}

// ---------------------------------------------------------------------------
// Where values are

DWORD CDMLiteAccess::PrivatePartSize() const {
  // Answers the smaller of the size recorded in the part's first DWORD and the room it has in the
  // DEVMODE. With dmDriverExtra 1000, a part that starts right behind dmSize and records 1200
  // counts as 1000.
  if (!m_pPrivatePart) return 0;
  // Stays this large when the part lies outside the DEVMODE's extra bytes; then the recorded size
  // alone is the limit.
  DWORD room = UINT32_MAX;
  if (m_pPublicDevmode) {
    // Pointers into the DEVMODE compared as addresses: the part may as well
    // be a buffer of the caller's own.
    const auto part = reinterpret_cast<std::uintptr_t>(m_pPrivatePart);
    const auto extra = reinterpret_cast<std::uintptr_t>(m_pPublicDevmode) + m_pPublicDevmode->dmSize;
    if (part >= extra && part < extra + m_pPublicDevmode->dmDriverExtra)
      room = static_cast<DWORD>(extra + m_pPublicDevmode->dmDriverExtra - part);
  }
  // With fewer than four bytes of room the recorded size itself could not be read.
  if (room < sizeof(DWORD)) return 0;
  DWORD recorded = 0;
  std::memcpy(&recorded, m_pPrivatePart, sizeof recorded);
  return std::min(recorded, room);
}

// Private reads and writes both get their address here, so this is the one place where their range
// is checked. A 4-byte value at offset 6 needs a part of at least 28 + 6 + 4 = 38 bytes; the sum
// is taken in 64 bits so that a large offset cannot wrap.
BYTE* CDMLiteAccess::PrivateValue(const FeatureEntry& entry) const {
  if (!m_pPrivatePart) return nullptr;
  if (std::uint64_t{kPrivateHeaderSize} + entry.offset + entry.size > PrivatePartSize()) return nullptr;
  return m_pPrivatePart + kPrivateHeaderSize + entry.offset;
}

// Counts the driver's extra bytes as well, since the core helper is given the whole block. The
// pointer is not tested here; GetCoreText and SetCoreText do so before they call.
DWORD CDMLiteAccess::PublicDevmodeSize() const {
  return static_cast<DWORD>(m_pPublicDevmode->dmSize) + m_pPublicDevmode->dmDriverExtra;
}

bool CDMLiteAccess::FindFeature(const std::string& feature, DDNodeRef& node) {
  return CDXDAccess(m_pDescription).FindConstruct(nullptr, kFeatureStatement, feature.c_str(), &node);
}

// The statement that holds the running core's own name for a feature or option. It has to be the
// same one for both, or a translated pair would mix two vocabularies.
LPCSTR CDMLiteAccess::KeywordMapStatement() const { return IsPostScriptCore() ? kPpdKeywordMap : kGpdKeywordMap; }

// ---------------------------------------------------------------------------
// Reads

HRESULT CDMLiteAccess::GetValueText(const std::string& feature, std::string& value) {
  // A locked feature answers its customized default, whatever is stored. If there is none the read
  // fails and does not fall back to the stored value.
  if (IsLockedHere(feature)) {
    std::string option;
    if (!CCustomizeInfo(this).GetDefaultOption(feature, option)) return E_FAIL;
    value = option;
    return S_OK;
  }
  // The first list that holds the feature decides: a failure there is returned and the later
  // places are not tried.
  if (const FeatureEntry* entry = FindIn(m_PrivateFeatures, feature)) return GetPrivatePartText(*entry, value);
  if (const FeatureEntry* entry = FindIn(m_PrinterDataFeatures, feature)) return GetPrinterDataText(*entry, value);
  // The model is local and its kept texts end with it, so the option is copied into `value` before
  // returning.
  CDeviceModel_public model(m_pPublicDevmode, !IsPostScriptCore());
  LPCSTR option = nullptr;
  // The option is still null after S_OK for an empty form name or a number that matches no choice;
  // such a feature goes on to the core helper.
  if (SUCCEEDED(model.GetOptionFromDevmode(nullptr, 0, feature.c_str(), &option)) && option) {
    value = option;
    return S_OK;
  }
  return GetCoreText(feature, value);
}

HRESULT CDMLiteAccess::GetPrivatePartText(const FeatureEntry& entry, std::string& value) {
  const BYTE* bytes = PrivateValue(entry);
  if (!bytes) return E_FAIL;
  DWORD stored = 0;
  // Narrow values fill the low bytes and the rest stays 0, so the two bytes 02 00 are compared as
  // 2.
  if (entry.size == 1 || entry.size == 2 || entry.size == 4) std::memcpy(&stored, bytes, entry.size);

  // Each option block in turn, its value read where it stands: no look-up
  // of the option by its name.
  std::vector<DDNodeRef> options;
  m_pDescription->FindChildren(&entry.node, kOptionStatement, options);
  CDXDAccess access(m_pDescription);
  for (const DDNodeRef& option : options) {
    std::string number;
    const LPCSTR name = m_pDescription->GetValueAt(option.index);
    // An option without a name or *Value: ends the read with E_FAIL; it is not skipped.
    if (!name || !access.GetKeywordValue(&option, "*Value:", 0, number)) return E_FAIL;
    LONG parsed = 0;
    // A number that does not parse merely fails to match, and the search goes on. Of two options
    // with the same number the first is answered.
    if (ParseSignedDecimal(number.c_str(), parsed) && static_cast<DWORD>(parsed) == stored) {
      value = name;
      return S_OK;
    }
  }
  return E_FAIL;
}

// Goes from the option name to its *Value: number and on to the bytes. A text that is no option
// name fails without writing, which SetValueInt relies on.
HRESULT CDMLiteAccess::SetPrivatePartText(const FeatureEntry& entry, const std::string& option) {
  std::string text;
  LONG number = 0;
  if (!OptionValueText(entry, option, text) || !ParseSignedDecimal(text.c_str(), number)) return E_FAIL;
  return WritePrivateNumber(entry, static_cast<std::uint32_t>(number)) ? S_OK : E_FAIL;
}

bool CDMLiteAccess::OptionValueText(const FeatureEntry& entry, const std::string& option, std::string& text) {
  CDXDAccess access(m_pDescription);
  DDNodeRef node;
  return access.FindConstruct(&entry.node, kOptionStatement, option.c_str(), &node) &&
         access.GetKeywordValue(&node, "*Value:", 0, text);
}

bool CDMLiteAccess::WritePrivateNumber(const FeatureEntry& entry, std::uint32_t number) {
  BYTE* bytes = PrivateValue(entry);
  // The low bytes of the number, little-endian, in the value's own width.
  if (!bytes || (entry.size != 1 && entry.size != 2 && entry.size != 4)) return false;
  // A number too big for the width loses its upper bytes: 300 in a 1-byte value is stored as 44.
  std::memcpy(bytes, &number, entry.size);
  return true;
}

// The keyword serves as the name of the value under the DriverSettings key.
HRESULT CDMLiteAccess::GetPrinterDataText(const FeatureEntry& entry, std::string& value) {
  std::u16string text;
  if (GetPrinterDataString(m_hPrinter, kDriverSettingsKey, Utf8ToWide(std::string(entry.keyword)), text)) {
    value = WideToUtf8(text);
    return S_OK;
  }
  // A value never stored on the printer is normal and answers the description's default; only when
  // that is absent too does the read fail.
  return CDXDAccess(m_pDescription).GetKeywordValue(&entry.node, kDefaultOptionKey, 0, value) ? S_OK : E_FAIL;
}

// Translates twice: the feature to the core's name for the question, then the core's answer back
// to the option whose keyword map holds that answer. An answer that no option maps to is a
// failure, not a raw core name.
HRESULT CDMLiteAccess::GetCoreText(const std::string& feature, std::string& value) {
  if (!m_pCoreHelper || !m_pPublicDevmode) return E_FAIL;
  std::vector<std::string> coreFeature;
  if (FAILED(GetFeatureAttributeValue(feature, KeywordMapStatement(), coreFeature)) || coreFeature.empty())
    return E_FAIL;
  LPCSTR coreOption = nullptr;
  const HRESULT result =
      m_pCoreHelper->GetOption(m_pPublicDevmode, PublicDevmodeSize(), coreFeature.front().c_str(), &coreOption);
  // The helper's own error code is passed on, while a failed translation answers E_FAIL.
  if (FAILED(result)) return result;
  std::vector<std::string> options;
  if (!coreOption || FAILED(GetOptionKeywords(feature, options))) return E_FAIL;
  for (const std::string& option : options) {
    std::vector<std::string> mapped;
    // An option without a mapping is passed over; the first one that maps to the answer wins.
    if (SUCCEEDED(GetOptionAttributeList(feature, option, KeywordMapStatement(), mapped)) && !mapped.empty() &&
        mapped.front() == coreOption) {
      value = option;
      return S_OK;
    }
  }
  return E_FAIL;
}

// Looks at the locked default and the public DEVMODE, not at the private part, printer data or the
// core helper.
HRESULT CDMLiteAccess::GetValueInt(const std::string& feature, int& value) {
  if (IsLockedHere(feature)) {
    std::string option;
    const bool found = CCustomizeInfo(this).GetDefaultOption(feature, option);
    // A missing locked default sets `value` to 0 as well as failing, whereas a failed DEVMODE read
    // below leaves it as it was.
    value = found ? ReadInt(option) : 0;
    return found ? S_OK : E_FAIL;
  }
  CDeviceModel_public model(m_pPublicDevmode, !IsPostScriptCore());
  LPCSTR option = nullptr;
  if (FAILED(model.GetOptionFromDevmode(nullptr, 0, feature.c_str(), &option)) || !option) return E_FAIL;
  value = ReadInt(option);
  return S_OK;
}

// ---------------------------------------------------------------------------
// Writes

bool CDMLiteAccess::IsLockedHere(const std::string& feature) {
  // The cached customization answer comes first, so that for a driver without customization no
  // lock is looked up.
  return HasDriverCustomization() && CCustomizeInfo(this).IsLocked(feature);
}

// A locked feature still accepts the very value it is locked to, so writing back an unchanged
// setting is not refused.
bool CDMLiteAccess::IsChangeAllowed(const std::string& feature, const std::string& text) {
  if (!HasDriverCustomization()) return true;
  CCustomizeInfo info(this);
  const bool locked = info.IsLocked(feature);
  std::string lockedTo;
  info.GetDefaultOption(feature, lockedTo);
  // Without this step the option name would be compared with a number and never match. If the
  // locked option's *DdmMap: reads 15, "15" is the text that is let through.
  if (feature == "InputBin") {
    // Callers set the paper source by its DEVMODE number.
    std::vector<std::string> number;
    if (SUCCEEDED(GetOptionAttributeList(feature, lockedTo, kDdmMap, number)) && !number.empty())
      lockedTo = IntToString(static_cast<LONG>(ParseNumber(number.front())));
  }
  return !locked || lockedTo == text;
}

HRESULT CDMLiteAccess::SetValueText(const std::string& feature, const std::string& value) {
  // 1 is S_FALSE, which passes SUCCEEDED: callers must compare with S_OK to notice that nothing
  // was stored.
  if (!IsChangeAllowed(feature, value)) return 1;
  // The result is final for a private feature; the public DEVMODE and the core helper are not
  // tried after a failure.
  if (const FeatureEntry* entry = FindIn(m_PrivateFeatures, feature)) return SetPrivatePartText(*entry, value);
  CDeviceModel_public model(m_pPublicDevmode, !IsPostScriptCore());
  const PRINT_FEATURE_OPTION pair{feature.c_str(), value.c_str()};
  DWORD code = 0;
  const HRESULT result = model.SetOptionInDevmode(nullptr, 0, &pair, &code);
  // The model accepts its own keywords even when the option name is unknown and nothing is stored,
  // so the core helper is reached when the model does not know the feature, cannot hold it or has
  // no DEVMODE.
  if (result >= 0) return result;
  return SetCoreText(feature, value);
}

// Both the feature and the option need a mapping to the core's names; if either is missing,
// nothing is sent.
HRESULT CDMLiteAccess::SetCoreText(const std::string& feature, const std::string& text) {
  if (!m_pCoreHelper || !m_pPublicDevmode) return E_FAIL;
  std::vector<std::string> coreFeature;
  std::vector<std::string> coreOption;
  if (FAILED(GetFeatureAttributeValue(feature, KeywordMapStatement(), coreFeature)) || coreFeature.empty() ||
      FAILED(GetOptionAttributeList(feature, text, KeywordMapStatement(), coreOption)) || coreOption.empty())
    return E_FAIL;
  const PRINT_FEATURE_OPTION pair{coreFeature.front().c_str(), coreOption.front().c_str()};
  DWORD written = 0;
  DWORD code = 0;
  // FALSE asks for no conflict resolving, so the one pair is handed over as it is.
  return m_pCoreHelper->SetOptions(m_pPublicDevmode, PublicDevmodeSize(), FALSE, &pair, 1, &written, &code);
}

HRESULT CDMLiteAccess::SetValueInt(const std::string& feature, int value) {
  const std::string text = IntToString(value);
  // Has to come before SetValueText: its refusal is not S_OK either, so without this test a locked
  // feature would go on to the raw write below.
  if (!IsChangeAllowed(feature, text)) return 1;
  const HRESULT result = SetValueText(feature, text);
  if (result == S_OK) return S_OK;
  // Reached when the number is not the name of an option. For a private feature it is then stored
  // directly, so 2 goes in as the number 2; for any other feature the first result is returned.
  const FeatureEntry* entry = FindIn(m_PrivateFeatures, feature);
  if (!entry || !WritePrivateNumber(*entry, static_cast<std::uint32_t>(value))) return result;
  return S_OK;
}

// ---------------------------------------------------------------------------
// Options and attributes

HRESULT CDMLiteAccess::GetOptionKeywords(const std::string& feature, std::vector<std::string>& options) {
  options.clear();
  CDXDAccess access(m_pDescription);
  if (feature == "PaperSize") {
    // Whatever the core, the description's paper sizes are the feature
    // that maps to the Unidrv paper size.
    std::vector<DDNodeRef> features;
    if (m_pDescription) m_pDescription->FindChildren(nullptr, kFeatureStatement, features);
    for (const DDNodeRef& node : features) {
      std::string mapped;
      // The first feature mapped to "PaperSize" is taken, whatever its own keyword is; the feature
      // lists are not needed for this.
      if (access.GetKeywordValue(&node, kGpdKeywordMap, 0, mapped) && mapped == "PaperSize")
        return access.GetValueVector(&node, kOptionStatement, options, false) ? S_OK : E_FAIL;
    }
    return E_FAIL;
  }
  const FeatureEntry* entry = FindIn(m_PrivateFeatures, feature);
  if (!entry) entry = FindIn(m_PrinterDataFeatures, feature);
  // Asked last, because this call may have to read the feature statements of the description.
  if (!entry) entry = FindIn(PublicFeatures(), feature);
  if (entry) return access.GetValueVector(&entry->node, kOptionStatement, options, false) ? S_OK : E_FAIL;
  // For features the description does not list, the fixed choices of the public fields are
  // answered.
  CDeviceModel_public model(m_pPublicDevmode, !IsPostScriptCore());
  LPCSTR* names = nullptr;
  DWORD count = 0;
  if (FAILED(model.EnumOptions(feature.c_str(), &names, &count)) || !names) return E_FAIL;
  options.assign(names, names + count);
  return S_OK;
}

// Adds to `values` without clearing them, and only on success, so a failed try leaves the vector
// as it was.
HRESULT CDMLiteAccess::GetFeatureAttributeList(const std::string& feature, const std::string& attribute,
                                               std::vector<std::string>& values) {
  const bool customizeFlag = attribute == kCustomizeFlagKey;
  // Without customization the flag is "None", and the description is not even asked.
  if (customizeFlag && !HasDriverCustomization()) {
    values.emplace_back("None");
    return S_OK;
  }
  DDNodeRef node;
  if (IsOneOf(attribute, kFeatureAttributes) && FindFeature(feature, node)) {
    CDXDAccess access(m_pDescription);
    std::string value;
    // Without an explicit default the first option statement of the feature counts as its default.
    if (access.GetKeywordValue(&node, attribute.c_str(), 0, value) ||
        (attribute == kDefaultOptionKey && access.GetKeywordValue(&node, kOptionStatement, 0, value))) {
      values.push_back(std::move(value));
      return S_OK;
    }
  }
  // A flag that is not stated reads as "None", so asking for it does not fail; other attributes
  // do.
  if (!customizeFlag) return E_FAIL;
  values.emplace_back("None");
  return S_OK;
}

// On a customized driver the customized default goes before the ordinary one. If it is absent, the
// failed try has added nothing and the ordinary default is read.
HRESULT CDMLiteAccess::GetFeatureAttributeValue(const std::string& feature, const std::string& attribute,
                                                std::vector<std::string>& values) {
  if (attribute == kDefaultOptionKey && HasDriverCustomization() &&
      SUCCEEDED(GetFeatureAttributeList(feature, kCustomizedDefault, values)))
    return S_OK;
  return GetFeatureAttributeList(feature, attribute, values);
}

// Adds one text to `values` on success. Errors of the description are returned unchanged, so
// callers may see codes other than E_FAIL.
HRESULT CDMLiteAccess::GetOptionAttributeList(const std::string& feature, const std::string& option,
                                              const std::string& attribute, std::vector<std::string>& values) {
  DDNodeRef node;
  if (!IsOneOf(attribute, kOptionAttributes) || !FindFeature(feature, node)) return E_FAIL;
  DDNodeRef optionNode;
  HRESULT result = m_pDescription->FindConstruct(&node, &optionNode, kOptionStatement, option.c_str());
  if (FAILED(result)) return result;
  LPCSTR text = nullptr;
  result = m_pDescription->GetKeywordValue(&optionNode, &text, nullptr, attribute.c_str(), 0);
  if (FAILED(result)) return result;
  // A success without a text is treated as a failure, since a string cannot be built from null.
  if (!text) return E_FAIL;
  values.emplace_back(text);
  return S_OK;
}

// The null construct asks for a keyword that belongs to no feature. `value` changes only on
// success.
HRESULT CDMLiteAccess::GetGlobalValue(const std::string& keyword, std::string& value) {
  if (!m_pDescription) return E_FAIL;
  LPCSTR text = nullptr;
  const HRESULT result = m_pDescription->GetKeywordValue(nullptr, &text, nullptr, keyword.c_str(), 0);
  if (FAILED(result)) return result;
  if (!text) return E_FAIL;
  value = text;
  return S_OK;
}

DEVMODEW* CDMLiteAccess::GetPublicDevmode() { return m_pPublicDevmode; }

// Worked out on the first call and kept for the life of this object, because nearly each read and
// write asks. A later change of the printer's customization is seen only by a new object.
bool CDMLiteAccess::HasDriverCustomization() {
  if (!m_bCustomizedDriverKnown) {
    m_bCustomizedDriver = CDriverCustomizeInfo(this, m_hPrinter).IsCustomizedDriver();
    m_bCustomizedDriverKnown = true;
  }
  return m_bCustomizedDriver;
}

}  // namespace Qvpf
