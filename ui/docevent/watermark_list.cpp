// The named watermark definitions, predefined and the user's own, and
// applying one to the settings.
#include "ui/docevent/watermark_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include <win/prcomoem.h>

#include "framework/base/current_user_reg_access.h"
#include "framework/base/encodings.h"
#include "framework/base/text_convert.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/resource_handler.h"
#include "framework/description/resource_ref.h"
#include "framework/description/user_registry_root.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

namespace {

// Keeps the named watermark definitions and moves them to and from the current "wm" settings.
// Predefined ones are options of the device description and are listed once by Load; the user's
// own lie in the registry, one sub-key each, named by the hex code of the name, and are enumerated
// anew when asked for. The kSettings table drives both kinds: a Value is read from the
// description, the registry or the settings and written on to its target. CWaterMarkList joins the
// two, and its Select returns the settings to defaults before it applies a definition, predefined
// names first.
constexpr char kListFeature[] = "WaterMarkDefaultList";
// A DWORD in a definition's sub-key: its place in the user's list, counted from 0.
constexpr char16_t kOrderValue[] = u"Order";
// Sub-key names of more than 255 characters (names of more than 63 units)
// are no definitions of ours.
constexpr size_t kSubKeyNameLimit = 255;

// Decides which manager and registry calls carry a setting: texts by the A or W calls, a font as
// the bytes of a LOGFONTW, a number as a DWORD.
enum class Kind { kNarrow, kWide, kFont, kInt };

// One watermark setting: how a definition stores it and which description
// keyword of a predefined definition fills it.
struct Setting {
  const char* feature;
  // Null for the font, which has no single keyword; ReadLogFont puts it together from the "*Font"
  // ones.
  const char* keyword;
  Kind kind;
};

// The order in which definitions are applied, stored and compared.
constexpr Setting kSettings[] = {
    {"wmType", "*Type:", Kind::kNarrow},
    {"wmText", "*Text:", Kind::kWide},
    {"wmBitmap", "*Bitmap:", Kind::kWide},
    {"wmTimeFormat", "*TimeFormat:", Kind::kNarrow},
    {"wmLogfont", nullptr, Kind::kFont},
    {"wmColor", "*Color:", Kind::kInt},
    {"wmAngle", "*Angle:", Kind::kInt},
    {"wmDensity", "*Density:", Kind::kInt},
    {"wmScale", "*Scale:", Kind::kInt},
    {"wmPosition", "*Position:", Kind::kNarrow},
    {"wmHorizontal", "*Horizontal:", Kind::kInt},
    {"wmVertical", "*Vertical:", Kind::kInt},
    {"wmRepeatOnWholePage", "*IsRepeatOnWholePage:", Kind::kNarrow},
    {"wmBorder", "*Border:", Kind::kNarrow},
};

// The setting whose default fills a keyword a predefined option leaves out.
const char* DefaultSettingOf(std::string_view keyword) {
  // The name has no row in kSettings, because it identifies a definition and is not one of its
  // stored values.
  if (keyword == "*Name:") return "wmName";
  for (const Setting& setting : kSettings)
    if (setting.keyword && keyword == setting.keyword) return setting.feature;
  // A keyword such as "*FontHeight:" belongs to no row, so RawValue finds no default for it.
  return nullptr;
}

// Names the description may use for LOGFONT fields. Several names may share a value, as FW_NORMAL
// and FW_REGULAR do, since the search goes by name.
struct FontConstantRow {
  const char* name;
  LONG value;
};

constexpr FontConstantRow kFontConstants[] = {
    {"FW_DONTCARE", 0},
    {"FW_THIN", 100},
    {"FW_EXTRALIGHT", 200},
    {"FW_ULTRALIGHT", 200},
    {"FW_LIGHT", 300},
    {"FW_NORMAL", 400},
    {"FW_REGULAR", 400},
    {"FW_MEDIUM", 500},
    {"FW_SEMIBOLD", 600},
    {"FW_DEMIBOLD", 600},
    {"FW_BOLD", 700},
    {"FW_EXTRABOLD", 800},
    {"FW_ULTRABOLD", 800},
    {"FW_HEAVY", 900},
    {"FW_BLACK", 900},
    {"ANSI_CHARSET", 0},
    {"BALTIC_CHARSET", 186},
    {"CHINESEBIG5_CHARSET", 136},
    {"DEFAULT_CHARSET", 1},
    {"EASTEUROPE_CHARSET", 238},
    {"GB2312_CHARSET", 134},
    {"GREEK_CHARSET", 161},
    {"HANGUL_CHARSET", 129},
    {"MAC_CHARSET", 77},
    {"OEM_CHARSET", 255},
    {"RUSSIAN_CHARSET", 204},
    {"SHIFTJIS_CHARSET", 128},
    {"SYMBOL_CHARSET", 2},
    {"TURKISH_CHARSET", 162},
    {"VIETNAMESE_CHARSET", 163},
    {"JOHAB_CHARSET", 130},
    {"ARABIC_CHARSET", 178},
    {"HEBREW_CHARSET", 177},
    {"THAI_CHARSET", 222},
    {"OUT_CHARACTER_PRECIS", 2},
    {"OUT_DEFAULT_PRECIS", 0},
    {"OUT_DEVICE_PRECIS", 5},
    {"OUT_OUTLINE_PRECIS", 8},
    {"OUT_PS_ONLY_PRECIS", 10},
    {"OUT_RASTER_PRECIS", 6},
    {"OUT_STRING_PRECIS", 1},
    {"OUT_STROKE_PRECIS", 3},
    {"OUT_TT_ONLY_PRECIS", 7},
    {"OUT_TT_PRECIS", 4},
    {"CLIP_CHARACTER_PRECIS", 1},
    {"CLIP_DEFAULT_PRECIS", 0},
    {"CLIP_DFA_DISABLE", 64},
    {"CLIP_EMBEDDED", 128},
    {"CLIP_LH_ANGLES", 16},
    {"CLIP_MASK", 15},
    {"CLIP_DFA_OVERRIDE", 64},
    {"CLIP_STROKE_PRECIS", 2},
    {"CLIP_TT_ALWAYS", 32},
    {"ANTIALIASED_QUALITY", 4},
    {"CLEARTYPE_QUALITY", 5},
    {"DEFAULT_QUALITY", 0},
    {"DRAFT_QUALITY", 1},
    {"NONANTIALIASED_QUALITY", 3},
    {"PROOF_QUALITY", 2},
    {"DEFAULT_PITCH", 0},
    {"FIXED_PITCH", 1},
    {"VARIABLE_PITCH", 2},
    {"FF_DECORATIVE", 80},
    {"FF_DONTCARE", 0},
    {"FF_MODERN", 48},
    {"FF_ROMAN", 16},
    {"FF_SCRIPT", 64},
    {"FF_SWISS", 32},
};

// One value of a definition, as the registry keeps it: narrow texts are
// held as UTF-16 too.
struct Value {
  // False for a value that could not be read. An empty text that was read is present, so the two
  // compare as different.
  bool present = false;
  std::u16string text;
  std::vector<BYTE> font;
  DWORD number = 0;

  // Compares every member, whatever the kind. This works because a kind leaves the members it does
  // not use at their defaults.
  bool operator==(const Value& other) const = default;
};

Value TextValue(std::u16string text) { return {true, std::move(text), {}, 0}; }
// A negative number is carried as its DWORD image: -45 becomes 4294967251, and the cast in
// WriteCurrent makes it -45 again.
Value NumberValue(DWORD number) { return {true, {}, {}, number}; }
Value FontValue(const LOGFONTW& font) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&font);
  return {true, {}, std::vector<BYTE>(bytes, bytes + sizeof font), 0};
}

Value ReadCurrent(IDeviceModelMgr& manager, const Setting& setting) {
  switch (setting.kind) {
    case Kind::kNarrow: {
      std::string text;
      // Widened to UTF-16, the form ReadStored gives, so that IsModified can compare the two
      // directly.
      return SUCCEEDED(manager.GetCurrentOptionA(setting.feature, text)) ? TextValue(Utf8ToWide(text)) : Value{};
    }
    case Kind::kWide: {
      std::u16string text;
      return SUCCEEDED(manager.GetCurrentOptionW(setting.feature, text)) ? TextValue(std::move(text)) : Value{};
    }
    case Kind::kFont: {
      LOGFONTW font{};
      DWORD size = sizeof font;
      return SUCCEEDED(manager.GetFeatureProperty(setting.feature, reinterpret_cast<BYTE*>(&font), &size))
                 ? FontValue(font)
                 : Value{};
    }
    case Kind::kInt: {
      int number = 0;
      return SUCCEEDED(manager.GetCurrentOptionInt(setting.feature, number)) ? NumberValue(static_cast<DWORD>(number))
                                                                             : Value{};
    }
  }
  return {};
}

void WriteCurrent(IDeviceModelMgr& manager, const Setting& setting, const Value& value) {
  // A value that is not there leaves the setting as it is and does not clear it. Select relies on
  // this when it resets first and then applies a definition that lacks some values.
  if (!value.present) return;
  switch (setting.kind) {
    case Kind::kNarrow: manager.SetCurrentOptionA(setting.feature, WideToUtf8(value.text)); return;
    case Kind::kWide: manager.SetCurrentOptionW(setting.feature, value.text); return;
    case Kind::kFont:
      manager.SetFeatureProperty(setting.feature, value.font.data(), static_cast<DWORD>(value.font.size()));
      return;
    case Kind::kInt: manager.SetCurrentOptionInt(setting.feature, static_cast<int>(value.number)); return;
  }
}

std::u16string Name(const char* feature) { return Utf8ToWide(feature); }

// A font of any size but a LOGFONT's is no font of ours.
Value ReadStored(CCurrentUserRegAccess& key, const Setting& setting) {
  Value value;
  switch (setting.kind) {
    case Kind::kNarrow:
    case Kind::kWide: value.present = key.GetString(Name(setting.feature), value.text); break;
    case Kind::kInt: value.present = key.GetDword(Name(setting.feature), value.number); break;
    case Kind::kFont: {
      DWORD size = 0;
      // The first call passes no buffer and asks for the size alone, so that a value of the wrong
      // size is turned down before memory is taken for it.
      if (!key.GetBinary(Name(setting.feature), nullptr, size) || size != sizeof(LOGFONTW)) break;
      value.font.resize(size);
      // The size is tested again because another process can change the value between the two
      // calls.
      value.present = key.GetBinary(Name(setting.feature), value.font.data(), size) && size == sizeof(LOGFONTW);
      break;
    }
  }
  return value;
}

bool WriteStored(CCurrentUserRegAccess& key, const Setting& setting, const Value& value) {
  switch (setting.kind) {
    case Kind::kNarrow:
    case Kind::kWide: return key.SetString(Name(setting.feature), value.text);
    case Kind::kInt: return key.SetDword(Name(setting.feature), value.number);
    case Kind::kFont:
      return key.SetBinary(Name(setting.feature), value.font.data(), static_cast<DWORD>(value.font.size()));
  }
  return false;
}

// The result is present in every case: where neither the option nor a default gives a value, a
// text is empty and a number 0. Applying a predefined definition therefore writes all settings and
// leaves none from the watermark before.
Value ReadPredefined(IDeviceModelMgr& manager, const std::string& option, const Setting& setting) {
  switch (setting.kind) {
    case Kind::kNarrow: return TextValue(Utf8ToWide(CWaterMarkPreDef::ReadText(manager, option, setting.keyword)));
    case Kind::kWide: return TextValue(CWaterMarkPreDef::ReadWideText(manager, option, setting.keyword));
    case Kind::kFont: return FontValue(CWaterMarkPreDef::ReadLogFont(manager, option));
    case Kind::kInt:
      return NumberValue(static_cast<DWORD>(CWaterMarkPreDef::ReadInt(manager, option, setting.keyword)));
  }
  return {};
}

std::optional<std::string> FirstValue(HRESULT result, const std::vector<std::string>& values) {
  // S_OK is required exactly, so another success code such as S_FALSE also counts as no value.
  if (result != S_OK || values.empty()) return std::nullopt;
  return values.front();
}

std::optional<std::string> DefaultOf(IDeviceModelMgr& manager, const char* feature) {
  std::vector<std::string> values;
  // The list is passed by reference, so FirstValue sees it filled, whichever argument is evaluated
  // first.
  return FirstValue(manager.GetFeatureAttributeList(feature, "DefaultOption", values), values);
}

// The option's value as written, narrow or wide (names come wide), as UTF-8.
std::optional<std::string> OptionValue(IDeviceModelMgr& manager, const std::string& option,
                                       const std::string& keyword) {
  DWORD type = 0;
  const void* data = nullptr;
  DWORD size = 0;
  if (manager.GetOptionAttribute(kListFeature, option.c_str(), keyword.c_str(), &type, &data, &size) != S_OK || !data)
    return std::nullopt;
  if (type == kADT_UNICODE) {
    const auto* text = static_cast<const char16_t*>(data);
    // The size counts bytes, so it is halved to units. The text ends at its first NUL or, without
    // one, at that size.
    const size_t units = size / sizeof(char16_t);
    return WideToUtf8(std::u16string(text, std::find(text, text + units, u'\0')));
  }
  if (type == kADT_DWORD && size >= sizeof(DWORD)) {
    DWORD number = 0;
    std::memcpy(&number, data, sizeof number);
    // Written as a signed number, so that 0xFFFFFFFF becomes "-1" and ReadInt gets -1 from it.
    return std::to_string(static_cast<LONG>(number));
  }
  // A value of another type is treated as not given, which lets RawValue go on to the default.
  if (type != kADT_ASCII) return std::nullopt;
  const auto* text = static_cast<const char*>(data);
  return std::string(text, std::find(text, text + size, '\0'));
}

// The option's value as written, else the filled setting's default.
std::optional<std::string> RawValue(IDeviceModelMgr& manager, const std::string& option, const std::string& keyword) {
  // An option that gives an empty text has given a value, and the default is not asked for.
  if (auto own = OptionValue(manager, option, keyword)) return own;
  const char* setting = DefaultSettingOf(keyword);
  return setting ? DefaultOf(manager, setting) : std::nullopt;
}

// A value that names a string of the description's modules is that string.
std::u16string ResolveText(IDeviceModelMgr& manager, const std::string& value) {
  CDeviceDescription_PlugIn* description = manager.GetDescription();
  std::u16string module;
  DWORD id = 0;
  std::u16string text;
  // The module and id are filled by the parse and used by the load, so the order of the tests
  // matters. If there is no description, the value is no reference or the string cannot be loaded,
  // the value itself is the text.
  if (description && ParseResourceRef(description, value, module, id) &&
      CResourceHandler(description->GetFolder()).LoadString(module, id, text))
    return text;
  return Utf8ToWide(value);
}

// Reads the number at the start of the text: "12pt" gives 12, and a text without a leading number
// gives 0.
int Atoi(const std::string& text) { return std::atoi(text.c_str()); }

std::u16string UserKeyPath(IDeviceModelMgr& manager) {
  return GetUserRegistryRoot(manager.GetPrinter()) + u"\\WaterMark";
}

std::u16string CurrentName(IDeviceModelMgr& manager) {
  std::u16string name;
  manager.GetCurrentOptionW("wmName", name);
  return name;
}

}  // namespace

// ---------------------------------------------------------------------------
// Predefined definitions

void CWaterMarkPreDef::Load(IDeviceModelMgr& manager) {
  std::vector<std::string> options;
  if (FAILED(manager.GetOptionKeywords(kListFeature, options, 0))) return;
  for (const std::string& option : options) {
    // Asks for the option's own name, not RawValue's: with the default filled in, an option
    // without a name would be listed under the default name.
    const auto raw = OptionValue(manager, option, "*Name:");
    if (!raw) continue;
    std::u16string name = ResolveText(manager, *raw);
    // The first option with a name keeps it. Later ones enter neither the map nor the list, so the
    // two always hold the same names.
    if (name.empty() || m_options.count(name)) continue;
    // The map gets its copy before the name is moved into the list; the other way round it would
    // be given an emptied string.
    m_options.emplace(name, option);
    m_names.push_back(std::move(name));
  }
}

bool CWaterMarkPreDef::Contains(const std::u16string& name) const { return m_options.count(name) != 0; }

HRESULT CWaterMarkPreDef::Apply(IDeviceModelMgr& manager, const std::u16string& name) const {
  const auto found = m_options.find(name);
  // An unknown name fails before a setting is touched, so that Select and ApplyNamedWatermark can
  // go on to the user's definitions.
  if (found == m_options.end()) return E_FAIL;
  manager.SetCurrentOptionW("wmName", ReadWideText(manager, found->second, "*Name:"));
  for (const Setting& setting : kSettings)
    WriteCurrent(manager, setting, ReadPredefined(manager, found->second, setting));
  return S_OK;
}

std::string CWaterMarkPreDef::ReadText(IDeviceModelMgr& manager, const std::string& option,
                                       const std::string& keyword) {
  const auto raw = RawValue(manager, option, keyword);
  return raw ? WideToUtf8(ResolveText(manager, *raw)) : std::string();
}

std::u16string CWaterMarkPreDef::ReadWideText(IDeviceModelMgr& manager, const std::string& option,
                                              const std::string& keyword) {
  const auto raw = RawValue(manager, option, keyword);
  return raw ? ResolveText(manager, *raw) : std::u16string();
}

bool CWaterMarkPreDef::ReadBool(IDeviceModelMgr& manager, const std::string& option, const std::string& keyword) {
  // Any text but exactly "True" is false, an absent value included.
  return ReadText(manager, option, keyword) == "True";
}

int CWaterMarkPreDef::ReadInt(IDeviceModelMgr& manager, const std::string& option, const std::string& keyword) {
  return Atoi(ReadText(manager, option, keyword));
}

LONG CWaterMarkPreDef::FontConstant(std::string_view text) {
  for (const FontConstantRow& row : kFontConstants)
    if (text == row.name) return row.value;
  // A text that is no known name is taken as a number, so "700" gives 700; an unknown word gives
  // 0.
  return Atoi(std::string(text));
}

LONG CWaterMarkPreDef::ReadFlags(std::string_view text) {
  LONG flags = 0;
  while (!text.empty()) {
    // Without a further bar the piece runs to the end of the text. "FIXED_PITCH|FF_MODERN" is cut
    // at 11, giving 1, and then at 9, its full remaining length, giving 48, together 49.
    const size_t bar = std::min(text.find('|'), text.size());
    if (bar > 0) flags |= FontConstant(text.substr(0, bar));
    // After the last piece bar + 1 would lie past the end, which remove_prefix does not allow,
    // hence the limit.
    text.remove_prefix(std::min(bar + 1, text.size()));
  }
  return flags;
}

LOGFONTW CWaterMarkPreDef::ReadLogFont(IDeviceModelMgr& manager, const std::string& option) {
  const auto text = [&](const char* keyword) { return ReadText(manager, option, keyword); };
  const auto number = [&](const char* keyword) { return ReadInt(manager, option, keyword); };
  const auto flag = [&](const char* keyword) { return static_cast<BYTE>(ReadBool(manager, option, keyword)); };
  const auto byte = [](LONG value) { return static_cast<BYTE>(value); };
  // Starting from zero ends the face name behind the copied units and clears the rest of its
  // field. The tail counts, because fonts are compared byte by byte.
  LOGFONTW font{};
  font.lfHeight = number("*FontHeight:");
  font.lfWidth = number("*FontWidth:");
  font.lfEscapement = number("*FontEscapement:");
  font.lfOrientation = number("*FontOrientation:");
  font.lfWeight = FontConstant(text("*FontWeight:"));
  font.lfItalic = flag("*FontItalic:");
  font.lfUnderline = flag("*FontUnderline:");
  font.lfStrikeOut = flag("*FontStrikeOut:");
  font.lfCharSet = byte(FontConstant(text("*FontCharSet:")));
  font.lfOutPrecision = byte(FontConstant(text("*FontOutPrecision:")));
  font.lfClipPrecision = byte(ReadFlags(text("*FontClipPrecision:")));
  font.lfQuality = byte(FontConstant(text("*FontQuality:")));
  font.lfPitchAndFamily = byte(ReadFlags(text("*FontPitchAndFamily:")));
  // A longer face name is cut to what the field holds with its terminator.
  const std::u16string face = ReadWideText(manager, option, "*FontFaceName:");
  const size_t units = std::min(face.size(), std::size(font.lfFaceName) - 1);
  std::copy_n(face.begin(), units, font.lfFaceName);
  return font;
}

// ---------------------------------------------------------------------------
// User definitions

std::u16string CWaterMarkUserDef::SubKey(const std::u16string& name) const {
  // In hex digits a name that contains a backslash is still one sub-key and not a path.
  return m_sKeyPath + u"\\" + HexEncodeWide(name);
}

HRESULT CWaterMarkUserDef::EnumUserWatermarks(WatermarkNames& names) {
  CCurrentUserRegAccess key(m_sKeyPath);
  std::vector<std::u16string> subKeys;
  // Without the key there are no definitions, which is no failure. The list is then left as it
  // came, so callers hand in an empty one.
  if (!key.EnumKeys(subKeys)) return S_OK;
  const size_t count = subKeys.size();
  // One place for each sub-key. Orders 2, 0 and 2 in the registry's sequence put the first name in
  // place 2 and the second in place 0; the third finds its place taken and fills place 1, so the
  // list reads second, third, first.
  std::vector<std::optional<std::u16string>> placed(count);
  std::vector<std::u16string> misplaced;
  bool whole = true;
  for (const std::u16string& subKey : subKeys) {
    if (subKey.size() > kSubKeyNameLimit) {
      // The walk ends at such a key. The names found before it are still handed out, but the
      // result is E_FAIL, so a caller that needs the complete list must look at the result.
      whole = false;
      break;
    }
    DWORD order = 0;
    CCurrentUserRegAccess(m_sKeyPath + u"\\" + subKey).GetDword(kOrderValue, order);
    std::u16string name = HexDecodeWide(subKey);
    if (order < count && !placed[order])
      placed[order] = std::move(name);
    else
      misplaced.push_back(std::move(name));
  }
  // A position given twice or past the end is no position: those names fill
  // the free places, in the registry's order.
  auto next = misplaced.begin();
  for (auto& place : placed)
    if (!place && next != misplaced.end()) place = std::move(*next++);
  names.clear();
  for (auto& place : placed)
    if (place) names.push_back(std::move(*place));
  return whole ? S_OK : E_FAIL;
}

bool CWaterMarkUserDef::Contains(const std::u16string& name) {
  WatermarkNames names;
  // Enumerates anew each time, so definitions that another process has added or removed are seen.
  EnumUserWatermarks(names);
  return std::find(names.begin(), names.end(), name) != names.end();
}

DWORD CWaterMarkUserDef::Count() {
  std::vector<std::u16string> subKeys;
  // Counts sub-keys without decoding their names, including any that EnumUserWatermarks would stop
  // at.
  CCurrentUserRegAccess(m_sKeyPath).EnumKeys(subKeys);
  return static_cast<DWORD>(subKeys.size());
}

DWORD CWaterMarkUserDef::MaxCount(IDeviceModelMgr& manager) {
  std::vector<std::string> options;
  manager.GetOptionKeywords("Watermark", options, 0);
  return static_cast<DWORD>(options.size()) - 1;
}

HRESULT CWaterMarkUserDef::Save(IDeviceModelMgr& manager, const std::u16string& name) {
  CCurrentUserRegAccess key(SubKey(name));
  // The limit and the order concern a new name alone. Saving over an existing definition keeps its
  // place and works with a full list too.
  if (!Contains(name)) {
    const DWORD count = Count();
    // With places 0 to n - 1 in use, the count is the next free one: the fourth definition gets
    // order 3. RemoveDefinition closes gaps to keep this so.
    if (count >= MaxCount(manager) || !key.SetDword(kOrderValue, count)) return E_FAIL;
  }
  for (const Setting& setting : kSettings) {
    const Value value = ReadCurrent(manager, setting);
    // A setting that cannot be read now is not written, and a value stored earlier under the same
    // name remains.
    if (value.present) WriteStored(key, setting, value);
  }
  return S_OK;
}

HRESULT CWaterMarkUserDef::ApplySettings(IDeviceModelMgr& manager, const std::u16string& name,
                                         std::span<const char* const> features) {
  if (!Contains(name)) return E_FAIL;
  CCurrentUserRegAccess key(SubKey(name));
  // Runs over the table and not over the caller's list, so settings are written in the table's
  // order and a feature without a row is ignored.
  for (const Setting& setting : kSettings)
    if (std::any_of(features.begin(), features.end(),
                    [&](const char* feature) { return std::string_view(feature) == setting.feature; }))
      WriteCurrent(manager, setting, ReadStored(key, setting));
  return S_OK;
}

HRESULT CWaterMarkUserDef::Apply(IDeviceModelMgr& manager, const std::u16string& name) {
  if (!Contains(name)) return E_FAIL;
  std::string oldType;
  // The old type must be read before the loop below overwrites it; the layer is changed just when
  // the type turns into a bitmap here.
  manager.GetCurrentOptionA("wmType", oldType);
  // The name and the settings are written after the check for the definition, so an unknown name
  // changes nothing.
  manager.SetCurrentOptionW("wmName", name);
  CCurrentUserRegAccess key(SubKey(name));
  for (const Setting& setting : kSettings) WriteCurrent(manager, setting, ReadStored(key, setting));
  // A bitmap cannot be drawn see-through by the PostScript core.
  std::string kind, layer, newType;
  manager.GetCurrentOptionA("PDLKind", kind);
  manager.GetCurrentOptionA("WatermarkOptions", layer);
  manager.GetCurrentOptionA("wmType", newType);
  // Going from "Text" to "Bitmap" with "Transparency" moves the watermark to "Background". If it
  // was a bitmap before, the user's choice of layer is left alone.
  if (kind == "PS" && layer == "Transparency" && newType != oldType && newType == "Bitmap")
    manager.SetCurrentOptionA("WatermarkOptions", "Background");
  return S_OK;
}

bool CWaterMarkUserDef::IsModified(IDeviceModelMgr& manager) {
  CCurrentUserRegAccess key(SubKey(CurrentName(manager)));
  // Stops at the first difference. A setting that can be read but is missing from the definition
  // also counts as modified.
  return std::any_of(std::begin(kSettings), std::end(kSettings),
                     [&](const Setting& setting) { return ReadStored(key, setting) != ReadCurrent(manager, setting); });
}

HRESULT CWaterMarkUserDef::SaveOrApply(IDeviceModelMgr& manager, bool apply) {
  // The current name is the target both ways: the definition that is applied, or the one that is
  // saved over.
  const std::u16string name = CurrentName(manager);
  return apply ? Apply(manager, name) : Save(manager, name);
}

HRESULT CWaterMarkUserDef::RemoveDefinition(const std::u16string& name) {
  WatermarkNames names;
  // The names are taken in their order before the key goes, as this list gives the remaining
  // definitions their new places.
  EnumUserWatermarks(names);
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return E_FAIL;
  const HRESULT removed = Remove(name);
  if (FAILED(removed)) return removed;
  names.erase(found);
  // Every definition's place is its position, 0 to n - 1, whatever was
  // stored before.
  for (DWORD order = 0; order < names.size(); ++order)
    CCurrentUserRegAccess(SubKey(names[order])).SetDword(kOrderValue, order);
  return S_OK;
}

HRESULT CWaterMarkUserDef::Remove(const std::u16string& name) {
  // Deletes the sub-key and nothing else; closing the gap in the order is RemoveDefinition's part.
  return CCurrentUserRegAccess(m_sKeyPath).DeleteKey(HexEncodeWide(name)) ? S_OK : E_FAIL;
}

HRESULT CWaterMarkUserDef::RemoveAll() {
  CCurrentUserRegAccess key(m_sKeyPath);
  std::vector<std::u16string> subKeys;
  // With nothing to delete this is a success, and a key without sub-keys is left standing.
  if (!key.EnumKeys(subKeys) || subKeys.empty()) return S_OK;
  // The names were collected beforehand, so deleting does not disturb the enumeration. The first
  // failure ends the loop, and what was deleted up to then stays deleted.
  for (const std::u16string& subKey : subKeys)
    if (!key.DeleteKey(subKey)) return E_FAIL;
  const size_t slash = m_sKeyPath.rfind(u'\\');
  if (slash == std::u16string::npos) return E_FAIL;
  // A key is deleted through its parent, so the path is split at the last backslash into the
  // parent's path and the key's own name.
  return CCurrentUserRegAccess(m_sKeyPath.substr(0, slash)).DeleteKey(m_sKeyPath.substr(slash + 1)) ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------------------
// The joined list

CWaterMarkList& CWaterMarkList::GetInstance(IDeviceModelMgr& manager) {
  static std::once_flag once;
  static std::unique_ptr<CWaterMarkList> list;
  // The registry path and the predefined options are taken from the manager of the first call, and
  // later calls get the same list. Threads that arrive meanwhile wait until Load is done, so none
  // sees a half-filled list.
  std::call_once(once, [&] {
    list.reset(new CWaterMarkList(UserKeyPath(manager)));
    list->m_predefined.Load(manager);
  });
  return *list;
}

bool CWaterMarkList::IsCurrentModified(IDeviceModelMgr& manager) {
  // A current name that is not a user definition answers false without a look at the settings.
  return IsUserDefined(CurrentName(manager)) && m_user.IsModified(manager);
}

HRESULT CWaterMarkList::SaveOrApplyCurrent(IDeviceModelMgr& manager, bool apply) {
  return IsUserDefined(CurrentName(manager)) ? m_user.SaveOrApply(manager, apply) : E_FAIL;
}

HRESULT CWaterMarkList::Select(IDeviceModelMgr& manager, const std::u16string& name) {
  // The reset comes first because a user definition may lack values, and those would otherwise
  // stay as the previous watermark left them.
  ResetToDefaults(manager);
  if (name.empty()) return S_OK;
  // A name in both lists means the predefined definition.
  if (SUCCEEDED(m_predefined.Apply(manager, name))) return S_OK;
  // For a name in neither list this fails, and the settings are then left at their defaults.
  return m_user.Apply(manager, name);
}

HRESULT CWaterMarkList::DeleteUserDefinition(IDeviceModelMgr& manager, const std::u16string& name) {
  if (name.empty() || !IsUserDefined(name) || FAILED(m_user.RemoveDefinition(name))) return E_FAIL;
  // The empty name selects no watermark and returns the settings to their defaults, whichever
  // definition was current.
  Select(manager, u"");
  return S_OK;
}

HRESULT CWaterMarkList::DeleteAllUserDefinitions(IDeviceModelMgr& manager) {
  if (FAILED(m_user.RemoveAll())) return E_FAIL;
  Select(manager, u"");
  return S_OK;
}

HRESULT CWaterMarkList::SaveAsUserDefinition(IDeviceModelMgr& manager, const std::u16string& name) {
  // Predefined names are refused, because Select looks there first and would not reach a user
  // definition of the same name.
  if (name.empty() || IsPredefined(name)) return E_FAIL;
  return m_user.Save(manager, name);
}

DWORD CWaterMarkList::MaxCount(IDeviceModelMgr& manager) const {
  return static_cast<DWORD>(m_predefined.Count()) + CWaterMarkUserDef::MaxCount(manager);
}

DWORD CWaterMarkList::Count() { return static_cast<DWORD>(m_predefined.Count()) + m_user.Count(); }

HRESULT CWaterMarkList::GetNames(WatermarkNames& names) {
  names.clear();
  if (FAILED(m_user.EnumUserWatermarks(names))) return E_FAIL;
  // The predefined names go in front after the user's are read, since EnumUserWatermarks replaces
  // what the list holds.
  names.insert(names.begin(), m_predefined.GetNames().begin(), m_predefined.GetNames().end());
  return S_OK;
}

// The watermark dialog's settings: the name and every setting of a
// definition return to the description's defaults, the font to none.
void CWaterMarkList::ResetToDefaults(IDeviceModelMgr& manager) {
  manager.SetCurrentOptionW("wmName", Utf8ToWide(DefaultOf(manager, "wmName").value_or("")));
  for (const Setting& setting : kSettings) {
    if (setting.kind == Kind::kFont) {
      // Written as a zeroed LOGFONTW, without asking the description for a default.
      WriteCurrent(manager, setting, FontValue(LOGFONTW{}));
      continue;
    }
    const auto value = DefaultOf(manager, setting.feature);
    // A setting without a default in the description keeps its current value.
    if (!value) continue;
    WriteCurrent(
        manager, setting,
        setting.kind == Kind::kInt ? NumberValue(static_cast<DWORD>(Atoi(*value))) : TextValue(Utf8ToWide(*value)));
  }
}

// Applies the definition that "wmName" already names, predefined before user. Unlike Select it
// does not reset first, so values that a user definition lacks stay as they are, and an empty name
// changes nothing.
void ApplyNamedWatermark(IDeviceModelMgr& manager) {
  const std::u16string name = CurrentName(manager);
  if (name.empty()) return;
  CWaterMarkList& list = CWaterMarkList::GetInstance(manager);
  if (FAILED(list.Predefined().Apply(manager, name))) list.User().Apply(manager, name);
}

}  // namespace Qvpf
