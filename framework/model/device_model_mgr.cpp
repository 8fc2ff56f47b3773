// The manager's binding, initialisation, feature map and its reads, writes
// and enumerations by keyword.
#include "framework/model/device_model_mgr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/base/core_kind.h"
#include "framework/base/driver_info.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_handler.h"
#include "framework/description/device_description_plugin.h"
#include "framework/model/dme_config.h"
#include "framework/model/driver_customize_info.h"
#include "framework/model/feature.h"
#include "framework/model/features/feature_factory.h"
#include "framework/model/features/feature_kind_support.h"
#include "framework/model/slw_info.h"

namespace Qvpf {

namespace {

// A core keyword that is never a feature of its own.
bool IsHiddenCoreKeyword(LPCSTR keyword) { return !keyword || Equals(keyword, "RESDLL") || keyword[0] == '%'; }

template <typename Container>
void AppendAll(std::span<const LPCSTR> from, Container& to) {
  // A std::list has no reserve, so the check is made at compile time and only containers that
  // offer it are grown in one step.
  if constexpr (requires { to.reserve(0); }) to.reserve(to.size() + from.size());
  // Each keyword is copied into a new string behind what the container already holds. The entries
  // must not be null, since a string is built from each one.
  for (LPCSTR text : from) to.emplace_back(text);
}

// The option keywords of a feature appended to any list of strings.
template <typename Container>
HRESULT AppendOptionKeywords(IDeviceModelMgr& manager, const std::string& feature, Container& options, int variant) {
  // The array is only borrowed from the manager, and its texts are copied into the caller's
  // container. When the call fails, or succeeds with a null or empty list, the container stays as
  // it was and the manager's result is passed on unchanged.
  LPCSTR* listed = nullptr;
  int count = 0;
  const HRESULT result = manager.GetOptionKeywordArray(feature.c_str(), &listed, &count, variant);
  if (SUCCEEDED(result) && listed && count > 0) AppendAll({listed, static_cast<size_t>(count)}, options);
  return result;
}

}  // namespace

// The constructor and destructor are defined here rather than in the header because the unique_ptr
// members need the full types of the feature, the constraint handler, the marking block and the
// configuration. The header only forward-declares those.
CDeviceModelMgr::CDeviceModelMgr() = default;

CDeviceModelMgr::~CDeviceModelMgr() = default;

// ---------------------------------------------------------------------------
// Binding and initialisation

void CDeviceModelMgr::SetCoreHelperPS(IPrintCoreHelperPS* helper) { m_pPsHelper = helper; }

void CDeviceModelMgr::SetCoreHelperUni(IPrintCoreHelperUni* helper) { m_pUniHelper = helper; }

void CDeviceModelMgr::SetDescription(CDeviceDescription_PlugIn* description) { m_pDescription = description; }

void CDeviceModelMgr::SetPublicDevmode(DEVMODEW* devmode) { m_pPublicDevmode = devmode; }

void CDeviceModelMgr::SetPrivateDevmode(BYTE* privatePart) { m_pPrivateDevmode = privatePart; }

void CDeviceModelMgr::SetPrinter(HANDLE printer) {
  if (printer != m_hPrinter) m_hPrinter = printer;
}

// The first run creates the models, then the feature map, then the helpers that depend on them.
// m_bReady stays false until the end, so FallbackModel gives no core model while the map is being
// built.
HRESULT CDeviceModelMgr::Initialize(bool userContext, DWORD_PTR reserved1, DWORD_PTR reserved2) {
  // A filled keyword list is the mark that the features were built. A build that failed, or that
  // found no keywords, leaves the list empty, and the next call starts from the beginning.
  if (!m_featureKeywords.empty()) return Activate(userContext, reserved1, reserved2);
  m_bUserContext = userContext;
  m_bReady = false;

  // An earlier attempt may have created models and then failed in BuildFeatures, so those are
  // dropped before new ones are made.
  m_models.ReleaseModels();
  if (m_pPublicDevmode) m_models.CreatePublicModel(m_pPublicDevmode, m_pUniHelper != nullptr);
  if (m_pPsHelper) m_models.CreatePpdModel(m_pPsHelper);
  if (m_pUniHelper) m_models.CreateGpdModel(m_pUniHelper);
  // The flag follows the core model kept: with both helpers the first one.
  if (m_pPsHelper || m_pUniHelper) SetPostScriptCore(!m_models.IsUnidrvCore());
  if (m_pDescription) m_models.CreatePlugInModel(m_pDescription, m_pPrivateDevmode, m_hPrinter);

  // Settled before BuildFeatures, so the feature objects, which are given this manager, can
  // already read the flag when they are constructed.
  m_bCustomizedDriver = CDriverCustomizeInfo(this, m_hPrinter).IsCustomizedDriver();
  if (!BuildFeatures()) return E_FAIL;
  // This object and the configuration below are kept if they already exist, which happens when an
  // earlier build succeeded without listing a keyword and the whole sequence runs again.
  if (!m_pSlwInfo) m_pSlwInfo = std::make_unique<CSlwInfo>(this);
  if (!m_pDmeConfig) m_pDmeConfig = LoadDmeConfig(FindDriverDependentFile(m_hPrinter, u".cfg"));
  m_bReady = true;
  return S_OK;
}

// Neither models nor features are created here. The feature objects stay at their addresses, and
// only the models beneath them receive the current bindings.
HRESULT CDeviceModelMgr::Activate(bool userContext, DWORD_PTR, DWORD_PTR) {
  m_bUserContext = userContext;
  m_bReady = false;
  if (m_featureKeywords.empty()) return E_FAIL;
  RebindModels();
  m_bReady = true;
  return S_OK;
}

// Passes on the helpers and both DEVMODE parts only; the printer and the description are not
// handed to the models again. A null helper is skipped, while the DEVMODE pointers are passed on
// even when null.
void CDeviceModelMgr::RebindModels() {
  if (m_pPsHelper) m_models.SetPsHelper(m_pPsHelper);
  if (m_pUniHelper) m_models.SetUniHelper(m_pUniHelper);
  m_models.SetPublicDevmode(m_pPublicDevmode, m_pUniHelper != nullptr);
  m_models.AttachPrivateDevmode(m_pPrivateDevmode);
}

// ---------------------------------------------------------------------------
// The feature map

bool CDeviceModelMgr::BuildFeatures() {
  // Everything that can fail is asked before m_featureKeywords is touched. A false return
  // therefore leaves the list empty, and Initialize can be tried again.
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  if (!description || !core) return false;
  std::vector<DDNodeRef> nodes;
  if (description->EnumFeatureNodes(nodes) != S_OK) return false;
  LPCSTR* listed = nullptr;
  DWORD listedCount = 0;
  if (core->EnumFeatures(&listed, &listedCount) != S_OK) return false;
  // Copies the pointers, not the texts, so the keywords still belong to the core model. A
  // successful call with a null list counts as a core without features.
  const std::vector<LPCSTR> coreKeywords =
      listed ? std::vector<LPCSTR>(listed, listed + listedCount) : std::vector<LPCSTR>{};

  std::vector<LPCSTR> mappedCoreKeywords;
  MatchDescriptionFeatures(nodes, coreKeywords, mappedCoreKeywords);
  CollectCoreOnlyFeatures(coreKeywords, mappedCoreKeywords);
  // The order of these steps decides which object a keyword gets, because InsertFeature keeps the
  // first: description features, then core-only ones, then public DEVMODE fields, then computed
  // features. CreateCoreFeatures also needs the count that CollectCoreOnlyFeatures recorded.
  for (const DDNodeRef& node : nodes) CreateFeature(node);
  CreateCoreFeatures();
  AddPublicModelFeatures();
  for (std::unique_ptr<CFeature>& feature : CreateComputedFeatures(this, &m_models)) InsertFeature(std::move(feature));
  return true;
}

void CDeviceModelMgr::MatchDescriptionFeatures(std::vector<DDNodeRef>& nodes, const std::vector<LPCSTR>& coreKeywords,
                                               std::vector<LPCSTR>& mappedCoreKeywords) {
  CDeviceModel* description = Model(CDeviceModelContainer::kPlugInModel);
  // The description names a feature's core counterpart under a different attribute for each core
  // type, so the container must already know which core model it kept.
  const LPCSTR mapKeyword = m_models.IsUnidrvCore() ? "*GPDKeywordMap:" : "*PPDKeywordMap:";
  mappedCoreKeywords.clear();
  // Example: A has no map attribute, B maps to X, C maps to Y, and the core offers only X. A and B
  // stay in nodes and enter m_featureKeywords, X is recorded as mapped, and C is erased.
  // Afterwards nodes and m_featureKeywords have the same length and order.
  for (auto node = nodes.begin(); node != nodes.end();) {
    const LPCSTR name = m_pDescription ? m_pDescription->GetNodeText(&*node) : nullptr;
    DWORD type = 0, size = 0;
    const void* value = nullptr;
    // An attribute that is missing, null or an empty text means the feature has no counterpart,
    // and it is then kept on its name alone.
    const bool mapped = description->GetFeatureAttributeOfNode(&*node, mapKeyword, &type, &value, &size) == S_OK &&
                        value && *static_cast<const char*>(value);
    const auto counterpart =
        mapped ? std::find_if(coreKeywords.begin(), coreKeywords.end(),
                              [&](LPCSTR core) { return Equals(core, static_cast<const char*>(value)); })
               : coreKeywords.end();
    // A feature without a name, or whose counterpart the core does not
    // offer, gets no object.
    if (!name || (mapped && counterpart == coreKeywords.end())) {
      // erase returns the node after the removed one, so the loop goes on without an increment.
      node = nodes.erase(node);
      continue;
    }
    m_featureKeywords.push_back(name);
    // Stores the core's own pointer and not the attribute text, because CollectCoreOnlyFeatures
    // looks the keyword up by address.
    if (mapped) mappedCoreKeywords.push_back(*counterpart);
    ++node;
  }
}

void CDeviceModelMgr::CollectCoreOnlyFeatures(const std::vector<LPCSTR>& coreKeywords,
                                              const std::vector<LPCSTR>& mappedCoreKeywords) {
  // Taken before any core keyword is appended, so this count is also the index of the first
  // core-only keyword in m_featureKeywords.
  m_dwDescriptionFeatureCount = static_cast<DWORD>(m_featureKeywords.size());
  m_coreOnlyKeywords.clear();
  for (LPCSTR keyword : coreKeywords) {
    if (IsHiddenCoreKeyword(keyword)) continue;
    // Compares pointers, not texts. This works because the mapped entries were taken from this
    // same coreKeywords list.
    if (std::find(mappedCoreKeywords.begin(), mappedCoreKeywords.end(), keyword) != mappedCoreKeywords.end()) continue;
    // A description feature of the same keyword is the one the keyword finds.
    if (std::any_of(m_featureKeywords.begin(), m_featureKeywords.end(),
                    [&](LPCSTR name) { return Equals(name, keyword); }))
      continue;
    m_coreOnlyKeywords.emplace_back(keyword);
  }
  // A separate loop, run once m_coreOnlyKeywords is complete. Adding a string can move the earlier
  // ones, and c_str() pointers taken during the first loop would then dangle.
  for (const std::string& keyword : m_coreOnlyKeywords) m_featureKeywords.push_back(keyword.c_str());
}

void CDeviceModelMgr::CreateFeature(const DDNodeRef& node) {
  // Neither the description nor the name can be null here, as MatchDescriptionFeatures erased the
  // nodes for which either was missing.
  const LPCSTR name = m_pDescription->GetNodeText(&node);
  try {
    // Every description feature without a kind of its own is a plain one.
    std::unique_ptr<CFeature> feature = CreateFeatureOfKind(this, &m_models, name, &node);
    if (!feature) feature = std::make_unique<CFeature_PlugIn>(this, &m_models, name, &node, false);
    InsertFeature(std::move(feature));
  } catch (const std::bad_alloc&) {
    // The keyword stays without an object; the others are still built.
  }
}

void CDeviceModelMgr::CreateCoreFeatures() {
  // Core-only keywords sit directly behind the description's. With 40 description features and 3
  // core-only ones, the objects are made for indices 40, 41 and 42.
  for (size_t i = 0; i < m_coreOnlyKeywords.size(); ++i)
    InsertFeature(
        std::make_unique<CFeature_GpdPpd>(this, &m_models, m_featureKeywords[m_dwDescriptionFeatureCount + i]));
}

void CDeviceModelMgr::AddPublicModelFeatures() {
  // These features are found by keyword but are not added to m_featureKeywords, so the keyword
  // enumerations do not list them. Without a public model, or when it lists nothing, the map is
  // left as it is.
  CDeviceModel* view = Model(CDeviceModelContainer::kPublicModel);
  LPCSTR* keywords = nullptr;
  DWORD count = 0;
  if (!view || view->EnumFeatures(&keywords, &count) != S_OK || !keywords) return;
  for (DWORD i = 0; i < count; ++i) {
    if (!keywords[i] || m_features.contains(keywords[i])) continue;
    InsertFeature(std::make_unique<CFeature>(this, &m_models, keywords[i], CDeviceModelContainer::kPublicModel, false));
  }
}

void CDeviceModelMgr::InsertFeature(std::unique_ptr<CFeature> feature) {
  // The map key is a std::string built from the keyword, so a null keyword must be turned away
  // first.
  if (!feature || !feature->GetKeyword()) return;
  // try_emplace leaves its argument unmoved when the key already exists. The duplicate then still
  // belongs to the parameter and is destroyed on return.
  m_features.try_emplace(feature->GetKeyword(), std::move(feature));
}

CFeature* CDeviceModelMgr::FindFeature(LPCSTR feature) {
  // The lookup builds a std::string from the pointer, which must not be null. Callers rely on this
  // check and pass on keywords they have not tested.
  if (!feature) return nullptr;
  const auto found = m_features.find(feature);
  return found == m_features.end() ? nullptr : found->second.get();
}

CDeviceModel* CDeviceModelMgr::FallbackModel() {
  // Every fallback read or write goes through this test, so an unknown keyword fails under the
  // Unidrv core and before initialisation has finished.
  if (!m_bReady || m_models.IsUnidrvCore()) return nullptr;
  return Model(CDeviceModelContainer::kCoreModel);
}

// ---------------------------------------------------------------------------
// Current options

HRESULT CDeviceModelMgr::GetCurrentOption(LPCSTR feature, LPCSTR* option) {
  if (!feature || !option) return E_FAIL;
  if (CFeature* object = FindFeature(feature)) return object->GetCurrentOption(option);
  if (CDeviceModel* core = FallbackModel()) return core->GetCurrentOption(feature, option);
  return E_FAIL;
}

// Works like GetCurrentOption but on the DEVMODE the caller passes in, so the fallback asks the
// core through GetOptionFromDevmode instead of GetCurrentOption.
HRESULT CDeviceModelMgr::GetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature,
                                            LPCSTR* option) {
  if (!feature || !option) return E_FAIL;
  if (CFeature* object = FindFeature(feature)) return object->GetCurrentOptionEx(devmode, devmodeSize, option);
  if (CDeviceModel* core = FallbackModel()) return core->GetOptionFromDevmode(devmode, devmodeSize, feature, option);
  return E_FAIL;
}

// The option is emptied on failure, and a null text from a successful call becomes an empty
// string. Any failure code is reduced to E_FAIL.
HRESULT CDeviceModelMgr::GetCurrentOptionA(const std::string& feature, std::string& option) {
  LPCSTR text = nullptr;
  if (FAILED(GetCurrentOption(feature.c_str(), &text))) {
    option.clear();
    return E_FAIL;
  }
  option = text ? text : "";
  return S_OK;
}

HRESULT CDeviceModelMgr::GetCurrentOptionW(const std::string& feature, std::u16string& option) {
  std::string text;
  if (FAILED(GetCurrentOptionA(feature, text))) return E_FAIL;
  std::u16string wide = Utf8ToWide(text);
  // An empty result from a text that was not empty means the conversion failed. On either failure
  // the caller's option keeps its old value, unlike in GetCurrentOptionA, which clears it.
  if (wide.empty() && !text.empty()) return E_FAIL;
  option = std::move(wide);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetCurrentOptionInt(const std::string& feature, int& value) {
  std::string text;
  if (FAILED(GetCurrentOptionA(feature, text))) {
    value = 0;
    return E_FAIL;
  }
  // atoi reads leading digits and stops at the first other character: "12pt" gives 12 and "Auto"
  // gives 0, both with S_OK. A 0 therefore does not prove that the option was a number.
  value = std::atoi(text.c_str());
  return S_OK;
}

// A feature object, if there is one, handles the write alone, and its result is returned even when
// it refuses. The core is asked directly only for keywords without an object.
HRESULT CDeviceModelMgr::SetCurrentOption(LPCSTR feature, LPCSTR option, DWORD_PTR context) {
  if (!feature || !option) return E_FAIL;
  if (CFeature* object = FindFeature(feature)) return object->SetCurrentOption(option, context);
  CDeviceModel* core = FallbackModel();
  if (!core) return E_FAIL;
  const PRINT_FEATURE_OPTION pair{feature, option};
  // A local result word, valid only during this call, that goes to ResultWord together with the
  // context, which may be 0.
  DWORD scratch = 0;
  return core->SetCurrentOption(&pair, ResultWord(context, scratch));
}

HRESULT CDeviceModelMgr::SetCurrentOptionPair(const PRINT_FEATURE_OPTION& pair, DWORD_PTR context) {
  return SetCurrentOption(pair.pszFeature, pair.pszOption, context);
}

HRESULT CDeviceModelMgr::SetCurrentOptionA(const std::string& feature, const std::string& option) {
  DWORD result = 0;
  return SetCurrentOption(feature.c_str(), option.c_str(), reinterpret_cast<DWORD_PTR>(&result)) == S_OK ? S_OK
                                                                                                         : E_FAIL;
}

HRESULT CDeviceModelMgr::SetCurrentOptionW(const std::string& feature, const std::u16string& option) {
  const std::string text = WideToUtf8(option);
  // Text that cannot be converted is rejected here, so that it is not written as an empty option.
  // An option that is empty to begin with is passed on.
  if (text.empty() && !option.empty()) return E_FAIL;
  return SetCurrentOption(feature.c_str(), text.c_str(), 0);
}

// The number is written as decimal text, so -1 is stored as the option "-1". Unlike
// SetCurrentOptionA, the S_FALSE of a locked feature reaches the caller.
HRESULT CDeviceModelMgr::SetCurrentOptionInt(const std::string& feature, int value) {
  return SetCurrentOption(feature.c_str(), std::to_string(value).c_str(), 0);
}

// The first pair's feature chooses the object, and that object receives the whole array, pairs for
// other features included. There is no fallback to the core model, so a first keyword without an
// object fails under both core types.
HRESULT CDeviceModelMgr::ChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                                      const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten,
                                      DWORD* result) {
  if (!pairs || pairCount == 0) return E_FAIL;
  CFeature* object = FindFeature(pairs[0].pszFeature);
  if (!object) return E_FAIL;
  return object->ChangeOption(devmode, devmodeSize, resolveConflicts, pairs, pairCount, pairsWritten, result);
}

// One pair without conflict resolution. The written count and the result word are discarded,
// leaving the return value as the only report.
HRESULT CDeviceModelMgr::ChangeOptionSimple(DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR option) {
  const PRINT_FEATURE_OPTION pair{feature, option};
  DWORD written = 0, result = 0;
  return ChangeOption(devmode, devmodeSize, FALSE, &pair, 1, &written, &result);
}

// Properties are served by feature objects only. Unlike the current options, they have no fallback
// to the core model.
HRESULT CDeviceModelMgr::GetFeatureProperty(const std::string& feature, BYTE* buffer, DWORD* size) {
  CFeature* object = FindFeature(feature.c_str());
  return object ? object->GetProperty(buffer, size) : E_FAIL;
}

HRESULT CDeviceModelMgr::SetFeatureProperty(const std::string& feature, const BYTE* data, DWORD size) {
  CFeature* object = FindFeature(feature.c_str());
  return object ? object->SetProperty(data, size) : E_FAIL;
}

// ---------------------------------------------------------------------------
// Keywords

void CDeviceModelMgr::GetFeatureKeywords(std::vector<std::string>& features) { AppendAll(m_featureKeywords, features); }

void CDeviceModelMgr::GetFeatureKeywordList(std::list<std::string>& features) {
  AppendAll(m_featureKeywords, features);
}

// Hands out the manager's own array without copying it. The caller must neither free nor change
// it, and it can be null with a count of 0 when there are no keywords.
HRESULT CDeviceModelMgr::GetFeatureKeywordArray(LPCSTR** features, int* count) {
  if (!features || !count) return E_INVALIDARG;
  *features = m_featureKeywords.data();
  *count = static_cast<int>(m_featureKeywords.size());
  return S_OK;
}

std::span<const LPCSTR> FeatureKeywordsOf(IDeviceModelMgr& manager) {
  LPCSTR* features = nullptr;
  int count = 0;
  // A failed call, a null array and a count of zero or less all become an empty span, so callers
  // can loop over the result without checks.
  if (FAILED(manager.GetFeatureKeywordArray(&features, &count)) || !features || count <= 0) return {};
  return {features, static_cast<size_t>(count)};
}

bool ListsFeature(IDeviceModelMgr& manager, std::string_view feature) {
  const std::span<const LPCSTR> features = FeatureKeywordsOf(manager);
  // The comparison is exact, including upper and lower case, and null entries are skipped.
  return std::any_of(features.begin(), features.end(), [&](LPCSTR known) { return known && feature == known; });
}

HRESULT CDeviceModelMgr::GetOptionKeywordArray(LPCSTR feature, LPCSTR** options, int* count, int variant) {
  if (!feature || !options || !count) return E_INVALIDARG;
  CFeature* object = FindFeature(feature);
  if (!object) return E_FAIL;
  DWORD listed = 0;
  const HRESULT result = object->GetOptionList(options, &listed, static_cast<DWORD>(variant));
  // The count is written only on success, so a caller should set it beforehand, as
  // AppendOptionKeywords does.
  if (SUCCEEDED(result)) *count = static_cast<int>(listed);
  return result;
}

HRESULT CDeviceModelMgr::GetOptionKeywords(const std::string& feature, std::vector<std::string>& options, int variant) {
  return AppendOptionKeywords(*this, feature, options, variant);
}

HRESULT CDeviceModelMgr::GetOptionKeywordList(const std::string& feature, std::list<std::string>& options,
                                              int variant) {
  return AppendOptionKeywords(*this, feature, options, variant);
}

DWORD CDeviceModelMgr::GetFeatureTypeA(const std::string& feature) { return GetFeatureType(feature.c_str()); }

DWORD CDeviceModelMgr::GetFeatureType(LPCSTR feature) {
  CFeature* object = FindFeature(feature);
  return object ? object->GetFeatureType() : FeatureType::kNone;
}

DWORD CDeviceModelMgr::GetInputTypeA(const std::string& feature) { return GetInputType(feature.c_str()); }

DWORD CDeviceModelMgr::GetInputType(LPCSTR feature) {
  CFeature* object = FindFeature(feature);
  return object ? object->GetInputType() : InputType::kComputed;
}

int CDeviceModelMgr::GetOptionIndexA(const std::string& feature, const std::string& option) {
  return GetOptionIndex(feature.c_str(), option.c_str());
}

int CDeviceModelMgr::GetOptionIndex(LPCSTR feature, LPCSTR option) {
  CFeature* object = FindFeature(feature);
  LPCSTR* options = nullptr;
  DWORD count = 0;
  if (!object || FAILED(object->GetOptionList(&options, &count, 0)) || !options) return 0;
  // With the options A, B and C, asking for B gives 1 and asking for X gives 3. A result of 0 can
  // mean the first option or that there was no list to search.
  const auto found = std::find_if(options, options + count, [&](LPCSTR listed) { return Equals(listed, option); });
  return static_cast<int>(found - options);
}

// ---------------------------------------------------------------------------
// Plain state

void CDeviceModelMgr::SetPublicPaperSize(SHORT paperSize, DWORD given) {
  // The size and its companion value are only stored for GetPublicPaperSize; neither the DEVMODE
  // nor a feature is changed.
  m_sPublicPaperSize = paperSize;
  m_dwPublicPaperSizeGiven = given;
}

void CDeviceModelMgr::GetPublicPaperSize(SHORT* paperSize, DWORD* given) {
  // Either output may be null when the caller wants just the other value.
  if (paperSize) *paperSize = m_sPublicPaperSize;
  if (given) *given = m_dwPublicPaperSizeGiven;
}

// This and the item calls below leave their output arguments untouched, so a caller has to go by
// the return value. A derived manager overrides them to give typed access.
HRESULT CDeviceModelMgr::SetItemInt(DEVMODEW*, DWORD, DdmItemId, LONG) { return E_FAIL; }

HRESULT CDeviceModelMgr::GetItemInt(DEVMODEW*, DWORD, DdmItemId, LONG*) { return E_FAIL; }

HRESULT CDeviceModelMgr::SetItemText(DEVMODEW*, DWORD, DdmItemId, LPCSTR, DWORD) { return E_FAIL; }

HRESULT CDeviceModelMgr::GetItemTextRef(DEVMODEW*, DWORD, DdmItemId, LPCWSTR*) { return E_FAIL; }

HRESULT CDeviceModelMgr::GetItemText(DEVMODEW*, DWORD, DdmItemId, LPSTR, DWORD*) { return E_FAIL; }

HRESULT CDeviceModelMgr::SetItemLogFontW(DdmItemId, LOGFONTW) { return E_FAIL; }

HRESULT CDeviceModelMgr::SetItemLogFontA(DdmItemId, LOGFONTA) { return E_FAIL; }

HRESULT CDeviceModelMgr::GetItemLogFontW(DdmItemId, LOGFONTW*) { return E_FAIL; }

HRESULT CDeviceModelMgr::GetItemLogFontA(DdmItemId, LOGFONTA*) { return E_FAIL; }

void CDeviceModelMgr::GetAllItemIds(std::list<DdmItemId>&) {}

DWORD CDeviceModelMgr::GetItemValueType(DdmItemId, DWORD*) { return 0; }

bool CDeviceModelMgr::GetItemValueList(DdmItemId, std::list<LONG>&) { return false; }

}  // namespace Qvpf

// C linkage keeps the exported name free of C++ decoration, so it can be looked up as written.
extern "C" void Pr_NotStealModule() {}
