// Eighteen fields of the public DEVMODE as features with options, so that they
// are read, set and kept in saved settings like any other feature.
#include "framework/model/device_model_public.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/base/text_convert.h"
#include "framework/base/unaligned.h"
#include "framework/model/device_model_gpd_ppd.h"

namespace Qvpf {

namespace {

// Turns byte ranges of a DEVMODE into text values and back, driven by one table. A keyword is
// looked up in kFields, the row's range is checked against the usable size, and the row's kind
// picks the conversion. Calls without a DEVMODE pass null on to the variants that take one, which
// then use the borrowed pointer of the model. Texts handed out live in static tables or in
// containers of the model, so callers free nothing and should not keep the latter beyond the
// model.
enum class FieldKind {
  kShort,   // signed 16-bit number
  kLong,    // 32-bit number
  kText,    // wide text
  kChoice,  // a number chosen by option name
};

// Reads search by number and writes by name, so both have to be unique within one list; with a
// repeated number the first row would answer each read.
struct Choice {
  LPCSTR option;
  DWORD value;
};

// One row binds a keyword to a byte range by offset, not by struct member, so that the range can
// be checked against a DEVMODE shorter than the struct.
struct PublicField {
  LPCSTR feature;
  DWORD offset;  // in DEVMODEW
  // Numbers need 2 or 4 here: ReadNumber and WriteNumber treat any width other than 2 as four
  // bytes.
  DWORD width;   // bytes
  FieldKind kind;
  // Reported as the "DefaultOption" attribute; a read does not fall back to it and a write does
  // not store it.
  LPCSTR defaultOption;
  std::span<const Choice> choices = {};
  LPCSTR unidrvDefault = nullptr;  // where the Unidrv core differs
};

constexpr Choice kColorModes[] = {{"Mono", 1}, {"Color", 2}};
// Not in number order, as SubDev (3) stands before Download (2). EnumOptions answers in this
// order, so sorting the rows would change what callers see.
constexpr Choice kTrueTypeOptions[] = {{"Bitmap", 1}, {"SubDev", 3}, {"Download", 2}, {"DownloadOutline", 4}};
constexpr Choice kIcmMethods[] = {{"None", 1}, {"System", 2}, {"Driver", 3}, {"Device", 4}};
// Spelling and case count, since names are compared with strcmp: "Colorimetric" would match no row
// and so store nothing.
constexpr Choice kIcmIntents[] = {{"Saturate", 1}, {"Contrast", 2}, {"ColorIMetric", 3}, {"AbsColorIMetric", 4}};
constexpr Choice kOrientations[] = {{"Portrait", 1}, {"Landscape", 2}};
// In the platform's terms 2 is DMDUP_VERTICAL, binding on the long edge, and 3 is
// DMDUP_HORIZONTAL, binding on the short edge.
constexpr Choice kDuplexModes[] = {{"None", 1}, {"DuplexLongEdge", 2}, {"DuplexShortEdge", 3}};
constexpr Choice kCollations[] = {{"On", 1}, {"Off", 0}};

// 32 characters of 2 bytes, 64 in all. ReadFormName and WriteFormName copy exactly this many
// bytes, so the range check has to use the same number.
constexpr DWORD kFormNameBytes = CCHFORMNAME * sizeof(WCHAR);

// "PaperLength" and "PaperWidth" default to 210 and 297, length before
// width, as they have always been answered; "PaperType" is the low 16 bits of
// dmMediaType. Narrow texts of this model (form and display names) are in the
// process's ANSI code page.
constexpr PublicField kFields[] = {
    {"DMFields", offsetof(DEVMODEW, dmFields), 4, FieldKind::kLong, "0"},
    {"dmPaperSize", offsetof(DEVMODEW, dmPaperSize), 2, FieldKind::kShort, "A4"},
    {"PaperLength", offsetof(DEVMODEW, dmPaperLength), 2, FieldKind::kShort, "210"},
    {"PaperWidth", offsetof(DEVMODEW, dmPaperWidth), 2, FieldKind::kShort, "297"},
    {"dmFormName", offsetof(DEVMODEW, dmFormName), kFormNameBytes, FieldKind::kText, "A4"},
    {"InputBin", offsetof(DEVMODEW, dmDefaultSource), 2, FieldKind::kShort, "Auto"},
    {"AppZoomValue", offsetof(DEVMODEW, dmScale), 2, FieldKind::kShort, "100"},
    {"Copies", offsetof(DEVMODEW, dmCopies), 2, FieldKind::kShort, "1"},
    {"ColorMode", offsetof(DEVMODEW, dmColor), 2, FieldKind::kChoice, "Color", kColorModes},
    {"TTOption", offsetof(DEVMODEW, dmTTOption), 2, FieldKind::kChoice, "SubDev", kTrueTypeOptions},
    {"ICMMethod", offsetof(DEVMODEW, dmICMMethod), 4, FieldKind::kChoice, "None", kIcmMethods},
    {"ICMIntent", offsetof(DEVMODEW, dmICMIntent), 4, FieldKind::kChoice, "Contrast", kIcmIntents},
    {"Orientation", offsetof(DEVMODEW, dmOrientation), 2, FieldKind::kChoice, "Portrait", kOrientations},
    {"Duplex", offsetof(DEVMODEW, dmDuplex), 2, FieldKind::kChoice, "None", kDuplexModes, "DuplexLongEdge"},
    {"Collate", offsetof(DEVMODEW, dmCollate), 2, FieldKind::kChoice, "On", kCollations},
    {"PaperType", offsetof(DEVMODEW, dmMediaType), 2, FieldKind::kShort, "None"},
    {"PrintQuality", offsetof(DEVMODEW, dmPrintQuality), 2, FieldKind::kShort, "600"},
    {"YResolution", offsetof(DEVMODEW, dmYResolution), 2, FieldKind::kShort, "600"},
};
constexpr std::size_t kFieldCount = std::size(kFields);

// Derived from kFields at compile time, so that order and count cannot drift from the table. Its
// static storage lets EnumFeatures hand out the array itself.
constexpr std::array<LPCSTR, kFieldCount> kFeatureKeywords = [] {
  std::array<LPCSTR, kFieldCount> keywords{};
  for (std::size_t i = 0; i < kFieldCount; ++i) keywords[i] = kFields[i].feature;
  return keywords;
}();

// Holds two NUL bytes, as many as the empty group type reports.
constexpr char kEmptyGroupType[2] = {};

// Exact and case-sensitive: "duplex" does not find "Duplex". The result points into kFields
// itself, which OptionKeywords needs to work out a row's index.
const PublicField* FindField(LPCSTR feature) {
  if (!feature) return nullptr;
  const auto found = std::find_if(std::begin(kFields), std::end(kFields),
                                  [&](const PublicField& field) { return std::strcmp(field.feature, feature) == 0; });
  return found == std::end(kFields) ? nullptr : found;
}

const Choice* FindChoice(const PublicField& field, LPCSTR option) {
  if (!option) return nullptr;
  const auto found = std::find_if(field.choices.begin(), field.choices.end(),
                                  [&](const Choice& choice) { return std::strcmp(choice.option, option) == 0; });
  return found == field.choices.end() ? nullptr : &*found;
}

// The option keywords of each field, in table order, for EnumOptions.
const std::vector<LPCSTR>& OptionKeywords(const PublicField& field) {
  // Filled once, on the first call, and not changed afterwards, so the array pointers that
  // EnumOptions hands out stay put.
  static const auto keywords = [] {
    std::array<std::vector<LPCSTR>, kFieldCount> all;
    for (std::size_t i = 0; i < kFieldCount; ++i)
      for (const Choice& choice : kFields[i].choices) all[i].push_back(choice.option);
    return all;
  }();
  // The index comes from the row's address, so `field` must be an element of kFields and not a
  // copy. ColorMode is row 8 and gets the list "Mono", "Color".
  return keywords[static_cast<std::size_t>(&field - kFields)];
}

// How many bytes of a DEVMODE may be touched: no more than the caller vouches
// for, nor than the DEVMODE says it holds. Nothing when even dmSize lies
// outside what the caller vouches for.
DWORD UsableSize(const DEVMODEW* devmode, DWORD givenSize) {
  // dmSize stands at byte 68, behind the device name and two WORDs, so with fewer than 70 bytes
  // given it must not even be read.
  if (givenSize < offsetof(DEVMODEW, dmSize) + sizeof(WORD)) return 0;
  return std::min<DWORD>(givenSize, devmode->dmSize);
}

// For example, dmICMMethod starts at 188 and needs 192 usable bytes: a DEVMODE with dmSize 188
// still answers "Collate" but not "ICMMethod". A usable size of 0 fits no row.
bool FieldFits(const PublicField& field, DWORD usable) { return field.offset + field.width <= usable; }

DWORD ReadNumber(const BYTE* bytes, DWORD width) { return width == sizeof(WORD) ? LoadWord(bytes) : LoadDword(bytes); }

void WriteNumber(BYTE* bytes, DWORD width, DWORD value) {
  if (width == sizeof(WORD)) {
    // Keeps the low 16 bits: 70000 is stored as 4464, and -1 as 0xFFFF.
    const auto narrow = static_cast<WORD>(value);
    std::memcpy(bytes, &narrow, sizeof narrow);
    return;
  }
  std::memcpy(bytes, &value, sizeof value);
}

// As the C runtime's atoi: leading blanks and a sign, digits up to the first
// other character, 0 without digits, saturated at the int range.
int ReadCrtInteger(LPCSTR text) {
  // "12abc" gives 12 and "Auto" gives 0. Where long has 64 bits the clamp does the saturating;
  // where it has 32, strtol already stops at the same ends.
  const long value = std::strtol(text, nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// The form name up to its NUL, never past the field.
std::u16string ReadFormName(const BYTE* bytes) {
  WCHAR field[CCHFORMNAME];
  std::memcpy(field, bytes, sizeof field);
  return std::u16string(field, std::find(field, field + CCHFORMNAME, u'\0'));
}

// At most CCHFORMNAME - 1 characters and the NUL, without splitting a
// surrogate pair; the rest of the field is cleared.
void WriteFormName(BYTE* bytes, std::u16string name) {
  if (name.size() >= CCHFORMNAME) {
    std::size_t keep = CCHFORMNAME - 1;
    // When the 31st character is the first half of a pair, its second half would be cut off, so
    // the name ends after 30 characters.
    if (name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;
    name.resize(keep);
  }
  WCHAR field[CCHFORMNAME] = {};
  // At most 31 characters are copied over the zeroed array, so the last one remains as the NUL.
  std::copy(name.begin(), name.end(), field);
  std::memcpy(bytes, field, sizeof field);
}

}  // namespace

std::span<const LPCSTR> CDeviceModel_public::FeatureKeywords() { return kFeatureKeywords; }

HRESULT CDeviceModel_public::EnumFeatures(LPCSTR** features, DWORD* count) {
  if (!features || !count) return E_INVALIDARG;
  // Callers read the array only; it is the table's own.
  *features = const_cast<LPCSTR*>(kFeatureKeywords.data());
  *count = static_cast<DWORD>(kFeatureKeywords.size());
  return S_OK;
}

HRESULT CDeviceModel_public::EnumOptions(LPCSTR feature, LPCSTR** options, DWORD* count) {
  if (!options || !count) return E_INVALIDARG;
  *options = nullptr;
  *count = 0;
  const PublicField* field = FindField(feature);
  if (!field || field->choices.empty()) return E_FAIL;
  const std::vector<LPCSTR>& keywords = OptionKeywords(*field);
  *options = const_cast<LPCSTR*>(keywords.data());
  *count = static_cast<DWORD>(keywords.size());
  return S_OK;
}

// The size of 0 has no effect: with a null DEVMODE the model's own dmSize is taken instead.
HRESULT CDeviceModel_public::GetCurrentOption(LPCSTR feature, LPCSTR* option) {
  return GetOptionFromDevmode(nullptr, 0, feature, option);
}

// S_OK alone does not mean that `option` was set. Callers should preset it to null and test it
// afterwards, as CDMLiteAccess does.
HRESULT CDeviceModel_public::GetOptionFromDevmode(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature,
                                                  LPCSTR* option) {
  const DEVMODEW* target = devmode ? devmode : m_pDevmode;
  if (!target || !option) return E_INVALIDARG;
  const PublicField* field = FindField(feature);
  if (!field) return E_FAIL;
  // The model's own DEVMODE is measured by its own dmSize, so that pointer must be readable at
  // least up to and including this field.
  if (!FieldFits(*field, UsableSize(target, devmode ? devmodeSize : target->dmSize))) return E_FAIL;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(target) + field->offset;

  std::string text;
  switch (field->kind) {
    // The cast brings back the sign that the DWORD has lost: 0xFFFC in dmPrintQuality reads as
    // "-4", which is how the platform stores DMRES_HIGH.
    case FieldKind::kShort: text = std::to_string(static_cast<SHORT>(ReadNumber(bytes, field->width))); break;
    case FieldKind::kLong:
      // Signed, so that the text reads back to the same bits.
      text = std::to_string(static_cast<LONG>(ReadNumber(bytes, field->width)));
      break;
    case FieldKind::kText: {
      const std::u16string name = ReadFormName(bytes);
      text = WideToAnsi(name);
      // Tells a failed conversion apart from a form name that really is empty, which answers S_OK
      // further down.
      if (!name.empty() && text.empty()) return E_FAIL;
      break;
    }
    case FieldKind::kChoice: {
      const DWORD value = ReadNumber(bytes, field->width);
      const auto matches = [&](const Choice& choice) {
        return field->width == sizeof(WORD) ? static_cast<WORD>(choice.value) == value : choice.value == value;
      };
      const auto found = std::find_if(field->choices.begin(), field->choices.end(), matches);
      // The option name is static, so unlike the texts kept below it outlives later reads and the
      // model.
      if (found != field->choices.end()) *option = found->option;
      return S_OK;
    }
  }
  if (text.empty()) return S_OK;
  // One kept string per feature: reading "Copies" again replaces its own text but leaves a pointer
  // got for "dmFormName" valid, because map nodes do not move when others are added.
  std::string& kept = m_readTexts[field->feature];
  kept = std::move(text);
  *option = kept.c_str();
  return S_OK;
}

HRESULT CDeviceModel_public::SetCurrentOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) {
  return SetOptionInDevmode(nullptr, 0, pair, result);
}

// Nothing is written before the keyword, the range and the pointers have been checked. An unknown
// keyword has to fail, since CDMLiteAccess::SetValueText takes a failure as the sign to try the
// core helper.
HRESULT CDeviceModel_public::SetOptionInDevmode(DEVMODEW* devmode, DWORD devmodeSize, const PRINT_FEATURE_OPTION* pair,
                                                DWORD* result) {
  DEVMODEW* target = devmode ? devmode : m_pDevmode;
  if (!target || !pair || !pair->pszOption) return E_INVALIDARG;
  const PublicField* field = FindField(pair->pszFeature);
  if (!field) return E_FAIL;
  if (!FieldFits(*field, UsableSize(target, devmode ? devmodeSize : target->dmSize))) return E_FAIL;
  BYTE* bytes = reinterpret_cast<BYTE*>(target) + field->offset;

  switch (field->kind) {
    case FieldKind::kShort:
    case FieldKind::kLong: WriteNumber(bytes, field->width, static_cast<DWORD>(ReadCrtInteger(pair->pszOption))); break;
    case FieldKind::kText: {
      std::u16string name = AnsiToWide(pair->pszOption);
      // A text that converts to nothing is refused, so that it does not blank the stored name; an
      // empty option does clear the field.
      if (pair->pszOption[0] != '\0' && name.empty()) return E_FAIL;
      WriteFormName(bytes, std::move(name));
      break;
    }
    case FieldKind::kChoice:
      if (const Choice* choice = FindChoice(*field, pair->pszOption)) WriteNumber(bytes, field->width, choice->value);
      break;
  }
  if (result) *result = 0;
  return S_OK;
}

HRESULT CDeviceModel_public::SetOptions(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                                        const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten,
                                        DWORD* result) {
  // Tested before the arguments, so resolving with a pairCount of 0 answers E_FAIL, not
  // E_INVALIDARG.
  if (resolveConflicts && pairCount != 1) return E_FAIL;
  if (!pairs || pairCount == 0) return E_INVALIDARG;
  // Only pairs[0] is used. Given three pairs without resolving, the first is stored and
  // *pairsWritten becomes 1, which tells the caller how far it got.
  const HRESULT hr = SetOptionInDevmode(devmode, devmodeSize, pairs, result);
  if (FAILED(hr)) return hr;
  if (result) *result = 0;
  if (pairsWritten) *pairsWritten = 1;
  return hr;
}

// An unknown feature answers E_INVALIDARG, a known feature with an unknown attribute E_FAIL. The
// sizes are in bytes and include the NUL.
HRESULT CDeviceModel_public::GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data,
                                                 DWORD* size) {
  if (!attribute || !type || !data || !size) return E_INVALIDARG;
  const PublicField* field = FindField(feature);
  if (!field) return E_INVALIDARG;
  if (std::strcmp(attribute, "DisplayName") == 0) return AnswerDisplayName(field->feature, type, data, size);
  if (std::strcmp(attribute, "DefaultOption") == 0) {
    // For "Duplex" this gives "DuplexLongEdge" with size 15 under Unidrv and "None" with size 5
    // otherwise; rows without a second default answer the same under both.
    const LPCSTR value = m_bUnidrv && field->unidrvDefault ? field->unidrvDefault : field->defaultOption;
    *type = kADT_ASCII;
    *data = value;
    *size = static_cast<DWORD>(std::strlen(value) + 1);
    return S_OK;
  }
  if (std::strcmp(attribute, "OpenGroupType") == 0) {
    *type = kADT_ASCII;
    *data = kEmptyGroupType;
    *size = sizeof kEmptyGroupType;
    return S_OK;
  }
  return E_FAIL;
}

HRESULT CDeviceModel_public::GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                                const void** data, DWORD* size) {
  if (!attribute || !type || !data || !size) return E_INVALIDARG;
  const PublicField* field = FindField(feature);
  const Choice* choice = field ? FindChoice(*field, option) : nullptr;
  // A feature without choices ends here too, because FindChoice searches an empty list.
  if (!choice || std::strcmp(attribute, "DisplayName") != 0) return E_INVALIDARG;
  return AnswerDisplayName(choice->option, type, data, size);
}

HRESULT CDeviceModel_public::AnswerDisplayName(LPCSTR keyword, DWORD* type, const void** data, DWORD* size) {
  std::u16string name = AnsiToWide(keyword);
  if (name.empty()) return E_FAIL;
  // Inserting a text that is already there gives back the kept one, so "None" of "Duplex" and of
  // "ICMMethod" share one string. Nothing is erased, so the pointer holds as long as the model;
  // "Duplex" reports 14 bytes.
  const std::u16string& kept = *m_displayNames.insert(std::move(name)).first;
  *type = kADT_UNICODE;
  *data = kept.c_str();
  *size = static_cast<DWORD>((kept.size() + 1) * sizeof(WCHAR));
  return S_OK;
}

// The keyword list comes from kFields here and in LoadNamedSettings, so a row added to the table
// is both stored and loaded.
void CDeviceModel_public::StoreNamedSettings(HANDLE printer, std::u16string name) {
  StoreFeatureOptions(*this, printer, name, {kFeatureKeywords.begin(), kFeatureKeywords.end()});
}

void CDeviceModel_public::LoadNamedSettings(HANDLE printer, std::u16string name) {
  LoadFeatureOptions(*this, printer, name, {kFeatureKeywords.begin(), kFeatureKeywords.end()});
}

}  // namespace Qvpf
