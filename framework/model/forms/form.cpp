// The process's one collection of user-defined paper forms.
#include "framework/model/forms/form.h"

#include <cstdlib>
#include <mutex>

#include "framework/base/number_text.h"
#include "framework/description/critical_section2.h"
#include "framework/description/data_mgr.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"
#include "framework/model/forms/form_common.h"
#include "framework/model/forms/form_local.h"

namespace Qvpf {

namespace {

// Made when the module loads, before the collection's exit handler is
// registered, so it outlives the collection.
CCriticalSection2 g_FormLock;
CForm* g_pForm = nullptr;

using Guard = std::lock_guard<CCriticalSection2>;

constexpr char16_t kProbeName[] = u"FormForTryDBAccess";
// The attempt counter of the probe's name has two digits.
constexpr int kLastProbeAttempt = 99;
constexpr LONG kA4Width = 210000;
constexpr LONG kA4Length = 297000;

// A form limit of the description, from a manager or a data manager.
template <typename Source>
LONG ReadFormLimit(Source& source, const char* keyword) {
  std::string text;
  // Stays 0 when the attribute is missing. A limit of 0 makes the local store load nothing and
  // sends each database form to the common store's other list.
  LONG limit = 0;
  if (SUCCEEDED(source.GetGlobalAttributeText(keyword, text))) ParseSignedDecimal(text.c_str(), limit);
  return limit;
}

std::u16string DecimalComma(IDeviceModelMgr& manager) {
  std::u16string text;
  if (FAILED(manager.GetCurrentOptionW(feature::kDecimalComma, text))) text.clear();
  return text;
}

std::u16string Decimal(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

CForm* CForm::GetInstance(IDeviceModelMgr* manager) {
  Guard guard(g_FormLock);
  if (!g_pForm) {
    // The static is initialised once, so a collection made after DestroyFormCollection does not
    // register a second exit handler. The one handler deletes whatever g_pForm holds at that time.
    static const bool registered = std::atexit(DestroyFormCollection) == 0;
    (void)registered;
    g_pForm = new CForm;
  }
  // The result is dropped: with a null manager the caller still gets the collection, but if no
  // manager has attached yet it holds no stores and operations such as AddForm answer false.
  g_pForm->Initialize(manager);
  return g_pForm;
}

void CForm::DestroyFormCollection() {
  Guard guard(g_FormLock);
  // The destructor takes g_FormLock again while this guard holds it, which works only because the
  // lock is re-entrant. Pointers from earlier GetInstance calls dangle afterwards.
  delete g_pForm;
  g_pForm = nullptr;
}

CForm::~CForm() {
  Guard guard(g_FormLock);
  m_Stores.clear();
}

bool CForm::AddForm(const PaperFormInfo& form) {
  Guard guard(g_FormLock);
  CAbstractForm* store = StoreOf(form);
  return store && store->AddForm(form);
}

bool CForm::SetForm(const PaperFormInfo& form) {
  Guard guard(g_FormLock);
  CAbstractForm* store = StoreOf(form);
  return store && store->SetForm(form);
}

bool CForm::DeleteForm(const PaperFormInfo& form) {
  Guard guard(g_FormLock);
  CAbstractForm* store = StoreOf(form);
  return store && store->DeleteForm(form);
}

bool CForm::ReloadForms() {
  Guard guard(g_FormLock);
  // Load results are ignored, so one unreadable store does not keep the other from loading.
  for (const auto& store : m_Stores) store->Load();
  return true;
}

bool CForm::FindFormByName(const std::u16string& name, LONG formType, PaperFormInfo& form) {
  Guard guard(g_FormLock);
  // Written before the lookup because StoreOf picks the store by this field; it therefore stays
  // changed when the name is not found.
  form.formType = formType;
  CAbstractForm* store = StoreOf(form);
  return store && store->FindByFormName(name, form);
}

bool CForm::FindFormByOption(const std::string& keyword, PaperFormInfo& form) {
  Guard guard(g_FormLock);
  for (const auto& store : m_Stores)
    if (store->FindByOptionKeyword(keyword, form)) return true;
  return false;
}

bool CForm::GetForms(std::vector<PaperFormInfo>& forms, DWORD flags, bool others) {
  Guard guard(g_FormLock);
  // The table's order, not the caller's flags, puts common forms first. Flags 3 gives both kinds;
  // 0 appends nothing and still answers true.
  const struct {
    DWORD flag;
    LONG formType;
  } kinds[] = {{kCommonForms, kFormTypeCommon}, {kLocalForms, kFormTypeLocal}};
  for (const auto& kind : kinds) {
    if (!(flags & kind.flag)) continue;
    CAbstractForm* store = StoreOfType(kind.formType);
    if (!store) return false;
    store->AppendForms(forms, others);
  }
  return true;
}

bool CForm::IsFormNameTaken(const std::u16string& name, LONG formType, DWORD& flags) {
  Guard guard(g_FormLock);
  for (const auto& store : m_Stores)
    if (store->IsFormNameTaken(name, formType, flags)) return true;
  return false;
}

bool CForm::CanModifyForm(const PaperFormInfo& form, int mode) {
  Guard guard(g_FormLock);
  CAbstractForm* store = StoreOf(form);
  return store && store->CanModify(form, mode);
}

DWORD CForm::GetFormDbAccess() {
  Guard guard(g_FormLock);
  if (m_dwDbAccessState == 0) m_dwDbAccessState = TryFormDbAccess();
  return m_dwDbAccessState;
}

DWORD CForm::GetLocalFormCount() {
  Guard guard(g_FormLock);
  std::vector<PaperFormInfo> forms;
  GetForms(forms, kLocalForms, false);
  return static_cast<DWORD>(forms.size());
}

DWORD CForm::GetCommonFormCount() {
  Guard guard(g_FormLock);
  std::vector<PaperFormInfo> forms;
  GetForms(forms, kCommonForms, false);
  return static_cast<DWORD>(forms.size());
}

LONG CForm::GetMaxLocalForms(IDataMgr* data) {
  Guard guard(g_FormLock);
  return data ? ReadFormLimit(*data, "*MaxLocalForm:") : 0;
}

LONG CForm::GetMaxCommonForms(IDataMgr* data) {
  Guard guard(g_FormLock);
  return data ? ReadFormLimit(*data, "*MaxCommonForm:") : 0;
}

bool CForm::Initialize(IDeviceModelMgr* manager) {
  Guard guard(g_FormLock);
  if (!manager) return false;
  const std::u16string decimalComma = DecimalComma(*manager);
  const HANDLE printer = manager->GetPrinter();
  if (!m_Stores.empty()) {
    for (const auto& store : m_Stores) {
      store->SetPrinter(printer);
      store->SetDecimalComma(decimalComma);
    }
    return true;
  }
  // The push order matters: StoreOf and FindFormByOption walk the vector from the front, so the
  // common store is asked first.
  m_Stores.push_back(std::make_unique<CFormCommon>(printer, ReadFormLimit(*manager, "*MaxCommonForm:"), decimalComma));
  m_Stores.push_back(std::make_unique<CFormLocal>(printer, ReadFormLimit(*manager, "*MaxLocalForm:"), decimalComma));
  ReloadForms();
  return true;
}

// Tries a form name that is free (adding the two-digit counter, 0 to 99,
// to the name each time), adds a form of it, changes and deletes it.
DWORD CForm::TryFormDbAccess() {
  std::u16string name = kProbeName;
  DWORD flags = 0;
  // The digits pile up on the same name: FormForTryDBAccess, then with 0, 01 and 012 behind it.
  // Attempt 99 still extends the name; if that name is taken too, the probe gives up as read-only
  // without having written anything.
  for (int attempt = 0; IsFormNameTaken(name, kFormTypeCommon, flags); ++attempt) {
    if (attempt > kLastProbeAttempt) return kFormDbReadOnly;
    name += Decimal(attempt);
  }
  PaperFormInfo probe;
  probe.formType = kFormTypeCommon;
  probe.formFlags = FORM_USER;
  probe.formName = name;
  probe.width = kA4Width;
  probe.length = kA4Length;
  // Edges go left, bottom, right, top, so {0, 297000, 210000, 0} is the whole A4 sheet in
  // thousandths of a millimetre.
  probe.imageableArea = {0, kA4Length, kA4Width, 0};
  if (!AddForm(probe)) return kFormDbReadOnly;
  PaperFormInfo changed = probe;
  // Both sides grow by 2 mm, so SetForm asks for a real change rather than rewriting equal values.
  changed.width = 212000;
  changed.length = 299000;
  const bool changeable = SetForm(changed);
  // Runs whether or not the change succeeded, so a refused SetForm does not leave the probe
  // behind. The unchanged record serves, since the common store deletes by name alone.
  DeleteForm(probe);
  return changeable ? kFormDbFull : kFormDbAddDelete;
}

CAbstractForm* CForm::StoreOf(const PaperFormInfo& form) {
  for (const auto& store : m_Stores)
    if (store->IsKind(form)) return store.get();
  return nullptr;
}

CAbstractForm* CForm::StoreOfType(LONG formType) {
  // StoreOf reads only the type through IsKind, so a record with nothing else filled in is enough.
  PaperFormInfo form;
  form.formType = formType;
  return StoreOf(form);
}

}  // namespace Qvpf
