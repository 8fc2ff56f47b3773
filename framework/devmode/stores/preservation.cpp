// The base of the settings stores.
#include "framework/devmode/stores/preservation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <string_view>

#include "framework/base/core_kind.h"
#include "framework/base/debug_log.h"
#include "framework/base/encodings.h"
#include "framework/base/file_query.h"
#include "framework/base/number_text.h"
#include "framework/base/printer_data.h"
#include "framework/base/secure_value.h"
#include "framework/base/text_convert.h"
#include "framework/base/value_state.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/feature_data_cache_value.h"
#include "framework/description/statement_keywords.h"
#include "framework/devmode/stores/attribute_cache_singleton.h"
#include "framework/devmode/stores/doc_prop_file.h"
#include "framework/devmode/stores/feature_on_devmode.h"
#include "framework/devmode/stores/printer_user_registry.h"

namespace Qvpf {

namespace {

// Folds the letters a to z alone and leaves every other character as it is, so the result does not
// depend on a locale. Section keys pass through here before they are compared, so "4a" and "4A"
// count as one key.
std::u16string Capitals(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return text;
}

// A value as a read of one key answers it: without the quotes around it.
std::u16string Unquoted(const std::u16string& value) {
  // At least two characters are required, so that a lone quote is not taken for both ends of a
  // pair. One matching pair is removed: 'ab' gives ab, while "ab' stays as it is because its ends
  // differ.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

constexpr char kDefaultOptionKeyword[] = "*DefaultOption:";
constexpr char kDmOrder[] = "*DMOrder:";
constexpr char kOemDataType[] = "*OEMDataType:";
constexpr char kFeatureType[] = "*Featuretype:";
constexpr char kFeatureProperty[] = "*FeatureProperty:";
constexpr char kInputType[] = "*InputType:";
constexpr char kSecurity[] = "*Security:";
constexpr char kDataType[] = "*DataType:";
constexpr char kGpdKeywordMap[] = "*GPDKeywordMap:";
constexpr char kPpdKeywordMap[] = "*PPDKeywordMap:";
constexpr char kTemporary[] = "TEMPORARY";

constexpr char16_t kNoData[] = u"NoData";
// Every byte of a value package is combined with this by exclusive or.
constexpr BYTE kPackageScramble = 0x5A;

// A stored layout in the form of a feature data cache value.
constexpr DWORD kHeaderLengthByte = 6;
// The length byte sits at index 6, behind a four-byte and a two-byte field, so a header that
// claims fewer than 8 bytes cannot hold its own fields and is refused.
constexpr DWORD kMinHeaderLength = 8;
// A saved layout without the short header is a plain run of records of this size, which
// EntryFromLongRecord reads.
constexpr DWORD kLongRecordSize = 32;

// One type name of a "*DataType:" list with its number and the bytes one element takes. The width
// is both given to new entries and used to check stored ones, so changing a row makes entries
// stored with the old width unusable.
struct DataTypeRow {
  std::string_view name;
  FeatureDataType id;
  BYTE width;
};
// Names are matched exactly, capitals included. BOOL takes one byte here, unlike the four-byte
// Windows type of that name, and STR counts two bytes for each character.
constexpr DataTypeRow kDataTypes[] = {
    {"CHAR", FeatureDataType::kChar, 1},   {"SHORT", FeatureDataType::kShort, 2},   {"LONG", FeatureDataType::kLong, 4},
    {"FLOAT", FeatureDataType::kFloat, 4}, {"DOUBLE", FeatureDataType::kDouble, 8}, {"BOOL", FeatureDataType::kBool, 1},
    {"BIT", FeatureDataType::kBit, 0},     {"BYTE", FeatureDataType::kByte, 1},     {"WORD", FeatureDataType::kWord, 2},
    {"DWORD", FeatureDataType::kDword, 4}, {"STR", FeatureDataType::kStr, 2},
};

const DataTypeRow* FindDataType(std::string_view name) {
  const auto* row =
      std::find_if(std::begin(kDataTypes), std::end(kDataTypes), [&](const DataTypeRow& r) { return r.name == name; });
  return row == std::end(kDataTypes) ? nullptr : row;
}

const DataTypeRow* FindDataType(FeatureDataType id) {
  const auto* row =
      std::find_if(std::begin(kDataTypes), std::end(kDataTypes), [&](const DataTypeRow& r) { return r.id == id; });
  return row == std::end(kDataTypes) ? nullptr : row;
}

// Maps a storage class and its qualifiers to the name a feature list is cached under. An empty
// qualifier in a row accepts whatever the caller passes, null included.
struct CacheNameRow {
  std::string_view storageClass;
  std::string_view firstQualifier;
  std::string_view secondQualifier;
  const char16_t* name;
  const char16_t* extendedName;  // null: the plain name
};
// The first matching row wins. EXTERNAL without a first qualifier matches no row, since each of
// its rows names one, and a list without a name is neither read from the cache nor written to it.
constexpr CacheNameRow kCacheNames[] = {
    {"OEMDM_MUST", "", "", u"FeatureDataCache_Devmode", nullptr},
    {"PRINTERDATA", "", "", u"FeatureDataCache_PrinterData", u"FeatureDataCache_PrinterData_Ex"},
    {"OEMDM", "", "", u"FeatureDataCache_NonDev", nullptr},
    {"TEMPORARY", "", "", u"FeatureDataCache_Temp", nullptr},
    {"EXTERNAL", "DOC_PROPERTY", "", u"FeatureDataCache_UserInfoDocProp", nullptr},
    {"EXTERNAL", "PRINTER_PROPERTY", "", u"FeatureDataCache_UserInfoPrnProp", nullptr},
    {"EXTERNAL", "POPUP", "", u"FeatureDataCache_UserInfoPopUp", nullptr},
    {"EXTERNAL_PRINTERDATA", "", "DEVICE_OPTIONS", u"FeatureDataCache_UserDeviceOptions",
     u"FeatureDataCache_UserDeviceOptions_Ex"},
    {"EXTERNAL_PRINTERDATA", "", "DEVICE_COMMUNICATION", u"FeatureDataCache_UserDeviceCommunication",
     u"FeatureDataCache_UserDeviceCommunication_Ex"},
};

// A string_view must not be built from a null pointer, so null becomes the empty text here.
std::string_view TextOf(LPCSTR text) { return text ? std::string_view(text) : std::string_view(); }

const CacheNameRow* FindCacheName(LPCSTR storageClass, LPCSTR firstQualifier, LPCSTR secondQualifier) {
  const auto* row = std::find_if(std::begin(kCacheNames), std::end(kCacheNames), [&](const CacheNameRow& r) {
    return r.storageClass == TextOf(storageClass) &&
           (r.firstQualifier.empty() || r.firstQualifier == TextOf(firstQualifier)) &&
           (r.secondQualifier.empty() || r.secondQualifier == TextOf(secondQualifier));
  });
  return row == std::end(kCacheNames) ? nullptr : row;
}

// A null text equals nothing, not even the empty text, so an attribute the feature lacks does not
// match an empty storage class.
bool Equals(LPCSTR text, std::string_view expected) { return text && expected == text; }

// A statement's distance from the first child of its feature, or -1.
int PositionInBlock(CDeviceDescription_PlugIn* description, const DDNodeRef& feature, LPCSTR keyword) {
  // An index of 0 counts as not found. With the first child at node 120, a statement at node 123
  // gives 3 and the first child itself gives 0, so 0 is a real position and only a negative answer
  // means none.
  DDNodeRef found{};
  if (FAILED(description->FindNode(&feature, &found, keyword, 0)) || found.index == 0) return -1;
  return static_cast<int>(found.index) - static_cast<int>(description->GetChildIndex(&feature));
}

// A stored 32-byte layout record: the fields a package layout keeps.
FeatureValueEntry EntryFromLongRecord(const BYTE* record) {
  // The fields are copied out byte by byte because the record may start at any address. Each is
  // four bytes wide in the record and is narrowed to the entry's smaller field, while bytes 28 and
  // 29 are flags that count as set for any value but 0.
  DWORD type = 0, width = 0, count = 0, offset = 0;
  std::memcpy(&type, record + 12, 4);
  std::memcpy(&width, record + 16, 4);
  std::memcpy(&count, record + 20, 4);
  std::memcpy(&offset, record + 24, 4);
  FeatureValueEntry entry;
  entry.typeAndFlags = static_cast<BYTE>(type & FeatureDataCacheEntry::kTypeMask);
  if (record[28]) entry.typeAndFlags |= FeatureDataCacheEntry::kPickOne;
  if (record[29]) entry.typeAndFlags |= FeatureDataCacheEntry::kEncrypted;
  entry.width = static_cast<BYTE>(width);
  entry.count = static_cast<WORD>(count);
  entry.offset = static_cast<WORD>(offset);
  return entry;
}

// The entry's type is one of the table's, with the table's element size.
bool HasKnownType(const FeatureValueEntry& entry) {
  // A type number outside the table finds no row and is refused, as is a known type with a foreign
  // width, such as LONG with a width of 2.
  const DataTypeRow* row = FindDataType(entry.GetType());
  return row && row->width == entry.width;
}

// The sum is formed in 64 bits, so it cannot wrap round to a small number before it is compared
// with kMaxValueArea.
std::uint64_t EndOf(const FeatureValueEntry& entry) { return std::uint64_t{entry.offset} + entry.GetSize(); }

}  // namespace

// Exclusive or with the same byte undoes itself, so one function serves both writing and reading:
// 0x41 becomes 0x1B, and 0x1B becomes 0x41 again. Input and output may be the same buffer.
void ScramblePackage(const BYTE* in, BYTE* out, DWORD size) {
  for (DWORD i = 0; i < size; ++i) out[i] = in[i] ^ kPackageScramble;
}

CPreservation::~CPreservation() { Release(); }

// ---------------------------------------------------------------------------
// Building the feature list

void CPreservation::BindDescription(CDeviceDescription_PlugIn* description) {
  // The first description stays bound until Release; a later call with another one changes
  // nothing.
  if (m_pDescription) return;
  m_pDescription = description;
  // The process-wide cache keeps pointers into the description by node
  // index, so it serves only the description the holder keeps until the
  // process ends; any other description is searched each time. The holder
  // never replaces its description, so the answer holds while bound.
  m_pAttributeCache = CDXDSingleton::GetInstance()->HoldsDescription(description)
                          ? &CAttributeCache_Singleton::GetInstance(description)
                          : nullptr;
  // Only a new binding starts the value area at 0. A further list built under the same binding
  // takes this size as the offset of its first value, so several storage classes can share one
  // area.
  m_dwRequiredSize = 0;
}

// Takes the list from the printer's cached copy if that still fits the description, and otherwise
// collects it from the description itself. Both ways end in CreateValueObjects, but
// OnFeatureListBuilt is called only after a fresh collection. When the values do not fit the area
// the answer is false and m_sBuildError says why.
bool CPreservation::BuildFeatureList(CDeviceDescription_PlugIn* description, HANDLE printer, LPCSTR storageClass,
                                     LPCSTR firstQualifier, LPCSTR secondQualifier, bool writeCache) {
  if (!description) return false;
  BindDescription(description);
  SetDataSource(printer);
  m_sBuildError.clear();
  const std::u16string cacheName = GetCacheNameEx(storageClass, firstQualifier, secondQualifier);
  std::vector<FeatureValueEntry> entries;
  DWORD size = 0;
  const std::unique_ptr<BYTE[]> stored =
      cacheName.empty() ? nullptr
                        : ReadFeatureDataCacheValue(printer, cacheName.c_str(), size, m_pDescription->GetIdentity());
  if (stored && TakeStoredEntries(stored.get(), size, storageClass, entries)) {
    CreateValueObjects(entries);
    m_dwRequiredSize = entries.empty() ? 0 : static_cast<DWORD>(EndOf(entries.back()));
    return true;
  }
  // A refused stored list may already have filled the vector; left in place, its entries would
  // stand in front of the collected ones.
  entries.clear();
  if (!CollectFeatureEntries(storageClass, firstQualifier, secondQualifier, entries)) return false;
  // Only the bare entries are passed on; the header that TakeStoredEntries steps over is not part
  // of this buffer. The list in memory is used whatever becomes of the write.
  if (writeCache && !cacheName.empty())
    WriteFeatureDataCacheValue(printer, cacheName.c_str(), reinterpret_cast<const BYTE*>(entries.data()),
                               static_cast<DWORD>(entries.size() * sizeof(FeatureValueEntry)));
  CreateValueObjects(entries);
  OnFeatureListBuilt(printer, entries);
  return true;
}

// A stored list is taken whole or not at all: a header that does not fit,
// or one entry that does not describe a feature of this store as the
// description has it, makes the store rebuild from the description.
bool CPreservation::TakeStoredEntries(const BYTE* blob, DWORD size, LPCSTR storageClass,
                                      std::vector<FeatureValueEntry>& entries) {
  // The length byte at index 6 must exist before it is read.
  if (size <= kHeaderLengthByte) return false;
  const DWORD header = blob[kHeaderLengthByte];
  // The bytes behind the header must be whole entries of 12 bytes: a size of 44 with a header of 8
  // leaves 36, which is 3 entries, while a size of 45 is refused. A header with nothing behind it
  // is a valid empty list.
  if (header < kMinHeaderLength || header > size || (size - header) % sizeof(FeatureValueEntry) != 0) return false;
  const DWORD count = (size - header) / sizeof(FeatureValueEntry);
  entries.resize(count);
  if (count > 0) std::memcpy(entries.data(), blob + header, count * sizeof(FeatureValueEntry));
  // The entries must lie one behind the other without gap or overlap, starting where the area ends
  // so far. If the first begins at 0 and takes 4 bytes, the second has to have the offset 4.
  DWORD end = m_dwRequiredSize;
  std::set<DWORD> nodes;
  for (const FeatureValueEntry& entry : entries) {
    // A feature listed twice would claim two places in the area, although there is one value
    // object for each keyword.
    if (!nodes.insert(entry.featureIndex).second) return false;
    if (!IsUsableStoredEntry(entry, storageClass) || entry.offset != end) return false;
    end = static_cast<DWORD>(EndOf(entry));
  }
  return true;
}

bool CPreservation::IsUsableStoredEntry(const FeatureValueEntry& entry, LPCSTR storageClass) {
  if (!HasKnownType(entry) || EndOf(entry) > kMaxValueArea) return false;
  // The node index comes from stored bytes, so it is checked by a round trip: the text at that
  // node is looked up as a feature name, and the lookup must lead back to the same node. Otherwise
  // a node of another statement with the same text would pass for the feature.
  const LPCSTR name = m_pDescription->GetValueAt(entry.featureIndex);
  DDNodeRef feature{};
  if (!name || FAILED(m_pDescription->FindConstruct(nullptr, &feature, kFeatureStatement, name)) ||
      feature.index != entry.featureIndex)
    return false;
  if (!Equals(GetFeatureAttribute(feature, kOemDataType), TextOf(storageClass))) return false;
  // The value must have the type and size the description gives it now.
  FeatureValueEntry current;
  if (!ParseDataType(feature, current)) return false;
  return current.GetType() == entry.GetType() && current.width == entry.width && current.count == entry.count;
}

std::u16string CPreservation::GetCacheName(LPCSTR storageClass, LPCSTR firstQualifier, LPCSTR secondQualifier) {
  const CacheNameRow* row = FindCacheName(storageClass, firstQualifier, secondQualifier);
  return row ? row->name : u"";
}

// Like GetCacheName, but prefers the extended name where the row has one: PRINTERDATA gives
// FeatureDataCache_PrinterData_Ex here and FeatureDataCache_PrinterData there. Rows without an
// extended name answer the same in both.
std::u16string CPreservation::GetCacheNameEx(LPCSTR storageClass, LPCSTR firstQualifier, LPCSTR secondQualifier) {
  const CacheNameRow* row = FindCacheName(storageClass, firstQualifier, secondQualifier);
  if (!row) return u"";
  return row->extendedName ? row->extendedName : row->name;
}

bool CPreservation::CollectFeatureEntries(LPCSTR storageClass, LPCSTR firstQualifier, LPCSTR secondQualifier,
                                          std::vector<FeatureValueEntry>& entries) {
  std::vector<DDNodeRef> features;
  if (!SelectOwnFeatures(storageClass, firstQualifier, secondQualifier, features)) return false;
  // A feature whose type is not in the table, or which has no usable default position, is left out
  // of the list without failing the whole build.
  for (const DDNodeRef& feature : features) {
    FeatureValueEntry entry;
    if (ReadFeatureAttributes(feature, entry)) entries.push_back(entry);
  }
  // Sorting has to come before the offsets are given out, because the place in the sorted list
  // decides where a value lies in the area.
  SortFeatureEntries(entries);
  // The offsets are counted in a copy, so that a list that does not fit leaves m_dwRequiredSize as
  // it was.
  DWORD offset = m_dwRequiredSize;
  if (!AssignDevmodeOffsets(offset, entries)) return false;
  m_dwRequiredSize = offset;
  return true;
}

bool CPreservation::SelectOwnFeatures(LPCSTR storageClass, LPCSTR firstQualifier, LPCSTR secondQualifier,
                                      std::vector<DDNodeRef>& features) {
  if (!m_pDescription || !storageClass) return false;
  m_pDescription->FindChildren(nullptr, kFeatureStatement, features);
  // Features that are mapped to a keyword of the printer core are left out of every storage class
  // except TEMPORARY. Which mapping attribute counts depends on the core this code runs under.
  const bool keepsMapped = std::string_view(storageClass) == kTemporary;
  const LPCSTR coreMap = IsPostScriptCore() ? kPpdKeywordMap : kGpdKeywordMap;
  const auto notOwn = [&](const DDNodeRef& feature) {
    if (!Equals(GetFeatureAttribute(feature, kOemDataType), storageClass)) return true;
    // A null qualifier accepts every feature, and a feature without the attribute is treated as
    // having the fallback. So a feature with no "*Featuretype:" is kept for the qualifier
    // DOC_PROPERTY and dropped for POPUP.
    const auto differs = [&](LPCSTR attribute, LPCSTR qualifier, std::string_view fallback) {
      const LPCSTR value = GetFeatureAttribute(feature, attribute);
      return qualifier && (value ? std::string_view(value) : fallback) != qualifier;
    };
    if (differs(kFeatureType, firstQualifier, "DOC_PROPERTY")) return true;
    if (differs(kFeatureProperty, secondQualifier, "DEVICE_OPTIONS")) return true;
    return !keepsMapped && GetFeatureAttribute(feature, coreMap) != nullptr;
  };
  features.erase(std::remove_if(features.begin(), features.end(), notOwn), features.end());
  return true;
}

// Expects a fresh entry, because the flag steps set bits and do not clear them. The data type and
// the default position are required; the flags and the order position are optional and cannot make
// it fail.
bool CPreservation::ReadFeatureAttributes(const DDNodeRef& feature, FeatureValueEntry& entry) {
  entry.featureIndex = feature.index;
  if (!ParseDataType(feature, entry)) return false;
  IsPickOne(feature, entry);
  IsEncrypted(feature, entry);
  if (!GetDefaultOption(feature, entry)) return false;
  GetDmOrder(feature, entry);
  return true;
}

bool CPreservation::ParseDataType(const DDNodeRef& feature, FeatureValueEntry& entry) {
  std::string type;
  DWORD count = 1;
  if (!GetDataType(feature, type, count)) return false;
  const DataTypeRow* row = FindDataType(type);
  // The count field is a WORD, so 65535 elements are the most it can hold; 65536 would be stored
  // as 0.
  if (!row || count > 0xFFFF) return false;
  // Only the type bits are replaced, so flags that are already set in the entry survive. The items
  // BYTE and 16 give a width of 1 and a count of 16.
  entry.typeAndFlags =
      static_cast<BYTE>((entry.typeAndFlags & ~FeatureDataCacheEntry::kTypeMask) | static_cast<BYTE>(row->id));
  entry.width = row->width;
  entry.count = static_cast<WORD>(count);
  return true;
}

// Despite its name this answers nothing: it sets the entry's flag, which later makes
// MakeValueObject choose the pick-one class.
void CPreservation::IsPickOne(const DDNodeRef& feature, FeatureValueEntry& entry) {
  if (Equals(GetFeatureAttribute(feature, kInputType), "PickOne"))
    entry.typeAndFlags |= FeatureDataCacheEntry::kPickOne;
}

void CPreservation::IsEncrypted(const DDNodeRef& feature, FeatureValueEntry& entry) {
  if (Equals(GetFeatureAttribute(feature, kSecurity), "Encrypt"))
    entry.typeAndFlags |= FeatureDataCacheEntry::kEncrypted;
}

// Keeps where the default stands, not its text. The first "*Option:" stands in when there is no
// "*DefaultOption:". With neither, or with a position above 255, the answer is false and
// ReadFeatureAttributes drops the feature.
bool CPreservation::GetDefaultOption(const DDNodeRef& feature, FeatureValueEntry& entry) {
  int position = PositionInBlock(m_pDescription, feature, kDefaultOptionKeyword);
  if (position < 0) position = PositionInBlock(m_pDescription, feature, kOptionStatement);
  // The position is kept in one byte.
  if (position < 0 || position > 0xFF) return false;
  entry.defaultOptionPosition = static_cast<BYTE>(position);
  return true;
}

// The order is optional, so there is no failure to report: 0 stands for no order, and a position
// that does not fit one byte is treated the same way.
void CPreservation::GetDmOrder(const DDNodeRef& feature, FeatureValueEntry& entry) {
  const int position = PositionInBlock(m_pDescription, feature, kDmOrder);
  entry.dmOrderPosition = position > 0 && position <= 0xFF ? static_cast<BYTE>(position) : 0;
}

// A feature without a usable "*DataType:" list counts as a single DWORD, and a list with one item
// as a single element of that type.
bool CPreservation::GetDataType(const DDNodeRef& feature, std::string& type, DWORD& count) {
  type = "DWORD";
  count = 1;
  std::vector<std::string> items;
  if (!m_pDescription->SplitValueList(GetFeatureAttribute(feature, kDataType), items) || items.empty()) return true;
  type = items[0];
  if (items.size() > 1) ParseUnsignedDecimal(items[1].c_str(), count);
  return true;
}

// Asks the process-wide cache first, if one serves this description, and then searches the
// description. Null means the feature has no such attribute. The text is borrowed and must not be
// freed by the caller.
LPCSTR CPreservation::GetFeatureAttribute(const DDNodeRef& feature, LPCSTR attribute) {
  if (!m_pDescription || !attribute) return nullptr;
  if (m_pAttributeCache) {
    if (const LPCSTR text = m_pAttributeCache->Lookup(feature.index, attribute)) return text;
  }
  LPCSTR text = nullptr;
  DWORD length = 0;
  if (FAILED(m_pDescription->GetKeywordValue(&feature, &text, &length, attribute, 0)) || !text) return nullptr;
  // Only texts that were found are remembered, so an attribute the feature lacks is searched for
  // again at each call.
  if (m_pAttributeCache) m_pAttributeCache->Store(feature.index, attribute, text);
  return text;
}

// Packs the values back to back with no padding for alignment: a one-byte value at 0 puts the next
// one at 1, whatever its type. On failure the entries before the one that did not fit have their
// offsets already, so the caller must discard the list.
bool CPreservation::AssignDevmodeOffsets(DWORD& offset, std::vector<FeatureValueEntry>& entries) {
  for (FeatureValueEntry& entry : entries) {
    const std::uint64_t end = std::uint64_t{offset} + entry.GetSize();
    if (end > kMaxValueArea) {
      const LPCSTR name = m_pDescription ? m_pDescription->GetValueAt(entry.featureIndex) : nullptr;
      m_sBuildError = std::string("the values of the description's features exceed ") + std::to_string(kMaxValueArea) +
                      " bytes at feature " + (name ? name : "?");
      DebugLog(kLogLevelError, __FILE__, __LINE__, __func__, "%s", m_sBuildError.c_str());
      return false;
    }
    // The offset field is a WORD, so kMaxValueArea has to stay within that range for this cast to
    // keep the number.
    entry.offset = static_cast<WORD>(offset);
    offset = static_cast<DWORD>(end);
  }
  return true;
}

// The two listed keywords count as protected even if the description does not mark them. Loading,
// saving and ApplyValueMap all ask here, so that what one of them encodes the others decode; a
// keyword added here changes how its stored text is read.
bool CPreservation::IsProtectedValue(const std::string& keyword, const CFeatureOnDevmode& value) {
  constexpr std::string_view kPasswords[] = {"JobOwnerNamePassword_Admin", "BillingIDPassword_Admin"};
  return value.IsProtected() ||
         std::find(std::begin(kPasswords), std::end(kPasswords), keyword) != std::end(kPasswords);
}

// The object copies the entry but borrows the description, so the entry list may go afterwards
// while the description has to outlive the object.
std::unique_ptr<CFeatureOnDevmode> CPreservation::MakeValueObject(const FeatureValueEntry& entry) const {
  if (entry.typeAndFlags & FeatureDataCacheEntry::kPickOne)
    return std::make_unique<CFeatureOnDevmode_pickOne>(m_pDescription, entry);
  return std::make_unique<CFeatureOnDevmode_any>(m_pDescription, entry);
}

void CPreservation::CreateValueObjects(const std::vector<FeatureValueEntry>& entries) {
  for (const FeatureValueEntry& entry : entries) {
    const LPCSTR keyword = m_pDescription->GetValueAt(entry.featureIndex);
    // The first object made for a keyword stays, so a later list under the same binding does not
    // replace a value that an earlier one brought in.
    if (keyword) m_Values.try_emplace(keyword, MakeValueObject(entry));
  }
}

// ---------------------------------------------------------------------------
// Values saved under an older layout

bool CPreservation::LoadFeatures(const std::vector<std::u16string>& keywords, const BYTE* layout, DWORD size) {
  // Builds value objects for a package saved under another layout, so that its values can be read
  // at their old offsets. The keyword at each position names the record at the same position. Up
  // to the comparison of the two counts a failure leaves the features loaded before in place;
  // after it they are replaced.
  if (!m_pDescription || keywords.empty() || !layout || size == 0) return false;
  std::vector<FeatureValueEntry> records;
  DWORD version = 0, reserved = 0;
  if (size >= kMinHeaderLength) {
    std::memcpy(&reserved, layout, 4);
    std::memcpy(&version, layout + 4, 2);
  }
  // Four zero bytes followed by the number 1 in two bytes mark the short form, whose entries start
  // behind the header. Anything else is read as a run of 32-byte records.
  if (size >= kMinHeaderLength && reserved == 0 && (version & 0xFFFF) == 1) {
    const DWORD header = layout[kHeaderLengthByte];
    if (header < kMinHeaderLength || header > size) return false;
    records.resize((size - header) / sizeof(FeatureValueEntry));
    if (!records.empty()) std::memcpy(records.data(), layout + header, records.size() * sizeof(FeatureValueEntry));
  } else {
    // Bytes that do not fill a whole record are ignored: 70 bytes give 2 records, and the last 6
    // are not read.
    for (DWORD at = 0; at + kLongRecordSize <= size; at += kLongRecordSize)
      records.push_back(EntryFromLongRecord(layout + at));
  }
  // Keywords and records are paired by position alone, so with unequal counts no pair could be
  // relied on.
  if (records.size() != keywords.size()) return false;
  ReleaseLoadedFeatures();
  DWORD loadedSize = 0;
  for (size_t i = 0; i < keywords.size(); ++i) {
    // The saved keywords are encoded and have to be decoded before the description can be
    // searched. A keyword the description does not know is skipped, and the rest are still loaded.
    const std::u16string keyword = Utf8ToWide(DecodeSecureValue(WideToUtf8(keywords[i])));
    DDNodeRef feature{};
    if (FAILED(m_pDescription->FindConstruct(nullptr, &feature, kFeatureStatement, WideToUtf8(keyword).c_str())))
      continue;
    FeatureValueEntry entry;
    // Both layouts are read into 12-byte records above.
    FillEntryFromStored(feature, reinterpret_cast<const BYTE*>(&records[i]), false, entry);
    // A record whose value would lie outside any package is not taken.
    if (!HasKnownType(entry) || EndOf(entry) > kMaxValueArea) continue;
    loadedSize = static_cast<DWORD>(EndOf(entry));
    m_LoadedValues.try_emplace(keyword, MakeValueObject(entry));
  }
  m_dwLoadedSize = loadedSize;
  return true;
}

bool CPreservation::FillEntryFromStored(const DDNodeRef& feature, const BYTE* stored, bool longRecord,
                                        FeatureValueEntry& entry) {
  if (!stored) return false;
  const FeatureValueEntry record = longRecord ? EntryFromLongRecord(stored) : [&] {
    FeatureValueEntry e;
    std::memcpy(&e, stored, sizeof e);
    return e;
  }();
  // Type, size, offset and flags come from the saved record, because they tell how the old package
  // was written. The node index and the positions are then taken from the bound description, since
  // the saved ones counted nodes of the description of that time.
  entry = record;
  entry.featureIndex = feature.index;
  // The answer is not looked at: a feature without a default can still have a saved value to read.
  GetDefaultOption(feature, entry);
  GetDmOrder(feature, entry);
  return true;
}

void CPreservation::ReleaseLoadedFeatures() { m_LoadedValues.clear(); }

// ---------------------------------------------------------------------------
// State, buffer and values

bool CPreservation::Release() {
  // Drops the description together with the value objects that borrow it, and must come before
  // another description can be bound. The answer tells whether one was bound, so a second call
  // answers false and does no harm.
  const bool bound = m_pDescription != nullptr;
  m_pDescription = nullptr;
  m_pAttributeCache = nullptr;
  m_Values.clear();
  m_LoadedValues.clear();
  return bound;
}

// The state of the store is the route its values are read from. Changing it marks all values as
// not loaded, so each is fetched by the new route when it is next asked for. Choosing
// kSavedSetting does this even if it was the route already, and kKeep changes nothing.
void CPreservation::SetState(DWORD route) {
  if (route == StoreRoute::kKeep) return;
  if (route != m_dwState || route == StoreRoute::kSavedSetting) ResetAllValues();
  m_dwState = route;
}

// The feature list has to be built first, because the size is compared with what the list needs at
// this moment. The buffer is kept by pointer and not copied, so it must live as long as values are
// read or written through it.
bool CPreservation::AttachBuffer(BYTE* buffer, DWORD size) {
  if (!buffer || size < m_dwRequiredSize) return false;
  m_pBuffer = buffer;
  m_dwBufferSize = size;
  return true;
}

CFeatureOnDevmode* CPreservation::FindValue(const std::string& keyword) const {
  const auto found = m_Values.find(keyword);
  return found == m_Values.end() ? nullptr : found->second.get();
}

// Null stands for the attached buffer; any other buffer must hold at least m_dwRequiredSize bytes.
// The value's state is left alone, so the caller has to record whether the text was loaded or
// changed.
HRESULT CPreservation::WriteValueToBuffer(BYTE* buffer, CFeatureOnDevmode* value, LPCSTR text) {
  if (!buffer) buffer = m_pBuffer;
  if (!value || !text || !buffer) return E_FAIL;
  // A caller's buffer stands for the attached one and has its size.
  return value->SetFromText(buffer, m_dwRequiredSize, text) ? S_OK : E_FAIL;
}

HRESULT CPreservation::SetValueText(BYTE* buffer, LPCSTR keyword, LPCSTR text) {
  CFeatureOnDevmode* value = keyword ? FindValue(keyword) : nullptr;
  if (!value || FAILED(WriteValueToBuffer(buffer, value, text))) return E_FAIL;
  // With this state GetValueText no longer loads the value from the route, which would overwrite
  // the new text.
  value->SetState(ValueState::kChanged);
  return S_OK;
}

HRESULT CPreservation::GetValueText(BYTE* buffer, LPCSTR keyword, LPCSTR* text) {
  if (!keyword || !text) return E_FAIL;
  if (!buffer) buffer = m_pBuffer;
  CFeatureOnDevmode* value = FindValue(keyword);
  if (!buffer || !value) return E_FAIL;
  // Values are fetched from the route at the first read and not when the route is chosen. If
  // nothing can be loaded, the bytes already in the buffer are answered.
  if (value->GetState() == ValueState::kNotLoaded) LoadValueFromRoute(m_dwState, keyword, value);
  return value->GetAsText(buffer, m_dwRequiredSize, text) ? S_OK : E_FAIL;
}

bool CPreservation::LoadValueFromRoute(DWORD route, const std::string& keyword, CFeatureOnDevmode* value) {
  std::u16string stored;
  if (!value || !LoadValue(route, keyword, stored)) return false;
  if (m_dwLoadStatus != ValueState::kDefaulted) m_dwLoadStatus = ValueState::kLoaded;
  std::string text = WideToUtf8(stored);
  if (IsProtectedValue(keyword, *value)) text = DecodeSecureValue(text);
  // A text that the value does not accept leaves it marked as not loaded, so the next read tries
  // again. The true below tells that the route had a text, not that it was written.
  if (SUCCEEDED(WriteValueToBuffer(m_pBuffer, value, text.c_str()))) value->SetState(m_dwLoadStatus);
  return true;
}

bool CPreservation::SaveAll(HANDLE printer, DWORD route) {
  SetDataSource(printer);
  // Into a document-property file the values go at once: the entries the
  // section holds already, each replaced by the value saved for its key.
  m_bCollectDocProp = route == StoreRoute::kDocPropFile;
  m_DocPropPending.clear();
  for (const auto& [keyword, value] : m_Values) {
    LPCSTR text = nullptr;
    // Reading with no buffer loads each value that is still missing from the current route, so
    // saving to another route carries over values nobody has asked for yet. A value that cannot be
    // read is skipped.
    if (FAILED(GetValueText(nullptr, keyword.c_str(), &text))) continue;
    const std::string kept = IsProtectedValue(keyword, *value) ? EncodeSecureValue(text) : std::string(text);
    SaveValue(route, keyword, Utf8ToWide(kept));
  }
  m_bCollectDocProp = false;
  m_DocProp.read = false;  // the next read sees what this save wrote
  std::u16string path;
  if (m_DocPropPending.empty() || !UsableDocPropFile(path)) {
    m_DocPropPending.clear();
    return true;
  }
  std::vector<std::pair<std::u16string, std::u16string>> lines;
  std::map<std::u16string, size_t> at;  // key in capitals -> its line
  if (const DWORD size = GetFileSizeByName(path); size > 0) {
    // The file has at least as many bytes as characters, so its size in bytes is room enough for
    // any section in it, with two more characters for the closing nulls.
    std::u16string list(size + 2, u'\0');
    const DWORD length = GetPrivateProfileSectionW(m_sDocPropLocation.c_str(), list.data(),
                                                   static_cast<DWORD>(list.size()), path.c_str());
    // The section arrives as entries that each end with a null, and an empty entry closes the
    // list.
    for (size_t i = 0; i < length && list[i];) {
      const std::u16string entry(list.c_str() + i);
      i += entry.size() + 1;
      const size_t equals = entry.find(u'=');
      const std::u16string key = entry.substr(0, equals);
      // Where the section holds a key twice, the first line is kept and later ones are dropped.
      if (at.emplace(Capitals(key), lines.size()).second)
        lines.emplace_back(key, equals == std::u16string::npos ? std::u16string() : entry.substr(equals + 1));
    }
  }
  // A key that is already there keeps its line and its spelling and gets the new value; a new key
  // is added at the end.
  for (auto& [key, value] : m_DocPropPending) {
    const auto [found, added] = at.emplace(Capitals(key), lines.size());
    if (added)
      lines.emplace_back(key, std::move(value));
    else
      lines[found->second].second = std::move(value);
  }
  m_DocPropPending.clear();
  std::u16string section;
  // Each entry is written as key=value and a null, and one more null closes the list. The call
  // below replaces the whole section, which is why the lines already in the file were gathered
  // first; without them, entries of keys not saved here would be lost.
  for (const auto& [key, value] : lines) section += key + u"=" + value + u'\0';
  section += u'\0';
  return WritePrivateProfileSectionW(m_sDocPropLocation.c_str(), section.c_str(), path.c_str()) != FALSE;
}

// Reads no value itself: it sets the source and the route, and each value follows when it is first
// asked for. Kind 8 marks all values as not loaded even if the route stays the same. The
// remembered section is dropped in any case, so the file is read again.
bool CPreservation::Load(HANDLE printer, DWORD route, DWORD kind) {
  m_DocProp.read = false;
  if (kind == 8) {
    ResetAllValues();
    m_dwLoadStatus = ValueState::kNotLoaded;
  }
  SetDataSource(printer);
  SetState(route);
  return true;
}

DWORD CPreservation::GetValueState(const std::string& keyword) const {
  const CFeatureOnDevmode* value = FindValue(keyword);
  // An unknown keyword cannot be told apart from a value that has not been loaded yet.
  return value ? static_cast<DWORD>(value->GetState()) : ValueState::kNotLoaded;
}

// Puts the default in place of each value whose bytes the feature cannot hold. The states stay as
// they are, and without an attached buffer nothing happens.
void CPreservation::DefaultValuesNotHeld() {
  if (!m_pBuffer) return;
  for (const auto& [keyword, value] : m_Values) {
    if (value->Holds(m_pBuffer, m_dwRequiredSize)) continue;
    std::string text;
    value->GetDefaultOptionText(text);
    WriteValueToBuffer(m_pBuffer, value.get(), text.c_str());
  }
}

// Changes the states and not the bytes in the buffer. The next read of a value loads it from the
// route, so a change that has not been saved is overwritten then.
void CPreservation::ResetAllValues() {
  m_DocProp.read = false;
  SetAllValueStates(ValueState::kNotLoaded);
}

void CPreservation::SetAllValueStates(DWORD state) {
  for (const auto& entry : m_Values) entry.second->SetState(static_cast<LONG>(state));
}

// A value the map does not name gets its default, so no value keeps what it held before just
// because it was missing. Entries for keywords this store does not have are dropped when the map
// is emptied at the end.
void CPreservation::ApplyValueMap(std::map<std::u16string, std::u16string>& values) {
  for (const auto& [keyword, value] : m_Values) {
    std::u16string stored;
    const auto found = values.find(Utf8ToWide(keyword));
    if (found != values.end())
      stored = found->second;
    else if (!ReadDefaultString(keyword, stored))
      continue;
    std::string text = WideToUtf8(stored);
    // A carried-over value arrives protected; a default never is.
    if (IsProtectedValue(keyword, *value) && found != values.end()) text = DecodeSecureValue(text);
    WriteValueToBuffer(nullptr, value.get(), text.c_str());
  }
  values.clear();
}

// The text is left untouched when the property is missing; DocPropSection relies on this to get an
// empty file name.
bool CPreservation::GetProperty(const std::u16string& name, std::u16string& text) const {
  const auto found = m_Properties.find(name);
  if (found == m_Properties.end()) return false;
  text = found->second;
  return true;
}

std::vector<std::string> CPreservation::GetKeywords() const {
  std::vector<std::string> keywords;
  for (const auto& entry : m_Values) keywords.push_back(entry.first);
  return keywords;
}

bool CPreservation::IsLegacyModelFamily() {
  constexpr DWORD kFamilies[] = {0x7B0, 0x7C0, 0x7D0, 0x800, 0x810, 0x820, 0x830, 0x860};
  if (!m_pDescription) return false;
  LPCSTR text = nullptr;
  DWORD length = 0;
  if (FAILED(m_pDescription->GetKeywordValue(nullptr, &text, &length, "*ModelID:", 0)) || !text) return false;
  DWORD id = 0;
  const std::string_view value(text);
  // The number may be written either way: "0x7B5" and "1973" are the same model number.
  const bool hex = value.starts_with("0x") || value.starts_with("0X");
  if (!(hex ? ParseHexDword(text + 2, id) : ParseUnsignedDecimal(text, id))) return false;
  // The lowest four bits are masked off, so a whole run of sixteen numbers matches one table row:
  // 0x7B5 becomes 0x7B0 and is found, while 0x845 becomes 0x840 and is not.
  return std::find(std::begin(kFamilies), std::end(kFamilies), id & 0xFFF0) != std::end(kFamilies);
}

// ---------------------------------------------------------------------------
// Value routes

bool CPreservation::ReadDefaultString(const std::string& keyword, std::u16string& text) {
  // The last resort of the read chains below. An empty default still counts as an answer; false
  // comes back only for a keyword without a value object. The load status records that the text
  // came from the description.
  CFeatureOnDevmode* value = FindValue(keyword);
  if (!value) return false;
  std::string defaultText;
  value->GetDefaultOptionText(defaultText);
  text = Utf8ToWide(defaultText);
  m_dwLoadStatus = ValueState::kDefaulted;
  return true;
}

bool CPreservation::ReadPrinterDataString(const std::u16string& location, const std::string& keyword,
                                          std::u16string& text) {
  if (GetPrinterDataString(m_hDataSource, location, Utf8ToWide(keyword), text)) return true;
  return ReadDefaultString(keyword, text);
}

// Looks in the user's settings, then in the printer's data, then at the default, and the first hit
// wins.
bool CPreservation::ReadUserString(const std::u16string& location, const std::string& keyword, std::u16string& text) {
  if (GetPrinterUserString(m_hDataSource, location, Utf8ToWide(keyword), text)) return true;
  return ReadPrinterDataString(location, keyword, text);
}

// Passes over the printer's data, so a setting made there for all users has no effect on values
// read by this route.
bool CPreservation::ReadUserStringOrDefault(const std::u16string& location, const std::string& keyword,
                                            std::u16string& text) {
  if (GetPrinterUserString(m_hDataSource, location, Utf8ToWide(keyword), text)) return true;
  return ReadDefaultString(keyword, text);
}

bool CPreservation::ReadDocPropFile(const std::u16string& location, const std::string& keyword, std::u16string& text) {
  return LoadDocPropFile(location, keyword, text);
}

bool CPreservation::KeepsPlainText(const std::string& keyword) const {
  const CFeatureOnDevmode* value = FindValue(keyword);
  // An array of bytes already has hexadecimal text as its text form, so it is stored without being
  // encoded a second time. LoadDocPropFile and SaveDocPropFile must both ask this, or one would
  // decode what the other left plain.
  return value && value->IsBinary();
}

// The file's name comes with a DEVMODE that an application may hand in.
bool CPreservation::UsableDocPropFile(std::u16string& path) const {
  // The path is filled in before the file is checked, so it may be used only when the answer is
  // true.
  if (!GetProperty(kDocPropFileNameProperty, path) || path.empty()) return false;
  return CDocPropFile(m_hDataSource).IsOwnFile(path);
}

// Remembers one section, so that loading many values reads the file once. It is read again when
// the file name or the section differs, or after Load, SaveAll or ResetAllValues has dropped it.
// The returned map belongs to this object and changes with the next such read.
const std::map<std::u16string, std::u16string>* CPreservation::DocPropSection(const std::u16string& section) {
  std::u16string named;
  GetProperty(kDocPropFileNameProperty, named);
  if (m_DocProp.read && m_DocProp.named == named && m_DocProp.section == section)
    return m_DocProp.found ? &m_DocProp.entries : nullptr;
  // Marked as read before the file is looked at, so that a missing or refused file is remembered
  // too and is not checked again for each keyword.
  m_DocProp = DocPropCache{true, named, section, false, {}};
  std::u16string path;
  const DWORD size = UsableDocPropFile(path) ? GetFileSizeByName(path) : 0;
  if (size == 0) return nullptr;
  std::u16string list(size + 2, u'\0');
  const DWORD length =
      GetPrivateProfileSectionW(section.c_str(), list.data(), static_cast<DWORD>(list.size()), path.c_str());
  m_DocProp.found = length > 0;
  for (size_t at = 0; at < length && list[at];) {
    const std::u16string entry(list.c_str() + at);
    at += entry.size() + 1;
    const size_t equals = entry.find(u'=');
    // A line without an equals sign is skipped, and of two lines with the same key the first one
    // counts.
    if (equals != std::u16string::npos)
      m_DocProp.entries.emplace(Capitals(entry.substr(0, equals)), Unquoted(entry.substr(equals + 1)));
  }
  return m_DocProp.found ? &m_DocProp.entries : nullptr;
}

bool CPreservation::LoadDocPropFile(const std::u16string& location, const std::string& keyword, std::u16string& text) {
  if (FindValue(keyword)) {
    const std::map<std::u16string, std::u16string>* entries = DocPropSection(location);
    // Keys stand in the file as hexadecimal text of the keyword, compared in capitals as
    // DocPropSection stored them. Without a section the iterator is only a placeholder; the test
    // of entries below comes first, so it is not compared.
    const auto found =
        entries ? entries->find(Capitals(HexEncodeWide(Utf8ToWide(keyword)))) : decltype(entries->end()){};
    if (entries && found != entries->end()) {
      text = KeepsPlainText(keyword) ? found->second : HexDecodeWide(found->second);
      return true;
    }
  }
  // A keyword the file does not hold falls back on the user's settings and from there down the
  // usual chain to the default.
  return ReadUserString(location, keyword, text);
}

bool CPreservation::SaveDocPropFile(const std::u16string& location, const std::string& keyword,
                                    const std::u16string& text) {
  const std::u16string value = KeepsPlainText(keyword) ? text : HexEncodeWide(text);
  // Collected, the file is checked once, when the section is written.
  if (m_bCollectDocProp) {
    // One location serves the whole collection, so all values gathered in one SaveAll end up in
    // the section named last.
    m_sDocPropLocation = location;
    m_DocPropPending.emplace_back(HexEncodeWide(Utf8ToWide(keyword)), value);
    return true;
  }
  std::u16string path;
  if (!UsableDocPropFile(path)) return false;
  return WritePrivateProfileStringW(location.c_str(), HexEncodeWide(Utf8ToWide(keyword)).c_str(), value.c_str(),
                                    path.c_str()) != FALSE;
}

bool CPreservation::WriteUserString(const std::u16string& location, const std::string& keyword,
                                    const std::u16string& text) {
  return SetPrinterUserString(m_hDataSource, location, Utf8ToWide(keyword), text);
}

bool CPreservation::WritePrinterDataString(const std::u16string& location, const std::string& keyword,
                                           const std::u16string& text) {
  return SetPrinterDataString(m_hDataSource, location, Utf8ToWide(keyword), text);
}

bool CPreservation::WritePrinterDataScrambled(const std::u16string& location, const std::u16string& name,
                                              const BYTE* bytes, DWORD size) {
  if (!bytes || size == 0) return false;
  // The scrambling works on a copy, because the caller's package has to stay readable.
  std::vector<BYTE> copy(size);
  ScramblePackage(bytes, copy.data(), size);
  return SetPrinterDataBytes(m_hDataSource, location, name, copy.data(), size);
}

// The size is the length the caller expects, and the buffer must have room for it. A stored
// package of any other length is refused, so a package of another layout is not taken for this
// one.
bool CPreservation::ReadPrinterDataScrambled(const std::u16string& location, const std::u16string& name, DWORD& size,
                                             BYTE* buffer) {
  if (!buffer) return false;
  DWORD stored = 0;
  // The first call passes no buffer and asks only for the stored length.
  GetPrinterDataBytes(m_hDataSource, location, name, nullptr, stored);
  if (stored == 0 || stored != size) return false;
  std::vector<BYTE> copy(stored);
  DWORD capacity = stored;
  // The value may change between the two calls, so its length is checked again. The caller's
  // buffer is filled only after this, and a failed read leaves it as it was.
  if (!GetPrinterDataBytes(m_hDataSource, location, name, copy.data(), capacity) || capacity != stored) return false;
  ScramblePackage(copy.data(), buffer, stored);
  size = stored;
  return true;
}

}  // namespace Qvpf
