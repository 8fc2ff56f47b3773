// Whether this driver build is a customized edition, worked out from the
// description and kept in printer data.
#include "framework/model/driver_customize_info.h"

#include "framework/base/printer_data.h"
#include "framework/model/customize_info.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/dm_lite_access.h"

namespace Qvpf {

namespace {

constexpr char16_t kCustomizedDriverValue[] = u"CustomizedDriver";

// What one word of "*CustomizeFlag:" does to the flags: `replace` makes
// them `flags`, otherwise `flags` are added.
struct CustomizeWord {
  const char* word;
  WORD flags;
  bool replace;
};

// "NotChange" carries kDefaultOption as well, so a feature locked through this table also reads
// its customized default. "None" replaces: after "NotChange" has given 0x2 and 0x4, "None" leaves
// exactly 1.
constexpr CustomizeWord kCustomizeWords[] = {
    {"DefaultOption", CCustomizeState::kDefaultOption, false},
    {"NotChange", CCustomizeState::kDefaultOption | CCustomizeState::kNotChange, false},
    {"None", CCustomizeState::kNone, true},
};

}  // namespace

bool CDriverCustomizeInfo::IsCustomizedDriver(bool* known) {
  // m_bDetected is set on success alone, so a failed detection is tried again at the next call,
  // while a successful one is kept for the life of the object.
  if (!m_bDetected) DetectCustomizedDriver();
  if (known) *known = m_bDetected;
  return m_bDetected && m_dwState != kNotCustomized;
}

bool CDriverCustomizeInfo::DetectCustomizedDriver() {
  m_dwState = kNotCustomized;
  if (m_pSettings || m_pCache) {
    std::string value;
    // A product id outranks "*CustomizedDriver:", which is not read once the id has text.
    if (SUCCEEDED(GetGlobalValue("*PDCTID:", value)) && !value.empty()) {
      m_dwState = kProductId;
    } else {
      // The string is reused, so it is emptied to keep the first read from deciding the comparison
      // with "True", which is exact in case.
      value.clear();
      if (SUCCEEDED(GetGlobalValue("*CustomizedDriver:", value)) && value == "True") m_dwState = kCustomizedDriver;
    }
  } else if (!GetPrinterDataDword(m_hPrinter, u"", kCustomizedDriverValue, m_dwState)) {
    return false;
  }
  // With a description source this is reached even when neither keyword is found: kNotCustomized
  // is then a known answer, not a failed detection.
  m_bDetected = true;
  return true;
}

void CDriverCustomizeInfo::StoreCustomizedDriverFlag() {
  if (!m_bDetected && !DetectCustomizedDriver()) return;
  SetPrinterDataDword(m_hPrinter, u"", kCustomizedDriverValue, m_dwState);
}

HRESULT CDriverCustomizeInfo::GetGlobalValue(const std::string& keyword, std::string& value) {
  if (m_pSettings) return m_pSettings->GetGlobalAttributeText(keyword, value);
  if (m_pCache) return m_pCache->GetGlobalValue(keyword, value);
  return E_FAIL;
}

void ParseCustomizeFlag(CCustomizeState& state, const std::string& word) {
  for (const CustomizeWord& entry : kCustomizeWords) {
    if (word != entry.word) continue;
    if (entry.replace)
      state.SetFlags(entry.flags);
    else
      state.AddFlags(entry.flags);
    return;
  }
}

}  // namespace Qvpf
