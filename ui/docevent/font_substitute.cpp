// The font substitution table: which device font stands in for each
// TrueType font, kept where the job's core looks for it.
#include "ui/docevent/font_substitute.h"

#include <algorithm>

#include <win/wingdiapi.h>
#include <win/winspool.h>
#include <win/winuser.h>

#include "framework/base/printer_data.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/text_convert.h"
#include "framework/description/data_mgr.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

namespace {

// Keeps which device font replaces each TrueType font, in one of two ways that
// CreateFontSubstitute chooses by "PluginType". The PostScript kind passes every lookup and change
// to the device model manager. The Unidrv kind holds a map of display names and turns them into
// VFM names when it saves to printer data, and back when it loads. Font lists are filled by GDI
// callbacks that get their collector through LPARAM. The factory enumerates the fonts but does not
// load the stored table, so LoadTable must run before stored pairs can be found.
constexpr char kNoSubstitutionItem[] = "DontSubstiture";
constexpr char kVfmNameAttribute[] = "*VFMName:";
constexpr char kDisplayNameAttribute[] = "DisplayName";
constexpr char kPsKeywordMapAttribute[] = "*PPDKeywordMap:";
constexpr char16_t kTableValue[] = u"FontSubTable";
constexpr char16_t kTableSizeValue[] = u"FontSubTableSize";
constexpr DWORD kPrinterFeature = 2;

// std::unique drops only neighbouring duplicates, so the sort has to come first.
void SortUnique(FontNames& names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

// A wide attribute answer up to its terminator, never past its size.
std::u16string WideAnswer(const void* data, DWORD size) {
  if (!data) return {};
  const auto* text = static_cast<const char16_t*>(data);
  // The size is in bytes: 10 bytes give at most 5 units, and an odd last byte is ignored. Without
  // a terminator the whole answer is taken.
  const size_t units = size / sizeof(char16_t);
  return std::u16string(text, std::find(text, text + units, u'\0'));
}

bool DeviceFontDisplayName(IDeviceModelMgr& manager, const std::string& font, std::u16string& name) {
  DWORD type = 0;
  const void* data = nullptr;
  DWORD size = 0;
  // An answer that succeeds but carries no data is a failure too.
  if (FAILED(manager.GetDeviceFontAttribute(font.c_str(), kDisplayNameAttribute, &type, &data, &size)) || !data)
    return false;
  name = WideAnswer(data, size);
  return true;
}

bool DeviceFontVfmName(IDeviceModelMgr& manager, const std::string& font, std::u16string& value) {
  std::vector<std::string> values;
  if (FAILED(manager.GetDeviceFontAttributeList(font, kVfmNameAttribute, values)) || values.empty()) return false;
  // Only the first value counts when the attribute is listed more than once.
  value = Utf8ToWide(values.front());
  return true;
}

void AppendUnits(std::vector<BYTE>& bytes, const std::u16string& text) {
  for (const char16_t unit : text) {
    // Low byte first, so 'A' (0x0041) is stored as 41 00. An empty text still writes its two-byte
    // terminator, which keeps the pairs of the table in step.
    bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
}

// The zero-terminated UTF-16LE text at `at` (in units), advancing past its
// terminator; none when it does not end inside the data.
bool ReadUnits(const std::vector<BYTE>& bytes, size_t& at, std::u16string& text) {
  text.clear();
  // `at` counts units, not bytes, and the test covers the high byte of the unit. When the data
  // runs out, `text` holds the unfinished part, so callers must look at the result first.
  for (; 2 * at + 1 < bytes.size(); ++at) {
    const auto unit = static_cast<char16_t>(bytes[2 * at] | (bytes[2 * at + 1] << 8));
    if (unit == 0) {
      ++at;
      return true;
    }
    text.push_back(unit);
  }
  return false;
}

std::u16string PrinterName(HANDLE printer) {
  PrinterInfoQuery query(printer);
  query.level = 4;
  if (!QueryPrinterInfo(query)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(query.buffer.get());
  // The name points into the query's buffer, so it is copied out before the query is destroyed.
  return info->pPrinterName ? std::u16string(info->pPrinterName) : std::u16string();
}

// The callbacks of the enumerations; `data` is the object that collects.
int CALLBACK AddTrueTypeFamilyFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) {
  if (type & TRUETYPE_FONTTYPE) reinterpret_cast<CFontSubstitute*>(data)->AddTrueTypeFont(font->lfFaceName);
  // Any value but 0 lets GDI go on; 0 would stop the enumeration.
  return 1;
}

// Takes the full name, such as "Arial Bold", where AddTrueTypeFamilyFace takes the bare face name
// "Arial". The cast holds because EnumFontFamiliesW hands over an ENUMLOGFONTW, which begins with
// the LOGFONTW.
int CALLBACK AddTrueTypeFullName(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) {
  if (type & TRUETYPE_FONTTYPE)
    reinterpret_cast<CFontSubstitute*>(data)->AddTrueTypeFont(reinterpret_cast<const ENUMLOGFONTW*>(font)->elfFullName);
  return 1;
}

// Here `data` is a plain FontNames, not a CFontSubstitute.
int CALLBACK CollectTrueTypeFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) {
  if (type & TRUETYPE_FONTTYPE) reinterpret_cast<FontNames*>(data)->emplace_back(font->lfFaceName);
  return 1;
}

int CALLBACK AddPrinterDeviceFont(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM data) {
  const auto* extended = reinterpret_cast<const NEWTEXTMETRICW*>(metrics);
  // Keeps only the printer's own fonts: TrueType and PostScript OpenType fonts are passed over
  // even when the device reports them.
  if ((type & DEVICE_FONTTYPE) && !(type & TRUETYPE_FONTTYPE) && !(extended->ntmFlags & NTM_PS_OPENTYPE))
    reinterpret_cast<CFontSubstitutePS*>(data)->AddDeviceFont(reinterpret_cast<const ENUMLOGFONTW*>(font)->elfFullName);
  return 1;
}

}  // namespace

DesktopDc::DesktopDc() : m_hDC(GetDC(GetDesktopWindow())) {}

DesktopDc::~DesktopDc() {
  // A context that could not be had stays null; nothing is released then, and the enumerations
  // skip the desktop.
  if (m_hDC) ReleaseDC(GetDesktopWindow(), m_hDC);
}

// ---------------------------------------------------------------------------
// The base

CFontSubstitute::CFontSubstitute(IDataMgr* dataManager, HANDLE printer)
    : m_pDataMgr(dataManager), m_hPrinter(printer) {}

CFontSubstitute::~CFontSubstitute() = default;

// Asked for anew on each call, and null without a data manager, so callers must test it.
IDeviceModelMgr* CFontSubstitute::Manager() const { return m_pDataMgr ? m_pDataMgr->GetDeviceModelMgr() : nullptr; }

bool CFontSubstitute::NoSubstitutionLabel(std::u16string& label) const {
  return m_pDataMgr && m_pDataMgr->GetFeatureDisplayNameW(kNoSubstitutionItem, label);
}

// This base version and the empty ones below change nothing and, where they return a result,
// report success; a derived kind overrides what it supports.
HRESULT CFontSubstitute::GetDeviceFonts(FontNames&) { return S_OK; }

HRESULT CFontSubstitute::GetTrueTypeFonts(FontNames& fonts) {
  if (m_TrueTypeFonts.empty()) return E_FAIL;
  fonts.insert(fonts.end(), m_TrueTypeFonts.begin(), m_TrueTypeFonts.end());
  return S_OK;
}

HRESULT CFontSubstitute::GetSubstitute(const std::u16string&, std::u16string&) { return S_OK; }

HRESULT CFontSubstitute::SetSubstitute(const std::u16string&, const std::u16string&) { return S_OK; }

void CFontSubstitute::SaveTable() {}

void CFontSubstitute::LoadTable() {}

void CFontSubstitute::ApplyDefaultTable() {}

void CFontSubstitute::GetTable(FontSubstitutionMap&) {}

// The swap hands the caller's entries to a temporary that frees them at once, so the caller's map
// is empty afterwards.
void CFontSubstitute::SetTable(FontSubstitutionMap& table) { FontSubstitutionMap().swap(table); }

void CFontSubstitute::AddTrueTypeFont(const std::u16string& name) { m_TrueTypeFonts.push_back(name); }

void CFontSubstitute::EnumerateFonts() { SortUnique(m_TrueTypeFonts); }

// ---------------------------------------------------------------------------
// The PostScript core's

CFontSubstitutePS::CFontSubstitutePS(IDataMgr* dataManager, HANDLE printer) : CFontSubstitute(dataManager, printer) {
  const std::u16string name = PrinterName(printer);
  if (name.empty()) return;
  // An information context is enough to list fonts. When the name or the context is missing,
  // m_hInfoDC stays null and the device font list stays empty, with no error reported.
  m_hInfoDC = CreateICW(nullptr, name.c_str(), nullptr, nullptr);
  if (m_hInfoDC) SetGraphicsMode(m_hInfoDC, GM_ADVANCED);
}

CFontSubstitutePS::~CFontSubstitutePS() {
  if (m_hInfoDC) DeleteDC(m_hInfoDC);
}

void CFontSubstitutePS::AddDeviceFont(const std::u16string& name) { m_DeviceFonts.push_back(name); }

void CFontSubstitutePS::EnumerateFonts() {
  // With no family name GDI reports one font for each family, so this list holds families and not
  // their single styles.
  if (HDC desktop = DesktopContext())
    EnumFontFamiliesW(desktop, nullptr, &AddTrueTypeFamilyFace, reinterpret_cast<LPARAM>(this));
  if (m_hInfoDC) EnumFontFamiliesW(m_hInfoDC, nullptr, &AddPrinterDeviceFont, reinterpret_cast<LPARAM>(this));
  // Runs after the callbacks because it sorts what they added. The lists are not cleared first: a
  // second call adds no duplicates but keeps fonts that have since gone.
  CFontSubstitute::EnumerateFonts();
  SortUnique(m_DeviceFonts);
}

HRESULT CFontSubstitutePS::GetDeviceFonts(FontNames& fonts) {
  fonts.clear();
  std::u16string label;
  NoSubstitutionLabel(label);
  // Position 0 belongs to the label even when it could not be read and is empty, so device fonts
  // start at 1.
  fonts.push_back(label);
  fonts.insert(fonts.end(), m_DeviceFonts.begin(), m_DeviceFonts.end());
  return S_OK;
}

HRESULT CFontSubstitutePS::GetSubstitute(const std::u16string& trueTypeFont, std::u16string& deviceFont) {
  deviceFont.clear();
  IDeviceModelMgr* manager = Manager();
  if (!manager) return E_FAIL;
  LPCWSTR substitute = nullptr;
  const HRESULT result = manager->GetFontSubstitution(trueTypeFont.c_str(), &substitute);
  if (FAILED(result)) return result;
  // No substitution is a success with an empty name here, whereas the Unidrv kind answers with the
  // label.
  if (substitute) deviceFont = substitute;
  return S_OK;
}

HRESULT CFontSubstitutePS::SetSubstitute(const std::u16string& trueTypeFont, const std::u16string& deviceFont) {
  IDeviceModelMgr* manager = Manager();
  if (!manager) return E_FAIL;
  std::u16string label;
  // An empty name and the label both mean no substitution and are handed on as null.
  const bool none = deviceFont.empty() || (NoSubstitutionLabel(label) && deviceFont == label);
  return manager->SetFontSubstitution(trueTypeFont.c_str(), none ? nullptr : deviceFont.c_str());
}

void CFontSubstitutePS::SaveTable() {
  IDeviceModelMgr* manager = Manager();
  if (!manager) return;
  std::vector<std::string> features;
  manager->GetFeatureKeywords(features);
  for (const std::string& feature : features) {
    std::vector<std::string> mapped;
    // Looks for the first printer feature that has a keyword map; the others are skipped.
    if (manager->GetFeatureTypeA(feature) != kPrinterFeature ||
        FAILED(manager->GetFeatureAttributeList(feature, kPsKeywordMapAttribute, mapped)) || mapped.empty())
      continue;
    std::string option;
    // Writes back the option just read, so the setting keeps its value. The return below ends the
    // search even if the read failed, and no second feature is tried.
    if (SUCCEEDED(manager->GetCurrentOptionA(feature, option))) manager->SetCurrentOptionA(feature, option);
    return;
  }
}

// ---------------------------------------------------------------------------
// The Unidrv core's

HRESULT ListDeviceFonts(IDeviceModelMgr& manager, std::map<std::u16string, std::u16string>& fonts, DWORD direction) {
  fonts.clear();
  std::vector<std::string> names;
  if (FAILED(manager.GetDeviceFontNames(names))) return E_FAIL;
  for (const std::string& font : names) {
    std::u16string display;
    // An unreadable display name ends the listing, while a missing VFM name only skips the font.
    if (!DeviceFontDisplayName(manager, font, display)) return E_FAIL;
    std::u16string vfm;
    if (!DeviceFontVfmName(manager, font, vfm)) continue;
    // Any direction but kVfmNameToDisplayName maps display names to VFM names. If two fonts share
    // a key, the later one wins.
    if (direction == kVfmNameToDisplayName)
      fonts[vfm] = display;
    else
      fonts[display] = vfm;
  }
  return S_OK;
}

void CFontSubstituteUni::EnumerateFonts() {
  HDC desktop = DesktopContext();
  if (desktop) {
    FontNames families;
    // Two passes are needed: the first gives one font per family, the second names each family to
    // reach all its styles. The table is therefore keyed by full names such as "Arial Bold".
    EnumFontFamiliesW(desktop, nullptr, &CollectTrueTypeFamily, reinterpret_cast<LPARAM>(&families));
    for (const std::u16string& family : families)
      EnumFontFamiliesW(desktop, family.c_str(), &AddTrueTypeFullName, reinterpret_cast<LPARAM>(this));
  }
  CFontSubstitute::EnumerateFonts();
}

HRESULT CFontSubstituteUni::GetDeviceFonts(FontNames& fonts) {
  fonts.clear();
  std::u16string label;
  NoSubstitutionLabel(label);
  fonts.push_back(label);
  IDeviceModelMgr* manager = Manager();
  std::vector<std::string> names;
  if (!manager || FAILED(manager->GetDeviceFontNames(names))) return E_FAIL;
  for (const std::string& font : names) {
    std::u16string display;
    std::u16string vfm;
    if (!DeviceFontDisplayName(*manager, font, display)) return E_FAIL;
    // A font without a VFM name is not offered, since SaveTable would have nothing to store for
    // it.
    if (DeviceFontVfmName(*manager, font, vfm)) fonts.push_back(display);
  }
  return S_OK;
}

HRESULT CFontSubstituteUni::GetSubstitute(const std::u16string& trueTypeFont, std::u16string& deviceFont) {
  const auto found = m_Table.find(trueTypeFont);
  if (found != m_Table.end()) {
    deviceFont = found->second;
    return S_OK;
  }
  // S_FALSE also passes SUCCEEDED, so a caller that wants to tell the label from a real entry must
  // compare with it.
  return NoSubstitutionLabel(deviceFont) ? S_FALSE : S_OK;
}

HRESULT CFontSubstituteUni::SetSubstitute(const std::u16string& trueTypeFont, const std::u16string& deviceFont) {
  std::u16string label;
  // Only the label removes an entry; an empty device font is kept as one, unlike in the PostScript
  // kind.
  if (NoSubstitutionLabel(label) && deviceFont == label)
    m_Table.erase(trueTypeFont);
  else
    m_Table[trueTypeFont] = deviceFont;
  return S_OK;
}

void CFontSubstituteUni::SaveTable() {
  IDeviceModelMgr* manager = Manager();
  std::map<std::u16string, std::u16string> vfmNames;
  if (manager) ListDeviceFonts(*manager, vfmNames, kDisplayNameToVfmName);
  std::vector<BYTE> bytes;
  // Each entry becomes two terminated texts, the TrueType name and then the VFM name, which is
  // empty when the display name is unknown. "Arial" with a VFM name of "V1" takes 12 + 6 bytes,
  // and the closing zero makes 20.
  for (const auto& [trueType, display] : m_Table) {
    const auto vfm = vfmNames.find(display);
    AppendUnits(bytes, trueType);
    AppendUnits(bytes, vfm == vfmNames.end() ? std::u16string() : vfm->second);
  }
  // An empty TrueType name marks the end for LoadTable. An empty table is thus still written, as
  // two bytes.
  bytes.push_back(0);
  bytes.push_back(0);
  // A table that cannot be written is not the caller's to handle.
  SetPrinterDataBinary(m_hPrinter, u"", kTableValue, bytes);
  SetPrinterDataDword(m_hPrinter, u"", kTableSizeValue, static_cast<DWORD>(bytes.size()));
}

void CFontSubstituteUni::LoadTable() {
  std::vector<BYTE> bytes;
  if (!GetPrinterDataBinary(m_hPrinter, u"", kTableValue, bytes) || bytes.empty()) return;
  IDeviceModelMgr* manager = Manager();
  std::map<std::u16string, std::u16string> displayNames;
  if (manager) ListDeviceFonts(*manager, displayNames, kVfmNameToDisplayName);
  size_t at = 0;
  std::u16string trueType;
  std::u16string vfm;
  // A pair that does not end inside the data ends the walk.
  while (ReadUnits(bytes, at, trueType) && !trueType.empty() && ReadUnits(bytes, at, vfm)) {
    // A VFM name the description no longer lists keeps its pair, with an empty device font.
    const auto display = displayNames.find(vfm);
    m_Table.emplace(trueType, display == displayNames.end() ? std::u16string() : display->second);
  }
}

void CFontSubstituteUni::ApplyDefaultTable() {
  FontNames installed;
  GetTrueTypeFonts(installed);
  // Cleared before the manager is tested, so a failure below leaves the table in memory empty and
  // the stored one untouched.
  m_Table.clear();
  IDeviceModelMgr* manager = Manager();
  std::vector<std::string> names;
  if (!manager || FAILED(manager->GetDeviceFontNames(names))) return;
  // Only a device font the table can store (one with a "*VFMName:") is a
  // default; any other would be written with an empty device font.
  for (const std::string& font : names) {
    std::vector<std::u16string> faces;
    std::u16string display;
    std::u16string vfm;
    manager->GetSubstituteFonts(font, faces);
    if (!DeviceFontDisplayName(*manager, font, display) || !DeviceFontVfmName(*manager, font, vfm)) continue;
    // A face must match an installed full name exactly. When two device fonts claim the same face,
    // the later one wins.
    for (const std::u16string& face : faces)
      if (std::find(installed.begin(), installed.end(), face) != installed.end()) m_Table[face] = display;
  }
  // With no match nothing is written, and a table stored earlier stays.
  if (!m_Table.empty()) SaveTable();
}

void CFontSubstituteUni::GetTable(FontSubstitutionMap& table) { table = m_Table; }

void CFontSubstituteUni::SetTable(FontSubstitutionMap& table) {
  // The copy must come first, because the base call empties `table`.
  m_Table = table;
  CFontSubstitute::SetTable(table);
}

// ---------------------------------------------------------------------------

std::unique_ptr<CFontSubstitute> CreateFontSubstitute(IDataMgr* dataManager, HANDLE printer) {
  std::string kind;
  // Without a data manager, or when the option cannot be read, the Unidrv kind is made.
  const bool postScript =
      dataManager && SUCCEEDED(dataManager->GetCurrentOptionA("PluginType", kind)) && kind == "PScript";
  std::unique_ptr<CFontSubstitute> substitute;
  if (postScript)
    substitute = std::make_unique<CFontSubstitutePS>(dataManager, printer);
  else
    substitute = std::make_unique<CFontSubstituteUni>(dataManager, printer);
  // Called here and not in the base constructor, where the virtual call would not reach the
  // derived version.
  substitute->EnumerateFonts();
  return substitute;
}

bool HasStoredFontSubstitutionTable(HANDLE printer) {
  std::vector<BYTE> bytes;
  // Reads the whole value just to learn whether it can be read; its content is not checked.
  return GetPrinterDataBinary(printer, u"", kTableValue, bytes);
}

}  // namespace Qvpf
