// The value of one feature kept in binary form in a data area (the private
// DEVMODE part's values, or a printer-data cache of a settings store), read and
// written as a typed number, as raw bytes or as text.
#include "framework/devmode/stores/feature_on_devmode.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "framework/base/encodings.h"
#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"
#include "framework/description/device_description_plugin.h"

namespace Qvpf {

// Locates one feature's value in a data area through its 12-byte cache entry and converts it
// between stored bytes, numbers and text. The reads and writes here end in ReadBytes or
// WriteBytes, and both get their place from ValueIn, which holds the bounds check. Above them sit
// the typed accessors, which refuse a type that is not theirs. CFeatureOnDevmode_pickOne turns
// numbers into option keywords, and CFeatureOnDevmode_any picks a reader and writer from a table
// by type. The caller passes the area and its size on every call.
static_assert(std::endian::native == std::endian::little, "values are stored little-endian");

namespace {

using Type = FeatureDataType;

// The value of the statement `position` places into the feature's block, or
// null when the block ends before it.
LPCSTR StatementInBlock(CDeviceDescription_PlugIn* description, DWORD featureIndex, BYTE position) {
  if (!description) return nullptr;
  const DDNodeRef feature{nullptr, featureIndex};
  const DWORD first = description->GetChildIndex(&feature);
  if (first == 0) return nullptr;
  // A block's statements are consecutive up to its end marker, which names
  // no statement.
  for (DWORD i = first; i < first + position; ++i)
    if (!description->GetValueAt(i)) return nullptr;
  // With the first statement at 40 and position 3, statements 40 to 42 were checked above and 43
  // is returned, which is null itself when it is the end marker.
  return description->GetValueAt(first + position);
}

std::string_view DmOrderText(CDeviceDescription_PlugIn* description, const FeatureDataCacheEntry& entry) {
  // 0 is the mark for no such statement, not the first place in the block; the empty text then
  // sorts before the others.
  if (entry.dmOrderPosition == 0) return {};
  const LPCSTR text = StatementInBlock(description, entry.featureIndex, entry.dmOrderPosition);
  return text ? std::string_view(text) : std::string_view();
}

// Bytes of one element of the type as the scalar accessors use it.
DWORD ScalarWidth(Type type) {
  switch (type) {
    case Type::kShort:
    case Type::kWord: return 2;
    case Type::kLong:
    case Type::kDword:
    case Type::kFloat: return 4;
    case Type::kDouble: return 8;
    default: return 1;
  }
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // The first call only measures. snprintf needs room for a terminator, so the text is made one
  // longer and cut back afterwards: 42 measures 2, takes 3 bytes and ends as 2.
  const int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.resize(static_cast<size_t>(length));
  return text;
}

// As "%lf" reads a number: blanks and a "+" may lead, the number ends at
// the first character that cannot continue it; false without one.
bool ParseReal(const char* text, double& value) {
  std::string_view view(text);
  while (!view.empty() && (view.front() == ' ' || (view.front() >= '\t' && view.front() <= '\r')))
    view.remove_prefix(1);
  // from_chars takes a minus but neither blanks nor a plus, so those are removed by hand. Without
  // this test "+-5" would lose its plus and pass as -5.
  if (view.starts_with("+-")) return false;
  if (view.starts_with('+')) view.remove_prefix(1);
  double parsed = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), parsed);
  // " +12.5mm" gives 12.5. A number outside the double range counts as an error, and `value` is
  // left as it was.
  if (error != std::errc() || end == view.data()) return false;
  value = parsed;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// CFeatureOnDevmode

bool CFeatureOnDevmode::IsType(std::initializer_list<FeatureDataType> types) const {
  return std::find(types.begin(), types.end(), GetType()) != types.end();
}

BYTE* CFeatureOnDevmode::ValueIn(BYTE* area, DWORD areaSize) const {
  // The cast to const picks the other overload, which does the check; without it this call would
  // recurse. Casting const away is allowed because the area came in writable.
  return const_cast<BYTE*>(ValueIn(static_cast<const BYTE*>(area), areaSize));
}

const BYTE* CFeatureOnDevmode::ValueIn(const BYTE* area, DWORD areaSize) const {
  // The value must lie wholly inside the area: offset 10 with 2 bytes fits an area of 12 but not
  // one of 11. A size of 0 is refused, so callers never get a pointer to nothing.
  if (!area || GetSize() == 0 || static_cast<std::uint64_t>(m_Entry.offset) + GetSize() > areaSize) return nullptr;
  return area + m_Entry.offset;
}

bool CFeatureOnDevmode::SetWideText(BYTE* area, DWORD areaSize, const BYTE* bytes, DWORD size) {
  return GetType() == Type::kStr && WriteBytes(area, areaSize, bytes, size);
}

bool CFeatureOnDevmode::SetDouble(BYTE* area, DWORD areaSize, double value) {
  if (!IsSingle()) return false;
  if (GetType() == Type::kDouble) return WriteBytes(area, areaSize, reinterpret_cast<const BYTE*>(&value), 8);
  if (GetType() != Type::kFloat) return false;
  // A finite number beyond the float range has no float form.
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return false;
  const float narrow = static_cast<float>(value);
  return WriteBytes(area, areaSize, reinterpret_cast<const BYTE*>(&narrow), 4);
}

bool CFeatureOnDevmode::SetUnsigned(BYTE* area, DWORD areaSize, DWORD value) {
  if (!IsSingle() || !IsType({Type::kBool, Type::kByte, Type::kWord, Type::kDword})) return false;
  // Four bytes are offered whatever the type; WriteBytes cuts them to the field. Low bytes come
  // first, so a WORD takes the low 16 bits: 70000 is stored as 4464.
  return WriteBytes(area, areaSize, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

bool CFeatureOnDevmode::SetInt(BYTE* area, DWORD areaSize, LONG value) {
  if (!IsSingle() || !IsType({Type::kChar, Type::kShort, Type::kLong})) return false;
  return WriteBytes(area, areaSize, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

bool CFeatureOnDevmode::WriteBytes(BYTE* area, DWORD areaSize, const BYTE* bytes, DWORD size) {
  BYTE* value = ValueIn(area, areaSize);
  if (!value || !bytes || size == 0) return false;
  // Cleared in full first, so that a shorter new value leaves no tail of the old one. The checks
  // come before this, so a refused write changes nothing.
  std::memset(value, 0, GetSize());
  std::memcpy(value, bytes, std::min(GetSize(), size));
  return true;
}

bool CFeatureOnDevmode::GetWideText(const BYTE* area, DWORD areaSize, BYTE* bytes, DWORD size) {
  return GetType() == Type::kStr && ReadBytes(area, areaSize, bytes, size);
}

bool CFeatureOnDevmode::GetDouble(const BYTE* area, DWORD areaSize, double* value) {
  if (!value || !IsSingle()) return false;
  if (GetType() == Type::kDouble) return ReadBytes(area, areaSize, reinterpret_cast<BYTE*>(value), 8);
  if (GetType() != Type::kFloat) return false;
  float narrow = 0;
  if (!ReadBytes(area, areaSize, reinterpret_cast<BYTE*>(&narrow), 4)) return false;
  *value = narrow;
  return true;
}

bool CFeatureOnDevmode::GetUnsigned(const BYTE* area, DWORD areaSize, DWORD* value) {
  if (!value || !IsSingle() || !IsType({Type::kBool, Type::kByte, Type::kWord, Type::kDword})) return false;
  DWORD read = 0;
  if (!ReadBytes(area, areaSize, reinterpret_cast<BYTE*>(&read), sizeof read)) return false;
  *value = read;
  return true;
}

bool CFeatureOnDevmode::GetInt(const BYTE* area, DWORD areaSize, LONG* value) {
  if (!value || !IsSingle() || !IsType({Type::kChar, Type::kShort, Type::kLong})) return false;
  const DWORD width = ScalarWidth(GetType());
  std::uint32_t read = 0;
  if (!ReadBytes(area, areaSize, reinterpret_cast<BYTE*>(&read), width)) return false;
  // Moves the field's sign bit to bit 31 and back, so that it fills the upper bits. A SHORT of
  // 0xFFFE has shift 16, becomes 0xFFFE0000 and comes back as -2; a LONG has shift 0.
  const unsigned shift = 32 - 8 * width;
  *value = static_cast<LONG>(static_cast<std::int32_t>(read << shift) >> shift);
  return true;
}

bool CFeatureOnDevmode::ReadBytes(const BYTE* area, DWORD areaSize, BYTE* bytes, DWORD size) {
  const BYTE* value = ValueIn(area, areaSize);
  if (!value || !bytes || size == 0) return false;
  // The bytes beyond the field stay 0. GetUnsigned relies on this: a one-byte 200 read into a
  // DWORD gives 200.
  std::memset(bytes, 0, size);
  std::memcpy(bytes, value, std::min(GetSize(), size));
  return true;
}

void CFeatureOnDevmode::GetDefaultOptionText(std::string& text) {
  if (m_sDefaultOption.empty()) {
    const LPCSTR found = StatementInBlock(m_pDescription, m_Entry.featureIndex, m_Entry.defaultOptionPosition);
    if (found) m_sDefaultOption = found;
  }
  text = m_sDefaultOption;
}

// ---------------------------------------------------------------------------
// CFeatureOnDevmode_pickOne

const std::map<LONG, LPCSTR>& CFeatureOnDevmode_pickOne::GetOptionTable() {
  if (m_bTableBuilt) return m_OptionTable;
  // Set before the work, so that a missing description also settles the table: it stays empty for
  // later calls.
  m_bTableBuilt = true;
  CDeviceDescription_PlugIn* description = GetDescription();
  if (!description) return m_OptionTable;
  const DDNodeRef feature{nullptr, GetEntry().featureIndex};
  std::vector<DDNodeRef> options;
  description->FindChildren(&feature, "*Option:", options);
  // An option without a readable "*Value:" takes the number after its predecessor's, and the first
  // takes 1. Three options of which only the second has a value, 5, get 1, 5 and 6. 64 bits let
  // the count step past the LONG maximum, where the range test below leaves the option out.
  std::int64_t number = 1;
  for (const DDNodeRef& option : options) {
    LPCSTR keyword = nullptr;
    description->GetNodeValue(&option, &keyword, nullptr);
    LPCSTR valueText = nullptr;
    LONG value = 0;
    if (SUCCEEDED(description->GetKeywordValue(&option, &valueText, nullptr, "*Value:", 0)) &&
        ParseSignedDecimal(valueText, value))
      number = value;
    // Of two options with the same number the first keeps it. An option without a keyword is left
    // out but still uses up its number.
    if (keyword && number >= std::numeric_limits<LONG>::min() && number <= std::numeric_limits<LONG>::max())
      m_OptionTable.try_emplace(static_cast<LONG>(number), keyword);
    ++number;
  }
  return m_OptionTable;
}

bool CFeatureOnDevmode_pickOne::IsSignedType() const { return IsType({Type::kChar, Type::kShort, Type::kLong}); }

bool CFeatureOnDevmode_pickOne::IsUnsignedType() const {
  return IsType({Type::kBool, Type::kByte, Type::kWord, Type::kDword});
}

bool CFeatureOnDevmode_pickOne::GetOption(const BYTE* area, DWORD areaSize, LPCSTR* keyword) {
  if (!keyword) return false;
  LONG number = 0;
  if (IsSignedType()) {
    if (!GetInt(area, areaSize, &number)) return false;
  } else if (IsUnsignedType()) {
    DWORD stored = 0;
    if (!GetUnsigned(area, areaSize, &stored)) return false;
    // A DWORD above the LONG range becomes negative here, as SetOption's cast does in reverse:
    // 0xFFFFFFFF is looked up as -1.
    number = static_cast<LONG>(stored);
  } else {
    return false;
  }
  const auto& table = GetOptionTable();
  const auto found = table.find(number);
  if (found == table.end()) return false;
  *keyword = found->second;
  return true;
}

// A number that names no option is the job's to refuse, naming the
// setting, when it first prints.
bool CFeatureOnDevmode_pickOne::Holds(const BYTE*, DWORD) { return true; }

bool CFeatureOnDevmode_pickOne::SetOption(BYTE* area, DWORD areaSize, LPCSTR keyword) {
  if (!keyword) return false;
  const auto& table = GetOptionTable();
  // The table is keyed by number, so the keyword needs a linear search, case-sensitive; a keyword
  // listed twice is stored as its lowest number.
  const auto found = std::find_if(table.begin(), table.end(),
                                  [&](const auto& option) { return std::strcmp(option.second, keyword) == 0; });
  if (found == table.end()) return false;
  if (IsSignedType()) return SetInt(area, areaSize, found->first);
  if (IsUnsignedType()) return SetUnsigned(area, areaSize, static_cast<DWORD>(found->first));
  return false;
}

// ---------------------------------------------------------------------------
// CFeatureOnDevmode_any

const CFeatureOnDevmode_any::TextForm* CFeatureOnDevmode_any::FormOf(FeatureDataType type) {
  // Indexed by the FeatureDataType code, so the order must follow the enum: code 5 is BOOL, the
  // sixth row. BIT's row keeps the later ones in place; GetUnsigned and SetUnsigned refuse that
  // type.
  static const TextForm kForms[] = {
      {&CFeatureOnDevmode_any::ReadChars, &CFeatureOnDevmode_any::WriteChars},          // CHAR
      {&CFeatureOnDevmode_any::ReadSigned, &CFeatureOnDevmode_any::WriteSigned},        // SHORT
      {&CFeatureOnDevmode_any::ReadSigned, &CFeatureOnDevmode_any::WriteSigned},        // LONG
      {&CFeatureOnDevmode_any::ReadReal, &CFeatureOnDevmode_any::WriteReal},            // FLOAT
      {&CFeatureOnDevmode_any::ReadReal, &CFeatureOnDevmode_any::WriteReal},            // DOUBLE
      {&CFeatureOnDevmode_any::ReadBool, &CFeatureOnDevmode_any::WriteBool},            // BOOL
      {&CFeatureOnDevmode_any::ReadUnsigned, &CFeatureOnDevmode_any::WriteUnsigned},    // BIT: refused
      {&CFeatureOnDevmode_any::ReadByteValue, &CFeatureOnDevmode_any::WriteByteValue},  // BYTE
      {&CFeatureOnDevmode_any::ReadUnsigned, &CFeatureOnDevmode_any::WriteUnsigned},    // WORD
      {&CFeatureOnDevmode_any::ReadUnsigned, &CFeatureOnDevmode_any::WriteUnsigned},    // DWORD
      {&CFeatureOnDevmode_any::ReadWide, &CFeatureOnDevmode_any::WriteWide},            // STR
  };
  const auto index = static_cast<size_t>(type);
  return index < std::size(kForms) ? &kForms[index] : nullptr;
}

bool CFeatureOnDevmode_any::GetValueText(const BYTE* area, DWORD areaSize, LPCSTR* text) {
  const TextForm* form = FormOf(GetType());
  std::string read;
  if (!text || !area || !form || !(this->*form->read)(area, areaSize, read)) return false;
  // Binary values reuse one buffer, so a pointer handed out for one stops being valid at the next
  // such read. Other texts are added to m_Texts, where an equal text already there is handed out
  // again.
  if (IsBinary()) {
    m_sHexText = std::move(read);
    *text = m_sHexText.c_str();
  } else {
    *text = m_Texts.insert(std::move(read)).first->c_str();
  }
  return true;
}

bool CFeatureOnDevmode_any::SetValueText(BYTE* area, DWORD areaSize, LPCSTR text) {
  const TextForm* form = FormOf(GetType());
  return text && area && form && (this->*form->write)(area, areaSize, text);
}

bool CFeatureOnDevmode_any::ReadChars(const BYTE* area, DWORD areaSize, std::string& text) {
  std::vector<BYTE> field(GetSize());
  if (!ReadBytes(area, areaSize, field.data(), GetSize())) return false;
  // The field's last byte always ends the text.
  const auto usable = field.begin() + std::min<size_t>(GetCount() - 1, field.size());
  text.assign(field.begin(), std::find(field.begin(), usable, BYTE{0}));
  return true;
}

bool CFeatureOnDevmode_any::ReadSigned(const BYTE* area, DWORD areaSize, std::string& text) {
  LONG value = 0;
  if (!GetInt(area, areaSize, &value)) return false;
  text = Format("%ld", static_cast<long>(value));
  return true;
}

bool CFeatureOnDevmode_any::ReadReal(const BYTE* area, DWORD areaSize, std::string& text) {
  double value = 0;
  if (!GetDouble(area, areaSize, &value)) return false;
  // "%lf" gives six decimals: 0.5 becomes "0.500000", while 0.0000001 becomes "0.000000".
  text = Format("%lf", value);
  return true;
}

bool CFeatureOnDevmode_any::ReadBool(const BYTE* area, DWORD areaSize, std::string& text) {
  DWORD value = 0;
  if (!GetUnsigned(area, areaSize, &value)) return false;
  text = value != 0 ? "True" : "False";
  return true;
}

bool CFeatureOnDevmode_any::ReadUnsigned(const BYTE* area, DWORD areaSize, std::string& text) {
  DWORD value = 0;
  if (!GetUnsigned(area, areaSize, &value)) return false;
  text = Format("%lu", static_cast<unsigned long>(value));
  return true;
}

bool CFeatureOnDevmode_any::ReadByteValue(const BYTE* area, DWORD areaSize, std::string& text) {
  // A single BYTE reads as a decimal number, an array as hexadecimal; WriteByteValue makes the
  // same split, so the two must change together.
  if (GetCount() < 2) return ReadUnsigned(area, areaSize, text);
  std::vector<BYTE> bytes(GetSize());
  if (!ReadBytes(area, areaSize, bytes.data(), GetSize())) return false;
  text = HexEncodeBytes(bytes.data(), bytes.size());
  return true;
}

bool CFeatureOnDevmode_any::ReadWide(const BYTE* area, DWORD areaSize, std::string& text) {
  // One unit more than the field, so that the text always ends.
  std::vector<char16_t> units(static_cast<size_t>(GetCount()) + 1, u'\0');
  if (!ReadBytes(area, areaSize, reinterpret_cast<BYTE*>(units.data()), static_cast<DWORD>(units.size() * 2)))
    return false;
  text = WideToUtf8(std::u16string(units.data()));
  return true;
}

bool CFeatureOnDevmode_any::WriteChars(BYTE* area, DWORD areaSize, const char* text) {
  const DWORD count = GetCount();
  if (count == 0) return false;
  std::vector<BYTE> field(count, 0);
  const size_t length = std::strlen(text);
  std::memcpy(field.data(), text, std::min<size_t>(length, count));
  // The last byte is given up for the terminator: CHAR(5) takes "ABCDEFG" as "ABCD". Shorter texts
  // pass on their own terminator, and WriteBytes clears the rest.
  field[count - 1] = 0;
  return WriteBytes(area, areaSize, field.data(), static_cast<DWORD>(std::min<size_t>(length + 1, count)));
}

bool CFeatureOnDevmode_any::WriteSigned(BYTE* area, DWORD areaSize, const char* text) {
  LONG value = 0;
  return ParseSignedDecimal(text, value) && SetInt(area, areaSize, value);
}

bool CFeatureOnDevmode_any::WriteReal(BYTE* area, DWORD areaSize, const char* text) {
  double value = 0;
  return ParseReal(text, value) && SetDouble(area, areaSize, value);
}

bool CFeatureOnDevmode_any::WriteBool(BYTE* area, DWORD areaSize, const char* text) {
  // Anything but the exact "False" counts as true, "false" and an empty text included.
  return SetUnsigned(area, areaSize, std::strcmp(text, "False") == 0 ? 0 : 1);
}

bool CFeatureOnDevmode_any::WriteUnsigned(BYTE* area, DWORD areaSize, const char* text) {
  DWORD value = 0;
  return ParseUnsignedDecimal(text, value) && SetUnsigned(area, areaSize, value);
}

bool CFeatureOnDevmode_any::WriteByteValue(BYTE* area, DWORD areaSize, const char* text) {
  if (GetCount() < 2) return WriteUnsigned(area, areaSize, text);
  std::vector<BYTE> bytes(GetSize(), 0);
  DWORD capacity = GetSize();
  // Decoding goes to a buffer of its own, so a bad text leaves the area as it was. Success codes
  // other than S_OK are refused as well.
  if (HexDecodeBytes(text, bytes.data(), capacity) != S_OK) return false;
  return WriteBytes(area, areaSize, bytes.data(), GetSize());
}

bool CFeatureOnDevmode_any::WriteWide(BYTE* area, DWORD areaSize, const char* text) {
  std::u16string wide = Utf8ToWide(text);
  // An empty result from a text that is not empty is taken as a failed conversion; an empty text
  // is a valid value and clears the field.
  if (wide.empty() && *text) return false;
  // One unit stays for the terminator: STR(4) cuts "ABCDE" to "ABC" and writes 8 bytes.
  const size_t room = GetCount() > 0 ? GetCount() - 1 : 0;
  if (wide.size() > room) wide.resize(room);
  return WriteBytes(area, areaSize, reinterpret_cast<const BYTE*>(wide.c_str()),
                    static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t)));
}

bool CFeatureOnDevmode_any::Limit(LPCSTR attribute, double& limit) const {
  // A missing description, attribute or number all answer false, which HoldsText takes as no
  // limit.
  CDeviceDescription_PlugIn* description = GetDescription();
  const DDNodeRef feature{nullptr, GetEntry().featureIndex};
  LPCSTR text = nullptr;
  return description && SUCCEEDED(description->GetKeywordValue(&feature, &text, nullptr, attribute, 0)) && text &&
         ParseReal(text, limit);
}

// A wide text holds no unpaired surrogate and no noncharacter and ends
// inside its field (a narrow field's last byte always ends it); a text is
// no longer than the feature allows.
bool CFeatureOnDevmode_any::HoldsText(const BYTE* area, DWORD areaSize) {
  const bool wide = GetType() == Type::kStr;
  std::vector<BYTE> field(GetSize());
  if (GetCount() == 0 || !ReadBytes(area, areaSize, field.data(), GetSize())) return false;
  const auto unitAt = [&](size_t i) -> char16_t {
    // Reading past the end gives 0, so a high surrogate in the last unit finds no partner and
    // fails the pair test below.
    if (i >= GetCount()) return 0;
    return wide ? static_cast<char16_t>(field[2 * i] | field[2 * i + 1] << 8) : static_cast<char16_t>(field[i]);
  };
  // A wide text is scanned over the whole field, so that a missing terminator shows as a length
  // equal to the count: STR(4) filled with "ABCD" is refused. A narrow text stops one short, as in
  // ReadChars.
  const size_t room = wide ? GetCount() : GetCount() - 1;
  size_t length = 0;
  for (; length < room && unitAt(length) != 0; ++length) {
    const char16_t unit = unitAt(length);
    if (wide && (unit == 0xFFFE || unit == 0xFFFF || (unit >= 0xDC00 && unit < 0xE000))) return false;
    if (!wide || unit < 0xD800 || unit >= 0xDC00) continue;
    const char16_t low = unitAt(++length);
    if (low < 0xDC00 || low >= 0xE000) return false;
  }
  if (wide && length >= GetCount()) return false;
  double longest = 0;
  return !Limit("*MaxLength:", longest) || static_cast<double>(length) <= longest;
}

bool CFeatureOnDevmode_any::Holds(const BYTE* area, DWORD areaSize) {
  if (IsBinary()) return true;  // any bytes are a value
  if (IsType({Type::kStr}) || (IsType({Type::kChar}) && !IsSingle())) return HoldsText(area, areaSize);
  if (IsType({Type::kBool})) {
    DWORD value = 0;
    return GetUnsigned(area, areaSize, &value) && value <= 1;
  }
  // A number out of its range is the job's to refuse, naming the setting,
  // when it first prints.
  return true;
}

// ---------------------------------------------------------------------------

bool DmOrderLess(CDeviceDescription_PlugIn* description, const FeatureDataCacheEntry& a,
                 const FeatureDataCacheEntry& b) {
  // Compares as text, not as numbers: "10" comes before "9". Features without an order text come
  // first and are equal to each other, so only a stable sort keeps their sequence.
  return DmOrderText(description, a) < DmOrderText(description, b);
}

}  // namespace Qvpf
