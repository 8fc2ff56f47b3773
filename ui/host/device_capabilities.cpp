// The answers to applications' DeviceCapabilities questions, read from the
// device model's settings.
#include "ui/host/device_capabilities.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "framework/base/settings_kind.h"
#include "framework/base/system_queries.h"
#include "framework/devmode/outside_devmode.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/model/device_model_mgr.h"
#include "ui/host/capability_lists.h"

namespace Qvpf {

namespace {

// Computes capability answers from the current settings and keeps them in a cache under two names,
// a plain one and one with this suffix for the long-term entry. A handler finds or makes the
// answer object for an index and passes the query on; the object tries the long-term entry first,
// then either reads a fresh short-term entry or computes the value and stores it. Refresh
// recomputes long-term entries after settings change, guided by flags that read "On". The device
// variant swaps in a manager of its own, loaded from the printer's defaults, before the first
// object is made.
constexpr char kLongTimeSuffix[] = "_LONGTIME";

}  // namespace

// ---------------------------------------------------------------------------
// CDevCaps

bool CDevCaps::Query(WORD index, bool compute, void* output, DWORD& result) {
  // Dropping the pointer here keeps the later steps from copying into a caller's buffer for an
  // index that answers by its result alone.
  if (!WritesOutput(index)) output = nullptr;
  // A false answer is no error yet: the query goes on to the short-term entry or to a fresh
  // computation.
  if (QueryLongTermEntry(index, output, result, compute)) return true;
  if (UseShortTermEntry(compute)) {
    std::string name;
    // Freshness is checked before reading, and a stale entry fails the query rather than being
    // recomputed, because this branch serves callers that do not compute.
    if (!GetCacheName(index, name) || !m_pCache->IsUserEntryFresh(name)) return false;
    return ReadShortTermEntry(index, output, result);
  }
  if (!Compute(index, output, result)) return false;
  // A failed store is ignored, as the computed answer is good without it.
  if (m_pCache) StoreShortTermEntry(index, output, result);
  return true;
}

bool CDevCaps::GetLongTermName(WORD index, std::string& name) {
  if (!GetCacheName(index, name)) return false;
  name += kLongTimeSuffix;
  return true;
}

// Reads the count first, then the data sized from it, and hands both over at the end, so a failure
// leaves output and result as they were. The output buffer must have room for the full list, since
// no capacity is passed in.
bool CDevCaps::ReadEntry(bool user, const std::string& name, WORD index, void* output, DWORD& result) {
  auto read = [&](void* buffer, DWORD capacity, DWORD& value) {
    return user ? m_pCache->ReadUserEntry(name, buffer, capacity, value)
                : m_pCache->ReadPrinterDataEntry(name, buffer, capacity, value);
  };
  DWORD count = 0;
  if (!read(nullptr, 0, count)) return false;
  // The caller sizes its buffer from the count, so an entry whose data is
  // not exactly that many elements answers neither the count nor the list.
  std::vector<BYTE> data(GetDataSize(index, count));
  DWORD again = 0;
  // The data is read even when the caller wants just the count, so that a count is never given for
  // a list that cannot be read. The second count must equal the first, which also catches an entry
  // that changed between the reads.
  if (!data.empty() && (!read(data.data(), static_cast<DWORD>(data.size()), again) || again != count)) return false;
  if (output && !data.empty()) std::memcpy(output, data.data(), data.size());
  result = count;
  return true;
}

bool CDevCaps::QueryLongTermEntry(WORD index, void* output, DWORD& result, bool compute) {
  // Without cached reading the value is computed and kept as a user entry. The cache is used
  // unchecked from here on, so UseShortTermEntry may say yes only when there is one.
  if (!UseShortTermEntry(compute)) return ComputeAndStore(index, output, result, kStoreUser);
  std::string name;
  if (!GetLongTermName(index, name)) return false;
  const bool paper = index == kDcPapers || index == kDcPaperSize || index == kDcPaperNames;
  std::u16string userKey;
  // Once a user key exists, the user's entry alone decides; an invalid one does not fall back to
  // the printer's data. The paper flag is passed on so that validity can be judged differently for
  // paper lists.
  if (m_pCache->GetUserKey(userKey))
    return m_pCache->IsValid(name, paper) && ReadEntry(true, name, index, output, result);
  // Paper lists from the printer's data are trusted to the cache only after the forms time has
  // been read.
  if (paper && !m_pCache->ReadFormsDbTime()) return false;
  return ReadEntry(false, name, index, output, result);
}

bool CDevCaps::ReadShortTermEntry(WORD index, void* output, DWORD& result) {
  std::string name;
  return m_pCache && GetCacheName(index, name) && ReadEntry(true, name, index, output, result);
}

bool CDevCaps::StoreShortTermEntry(WORD index, const void* output, DWORD value) {
  std::string name;
  if (!m_pCache || !GetCacheName(index, name)) return false;
  const DWORD size = GetDataSize(index, value);
  // A buffer with no elements to store is refused; a null buffer is fine and stores the value
  // alone.
  if (output && size == 0) return false;
  // A count-only query of a list stores the count without renewing the entry.
  const bool touch = output || m_answerCode != kDevCapFullReplacement;
  return m_pCache->WriteUserEntry(name, output, size, value, touch);
}

bool CDevCaps::StoreLongTermEntry(WORD index, const void* data, DWORD value, DWORD kind) {
  std::string name;
  if (!m_pCache || !GetLongTermName(index, name)) return false;
  const DWORD size = GetDataSize(index, value);
  if (data && size == 0) return false;
  // The entry is stamped only after its data has been written, so a failed write does not make old
  // data look new. The same order holds for user entries, and a kind other than these two stores
  // nothing.
  if (kind == kStorePrinterData)
    return m_pCache->WritePrinterDataEntry(name, data, size, value, false) && m_pCache->StampPrinterDataEntry(name);
  if (kind == kStoreUser)
    return m_pCache->WriteUserEntry(name, data, size, value, false) && m_pCache->StampUserEntry(name);
  return false;
}

// By default there is no long-term entry: false sends Query on to its next step and makes Refresh
// report failure. Classes that keep one override this.
bool CDevCaps::ComputeAndStore(WORD, void*, DWORD&, DWORD) { return false; }

bool CDevCaps::IsChanged(DWORD) {
  std::string flag;
  // A flag that cannot be read counts as unchanged.
  return SUCCEEDED(m_pManager->GetCurrentOptionA(ChangeFlag(), flag)) && flag == "On";
}

bool CDevCaps::Refresh(WORD index, DWORD kind, bool onlyChanged) {
  // Nothing to do counts as success.
  if (onlyChanged && !IsChanged(kind)) return true;
  DWORD result = 0;
  return ComputeAndStore(index, nullptr, result, kind);
}

// The optional read flag lets callers tell a setting with another value from one that could not be
// read; both return false here.
bool CDevCaps::CurrentIs(const char* feature, const char* option, bool* read) {
  std::string current;
  const bool ok = SUCCEEDED(m_pManager->GetCurrentOptionA(feature, current));
  if (read) *read = ok;
  return ok && current == option;
}

// ---------------------------------------------------------------------------
// Single values

bool CDevCap_StoredSetting::GetCacheName(WORD, std::string& name) {
  // One name serves whatever index is asked, as the object holds a single value.
  name = m_name;
  return true;
}

bool CDevCap_StoredSetting::ComputeAndStore(WORD index, void* output, DWORD& result, DWORD kind) {
  if (!Compute(index, output, result)) return false;
  // The value goes in as the entry's number with no data behind it. The store's outcome does not
  // affect the answer.
  if (m_pCache) StoreLongTermEntry(index, nullptr, result, kind);
  return true;
}

bool CDevCap_Duplex::Compute(WORD, void*, DWORD& result) {
  bool read = false;
  const bool on = CurrentIs("DuplexOption", "True", &read);
  // An unreadable setting fails the query here, unlike the staple and color answers, which give 0.
  if (!read) return false;
  result = on ? 1 : 0;
  return true;
}

// An unreadable setting answers 0 rather than leaving the answer unset.
bool CDevCap_Staple::Compute(WORD, void*, DWORD& result) {
  bool read = false;
  const bool none = CurrentIs("Finisher", "None", &read);
  result = read && !none ? 1 : 0;
  return true;
}

bool CDevCap_ColorDevice::Compute(WORD, void*, DWORD& result) {
  bool read = false;
  const bool mono = CurrentIs("pfsst_ImagerType", "Mono", &read);
  // Whatever is readable and not "Mono" counts as color.
  result = read && !mono ? 1 : 0;
  return true;
}

// Ignores both the kind and the changed flag: the value is recomputed each time and written to the
// printer's data, without a stamp.
bool CDevCap_ColorDevice::Refresh(WORD index, DWORD, bool) {
  std::string name;
  DWORD result = 0;
  return Compute(index, nullptr, result) && GetLongTermName(index, name) &&
         m_pCache->WritePrinterDataEntry(name, nullptr, 0, result, false);
}

bool CDevCap_ColorDevice::QueryLongTermEntry(WORD index, void* output, DWORD& result, bool compute) {
  std::string name;
  // Looks only in the printer's data, where Refresh puts the value; the user's entry is not
  // consulted.
  return UseShortTermEntry(compute) && GetLongTermName(index, name) && ReadEntry(false, name, index, output, result);
}

bool CDevCap_Constant::Compute(WORD, void*, DWORD& result) {
  result = m_value;
  return true;
}

bool CDevCap_CollateCaps_PS::Query(WORD index, bool compute, void* output, DWORD& result) {
  // Never answered from the cache: a query that does not ask for computing fails at once.
  return compute && CDevCaps::Query(index, compute, output, result);
}

// Collating needs the spooled metafile or a disk of the device's own; an
// unreadable hard disk setting counts as present.
bool CDevCap_CollateCaps_PS::Compute(WORD, void*, DWORD& result) {
  auto isFalse = [this](const char* feature, bool unreadable) {
    bool read = false;
    const bool no = CurrentIs(feature, "False", &read);
    return read ? no : unreadable;
  };
  // The second argument says what an unreadable setting counts as. With spooling and the hard disk
  // "False" and the RAM disk unreadable, none is true and the answer is 0; with the hard disk
  // unreadable instead, it is 1.
  const bool none = isFalse("%MetafileSpooling", true) && isFalse("HardDisk", false) && isFalse("RamDisk", true);
  result = none ? 0 : 1;
  return true;
}

bool CDevCap_CollateCaps_PS::ComputeAndStore(WORD index, void* output, DWORD& result, DWORD) {
  // Computes without storing, so Query gets its answer and no entry is left behind.
  return Compute(index, output, result);
}

bool CDevCap_NupCaps::Compute(WORD, void* output, DWORD& result) {
  result = 1;
  if (output) {
    const DWORD one = 1;
    // The list has one element, the value 1. Copying bytes puts no alignment demand on the
    // caller's buffer.
    std::memcpy(output, &one, sizeof one);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Handlers

CDevCaps_Handler::CDevCaps_Handler(CDeviceModelMgr* manager, bool postScript, HANDLE printer, bool stamp)
    : m_pManager(manager),
      m_bPostScript(postScript),
      m_hPrinter(printer),
      m_pCache(std::make_unique<CDevCapsCache>(printer, stamp)) {}

CDevCaps_Handler::~CDevCaps_Handler() = default;

bool CDevCaps_Handler::Query(bool compute, WORD index, void* output, DWORD& result) {
  CDevCaps* caps = FindOrCreate(index);
  return caps && caps->Query(index, compute, output, result);
}

CDevCaps* CDevCaps_Handler::FindOrCreate(WORD index) {
  // An object is reused when it says it handles the index, so related indices can share one. The
  // returned pointer stays owned by the handler.
  for (const auto& caps : m_caps)
    if (caps->HandlesIndex(index)) return caps.get();
  std::unique_ptr<CDevCaps> made = CreateDevCapForIndex(index);
  if (!made) return nullptr;
  m_caps.push_back(std::move(made));
  return m_caps.back().get();
}

// The object takes the manager that is current now, so a change of m_pManager must come before the
// first query. A null result means the index is not answered, as with color on PostScript.
std::unique_ptr<CDevCaps> CDevCaps_Handler::CreateDevCapForIndex(WORD index) {
  CDeviceModelMgr* manager = m_pManager;
  CDevCapsCache* cache = m_pCache.get();
  switch (index) {
    case kDcPapers:
    case kDcPaperSize:
    case kDcPaperNames:
      if (m_bPostScript) return std::make_unique<CDevCap_PaperCaps_PS>(manager, cache, m_hPrinter);
      return std::make_unique<CDevCap_PaperCaps_Uni>(manager, cache);
    case kDcMinExtent:
    case kDcMaxExtent: return std::make_unique<CDevCap_xxxExtentCaps>(manager, cache);
    case kDcBins:
    case kDcBinNames: return std::make_unique<CDevCap_InputBinCaps>(manager, cache);
    case kDcDuplex: return std::make_unique<CDevCap_Duplex>(manager, cache);
    case kDcEnumResolutions: return std::make_unique<CDevCap_EnumResolutions>(manager, cache);
    case kDcStaple: return std::make_unique<CDevCap_Staple>(manager, cache);
    case kDcTrueType: return std::make_unique<CDevCap_TrueType>(manager);
    case kDcOrientation: return std::make_unique<CDevCap_OrientationCaps>(manager);
    case kDcNup: return std::make_unique<CDevCap_NupCaps>(manager);
    case kDcCollate:
      if (m_bPostScript) return std::make_unique<CDevCap_CollateCaps_PS>(manager);
      return std::make_unique<CDevCap_CollateCaps>(manager);
    case kDcColorDevice:
      if (m_bPostScript) return nullptr;
      return std::make_unique<CDevCap_ColorDevice>(manager, cache);
    default: return nullptr;
  }
}

void CDevCaps_Handler::Refresh(const WORD* indices, size_t count, DWORD kind, bool onlyChanged) {
  for (size_t i = 0; i < count; ++i) {
    if (!ClassifyDeviceCapability(indices[i], m_bPostScript)) continue;
    if (CDevCaps* caps = FindOrCreate(indices[i])) caps->Refresh(indices[i], kind, onlyChanged);
  }
  // The flags are cleared after the whole loop; clearing them earlier would make later indices
  // look unchanged and skip them.
  if (onlyChanged) ResetCapsChangedFlags();
}

void CDevCaps_Handler::ResetCapsChangedFlags() {
  for (const char* flag : kCapsChangedFlags) m_pManager->SetCurrentOptionA(flag, "Off");
}

CDevCaps_HandlerForDevice::CDevCaps_HandlerForDevice(CDeviceModelMgr* manager, bool postScript, HANDLE printer)
    : CDevCaps_Handler(manager, postScript, printer, true) {
  DWORD needed = 0;
  // The first call only asks for the size. Each early return from here on leaves the caller's
  // manager in use, since the swap is the last step.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return;
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) return;
  PRINTER_INFO_2W level2{};
  std::memcpy(&level2, info.data(), sizeof level2);
  // The DEVMODE lies inside the answer; sizes that run past it are refused.
  m_devmode = CopyDevmodeInAnswer(level2.pDevMode, info.data(), info.size(), 0);
  if (m_devmode.empty()) return;
  // An older, shorter public part reads as zeros past its end.
  m_devmode.resize(std::max(m_devmode.size(), sizeof(DEVMODEW)));

  // The stored DEVMODE is outside input: its part is taken only when it lies
  // whole within the copy and carries the driver's signature.
  BYTE* privatePart =
      FindPrivateDevmodePart(reinterpret_cast<DEVMODEW*>(m_devmode.data()), static_cast<DWORD>(m_devmode.size()),
                             postScript ? kPostScriptCore : kUnidrvCore);

  // The manager works on pointers into m_devmode, which therefore must not be resized from here
  // on. The bindings are set before Initialize, and the core helper must match the kind of driver.
  m_pOwnManager = std::make_unique<CDeviceModelMgr>();
  m_pOwnManager->SetPrinter(manager->GetPrinter());
  m_pOwnManager->SetPrivateDevmode(privatePart);
  m_pOwnManager->SetPublicDevmode(reinterpret_cast<DEVMODEW*>(m_devmode.data()));
  if (postScript)
    m_pOwnManager->SetCoreHelperPS(manager->GetCoreHelperPS());
  else
    m_pOwnManager->SetCoreHelperUni(manager->GetCoreHelperUni());
  m_pOwnManager->SetDescription(manager->GetDescription());
  if (FAILED(m_pOwnManager->Initialize(true, 0, 0))) {
    m_pOwnManager.reset();
    return;
  }
  m_pOwnManager->LoadSettings(printer, SettingsKind::kPrinterDefault, false, false);
  // The change flags live in the caller's settings, so they are carried over after loading;
  // otherwise the new manager would not know what changed.
  for (const char* flag : kCapsChangedFlags) {
    std::string value;
    if (SUCCEEDED(manager->GetCurrentOptionA(flag, value))) m_pOwnManager->SetCurrentOptionA(flag, value);
  }
  m_pManager = m_pOwnManager.get();
}

// m_caps belongs to the base class and would otherwise be destroyed after this class's own
// members.
CDevCaps_HandlerForDevice::~CDevCaps_HandlerForDevice() {
  // The answer objects read the own manager; they go first.
  m_caps.clear();
}

// Decides only, and refreshes nothing. One flag reading "On" is enough for true; with none, the
// answer is true when the forms time cannot be read. The flags are left as they are.
bool RefreshCapsAfterDeviceChange(HANDLE printer, CDeviceModelMgr* manager) {
  for (const char* flag : kCapsChangedFlags) {
    std::string value;
    if (SUCCEEDED(manager->GetCurrentOptionA(flag, value)) && value == "On") return true;
  }
  CDevCapsCache cache(printer, false);
  return !cache.ReadFormsDbTime();
}

void RefreshDefaultsCapabilities(CDeviceModelMgr* manager, bool postScript, HANDLE printer, DWORD kind,
                                 bool onlyChanged) {
  // Other kinds have no place to be stored. The handler lives for this call alone and works on the
  // caller's manager, so resetting the flags takes effect there.
  if (kind != kStorePrinterData && kind != kStoreUser) return;
  CDevCaps_Handler handler(manager, postScript, printer, kind == kStoreUser);
  handler.Refresh(kRefreshedAfterNewDefaults, std::size(kRefreshedAfterNewDefaults), kind, onlyChanged);
}

}  // namespace Qvpf
