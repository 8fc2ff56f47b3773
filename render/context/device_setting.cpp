// Device settings by numeric id.
#include "render/context/device_setting.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "framework/devmode/items/device_model_mgr_ddm.h"
#include "render/context/device_setting_table.h"

namespace Qvpf {

// Id 346 stands before 20, so while the table is being filled its override reads 20 from the
// manager or the defaults, not from the snapshot. The entry of id 0 must stay last because the
// loops over the table stop there.
const SetValueTable kInitialSetValueTable = {{
    {0, 455, kTypeByte, 0},
    {0, 270, kTypeByte, 0},
    {0, 454, kTypeByte, 0},
    {0, 1335, kTypeFlag, 0},
    {0, 346, kTypeByte, 0},
    {0, 20, kTypeShort, 0},
    {0, 21, kTypeShort, 0},
    {0, 292, kTypeByte, 0},
    {0, 17, kTypeShort, 0},
    {0, 1307, kTypeFlag, 0},
    {0, 467, kTypeByte, 0},
    {0, 291, kTypeByte, 0},
    {0, 0, 0, 0},
}};

// Unlike NumberWidth, which answers 4 for a float or an unknown type, this answers 0, and
// FindPropertyDescriptor refuses a setting of size 0.
DWORD SettingTypeSize(WORD type) {
  switch (type) {
    case kTypeFlag:
    case kTypeInt:
    case kTypeDword:
    case kTypeLong: return 4;
    case kTypeShort:
    case kTypeWord: return 2;
    case kTypeString:
    case kTypeBinary: return 8;
    case kTypeByte: return 1;
    default: return 0;
  }
}

namespace {

// Both ends belong to the span.
struct IdSpan {
  DeviceSettingId first;
  DeviceSettingId last;
};

// Their bits live in words of the private and printer blocks and keep no
// default of their own.
constexpr IdSpan kFlagIds[] = {{1281, 1376}, {2305, 2560}, {4097, 4160}, {4609, 4640}};
// Settings that only a device model answers: print quality and resolution
// in one value, and the private part's words 392-403.
constexpr IdSpan kNoDefaultIds[] = {{14, 14}, {392, 403}};

constexpr DeviceSettingId kFontWeightSetting = 311;
constexpr DeviceSettingId kFontEscapementSetting = 309;
constexpr DeviceSettingId kFontOrientationSetting = 310;

// Static storage, because callers receive a pointer to it that must outlive the call.
constexpr char16_t kEmptyText[] = u"";

bool InSpans(DeviceSettingId id, std::span<const IdSpan> spans) {
  return std::any_of(spans.begin(), spans.end(), [id](const IdSpan& s) { return id >= s.first && id <= s.last; });
}

bool IsSigned(WORD type) { return type == kTypeShort || type == kTypeInt || type == kTypeLong; }

// The stored default as a 64-bit number, widened by its stored type's sign.
LONGLONG ReadStoredNumber(const BYTE* at, WORD storedType) {
  // Copied bytewise into a zeroed number, so the default needs no alignment in its block and its
  // bytes land at the low end.
  const DWORD width = NumberWidth(storedType);
  ULONGLONG raw = 0;
  std::memcpy(&raw, at, width);
  if (!IsSigned(storedType)) return static_cast<LONGLONG>(raw);
  // Moves the stored sign bit to bit 63 and back again: a SHORT of -2 is read as 0xFFFE, shifted
  // left by 48, and the arithmetic right shift returns -2.
  const int shift = 64 - 8 * static_cast<int>(width);
  return static_cast<LONGLONG>(raw << shift) >> shift;
}

// Copies the low bytes, so a narrower size truncates; beyond 8 bytes the buffer is left as it was.
void PutNumber(void* out, ULONGLONG value, DWORD size) { std::memcpy(out, &value, std::min<DWORD>(size, 8)); }

// The fixed answers when nothing else has one. False (nothing written) for
// strings, binary blocks and unknown types.
bool FillFallback(DeviceSettingId id, WORD type, DWORD limit, DWORD& size, void* out) {
  DWORD width = 0;
  ULONGLONG value = 0;
  // Tested before the type: the mode falls back to 1, not 0, so with no other source the ModeOne
  // settings apply and the ModeNotOne ones do not.
  if (id == kModeSetting) {
    width = 2;
    value = 1;
  } else if (id == 29244 || id == 29245) {
    // These two ids follow the size asked, with 4 bytes when none is known; a two-byte read still
    // holds 10000.
    width = size == 0 ? 4 : std::min<DWORD>(size, 8);
    value = 10000;
  } else {
    switch (type) {
      case kTypeFlag:
      case kTypeInt:
      case kTypeDword:
      case kTypeFloat:
      case kTypeLong: width = 4; break;
      case kTypeShort:
      case kTypeWord: width = 2; break;
      case kTypeByte: width = 1; break;
      default: return false;
    }
  }
  // The size becomes the width really written. A BYTE asked with size 4 comes back as size 1, and
  // a WORD asked with size 1 is cut to one byte.
  size = std::min(width, limit);
  PutNumber(out, value, size);
  return true;
}

// What one read works with: the type and size asked, and the most the
// caller's buffer takes.
struct Reading {
  // Stays in force for an id without a descriptor when the caller names no type; if the manager
  // has no answer either, FillFallback then delivers a zero WORD, or the fixed value of the id.
  WORD type = kTypeWord;
  DWORD size = 0;
  DWORD limit = 8;
};

// The result of the search is dropped on purpose of the default: an unknown id leaves defaultValue
// null, which FontRecordAgrees tests.
PropertyDescriptor Describe(const DeviceSettingScope& scope, DeviceSettingId id) {
  PropertyDescriptor d;
  FindPropertyDescriptor(scope, id, &d);
  return d;
}

// Id 311 keeps its default only while the first font record's escapement
// and orientation agree.
bool FontRecordAgrees(const DeviceSettingScope& scope) {
  const PropertyDescriptor escapement = Describe(scope, kFontEscapementSetting);
  const PropertyDescriptor orientation = Describe(scope, kFontOrientationSetting);
  // The null tests come first because ReadStoredNumber reads through the pointer; a missing
  // default counts as disagreement.
  return escapement.defaultValue && orientation.defaultValue &&
         ReadStoredNumber(escapement.defaultValue, escapement.storedType) ==
             ReadStoredNumber(orientation.defaultValue, orientation.storedType);
}

// A string default is handed out as a pointer into its block and its size
// becomes the text's bytes with the terminator; a number is read in its
// stored width and widened to the size asked. A string is never delivered
// as a number nor a number as a pointer.
bool ReadBuiltInDefault(const DeviceSettingScope& scope, DeviceSettingId id, const PropertyDescriptor& d, Reading& r,
                        void* out) {
  if (!d.defaultValue || InSpans(id, kNoDefaultIds)) return false;
  if (id == kFontWeightSetting && !FontRecordAgrees(scope)) return false;
  if (d.storedType == kTypeBinary || (r.type == kTypeString) != (d.storedType == kTypeString)) return false;
  if (r.type == kTypeString) {
    const auto* text = reinterpret_cast<const char16_t*>(d.defaultValue);
    // Capacity is in bytes, so half of it bounds the search when a text fills its field without a
    // terminator. "A4" gives 2 units and a size of 6.
    size_t units = 0;
    while (units < d.capacity / 2 && text[units] != 0) ++units;
    std::memcpy(out, &text, sizeof text);
    r.size = static_cast<DWORD>((units + 1) * sizeof(char16_t));
    return true;
  }
  // The number is widened to 64 bits before it is cut to size, so a stored SHORT of -1 asked as
  // four bytes arrives as 0xFFFFFFFF.
  PutNumber(out, static_cast<ULONGLONG>(ReadStoredNumber(d.defaultValue, d.storedType)), std::min(r.size, r.limit));
  return true;
}

// Step of last resort: the default, else the fixed fallback. False when
// neither gives a value (the buffer is then as it was).
bool DefaultOrFallback(const DeviceSettingScope& scope, DeviceSettingId id, const PropertyDescriptor* d, Reading& r,
                       void* out) {
  if (d && ReadBuiltInDefault(scope, id, *d, r, out)) return true;
  return FillFallback(id, r.type, r.limit, r.size, out);
}

void DeliverText(const DeviceSettingScope& scope, DeviceSettingId id, const PropertyDescriptor* d, Reading& r,
                 void* out) {
  LPCWSTR text = nullptr;
  if (scope.manager && scope.manager->GetItemString(id, &text) == S_OK && text) {
    std::memcpy(out, &text, sizeof text);
    // A text from the manager reports the size of the pointer, whereas a built-in default reports
    // the bytes of the text.
    r.size = sizeof text;
    return;
  }
  // Set before the defaults are tried, so a string setting without a default still hands out a
  // valid pointer.
  const char16_t* empty = kEmptyText;
  std::memcpy(out, &empty, sizeof empty);
  r.size = sizeof empty;
  DefaultOrFallback(scope, id, d, r, out);
}

void DeliverNumber(const DeviceSettingScope& scope, DeviceSettingId id, const PropertyDescriptor* d, Reading& r,
                   void* out) {
  LONG value = 0;
  if (scope.manager && scope.manager->GetItemInt(id, &value) == S_OK) {
    // The manager's number is a LONG, so at most four bytes are written and a wider buffer keeps
    // its upper ones; ReadGoverning and GetDeviceSettingValue therefore start from a zeroed value.
    PutNumber(out, static_cast<ULONG>(value), std::min<DWORD>({r.size, 4, r.limit}));
    return;
  }
  DefaultOrFallback(scope, id, d, r, out);
}

// A governing setting as a number; none when it cannot be read.
std::optional<ULONGLONG> ReadGoverning(const DeviceSettingScope& scope, DeviceSettingId id) {
  // Type and size of 0 ask by the setting's own type. This re-enters GetDeviceSetting, and the
  // recursion ends because no governing id has a rule or override of its own; keep it so when
  // adding either.
  WORD type = 0;
  DWORD size = 0;
  ULONGLONG value = 0;
  if (GetDeviceSetting(id, scope, &type, &size, &value) != kSettingDelivered) return std::nullopt;
  // Masks to the delivered width, for example 0xFFFF for size 2. Size 8 is split off because a
  // shift by 64 bits is undefined.
  return size >= 8 ? value : value & ((1ull << (8 * size)) - 1);
}

bool LayoutModeOn(const DeviceSettingScope& scope) {
  const auto mode = ReadGoverning(scope, kLayoutModeSetting);
  return mode && (*mode == 2 || *mode == 4);
}
// Not the negation of ModeOne: if the mode gave no value, both would be false.
bool ModeNotOne(const DeviceSettingScope& scope) {
  const auto mode = ReadGoverning(scope, kModeSetting);
  return mode && *mode != 1;
}
bool ModeOne(const DeviceSettingScope& scope) {
  const auto mode = ReadGoverning(scope, kModeSetting);
  return mode && *mode == 1;
}
bool ModeNotOneAndLayoutModeOn(const DeviceSettingScope& scope) { return ModeNotOne(scope) && LayoutModeOn(scope); }
bool SelectorEight(const DeviceSettingScope& scope) {
  const auto selector = ReadGoverning(scope, kSelectorSetting);
  // Only the low byte counts, so 0x0108 matches as well as 8.
  return selector && (*selector & 0xFF) == 8;
}

struct ApplicabilityRule {
  IdSpan ids;
  bool (*applies)(const DeviceSettingScope&);
};

// The first row holding the id decides and later rows are not tried, so an id that needs two
// conditions needs one combined function. An id in no row always applies.
constexpr ApplicabilityRule kApplicabilityRules[] = {
    {{273, 277}, LayoutModeOn},
    {{282, 288}, LayoutModeOn},
    {{1303, 1304}, LayoutModeOn},
    {{1832, 1833}, LayoutModeOn},
    {{278, 281}, ModeNotOneAndLayoutModeOn},
    {{291, 291}, ModeNotOneAndLayoutModeOn},
    {{392, 400}, ModeNotOne},
    {{1317, 1317}, ModeNotOne},
    {{454, 454}, ModeOne},
    {{1308, 1308}, ModeOne},
    {{1311, 1311}, ModeOne},
    {{1318, 1318}, ModeOne},
    {{1307, 1307}, SelectorEight},
};

// A setting its governing mode rules out reads as its fallback; false when
// that has no value.
bool CheckSettingApplies(const DeviceSettingScope& scope, DeviceSettingId id, Reading& r, void* out) {
  for (const ApplicabilityRule& rule : kApplicabilityRules) {
    if (id < rule.ids.first || id > rule.ids.last) continue;
    if (rule.applies(scope)) return true;
    // Overwrites what was already delivered: 454 read as a BYTE while the mode is 2 becomes one
    // zero byte. For a string this writes nothing and returns false, which the caller turns into
    // status 16.
    return FillFallback(id, r.type, r.limit, r.size, out);
  }
  return true;
}

// Settings whose value another one decides. The replacement keeps the
// delivered width, so it never runs past the caller's buffer.
void ApplySettingOverrides(const DeviceSettingScope& scope, DeviceSettingId id, const Reading& r, void* out) {
  if (id == 346) {
    const auto resolution = ReadGoverning(scope, kResolutionSetting);
    // Any resolution other than 600 forces 346 to 0; at 600 the delivered value stands.
    if (resolution && *resolution != 600) PutNumber(out, 0, std::min<DWORD>(r.size, 4));
  } else if (id == 8205) {
    const auto pjlOff = ReadGoverning(scope, kPjlOffSetting);
    // A narrower read gets the low bytes of the constant, 0x0802 for two bytes.
    if (pjlOff && *pjlOff == 1) PutNumber(out, 0x01010802, std::min<DWORD>(r.size, 4));
  }
}

bool ServeFromSnapshot(const DeviceSettingScope& scope, DeviceSettingId id, WORD* valueType, DWORD* size, void* out) {
  if (id == 0 || !scope.setValues) return false;
  for (const SetValueEntry& entry : *scope.setValues) {
    if (entry.id == 0) return false;
    // An entry not yet taken is passed over, so the read goes on to the manager and the defaults;
    // this is how ResetPropertyDefaults can fill the table through GetDeviceSetting.
    if (entry.id != id || entry.isSet != 1) continue;
    // A size from 1 to 4 is served as asked, and the caller's type and size stay untouched. With
    // any other size the entry's own type and width are reported: id 20 asked with size 0 answers
    // kTypeShort and 2.
    if (*size >= 1 && *size <= 4) {
      std::memcpy(out, &entry.value, *size);
      return true;
    }
    const DWORD width = NumberWidth(entry.valueType);
    std::memcpy(out, &entry.value, width);
    *valueType = entry.valueType;
    *size = width;
    return true;
  }
  return false;
}

}  // namespace

bool FindPropertyDescriptor(const DeviceSettingScope& scope, DeviceSettingId id, PropertyDescriptor* descriptor) {
  if (id == 0) return false;
  // The first range around the id settles the search; if its list lacks the id, no later range is
  // tried.
  const auto range = std::find_if(kSettingRanges.begin(), kSettingRanges.end(),
                                  [id](const SettingRange& r) { return id >= r.first && id <= r.last; });
  if (range == kSettingRanges.end()) return false;
  const SettingDescriptor* d = range->list;
  while (d->id != 0 && d->id != id) ++d;
  if (d->id == 0) return false;
  const WORD type = d->reportedType != 0 ? d->reportedType : d->storedType;
  const DWORD size = SettingTypeSize(type);
  if (size == 0) return false;
  // A null descriptor turns the call into a plain test of whether the id exists.
  if (!descriptor) return true;
  descriptor->type = type;
  descriptor->size = size;
  descriptor->storedType = d->storedType;
  descriptor->capacity = d->capacity;
  descriptor->defaultValue = nullptr;
  // Id 1307, for example, lies in 1281-1376 and so keeps a null default; without an answer from
  // the manager it reads as 0.
  if (!InSpans(id, kFlagIds)) {
    const std::span<const BYTE> block = BuiltInDefaults(range->group, scope.colorDeviceKind == 1);
    // The default must fit wholly in its block: two bytes at offset 100 need a block of at least
    // 102. Otherwise the pointer stays null and the fallback answers.
    if (d->offset + StoredWidth(d->storedType, d->capacity) <= block.size())
      descriptor->defaultValue = &block[d->offset];
  }
  return true;
}

WORD GetDeviceSetting(DeviceSettingId id, const DeviceSettingScope& scope, WORD* valueType, DWORD* size, void* out) {
  if (!valueType || !size || !out) return kSettingNotAvailable;
  // Snapshot values skip the overrides and rules below, since they went through them when they
  // were taken. A later change of a governing setting therefore shows only after a new snapshot.
  if (ServeFromSnapshot(scope, id, valueType, size, out)) return kSettingDelivered;

  PropertyDescriptor descriptor;
  const bool found = FindPropertyDescriptor(scope, id, &descriptor);
  Reading r;
  if (found) {
    r.type = descriptor.type;
    r.size = descriptor.size;
  }
  // Only here does the caller's size become the limit. With either part 0, both are ignored and
  // the descriptor's type and size stand.
  if (*size != 0 && *valueType != 0) {
    r.type = *valueType;
    r.size = *size;
    r.limit = *size;
  }
  const PropertyDescriptor* d = found ? &descriptor : nullptr;
  WORD status = kSettingDelivered;
  if (r.type == kTypeString) {
    DeliverText(scope, id, d, r, out);
  } else if (r.type == kTypeBinary) {
    // Binary settings are never asked of the manager; the buffer is just zeroed over the size.
    std::memset(out, 0, r.size);
  } else {
    DeliverNumber(scope, id, d, r, out);
  }
  // Runs after delivery because overrides and rules replace bytes already in the buffer. Neither
  // of the two ids has an applicability row, so the branch skips no check for them.
  if (id == 346 || id == 8205) {
    ApplySettingOverrides(scope, id, r, out);
  } else if (!CheckSettingApplies(scope, id, r, out)) {
    status = kSettingNotAvailable;
  }
  *valueType = r.type;
  *size = r.size;
  return status;
}

ULONGLONG GetDeviceSettingValue(const DeviceSettingScope& scope, DeviceSettingId id, WORD type) {
  DWORD size = 0;
  switch (type) {
    case kTypeFlag:
    case kTypeInt:
    case kTypeDword:
    case kTypeShort:
    case kTypeWord:
    case kTypeByte: size = SettingTypeSize(type); break;
    // Size stays 0, so the setting is read by its own type, and the test after the read turns away
    // an id that is not a string.
    case kTypeString: break;
    default: return 0;
  }
  WORD delivered = type;
  // Zeroed because a narrow read fills only the low bytes: a SHORT of -1 returns 65535.
  ULONGLONG value = 0;
  if (GetDeviceSetting(id, scope, &delivered, &size, &value) != kSettingDelivered) return 0;
  if (type == kTypeString && delivered != kTypeString) return 0;
  return value;
}

WORD SetDeviceSetting(DeviceSettingId id, const DeviceSettingScope& scope, const LONG* value) {
  PropertyDescriptor d;
  if (!FindPropertyDescriptor(scope, id, &d)) return kSettingNotAvailable;
  // Tested before the manager, so ignoring a string or binary id succeeds even when no manager is
  // bound.
  if (d.type == kTypeString || d.type == kTypeBinary) return kSettingDelivered;
  if (!scope.manager || !value) return kSettingNotAvailable;
  return scope.manager->SetItemInt(id, *value) == S_OK ? kSettingDelivered : kSettingNotAvailable;
}

void ResetPropertyDefaults(const DeviceSettingScope& scope, bool reread) {
  if (!scope.setValues) return;
  *scope.setValues = kInitialSetValueTable;
  // Cleared before the refill, so the flag never marks a half-filled table as taken.
  if (scope.hostState) *scope.hostState &= ~kDefaultsLoaded;
  if (!reread) return;
  for (SetValueEntry& entry : *scope.setValues) {
    if (entry.id == 0) break;
    WORD type = 0;
    DWORD size = 0;
    ULONGLONG value = 0;
    // A setting that is not available stays untaken, and later reads of it take the full path; the
    // flag is still set at the end.
    if (GetDeviceSetting(entry.id, scope, &type, &size, &value) != kSettingDelivered) continue;
    entry.value = static_cast<DWORD>(value);
    // Marked at once, so rules for later entries find it: 454 is checked against the mode just
    // taken for 270.
    entry.isSet = 1;
  }
  if (scope.hostState) *scope.hostState |= kDefaultsLoaded;
}

}  // namespace Qvpf
