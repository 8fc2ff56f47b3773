// The bridge between the driver's settings and the secure-marking module
// (slw_module.h).
#include "framework/jobcontrol/slw_handler.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include <win/debugapi.h>

#include "framework/base/driver_info.h"
#include "framework/base/number_text.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/text_convert.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/resource_handler.h"
#include "framework/devmode/items/ddm_adapter_groups.h"
#include "framework/devmode/items/ddm_adapter_simple_map.h"
#include "framework/jobcontrol/data_escape_numbers.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"
#include "framework/model/slw_info.h"

namespace Qvpf {

namespace {

// OpenSlwContext reads this resource string and parses its text as the language number for the
// module.
constexpr UINT kLanguageNumberString = 8308;
// The most the dialog's settings block may take.
constexpr LONG kMostSettingsBytes = 16 * 1024 * 1024;
constexpr char16_t kUnreadableTrace[] = u"The DEVMODE value for the secure-marking module cannot be read. a_wFuncID = ";

// The language the module is told for each page description kind.
constexpr std::pair<std::string_view, const char*> kPdlNames[] = {{"MRQ", "QUMAR"}, {"PCL", "PCLXL"}};

// A module context released on every path out of an operation.
class ScopedSlwContext {
 public:
  // Takes over the handle, which may be null: callers wrap the result of OpenSlwContext first and
  // test get() afterwards.
  explicit ScopedSlwContext(SlwHandle handle) : m_handle(handle) {}
  ~ScopedSlwContext() {
    if (m_handle) SlwReleaseHandle(m_handle);
  }
  // A copy would release the same handle a second time, so copying is ruled out.
  ScopedSlwContext(const ScopedSlwContext&) = delete;
  ScopedSlwContext& operator=(const ScopedSlwContext&) = delete;

  SlwHandle get() const { return m_handle; }

 private:
  SlwHandle m_handle;
};

// Gives the module a null pointer together with size 0, since data() of an empty vector need not
// be null.
const BYTE* DataOrNull(const std::vector<BYTE>& bytes) { return bytes.empty() ? nullptr : bytes.data(); }

}  // namespace

CSlwHandler::CSlwHandler(HANDLE printer, CDeviceModelMgr* manager) : m_hPrinter(printer), m_pManager(manager) {}

CSlwHandler::~CSlwHandler() {
  m_pDdmFeature.reset();
  // The map holds bare pointers to adapters that m_adapters owns, so it is emptied before they are
  // destroyed.
  m_adapterMap.clear();
  m_adapters.clear();
}

// Besides answering, this stores the driver name that OpenSlwContext later hands to the module.
// OpenSlwContext sets only the printer name itself, so this call has to come first.
bool CSlwHandler::IsAvailable() {
  std::string enabled;
  if (!m_pManager || FAILED(m_pManager->GetGlobalAttributeText("*CapSupport_ENABLE_SLW_INTERACTION:", enabled)) ||
      enabled != "True" || !IsSlwInstalled())
    return false;
  m_driverName = WideToAnsi(GetPrinterDriverName(m_hPrinter));
  return IsSlwRegisteredForPrinter(m_driverName.c_str());
}

// Returns a new handle that the caller must release, or nullptr as soon as one of the inputs is
// missing: printer information, page description kind, device description or language string.
SlwHandle CSlwHandler::OpenSlwContext() {
  PrinterInfoQuery query(m_hPrinter);
  query.level = 4;
  // The size test makes sure a whole PRINTER_INFO_4W is in the buffer before it is read as one.
  if (!m_pManager || !QueryPrinterInfo(query) || query.size < sizeof(PRINTER_INFO_4W)) return nullptr;
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(query.buffer.get());
  m_printerName = info->pPrinterName ? WideToAnsi(info->pPrinterName) : std::string();

  std::string kind;
  if (FAILED(m_pManager->GetCurrentOptionA(feature::kPdlKind, kind))) return nullptr;
  const char* pdl = nullptr;
  for (const auto& [name, module] : kPdlNames)
    if (kind == name) pdl = module;
  // Only "MRQ" and "PCL" have a name for the module; with another kind, "PS" included, no context
  // is opened.
  if (!pdl) return nullptr;

  CDeviceDescription_PlugIn* description = m_pManager->GetDescription();
  if (!description) return nullptr;
  CResourceHandler resources(description->GetFolder());
  std::u16string number;
  if (!resources.GetString(description, kLanguageNumberString, number)) return nullptr;
  const LONG language = static_cast<LONG>(ParseNumber(WideToUtf8(number)));
  return SlwCreateHandle(m_printerName.c_str(), m_driverName.c_str(), pdl, language);
}

// Asks the module which settings it wants and fills in their current values from the adapters. The
// result stays in m_requested, which DisplayUI and CheckConflict then pass back to the module.
void CSlwHandler::FetchRequestedValues(SlwHandle context) {
  m_requested.clear();
  const LONG count = SlwGetNumOfIDs(context);
  // The count comes from the module, so it is checked before it sizes the allocation. Outside 1 to
  // kSlwMostIds the list stays empty.
  if (count <= 0 || count > kSlwMostIds) return;
  // Each record carries its own size in its first field, set before the module fills the list.
  m_requested.assign(static_cast<size_t>(count), SlwIdRecord{sizeof(SlwIdRecord), 0, 0, 0});
  if (SlwGetIDList(context, m_requested.data()) == 0) return;
  BuildSlwDdmAdapters();
  for (SlwIdRecord& record : m_requested) {
    const DdmItemId id = TranslateEscapeNumber(record.wFuncId);
    CDdmAdapter* adapter = FindAdapter(id);
    // A number that no adapter serves is skipped, and its record stays as the module returned it.
    if (!adapter) continue;
    if (SUCCEEDED(adapter->GetValue(nullptr, 0, id, &record.lValue))) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04x", id);
    OutputDebugStringW((std::u16string(kUnreadableTrace) + Utf8ToWide(hex) + u"\n").c_str());
    // The first value that cannot be read is set to 0 and ends the pass; the records after it are
    // not looked up.
    record.lValue = 0;
    return;
  }
}

void CSlwHandler::Register(std::unique_ptr<CDdmAdapter> adapter) {
  // The bare pointer is taken before the move, because the unique_ptr parameter is null
  // afterwards.
  CDdmAdapter* registered = adapter.get();
  m_adapters.push_back(std::move(adapter));
  DdmIdList ids;
  // emplace leaves an existing entry in place, so the adapter registered first keeps an id that a
  // later one also serves. Id 0 is not entered.
  registered->AddServedIds(ids);
  for (const DdmItemId id : ids)
    if (id != 0) m_adapterMap.emplace(id, registered);
}

CDdmAdapter* CSlwHandler::FindAdapter(DdmItemId id) {
  const auto found = m_adapterMap.find(id);
  return found == m_adapterMap.end() ? nullptr : found->second;
}

// The comma fold registers the adapters from left to right, so their order in the argument list
// decides who wins a shared id.
template <typename... Adapters>
void CSlwHandler::RegisterEach() {
  (Register(std::make_unique<Adapters>(m_pManager)), ...);
}

// The manager's set, with the two paper sizes the module reads first and
// three pairs in the other order.
void CSlwHandler::BuildSlwDdmAdapters() {
  if (!m_pDdmFeature) m_pDdmFeature = std::make_unique<CDdmFeature>(m_pManager);
  // The set is built once for each handler. It keeps the choices made for the model and page
  // description kind in force at that time.
  if (!m_adapters.empty()) return;
  // Registered ahead of everything else, so these two keep their ids even when a later adapter
  // serves the same ones.
  RegisterEach<CDdmAdpt_PaperSizeForSLW, CDdmAdpt_OutputPaperSizeForSLW>();
  std::string modelId;
  // Masking with 0xFFF0 drops the lowest four bits, so a parsed id of 0x1234 gives family 0x1230.
  // An id that cannot be read gives family 0.
  const WORD family = SUCCEEDED(m_pManager->GetGlobalAttributeText("*ModelID:", modelId))
                          ? static_cast<WORD>(ParseNumber(modelId) & 0xFFF0)
                          : 0;
  // This adapter gets a bare pointer to m_pDdmFeature, which is why that object is created at the
  // top of the method.
  Register(std::make_unique<CDdmAdapter_SimpleMap>(m_pManager, m_pDdmFeature.get()));
  const auto add = [this](std::unique_ptr<CDdmAdapter> adapter) { Register(std::move(adapter)); };
  ForEachDdmAdapter(DdmOptionTableGroup{}, m_pManager, add);
  RegisterEach<CDdmAdpt_NupType, CDdmAdpt_FormName, CDdmAdpt_DMFields, CDdmAdpt_PunchHoleSetting, CDdmAdpt_FoldingType,
               CDdmAdpt_ResolutionPQYR, CDdmAdpt_PaperWidthLength, CDdmAdpt_PrintQuality, CDdmAdpt_DMDriverVersion,
               CDdmAdpt_DriverVersion>();
  ForEachDdmAdapter(DdmDeviceItemsGroup{}, m_pManager, add);
  if (IsFixedTrayModuleFamily(family)) {
    RegisterEach<CDdmAdpt_TrayModuleSelect_Kisyu>();
  } else {
    RegisterEach<CDdmAdpt_TrayModuleSelect>();
  }
  ForEachDdmAdapter(DdmPaperItemsGroup{}, m_pManager, add);

  std::string kind;
  // A kind that cannot be read becomes empty and is then handled as not PostScript by the tests
  // below.
  if (FAILED(m_pManager->GetCurrentOptionA(feature::kPdlKind, kind))) kind.clear();
  // The module reads the output paper size through its own adapter, first.
  if (kind != "PS") ForEachDdmAdapter(DdmNonPostScriptGroup{}, m_pManager, add);
  if (kind == "PS" || kind == "PCL") RegisterEach<CDdmAdpt_SeparatorOptions, CDdmAdpt_CenterMargin>();
  if (kind == "PS") RegisterEach<CDdmAdpt_OutputPaperSize_PS, CDdmAdpt_NegativeImage>();
  if (kind == "MRQ") RegisterEach<CDdmAdpt_ICMMode>();
  if (kind != "PS") {
    auto requisite = std::make_unique<CDdmAdpt_RequisiteFeatures>(m_pManager);
    // Registered only when it has ids to serve; otherwise the object is dropped here.
    if (requisite->HasServedIds()) Register(std::move(requisite));
  }
}

LONG CSlwHandler::DisplayUI(HWND owner) {
  // Returned for each failure before the dialog opens; from then on the caller gets the module's
  // own result.
  constexpr LONG kUnchanged = 2;
  const ScopedSlwContext context(OpenSlwContext());
  if (!context.get()) return kUnchanged;
  FetchRequestedValues(context.get());
  if (SlwSetDriverSettings(context.get(), m_requested.data()) == 0) return kUnchanged;
  // The manager needs no null test here, since OpenSlwContext gives no context without one.
  CSlwInfo* info = m_pManager->GetSlwInfo();
  if (!info) return kUnchanged;
  const std::vector<BYTE> held = info->GetData();
  // The held settings go in before the size is asked for and the dialog opens. With nothing held
  // yet, the module gets a null block of size 0.
  if (SlwSetSettings(context.get(), DataOrNull(held), static_cast<DWORD>(held.size()), nullptr, 0) == 0)
    return kUnchanged;
  const LONG size = SlwGetSizeOfSettings(context.get());
  // A negative size, or one above 16,777,216 bytes, is refused before the buffer is allocated.
  if (size < 0 || size > kMostSettingsBytes) return kUnchanged;
  std::vector<BYTE> buffer(static_cast<size_t>(size), 0);
  LONG enabled = 0;
  const LONG result = SlwDisplayUI(context.get(), owner, buffer.data(), static_cast<DWORD>(size), &enabled);
  // Only result 1 stores anything. With any other result, both the on/off option and the held
  // settings stay as they were.
  if (result != 1) return result;
  m_pManager->SetCurrentOptionA(feature::kSealwise, enabled ? "On" : "Off");
  info->SetData(buffer);
  return result;
}

LONG CSlwHandler::CheckConflict(HWND owner) {
  const ScopedSlwContext context(OpenSlwContext());
  // -1 means that the check could not be made, for want of a context or of the settings holder.
  if (!context.get()) return -1;
  FetchRequestedValues(context.get());
  CSlwInfo* info = m_pManager->GetSlwInfo();
  if (!info) return -1;
  const std::vector<BYTE> held = info->GetData();
  // With no settings held, the answer is 1 without asking the module.
  if (held.empty()) return 1;
  return SlwCheckConflict(context.get(), m_requested.data(), held.data(), static_cast<DWORD>(held.size()), owner);
}

// Counts the outputs for the two blocks passed in, not for the settings the manager holds, and
// needs no driver values. The count is written only on success, so on false the caller's variable
// is unchanged.
bool CSlwHandler::GetOutputCount(const std::vector<BYTE>& block, const std::vector<BYTE>& second, LONG& count) {
  const ScopedSlwContext context(OpenSlwContext());
  if (!context.get()) return false;
  if (SlwSetSettings(context.get(), DataOrNull(block), static_cast<DWORD>(block.size()), DataOrNull(second),
                     static_cast<DWORD>(second.size())) == 0)
    return false;
  const LONG outputs = SlwGetNumOfOutputs(context.get());
  // The module reports failure as -1; any other number, zero included, is passed on as the count.
  if (outputs == -1) return false;
  count = outputs;
  return true;
}

}  // namespace Qvpf
