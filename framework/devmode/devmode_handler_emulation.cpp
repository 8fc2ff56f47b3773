// CDevmodeHandler: the DEVMODE emulation, which reads an application's
// public DEVMODE the way another driver did.
#include <vector>

#include "framework/base/narrow_text.h"
#include "framework/base/number_text.h"
#include "framework/base/printer_info_query.h"
#include "framework/devmode/devmode_handler.h"
#include "framework/devmode/devmode_part_bytes.h"
#include "framework/model/device_model_plugin.h"

namespace Qvpf {

namespace {

// The paper types of the bypass tray count from this DEVMODE media type.
constexpr DWORD kFirstBypassMediaType = 513;

// Success from here means that option holds a copied text: a call that succeeds but hands back no
// text becomes E_FAIL, so callers need no null check of their own.
HRESULT CurrentOption(CDeviceModel& model, LPCSTR feature, std::string& option) {
  LPCSTR text = nullptr;
  const HRESULT result = model.GetCurrentOption(feature, &text);
  if (FAILED(result) || !text) return FAILED(result) ? result : E_FAIL;
  option = text;
  return S_OK;
}

// Only the returned HRESULT decides the outcome; the second result that the model writes is
// dropped.
HRESULT SetOption(CDeviceModel& model, LPCSTR feature, LPCSTR option) {
  const PRINT_FEATURE_OPTION pair{feature, option};
  DWORD result = 0;
  return model.SetCurrentOption(&pair, &result);
}

}  // namespace

// The current option decides whenever it can be read, so a readable value other than "On" means
// off even if the default is "On". Only a failed read falls back to the feature's DefaultOption
// attribute, and if that fails too the emulation is off.
bool CDevmodeHandler::IsDevmodeEmulationOn(CDeviceModel& model) {
  std::string value;
  if (SUCCEEDED(CurrentOption(model, "DevmodeEmulation", value))) return value == "On";
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  return SUCCEEDED(model.GetFeatureAttribute("DevmodeEmulation", "DefaultOption", &type, &data, &size)) && data &&
         AttributeText(data, size) == "On";
}

// Without a configuration, or with the feature off, the request succeeds and the output stays as
// it was. Otherwise the values are mapped first, then dmFields is recomputed, and only then do the
// resolution, color and media steps run. A failure part way leaves the earlier changes in the
// output.
HRESULT CDevmodeHandler::ApplyDevmodeEmulation(POEMDMPARAM param) {
  if (!param) return E_FAIL;
  if (!m_pDmeConfig || !m_pDmeConfig->present) return S_OK;
  // The size test against dmDitherType makes sure the DEVMODE reaches through dmMediaType, the
  // furthest public member used here.
  DEVMODEW* out = param->pPublicDMOut;
  auto* part = static_cast<BYTE*>(param->pOEMDMOut);
  // The model writes the part's values in place: the part must hold them all.
  if (!out || !part || !EnsureDevmodeStore() ||
      OutputPartBytes(*param, GetSize()) < kPrivateDevmodeHeaderSize + m_DevmodeStore.GetRequiredSize() ||
      out->dmSize < offsetof(DEVMODEW, dmDitherType))
    return E_FAIL;
  CDeviceModel_PlugIn model(m_pDescription, part, m_hPrinter);
  if (!IsDevmodeEmulationOn(model)) return S_OK;

  // The mapping has to come first, because the field computation below reads dmFields and
  // dmCollate from the same output DEVMODE.
  if (MapDmeValues(m_pDmeConfig.get(), out) < 0) return E_FAIL;
  DWORD fields = 0;
  if (ComputeDmeFields(m_pDmeConfig.get(), out->dmFields, static_cast<DWORD>(out->dmCollate), fields) < 0)
    return E_FAIL;
  out->dmFields = fields;
  if (const HRESULT result = ApplyWindowsResolution(param); FAILED(result)) return result;
  if (const HRESULT result = ApplyColorEmulation(param, model); FAILED(result)) return result;
  // This tests the recomputed dmFields, not the bits the application sent.
  if (out->dmFields & DM_MEDIATYPE) return ApplyMediaTypeEmulation(param, model);
  return S_OK;
}

// Runs only when the resolution entry's merge is 0. The entry starts at 1, so the configuration
// must say "resolution.merge=0" to get here. The user's values then replace whatever the mapping
// left in the output.
HRESULT CDevmodeHandler::ApplyWindowsResolution(POEMDMPARAM param) {
  if (m_pDmeConfig->entries[DmeIndex::kResolution].merge != 0) return S_OK;
  // The user's own default DEVMODE of the printer gives the resolution.
  DWORD needed = 0;
  // The first call only asks for the size, so its result is ignored and needed is checked instead.
  GetPrinterW(m_hPrinter, 9, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_9W)) return E_FAIL;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(m_hPrinter, 9, buffer.data(), needed, &needed)) return E_FAIL;
  const auto* info = reinterpret_cast<const PRINTER_INFO_9W*>(buffer.data());
  // pDevMode points into buffer, which must therefore outlive the copies below. A missing DEVMODE,
  // or one too short to reach through dmYResolution, is no error and keeps the output's
  // resolution.
  const DEVMODEW* user = info->pDevMode;
  if (!user || user->dmSize < offsetof(DEVMODEW, dmTTOption)) return S_OK;
  param->pPublicDMOut->dmPrintQuality = user->dmPrintQuality;
  param->pPublicDMOut->dmYResolution = user->dmYResolution;
  return S_OK;
}

// The choice follows the application's input DEVMODE, not the mapped output. A null input, or one
// too short to hold dmColor, counts as gray. With DMCOLOR_COLOR, mode 2 gives "Auto" and every
// other nonzero mode gives "Color"; mode 0 leaves the option alone.
HRESULT CDevmodeHandler::ApplyColorEmulation(POEMDMPARAM param, CDeviceModel& model) {
  const SHORT mode = m_pDmeConfig->entries[DmeIndex::kColor].mode;
  if (mode == 0) return S_OK;
  const DEVMODEW* in = param->pPublicDMIn;
  const bool color = in && in->dmSize >= offsetof(DEVMODEW, dmDuplex) && in->dmColor == DMCOLOR_COLOR;
  const char* option = !color ? "Gray" : mode == 2 ? "Auto" : "Color";
  return FAILED(SetOption(model, "OutputColor", option)) ? E_FAIL : S_OK;
}

// Looks for the bypass paper type whose mapped number belongs to the output's dmMediaType. The
// first match is set and ends the search; options without a readable mapping are passed over.
HRESULT CDevmodeHandler::ApplyMediaTypeEmulation(POEMDMPARAM param, CDeviceModel& model) {
  if (m_pDmeConfig->entries[DmeIndex::kMedia].merge == 0) return S_OK;
  LPCSTR* options = nullptr;
  DWORD count = 0;
  if (FAILED(model.EnumOptions("BypassPaperType", &options, &count)) || !options) return E_FAIL;
  for (DWORD i = 0; i < count; ++i) {
    DWORD type = 0, size = 0;
    const void* data = nullptr;
    if (FAILED(model.GetOptionAttribute("BypassPaperType", options[i], "*DdmMap:", &type, &data, &size)) || !data)
      continue;
    // An option mapped to 2 stands for media type 2 + 513 = 515.
    if (ParseNumber(AttributeText(data, size)) + kFirstBypassMediaType != param->pPublicDMOut->dmMediaType) continue;
    return FAILED(SetOption(model, "BypassPaperType", options[i])) ? E_FAIL : S_OK;
  }
  // A media type that no option maps to is accepted, and the paper type stays unchanged.
  return S_OK;
}

}  // namespace Qvpf
