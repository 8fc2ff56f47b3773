// The adapter of every item the device description maps.
#include "framework/devmode/items/ddm_adapter_simple_map.h"

#include <cstdlib>

#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"

namespace Qvpf {

// Turns an item id into a feature of the device description and moves the item's value in and out
// of that feature. Each request first asks the CDdmFeature table for the feature name, kind and
// size, and an id the table lacks is refused. Numbers and text then pass through ReadFeature and
// SetFeature on the DEVMODE, while fonts bypass it and are kept as a feature property in the
// manager. The adapter holds no values of its own, only the table pointer.
CDdmAdapter_SimpleMap::CDdmAdapter_SimpleMap(CDeviceModelMgr* manager, CDdmFeature* items)
    : CDdmAdapter(manager, kDdmMixed, 0), m_pItems(items) {}

HRESULT CDdmAdapter_SimpleMap::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  std::string feature;
  LONG kind = 0;
  DWORD bytes = 0;
  if (!GetTrayValueType(id, feature, kind, bytes)) return E_FAIL;
  std::string option;
  // A pick-one number must match one of the feature's options, while an integer is written as its
  // decimal text with no check against the item's bounds.
  if (kind == kDdmPickOne) {
    if (!m_pItems->GetOptionForValue(id, value, option)) return E_FAIL;
  } else if (kind == kDdmInteger) {
    option = IntToString(value);
  } else {
    return E_FAIL;
  }
  return SetFeature(devmode, devmodeSize, feature.c_str(), option);
}

HRESULT CDdmAdapter_SimpleMap::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) {
  std::string feature;
  LONG kind = 0;
  DWORD bytes = 0;
  if (!value || !GetTrayValueType(id, feature, kind, bytes)) return E_FAIL;
  // The answer is one LONG, so text, fonts and anything declared wider than 4 bytes are refused
  // here.
  if ((kind != kDdmPickOne && kind != kDdmInteger) || bytes > 4) return E_FAIL;
  std::string option;
  const HRESULT result = ReadFeature(devmode, devmodeSize, feature.c_str(), option);
  if (FAILED(result)) return result;
  if (option.empty()) return E_FAIL;
  if (kind == kDdmInteger) {
    *value = std::strtol(option.c_str(), nullptr, 10);
    return result;
  }
  // The read's own success code is handed on, so a success other than S_OK reaches the caller.
  return m_pItems->GetValueOfOption(id, option, *value) ? result : E_FAIL;
}

HRESULT CDdmAdapter_SimpleMap::SetLogFontW(DdmItemId id, const LOGFONTW& font) {
  std::string feature;
  LONG kind = 0;
  DWORD bytes = 0;
  if (!GetTrayValueType(id, feature, kind, bytes) || kind != kDdmFont) return E_FAIL;
  return Manager()->SetFeatureProperty(feature, reinterpret_cast<const BYTE*>(&font), sizeof font);
}

HRESULT CDdmAdapter_SimpleMap::SetLogFontA(DdmItemId id, const LOGFONTA& font) {
  // The wide form is the only one stored; the ANSI calls convert on the way in and out.
  LOGFONTW wide{};
  LogFontAToW(font, wide);
  return SetLogFontW(id, wide);
}

HRESULT CDdmAdapter_SimpleMap::GetLogFontW(DdmItemId id, LOGFONTW* font) {
  std::string feature;
  LONG kind = 0;
  DWORD bytes = 0;
  if (!font || !GetTrayValueType(id, feature, kind, bytes) || kind != kDdmFont) return E_FAIL;
  // Reading into a local leaves the caller's font untouched when the property can't be read.
  LOGFONTW read{};
  DWORD size = sizeof read;
  const HRESULT result = Manager()->GetFeatureProperty(feature, reinterpret_cast<BYTE*>(&read), &size);
  if (SUCCEEDED(result)) *font = read;
  return result;
}

HRESULT CDdmAdapter_SimpleMap::GetLogFontA(DdmItemId id, LOGFONTA* font) {
  LOGFONTW wide{};
  if (!font || FAILED(GetLogFontW(id, &wide))) return E_FAIL;
  LogFontWToA(wide, *font);
  return S_OK;
}

void CDdmAdapter_SimpleMap::AddServedIds(DdmIdList& ids) { m_pItems->GetIds(ids, kDdmMixed); }

DWORD CDdmAdapter_SimpleMap::GetValueType(DdmItemId id, DWORD* type) {
  std::string feature;
  LONG kind = 0;
  DWORD bytes = 0;
  if (!GetTrayValueType(id, feature, kind, bytes)) return 0;
  // Indexed by the item kind itself, so the rows must stay in the order of kDdmPickOne to
  // kDdmFont.
  static const struct {
    DWORD type;
    DWORD size;
  } kAnswers[] = {{kDdmTypeInteger, 4}, {kDdmTypeInteger, 4}, {kDdmTypeText, 0}, {kDdmTypeFont, sizeof(LOGFONTA)}};
  // Guards the index below against a kind outside the four rows.
  if (kind < kDdmPickOne || kind > kDdmFont) return 0;
  if (type) *type = kAnswers[kind].type;
  // Text is measured in two-byte characters: a declared size of 64 bytes answers 32. The 0 in the
  // text row is therefore not used.
  return kind == kDdmText ? bytes / 2 : kAnswers[kind].size;
}

bool CDdmAdapter_SimpleMap::GetValueList(DdmItemId id, DdmValueList& values) {
  return m_pItems->GetValueRange(id, values);
}

HRESULT CDdmAdapter_SimpleMap::GetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, std::u16string& text) {
  std::string feature;
  LONG kind = 0;
  DWORD bytes = 0;
  // The kind isn't checked, so a pick-one item answers with its option keyword and an integer with
  // its digits.
  if (!GetTrayValueType(id, feature, kind, bytes)) return E_FAIL;
  std::string option;
  const HRESULT result = ReadFeature(devmode, devmodeSize, feature.c_str(), option);
  if (SUCCEEDED(result)) text = Utf8ToWide(option);
  return result;
}

HRESULT CDdmAdapter_SimpleMap::SetText(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, const std::u16string& text) {
  std::string feature;
  LONG kind = 0;
  DWORD bytes = 0;
  if (!GetTrayValueType(id, feature, kind, bytes)) return E_FAIL;
  return SetFeature(devmode, devmodeSize, feature.c_str(), WideToUtf8(text));
}

bool CDdmAdapter_SimpleMap::GetTrayValueType(DdmItemId id, std::string& keyword, LONG& kind, DWORD& bytes) {
  return m_pItems->GetItemInfo(id, keyword, kind, bytes);
}

}  // namespace Qvpf
