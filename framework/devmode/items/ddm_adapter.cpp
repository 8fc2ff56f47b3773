// The base of every DEVMODE-item adapter.
#include "framework/devmode/items/ddm_adapter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"

namespace Qvpf {

namespace {

constexpr DdmItemId kModelIdItem = 5137;
constexpr WORD kFamilyMask = 0xFFF0;
// Height to pitch-and-family: the same bytes in both forms.
constexpr size_t kLogFontSharedBytes = offsetof(LOGFONTW, lfFaceName);
// The copies between the two LOGFONT forms move these bytes as one block, which is right only
// while the face name starts at the same offset in both.
static_assert(kLogFontSharedBytes == 28 && offsetof(LOGFONTA, lfFaceName) == 28);

}  // namespace

// A successful call without a text becomes E_FAIL. Otherwise the manager's own status is returned,
// so success codes other than S_OK reach the caller. On failure, option is not changed.
HRESULT ReadDdmFeature(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const char* feature,
                       std::string& option) {
  LPCSTR text = nullptr;
  const HRESULT result = manager->GetCurrentOptionEx(devmode, devmodeSize, feature, &text);
  if (FAILED(result)) return result;
  if (!text) return E_FAIL;
  option = text;
  return result;
}

bool DdmFeatureIs(CDeviceModelMgr* manager, DEVMODEW* devmode, DWORD devmodeSize, const char* feature,
                  const char* option) {
  std::string current;
  return SUCCEEDED(ReadDdmFeature(manager, devmode, devmodeSize, feature, current)) && current == option;
}

// Only S_OK is accepted here, not other success codes, and the list must not be empty. On false,
// value keeps what the caller had in it.
bool ReadOptionNumber(CDeviceModelMgr* manager, const std::string& feature, const std::string& option,
                      const char* attribute, LONG& value) {
  std::vector<std::string> values;
  if (manager->GetOptionAttributeList(feature, option, attribute, values) != S_OK || values.empty()) return false;
  value = static_cast<LONG>(ParseNumber(values.front()));
  return true;
}

// The target is cleared first and at most LF_FACESIZE - 1 = 31 bytes of the face name are copied,
// so the name stays zero-terminated even when it had to be cut.
void LogFontWToA(const LOGFONTW& wide, LOGFONTA& narrow) {
  narrow = LOGFONTA{};
  std::memcpy(&narrow, &wide, kLogFontSharedBytes);
  // The scan stops at the array's end, since a face name that fills all 32 characters has no
  // terminator.
  size_t length = 0;
  while (length < LF_FACESIZE && wide.lfFaceName[length]) ++length;
  const std::string face = WideToAnsi(std::u16string(wide.lfFaceName, length));
  std::memcpy(narrow.lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1));
}

// Mirrors LogFontWToA: strnlen bounds the read of the narrow name, and the cleared target keeps a
// zero behind at most 31 characters.
void LogFontAToW(const LOGFONTA& narrow, LOGFONTW& wide) {
  wide = LOGFONTW{};
  std::memcpy(&wide, &narrow, kLogFontSharedBytes);
  const std::u16string face = AnsiToWide(std::string(narrow.lfFaceName, strnlen(narrow.lfFaceName, LF_FACESIZE)));
  std::copy_n(face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1), wide.lfFaceName);
}

// Sizes are kept in characters for texts, so 64 bytes of wide text become 32. Mixed and unknown
// kinds keep size 0 and the integer type code; an adapter of such a kind has to override the type
// queries to report anything else.
CDdmAdapter::CDdmAdapter(CDeviceModelMgr* manager, LONG kind, DWORD size) : m_pManager(manager), m_kind(kind) {
  switch (kind) {
    case kDdmPickOne:
    case kDdmInteger:
      m_valueSize = 4;
      m_typeCode = kDdmTypeInteger;
      break;
    case kDdmText:
      m_valueSize = size / 2;
      m_typeCode = kDdmTypeText;
      break;
    case kDdmFont:
      m_valueSize = sizeof(LOGFONTA);
      m_typeCode = kDdmTypeFont;
      break;
    default: break;
  }
}

// Asks the derived class for its ids on each call, so the answer follows AddServedIds without a
// second list to maintain.
bool CDdmAdapter::IsSupportedId(DdmItemId id) {
  DdmIdList ids;
  AddServedIds(ids);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The value, font and wide-text operations refuse by default; a concrete adapter overrides those
// its items support.
HRESULT CDdmAdapter::SetValue(DEVMODEW*, DWORD, DdmItemId, LONG) { return E_FAIL; }
HRESULT CDdmAdapter::GetValue(DEVMODEW*, DWORD, DdmItemId, LONG*) { return E_FAIL; }

// Checks the narrow text against the item's capacity, converts it and leaves the storing to the
// virtual SetText. The kind is asked through GetTrayValueType, so an adapter that answers per id
// is checked against the item at hand.
HRESULT CDdmAdapter::SetFromText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPCSTR text, DWORD length) {
  std::string keyword;
  LONG kind = 0;
  DWORD bytes = 0;
  if (!GetTrayValueType(id, keyword, kind, bytes) || kind != kDdmText) return E_FAIL;
  // An item of 64 bytes holds 32 characters with the zero, so 31 is the longest text accepted.
  const DWORD capacity = bytes / 2;
  // The capacity counts the terminating zero, as a text value keeps it: a
  // text that leaves no room for it would be stored cut. Neither the
  // caller's length nor the text may pass it; the shorter is what is set.
  if (!text || length > capacity || strnlen(text, capacity) >= capacity) return E_FAIL;
  // The length may be shorter than the text: 5 with "Hello world" sets "Hello".
  const std::string narrow(text, strnlen(text, length));
  return SetText(devmode, devmodeSize, id, AnsiToWide(narrow));
}

// Reads the text through the virtual GetText and hands out a pointer into the adapter's pool.
HRESULT CDdmAdapter::GetOptionValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPCWSTR* text) {
  std::string keyword;
  LONG kind = 0;
  DWORD bytes = 0;
  if (!text || !GetTrayValueType(id, keyword, kind, bytes) || kind != kDdmText) return E_FAIL;
  // The pool is a set, whose elements do not move when others are added, so pointers given out
  // earlier stay valid. Equal texts share one element, and nothing is removed while the adapter
  // lives.
  std::u16string value;
  const HRESULT result = GetText(devmode, devmodeSize, id, value);
  if (FAILED(result)) return result;
  *text = m_textPool.insert(std::move(value)).first->c_str();
  return result;
}

// The capacity check comes before the buffer check, so for an item with a nonzero capacity a
// caller can pass a null buffer and length 0 to learn the size needed.
HRESULT CDdmAdapter::GetAsText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LPSTR buffer, DWORD* length) {
  std::string keyword;
  LONG kind = 0;
  DWORD bytes = 0;
  if (!length || !GetTrayValueType(id, keyword, kind, bytes) || kind != kDdmText) return E_FAIL;
  const DWORD needed = bytes / 2;
  if (*length < needed) {
    *length = needed;
    return E_FAIL;
  }
  if (!buffer) return E_FAIL;
  std::u16string value;
  const HRESULT result = GetText(devmode, devmodeSize, id, value);
  if (FAILED(result)) return result;
  const std::string narrow = WideToAnsi(value);
  // Reached with 0 only when the item's capacity is 0 too; without this test the subtraction below
  // would wrap around.
  if (*length == 0) return E_FAIL;
  // One byte is held back for the terminator, so a length of 32 takes at most 31 bytes of text.
  const size_t copied = std::min<size_t>(narrow.size(), *length - 1);
  std::memcpy(buffer, narrow.data(), copied);
  buffer[copied] = '\0';
  // A cut text still counts as success unless nothing of it is visible, as with a length of 1,
  // where only the terminator fits.
  return (copied < narrow.size() && buffer[0] == '\0') ? E_FAIL : result;
}

HRESULT CDdmAdapter::SetLogFontW(DdmItemId, const LOGFONTW&) { return E_FAIL; }
HRESULT CDdmAdapter::SetLogFontA(DdmItemId, const LOGFONTA&) { return E_FAIL; }
HRESULT CDdmAdapter::GetLogFontW(DdmItemId, LOGFONTW*) { return E_FAIL; }
HRESULT CDdmAdapter::GetLogFontA(DdmItemId, LOGFONTA*) { return E_FAIL; }

// The type may be null when only the size is wanted. Both answers are the ones fixed at
// construction, whatever the id.
DWORD CDdmAdapter::GetValueType(DdmItemId, DWORD* type) {
  if (type) *type = m_typeCode;
  return m_valueSize;
}

bool CDdmAdapter::GetValueList(DdmItemId, DdmValueList&) { return false; }
HRESULT CDdmAdapter::GetText(DEVMODEW*, DWORD, DdmItemId, std::u16string&) { return E_FAIL; }
HRESULT CDdmAdapter::SetText(DEVMODEW*, DWORD, DdmItemId, const std::u16string&) { return E_FAIL; }

// Turns the stored character count back into bytes for texts, which the text methods above halve
// again. Overriding this changes what they accept for an id, since they take kind and size from
// here and not from the members.
bool CDdmAdapter::GetTrayValueType(DdmItemId, std::string& keyword, LONG& kind, DWORD& bytes) {
  keyword.clear();
  kind = m_kind;
  bytes = m_kind == kDdmText ? m_valueSize * 2 : m_valueSize;
  return true;
}

// A list that cannot be read gives the same answer as a missing option.
bool CDdmAdapter::HasOption(const std::string& feature, const std::string& option) {
  std::vector<std::string> options;
  if (FAILED(m_pManager->GetOptionKeywords(feature, options, 0))) return false;
  return std::find(options.begin(), options.end(), option) != options.end();
}

HRESULT CDdmAdapter::ReadFeature(DEVMODEW* devmode, DWORD devmodeSize, const char* feature, std::string& option) {
  return ReadDdmFeature(m_pManager, devmode, devmodeSize, feature, option);
}

HRESULT CDdmAdapter::SetFeature(DEVMODEW* devmode, DWORD devmodeSize, const char* feature, const std::string& option) {
  return m_pManager->ChangeOptionSimple(devmode, devmodeSize, feature, option.c_str());
}

// The setting is still attempted; only its status is dropped, so a refused option goes unnoticed
// by the caller.
HRESULT CDdmAdapter::SetIgnoringResult(DEVMODEW* devmode, DWORD devmodeSize, const char* feature, const char* option) {
  SetFeature(devmode, devmodeSize, feature, option);
  return S_OK;
}

HRESULT CDdmAdapter::ReadItem(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG& value) {
  return m_pManager->GetItemInt(devmode, devmodeSize, id, &value);
}

HRESULT CDdmAdapter::SetItem(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  return m_pManager->SetItemInt(devmode, devmodeSize, id, value);
}

bool CDdmAdapter::PlainRead(const char* feature, std::string& option) {
  return SUCCEEDED(m_pManager->GetCurrentOptionA(feature, option));
}

bool CDdmAdapter::PlainIs(const char* feature, const char* option) {
  std::string current;
  return PlainRead(feature, current) && current == option;
}

// The mask clears the low four bits, so models that differ only there share a family: 0x1234 and
// 0x1238 both give 0x1230. A result of 0 can also mean that the item could not be read.
WORD CDdmAdapter::ModelFamily(DEVMODEW* devmode, DWORD devmodeSize) {
  LONG model = 0;
  if (FAILED(ReadItem(devmode, devmodeSize, kModelIdItem, model))) return 0;
  return static_cast<WORD>(model & kFamilyMask);
}

// Takes the family from the description instead of a DEVMODE. Unlike ModelFamily it reports
// failure separately, and family is then left unchanged.
bool CDdmAdapter::DescriptionModelFamily(WORD& family) {
  std::string text;
  if (FAILED(m_pManager->GetGlobalAttributeText("*ModelID:", text))) return false;
  family = static_cast<WORD>(ParseNumber(text) & kFamilyMask);
  return true;
}

DEVMODEW* CDdmAdapter::DevmodeOrBound(DEVMODEW* devmode) { return devmode ? devmode : m_pManager->GetPublicDevmode(); }

// The position is looked up by exact keyword in the manager's option list. With the options
// "None", "Left" and "Right", a current "Left" gives 1. The output is zeroed before the reads, so
// a failure leaves 0 there and only the status tells it from the first position.
HRESULT CDdmAdapter::GetOptionPosition(DEVMODEW* devmode, DWORD devmodeSize, const char* feature, LONG* value) {
  if (!value) return E_FAIL;
  std::string current;
  std::vector<std::string> options;
  *value = 0;
  if (FAILED(ReadFeature(devmode, devmodeSize, feature, current)) ||
      FAILED(m_pManager->GetOptionKeywords(feature, options, 0)))
    return E_FAIL;
  const auto found = std::find(options.begin(), options.end(), current);
  if (found == options.end()) return E_FAIL;
  *value = static_cast<LONG>(found - options.begin());
  return S_OK;
}

// The reverse of GetOptionPosition: the list is read again and the keyword at that position is
// set, so both directions rely on the manager giving the same order.
HRESULT CDdmAdapter::SetOptionPosition(DEVMODEW* devmode, DWORD devmodeSize, const char* feature, LONG value) {
  std::vector<std::string> options;
  if (FAILED(m_pManager->GetOptionKeywords(feature, options, 0))) return E_FAIL;
  // The sign is tested before the cast, so the unsigned comparison sees only values from 0 up.
  if (value < 0 || static_cast<size_t>(value) >= options.size()) return E_FAIL;
  return SetFeature(devmode, devmodeSize, feature, options[value]);
}

// Appends to the list without clearing it: three options add 0, 1 and 2. Nothing is added when the
// options cannot be read.
bool CDdmAdapter::ListOptionPositions(const char* feature, DdmValueList& values) {
  std::vector<std::string> options;
  if (FAILED(m_pManager->GetOptionKeywords(feature, options, 0))) return false;
  for (size_t position = 0; position < options.size(); ++position) values.push_back(static_cast<LONG>(position));
  return true;
}

HRESULT CDdmAdapter::Answer(LONG* out, LONG value) {
  if (!out) return E_FAIL;
  *out = value;
  return S_OK;
}

}  // namespace Qvpf
