// "PaperSize" under the Unidrv core driver.
#include "framework/model/features/feature_paper_size_uni.h"

#include <algorithm>
#include <cstdlib>

#include "framework/base/text_convert.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"
#include "framework/model/features/feature_kind_support.h"

namespace Qvpf {

namespace {

constexpr char kPaperSizeKeyword[] = "PaperSize";
constexpr DWORD kDefaultMasterUnits = 1200;
constexpr LONG kThousandthsPerTenth = 100;
// Margins entries are numbered from 1.
constexpr int kLastMarginsEntry = 99;

// The text of an option attribute of "PaperSize"; false when missing.
bool ReadPaperSizeAttribute(CDeviceModelMgr* manager, const std::string& option, LPCSTR attribute, std::string& text) {
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  if (!manager ||
      manager->GetOptionAttribute(kPaperSizeKeyword, option.c_str(), attribute, &type, &value, &size) != S_OK)
    return false;
  text = AttributeText(value, size);
  return true;
}

int CurrentInt(CDeviceModelMgr* manager, const std::string& feature) {
  int value = 0;
  if (FAILED(manager->GetCurrentOptionInt(feature, value))) return 0;
  return value;
}

}  // namespace

CFeature_PaperSize_Uni::CFeature_PaperSize_Uni(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                               const DDNodeRef* node)
    : CFeature_PaperSize(manager, models, keyword, node) {}

bool CFeature_PaperSize_Uni::ParsePair(const std::string& text, LONG& x, LONG& y) {
  const size_t open = text.find('(');
  if (open == std::string::npos) return false;
  const size_t comma = text.find(',', open + 1);
  if (comma == std::string::npos) return false;
  const size_t close = text.find(')', comma + 1);
  if (close == std::string::npos) return false;
  x = ReadSignedNumber(std::string_view(text).substr(open + 1, comma - open - 1));
  y = ReadSignedNumber(std::string_view(text).substr(comma + 1, close - comma - 1));
  return true;
}

DWORD CFeature_PaperSize_Uni::GetMasterUnits() {
  if (m_masterUnits != 0) return m_masterUnits;
  std::string text;
  LONG x = 0, y = 0;
  // Fewer than 100 units to the inch cannot be converted; such a value is
  // taken as missing.
  const bool read = m_pManager && SUCCEEDED(m_pManager->GetGlobalAttributeText("*MasterUnits:", text)) &&
                    ParsePair(text, x, y) && x >= 100;
  m_masterUnits = read ? static_cast<DWORD>(x) : kDefaultMasterUnits;
  return m_masterUnits;
}

LONG CFeature_PaperSize_Uni::FromMasterUnits(LONG value) {
  return static_cast<LONG>(static_cast<DWORD>(value) * 254u / (GetMasterUnits() / 100));
}

bool CFeature_PaperSize_Uni::ReadOptionPair(const std::string& option, LPCSTR attribute, LONG& x, LONG& y) {
  std::string text;
  LONG readX = 0, readY = 0;
  if (!ReadPaperSizeAttribute(m_pManager, option, attribute, text) || !ParsePair(text, readX, readY)) return false;
  x = FromMasterUnits(readX);
  y = FromMasterUnits(readY);
  return true;
}

HRESULT CFeature_PaperSize_Uni::SetCustomSize(DEVMODEW* devmode, DWORD devmodeSize, LONG width, LONG length, DWORD*) {
  return SetDmUserPaper(devmode, devmodeSize, width, length);
}

HRESULT CFeature_PaperSize_Uni::GetCorePaperDimension(LPCSTR option, LONG& width, LONG& length) {
  return option && ReadOptionPair(option, "*PageDimensions:", width, length) ? S_OK : E_FAIL;
}

bool CFeature_PaperSize_Uni::GetRegisteredFormName(LPCSTR option, std::u16string& name) {
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  if (!m_pManager ||
      m_pManager->GetOptionAttribute(GetKeyword(), option, "*rcRegisterNameID:", &type, &value, &size) != S_OK ||
      !value)
    return false;
  if (type == kADT_UNICODE) {
    const auto* text = static_cast<const WCHAR*>(value);
    name.assign(text, std::find(text, text + size / sizeof(WCHAR), u'\0'));
  } else {
    name = Utf8ToWide(AttributeText(value, size));
  }
  return true;
}

HRESULT CFeature_PaperSize_Uni::GetStoredOption(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) {
  if (FAILED(CFeature_PaperSize::GetStoredOption(devmode, devmodeSize, option))) return E_FAIL;
  if (GetDmPaperSize(devmode, devmodeSize) == GetUserPaperNumber()) *option = KeepText("SpecifySize");
  return S_OK;
}

bool CFeature_PaperSize_Uni::ReadSpecifySizeValue(LPCSTR attribute, DWORD& value) {
  std::string text;
  if (!ReadPaperSizeAttribute(m_pManager, "SpecifySize", attribute, text)) return false;
  value = static_cast<DWORD>(FromMasterUnits(ReadSignedNumber(text)));
  return true;
}

DWORD CFeature_PaperSize_Uni::GetSpecifySizeValue(LPCSTR attribute) {
  DWORD value = 0;
  return ReadSpecifySizeValue(attribute, value) ? value : 0;
}

DWORD CFeature_PaperSize_Uni::GetCustomOriginX() { return GetSpecifySizeValue("*CustPrintableOriginX:"); }

DWORD CFeature_PaperSize_Uni::GetCustomOriginY() { return GetSpecifySizeValue("*CustPrintableOriginY:"); }

DWORD CFeature_PaperSize_Uni::GetMaxPrintableWidth() { return GetSpecifySizeValue("*MaxPrintableWidth:"); }

void CFeature_PaperSize_Uni::CentreUserFormArea(LONG width, LONG length, DWORD originX, DWORD originY, DWORD maxWidth,
                                                std::array<LONG, 4>& area) {
  const auto paperWidth = static_cast<DWORD>(width);
  if (paperWidth - 2 * originX > maxWidth) originX = (paperWidth - maxWidth) / 2;
  const auto x = static_cast<LONG>(originX);
  const auto y = static_cast<LONG>(originY);
  area = {x, length - y, width - x, y};
}

bool CFeature_PaperSize_Uni::AdjustUserFormArea(PaperFormInfo& form) {
  CentreUserFormArea(form.width, form.length, GetCustomOriginX(), GetCustomOriginY(), GetMaxPrintableWidth(),
                     form.imageableArea);
  return true;
}

bool CFeature_PaperSize_Uni::LoadCustomArea() {
  DWORD originX = 0, originY = 0, maxWidth = 0;
  if (!ReadSpecifySizeValue("*CustPrintableOriginX:", originX) ||
      !ReadSpecifySizeValue("*CustPrintableOriginY:", originY) ||
      !ReadSpecifySizeValue("*MaxPrintableWidth:", maxWidth))
    return false;
  CentreUserFormArea(m_customWidth, m_customLength, originX, originY, maxWidth, m_customArea);
  return true;
}

bool CFeature_PaperSize_Uni::AdjustDescriptionFormArea(PaperFormInfo& form) {
  LONG x = 0, y = 0, width = 0, length = 0;
  if (!ReadOptionPair(form.optionKeyword, "*PrintableOrigin:", x, y) ||
      !ReadOptionPair(form.optionKeyword, "*PrintableArea:", width, length))
    return false;
  form.imageableArea = {x, y + length, x + width, y};
  return true;
}

bool CFeature_PaperSize_Uni::ApplyNoMargins(PaperFormInfo& form) {
  std::string margins;
  if (!m_pManager || FAILED(m_pManager->GetCurrentOptionA(feature::kMargins, margins))) return false;
  if (margins == "None") form.imageableArea = {0, form.length, form.width, 0};
  return true;
}

bool CFeature_PaperSize_Uni::ApplySpecifiedMargins(PaperFormInfo& form) {
  std::string specified;
  if (!m_pManager || FAILED(m_pManager->GetCurrentOptionA(feature::kSpecifyMargins, specified))) return false;
  if (specified != "On") return true;
  const std::string entry = GetMarginsEntryName(form);
  const LONG left = CurrentInt(m_pManager, entry + "_Left") * kThousandthsPerTenth;
  const LONG right = CurrentInt(m_pManager, entry + "_Right") * kThousandthsPerTenth;
  const LONG top = CurrentInt(m_pManager, entry + "_Top") * kThousandthsPerTenth;
  const LONG bottom = CurrentInt(m_pManager, entry + "_Bottom") * kThousandthsPerTenth;
  // Edges from the paper's top-left corner: the bottom edge lies the bottom
  // margin above the paper's lower end, the top edge the top margin below
  // its upper end.
  form.imageableArea = {left, form.length - bottom, form.width - right, top};
  return true;
}

std::string CFeature_PaperSize_Uni::GetMarginsEntryName(const PaperFormInfo& form) {
  std::string perPaper;
  if (!m_pManager || FAILED(m_pManager->GetCurrentOptionA(feature::kSpecifyMarginsPaperSize, perPaper)) ||
      perPaper != "On")
    return "Margins";
  for (int n = 1; n <= kLastMarginsEntry; ++n) {
    const std::string entry = "MarginsEntry" + std::to_string(n);
    std::string paper;
    if (FAILED(m_pManager->GetCurrentOptionA(entry + "_PaperSize", paper))) break;
    if (paper == form.optionKeyword) return entry;
  }
  return "Margins";
}

}  // namespace Qvpf
