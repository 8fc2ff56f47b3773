// The plug-in's document-event entry: the events it asks for and its
// objects, one per printer handle.
#include "ui/docevent/doc_event_entry.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include <win/winddi.h>

#include "framework/base/activation_context.h"
#include "framework/base/plugin_class_factory.h"
#include "ui/docevent/doc_event.h"
#include "ui/docevent/doc_event_mrq.h"
#include "ui/docevent/doc_event_ps.h"

namespace Qvpf {

namespace {

// Which events each kind wants, by event code minus 1. The escape event is
// never listed from here: it is wanted only while the kind's named mutex
// exists.
using EventFilter = std::array<bool, DOCUMENTEVENT_QUERYFILTER>;
constexpr EventFilter kPostScriptFilter = {true,  false, false, true,  true,  true, false,
                                           false, false, true,  false, false, true, true};
constexpr EventFilter kUnidrvFilter = {true, false, false, true,  true,  false, true,
                                       true, false, true,  false, false, true,  true};

const char16_t* EscapeMutexName(int kind) {
  return kind == kDocEventPostScript ? u"Local\\Mutex for DDM IF" : u"Local\\Mutex for UniDrv DDM IF";
}

// The mutex is made by an outside program; finding it open is the whole test.
bool EscapeMutexExists(int kind) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, EscapeMutexName(kind));
  if (!mutex) return false;
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(mutex);
  return existed;
}

int AnswerQueryFilter(ULONG outSize, PVOID out, int kind) {
  if (!out || outSize < offsetof(DOCEVENT_FILTER, aDocEventCall)) return kDocEventUnsupported;
  auto* filter = static_cast<DOCEVENT_FILTER*>(out);
  // Codes go only into the elements the caller allocated within its buffer.
  const ULONG room = (outSize - offsetof(DOCEVENT_FILTER, aDocEventCall)) / sizeof(DWORD);
  const ULONG allocated = std::min<ULONG>(filter->cElementsAllocated, room);
  const EventFilter& table = kind == kDocEventPostScript ? kPostScriptFilter : kUnidrvFilter;
  filter->cElementsReturned = 0;
  UINT needed = 0;
  for (int code = DOCUMENTEVENT_FIRST; code <= DOCUMENTEVENT_QUERYFILTER; ++code) {
    const bool wanted = code == DOCUMENTEVENT_ESCAPE ? EscapeMutexExists(kind) : table[code - 1];
    if (!wanted) continue;
    if (needed++ < allocated) filter->aDocEventCall[filter->cElementsReturned++] = static_cast<DWORD>(code);
  }
  filter->cElementsNeeded = needed;
  return kDocEventSuccess;
}

// One load reference on the plug-in's own module, so that it stays loaded
// while an object made by its code lives.
class ModuleReference {
 public:
  ModuleReference() {
    WCHAR path[MAX_PATH + 1] = {};
    HMODULE own = FindOwnModule();
    if (own && GetModuleFileNameW(own, path, MAX_PATH) > 0) m_module = LoadLibraryInModuleActCtx(path, 0);
  }
  ~ModuleReference() {
    if (m_module) FreeLibrary(m_module);
  }
  ModuleReference(const ModuleReference&) = delete;
  ModuleReference& operator=(const ModuleReference&) = delete;

 private:
  HMODULE m_module = nullptr;
};

// The object is destroyed before its module reference is released.
struct DocEventEntry {
  ModuleReference module;
  std::unique_ptr<CDocEvent> object;
};

// Shared, so that a dispatch running outside the lock keeps its object
// alive while another thread replaces or removes it.
using DocEventMap = std::map<HANDLE, std::shared_ptr<DocEventEntry>>;

struct DocEventTable {
  std::mutex lock;
  DocEventMap map;
};

// Made in place and never destroyed, so it outlives the static destructors
// of the process; being no heap block of its own, it leaves nothing behind
// when the module unloads with the map empty.
DocEventTable& Table() {
  alignas(DocEventTable) static unsigned char storage[sizeof(DocEventTable)];
  static DocEventTable* table = new (storage) DocEventTable;
  return *table;
}

std::unique_ptr<CDocEvent> MakeDocEvent(HANDLE printer, int kind) {
  if (kind == kDocEventPostScript) return std::make_unique<CDocEventPS>(printer);
  if (kind == kDocEventUnidrv) return std::make_unique<CDocEventPCLMRQ>(printer);
  return nullptr;
}

std::shared_ptr<DocEventEntry> FindEntry(HANDLE printer) {
  DocEventTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.map.find(printer);
  return it == table.map.end() ? nullptr : it->second;
}

// Enters the new object under the printer handle; the one it replaces is
// destroyed here unless a dispatch still runs in it.
std::shared_ptr<DocEventEntry> CreateEntry(HANDLE printer, int kind) {
  std::shared_ptr<DocEventEntry> entry;
  try {
    std::unique_ptr<CDocEvent> object = MakeDocEvent(printer, kind);
    if (!object) return nullptr;
    entry = std::make_shared<DocEventEntry>();
    entry->object = std::move(object);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  DocEventTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  table.map.erase(printer);
  table.map.emplace(printer, entry);
  return entry;
}

// Drops the entry only while the map still holds it for the handle, so that
// a later DC's object that replaced it stays.
void RemoveEntry(HANDLE printer, const std::shared_ptr<DocEventEntry>& entry) {
  std::shared_ptr<DocEventEntry> dropped;  // destroyed outside the lock
  DocEventTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.map.find(printer);
  if (it == table.map.end() || it->second != entry) return;
  dropped = std::move(it->second);
  table.map.erase(it);
}

// A DC refused at its creation, or reported not made after it, never gets
// its DELETEDC: the object made for it goes with the refusal.
bool EndsTheObject(int event, HDC hdc, int result) {
  if (event == DOCUMENTEVENT_CREATEDCPRE) return result == kDocEventFailure;
  return event == DOCUMENTEVENT_DELETEDC || (event == DOCUMENTEVENT_CREATEDCPOST && !hdc);
}

bool IsInformationContext(ULONG inSize, PVOID in) {
  return in && inSize >= sizeof(DOCEVENT_CREATEDCPRE) && static_cast<DOCEVENT_CREATEDCPRE*>(in)->bIC;
}

}  // namespace

CDocEvent* CreateDocEvent(HANDLE printer, int kind) {
  const std::shared_ptr<DocEventEntry> entry = CreateEntry(printer, kind);
  return entry ? entry->object.get() : nullptr;
}

bool RemoveDocEvent(HANDLE printer) {
  DocEventTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.map.erase(printer) > 0;
}

CDocEvent* FindDocEvent(HANDLE printer) {
  const std::shared_ptr<DocEventEntry> entry = FindEntry(printer);
  return entry ? entry->object.get() : nullptr;
}

void ClearDocEventMap() {
  DocEventMap dropped;  // destroyed outside the lock
  DocEventTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  dropped.swap(table.map);
}

int HandleDocumentEvent(HANDLE printer, HDC hdc, int event, ULONG inSize, PVOID in, ULONG outSize, PVOID out,
                        IUnknown* coreHelper, int kind) {
  if (event == DOCUMENTEVENT_QUERYFILTER) return AnswerQueryFilter(outSize, out, kind);
  if (event == DOCUMENTEVENT_CREATEDCPRE && IsInformationContext(inSize, in)) return kDocEventSuccess;
  const std::shared_ptr<DocEventEntry> entry =
      event == DOCUMENTEVENT_CREATEDCPRE ? CreateEntry(printer, kind) : FindEntry(printer);
  if (!entry) return kDocEventUnsupported;
  const int result = entry->object->Dispatch(event, hdc, inSize, in, outSize, out, coreHelper);
  if (EndsTheObject(event, hdc, result)) RemoveEntry(printer, entry);
  if (event != DOCUMENTEVENT_DELETEDC) return result;
  return result == kDocEventUnsupported ? kDocEventSuccess : result;
}

}  // namespace Qvpf
