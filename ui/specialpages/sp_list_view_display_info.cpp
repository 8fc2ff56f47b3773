// The special-pages data set that the page, its dialogs and the rule
// checker edit, with its undo copy and stored summary.
#include "ui/specialpages/sp_list_view_display_info.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

#include "ui/host/data_mgr.h"
#include "ui/specialpages/sp_constraint_mgr.h"

namespace Qvpf {

namespace {

using G = SpecialPagesValueGroup;

constexpr char kSummary[] = "SpecialPagesSummary";
constexpr DWORD kActionDimOut = 8;

bool IsCover(int kind) { return kind == kSPFrontCover || kind == kSPBackCover; }

// Without a handler from GetCstHandler no feature counts as dimmed, and the option list is not
// even asked for.
bool IsDimmed(CDataMgr& data, const char* feature) {
  return data.GetCstHandler() && data.GetConstrainedOptionList(feature) == kActionDimOut;
}

}  // namespace

// The registry's lock lives from the module's load to its unload; the
// registry, made on first use, is destroyed before it, and deletes its data
// sets under the lock.
namespace {
std::mutex g_specialPagesRegistryLock;
}  // namespace

class CSPRegistry {
 public:
  CSPRegistry() = default;
  ~CSPRegistry() {
    // The sets are cleared in the body because members are destroyed only after it ends, when the
    // guard has already let go of the lock.
    const std::lock_guard<std::mutex> held(g_specialPagesRegistryLock);
    sets.clear();
  }
  CSPRegistry(const CSPRegistry&) = delete;
  CSPRegistry& operator=(const CSPRegistry&) = delete;

  std::map<int, std::unique_ptr<CSP_ListViewDisplayInfo>> sets;
};

// The first caller builds the registry while holding the lock. The lock is free again on return,
// which FindSpecialPagesData needs, as it takes the same non-recursive mutex.
CSPRegistry& GetSpecialPagesRegistry() {
  const std::lock_guard<std::mutex> held(g_specialPagesRegistryLock);
  static CSPRegistry registry;
  return registry;
}

// The lock covers only the lookup, not later use of the data set. The reference stays valid while
// other keys are added, because a map does not move its entries and each set sits behind its own
// pointer.
CSP_ListViewDisplayInfo& FindSpecialPagesData(CSPRegistry& registry, int key) {
  const std::lock_guard<std::mutex> held(g_specialPagesRegistryLock);
  std::unique_ptr<CSP_ListViewDisplayInfo>& set = registry.sets[key];
  if (!set) set = std::make_unique<CSP_ListViewDisplayInfo>();
  return *set;
}

// ---------------------------------------------------------------------------
// The stored summary

bool CSP_ListViewDisplayInfo::LoadFromSettings(CDataMgr& data) {
  // The buffer is zeroed and has the full summary size. A failed read, or a reported size larger
  // than the buffer, goes on as size 0, so no byte beyond the buffer is ever looked at.
  std::vector<BYTE> bytes(kSpecialPagesBlobSize, 0);
  DWORD size = static_cast<DWORD>(bytes.size());
  if (FAILED(data.GetFeatureProperty(kSummary, bytes.data(), &size)) || size > bytes.size()) size = 0;
  if (!LoadFromBlob(data, bytes.data(), size)) return true;
  if (!m_elements.empty()) {
    // AppendRecord creates elements unselected, so the first one is selected here.
    // LinkCoverSelection has to follow, since it extends a selected front cover to a back cover at
    // the end of the list.
    m_elements.front()->SetSelectState(kSPSelected);
    SyncCoverOptions(data);
    LinkCoverSelection();
    ReadNumberInSequence(data);
  }
  m_changed = true;
  return true;
}

// The size is capped at the length of the held summary, which keeps the comparison and the copy
// within bounds. On a change the bytes are held before they are parsed, so a malformed summary is
// remembered too and does not rebuild the list each time it is read again.
bool CSP_ListViewDisplayInfo::LoadFromBlob(CDataMgr& data, const BYTE* bytes, size_t size) {
  size = std::min(size, kSpecialPagesBlobSize);
  if (!m_stored.empty() && std::equal(bytes, bytes + size, m_stored.begin())) return false;
  // Filling to the full size leaves m_stored non-empty even for a read of 0 bytes. An empty
  // m_stored therefore means that nothing has been loaded or written yet, which Serialize and
  // DeleteAllAndSync test for.
  m_stored.assign(kSpecialPagesBlobSize, 0);
  std::copy(bytes, bytes + size, m_stored.begin());
  // The value tables must be built before AppendRecord runs, because it turns the numbers of each
  // record into option keywords through them.
  if (data.GetDeviceModelMgr()) m_values.Build(*data.GetDeviceModelMgr());
  m_undo.clear();
  m_elements.clear();
  if (size <= 4 || m_reader.Parse(bytes, size) == 0) return true;
  for (const SpecialPageEntry& entry : m_reader.Entries()) {
    if (entry.type == kSpecialPageEnd) break;
    AppendRecord(entry);
  }
  return true;
}

// A cover takes its record type directly as its kind, and RecordOf writes the kind back as the
// type, so the record types and SPElementKind must keep the same numbers. Any type that is neither
// a cover nor an insert becomes an exception.
void CSP_ListViewDisplayInfo::AppendRecord(const SpecialPageEntry& e) {
  const std::string size = m_values.Keyword(G::kPaperSize, e.paperSize);
  const std::string color = m_values.Keyword(G::kPaperColor, e.paperColor);
  const std::string type = m_values.Keyword(G::kPaperType, e.paperType);
  const std::string units = m_values.Keyword(G::kUnits, e.units);
  const std::string tray = m_values.Keyword(G::kInserterTray, e.tray);
  switch (e.type) {
    case kSpecialPageFrontCover:
    case kSpecialPageBackCover:
      m_elements.push_back(std::make_unique<CSP_CoverElement>(
          m_values.Keyword(G::kCoverOption, e.coverOption), size, color, type,
          m_values.Keyword(G::kCoverPrinting, e.coverPrinting), tray, units, e.customLength, e.customWidth, e.type, 0));
      break;
    case kSpecialPageInsert:
      m_elements.push_back(std::make_unique<CSP_InsertElement>(m_values.Keyword(G::kInsertOption, e.insertPosition),
                                                               size, color, type, tray, units, e.insertCount,
                                                               e.afterPage, e.customLength, e.customWidth, 0));
      break;
    default:
      m_elements.push_back(
          std::make_unique<CSP_ExceptionElement>(size, color, type, units, e.customLength, e.customWidth, 0,
                                                 m_values.Keyword(G::kDuplex, e.sides), e.firstPage, e.lastPage));
      break;
  }
}

// Every getter is asked whatever the kind is. A number the kind has no field for comes as -1 and
// turns into 65535 in its WORD: an insert after page 7 gets afterPage 7, firstPage 7 (its first
// page is the insert page) and lastPage 65535.
SpecialPageEntry CSP_ListViewDisplayInfo::RecordOf(const CSPElement& element) const {
  SpecialPageEntry e;
  e.type = static_cast<BYTE>(element.GetKind());
  e.paperSize = m_values.Number(G::kPaperSize, element.GetPaperSize());
  e.paperColor = static_cast<BYTE>(m_values.Number(G::kPaperColor, element.GetPaperColor()));
  e.paperType = static_cast<BYTE>(m_values.Number(G::kPaperType, element.GetPaperType()));
  e.units = static_cast<BYTE>(m_values.Number(G::kUnits, element.GetUnits()));
  e.tray = m_values.Number(G::kInserterTray, element.GetInserterTray());
  e.customLength = static_cast<WORD>(element.GetCustomLength());
  e.customWidth = static_cast<WORD>(element.GetCustomWidth());
  e.coverOption = static_cast<BYTE>(m_values.Number(G::kCoverOption, element.GetCoverOption()));
  e.coverPrinting = static_cast<BYTE>(m_values.Number(G::kCoverPrinting, element.GetCoverPrintingOption()));
  e.insertPosition = static_cast<BYTE>(m_values.Number(G::kInsertOption, element.GetInsertOption()));
  e.insertCount = static_cast<WORD>(element.GetQuantity());
  e.afterPage = static_cast<WORD>(element.GetInsertPage());
  e.sides = static_cast<BYTE>(m_values.Number(G::kDuplex, element.GetExceptionDuplex()));
  e.firstPage = static_cast<WORD>(element.GetFirstPage());
  e.lastPage = static_cast<WORD>(element.GetLastPage());
  return e;
}

bool CSP_ListViewDisplayInfo::Serialize(CDataMgr& data, std::vector<BYTE>& bytes) {
  // The tables follow the description even before anything was loaded.
  if (m_stored.empty() && data.GetDeviceModelMgr()) m_values.Build(*data.GetDeviceModelMgr());
  std::vector<SpecialPageEntry> records;
  for (const auto& element : m_elements) records.push_back(RecordOf(*element));
  // Writing goes to a local buffer first, so a list that does not fit leaves both the held summary
  // and the caller's bytes untouched. On success the held copy equals what is handed out, and
  // reading those same bytes back later keeps the selection and the undo copy.
  std::vector<BYTE> written;
  if (!CSpecialPagesBlob::Write(records, written)) return false;
  m_stored = written;
  bytes = std::move(written);
  return true;
}

bool CSP_ListViewDisplayInfo::Store(CDataMgr& data) {
  std::vector<BYTE> bytes;
  // The setting is not touched when the list does not fit the summary.
  return Serialize(data, bytes) &&
         SUCCEEDED(data.SetFeatureProperty(kSummary, bytes.data(), static_cast<DWORD>(bytes.size())));
}

// Dropping the held summary makes the next load rebuild the list even if the setting still has the
// same bytes.
void CSP_ListViewDisplayInfo::Reset() {
  m_stored.clear();
  m_elements.clear();
  m_undo.clear();
  m_lastChange = kSPNoChange;
  m_dialogMode = kSPNoDialog;
  m_changed = false;
}

// ---------------------------------------------------------------------------
// Queries

size_t CSP_ListViewDisplayInfo::Count(int kind) const {
  return static_cast<size_t>(std::count_if(m_elements.begin(), m_elements.end(),
                                           [kind](const auto& element) { return element->GetKind() == kind; }));
}

bool CSP_ListViewDisplayInfo::HasSelection() const {
  return std::any_of(m_elements.begin(), m_elements.end(), [](const auto& element) { return element->IsSelected(); });
}

// False for an empty selection as well, since that also answers kSPMixedKinds.
bool CSP_ListViewDisplayInfo::HasUniformSelection() const { return GetSelectedKind() != kSPMixedKinds; }

// The first selected element sets the kind and later ones can only confirm it or turn it into
// mixed. Front and back cover together give kind 1 and count 2; an insert and an exception give 5,
// and a further insert keeps it at 5 because no element has kind 5 itself.
int CSP_ListViewDisplayInfo::GetSelectedKind(int& count) const {
  count = 0;
  int kind = kSPMixedKinds;
  for (const auto& element : m_elements) {
    if (!element->IsSelected()) continue;
    const int own = element->GetKind();
    if (count++ == 0)
      kind = own;
    else if (!(IsCover(kind) && IsCover(own)) && own != kind)
      kind = kSPMixedKinds;
  }
  return kind;
}

bool CSP_ListViewDisplayInfo::IsMultiEdit() const {
  int count = 0;
  const int kind = GetSelectedKind(count);
  return m_dialogMode == kSPEditSelection && (kind == kSPInsert || kind == kSPException) && count > 1;
}

// Only the first place is checked here, and only the last place in HasBackCover, so a cover
// anywhere else in the list is not found.
bool CSP_ListViewDisplayInfo::HasFrontCover() const {
  return !m_elements.empty() && m_elements.front()->GetKind() == kSPFrontCover;
}

bool CSP_ListViewDisplayInfo::HasBackCover() const {
  return !m_elements.empty() && m_elements.back()->GetKind() == kSPBackCover;
}

bool CSP_ListViewDisplayInfo::CanUndo(CDataMgr& data) const {
  return m_lastChange != kSPNoChange && m_lastChange != kSPUndone && !IsUndoBlocked(data);
}

// Undo would bring back every element of the copy, so a single one whose kind is dimmed or whose
// values are constrained blocks it. An empty copy blocks nothing.
bool CSP_ListViewDisplayInfo::IsUndoBlocked(CDataMgr& data) const {
  for (const auto& element : m_undo) {
    const int kind = element->GetKind();
    if ((IsCover(kind) && IsDimmed(data, "OpenAddCovers")) || (kind == kSPInsert && IsDimmed(data, "OpenAddInserts")) ||
        (kind == kSPException && IsDimmed(data, "OpenAddExceptions")) ||
        CSPConstraintMgr::GetInstance().IsConstrained(data, *element))
      return true;
  }
  return false;
}

// A failed read keeps the old number and reports no change. The number starts at 1, so a first
// read of 1 is no change either.
bool CSP_ListViewDisplayInfo::ReadNumberInSequence(CDataMgr& data) {
  int number = 0;
  if (FAILED(data.GetCurrentOptionInt("NumberInSequence", number))) return false;
  const bool changed = number != m_tabNumber;
  m_tabNumber = number;
  return changed;
}

// The option is taken from the list as it stands, so this has to run after the list was changed,
// as the deleting and undoing methods do.
void CSP_ListViewDisplayInfo::SyncCoverOptions(CDataMgr& data) {
  const bool cover = !m_elements.empty() && IsCover(m_elements.front()->GetKind());
  data.SetCurrentOptionA("CoverOptions", cover ? m_elements.front()->GetCoverOption() : "None");
}

// The back cover's selection is passed to the front first and then the front's to the back, so one
// selected cover is enough to select both. Nothing is ever deselected here.
void CSP_ListViewDisplayInfo::LinkCoverSelection() {
  if (!HasFrontCover() || !HasBackCover()) return;
  CSPElement& front = *m_elements.front();
  CSPElement& back = *m_elements.back();
  if (back.IsSelected()) front.SetSelectState(kSPSelected);
  if (front.IsSelected()) back.SetSelectState(kSPSelected);
}

// ---------------------------------------------------------------------------
// Changes

void CSP_ListViewDisplayInfo::SaveUndo() { m_undo = CloneElements(); }

// The elements are cloned rather than shared, so later setter calls on the list do not reach the
// undo copy.
SPElementList CSP_ListViewDisplayInfo::CloneElements() const {
  SPElementList copy;
  for (const auto& element : m_elements) copy.push_back(element->Clone());
  return copy;
}

// The selection passes to the first survivor behind a deleted element, or to the first element if
// there is none. With B and D selected in A, B, C, D, the list becomes A, C with C selected; with
// only D selected it becomes A, B, C with A selected. When nothing is selected the undo copy is
// left alone.
bool CSP_ListViewDisplayInfo::DeleteSelectedElements() {
  if (m_elements.empty() || !HasSelection()) return false;
  // The copy is taken before any selection state changes, so an undo also restores the original
  // selection.
  SaveUndo();
  bool deletedBefore = false, selectedOne = false;
  for (auto it = m_elements.begin(); it != m_elements.end();) {
    if ((*it)->IsSelected()) {
      it = m_elements.erase(it);
      deletedBefore = true;
      continue;
    }
    if (deletedBefore && !selectedOne) {
      (*it)->SetSelectState(kSPSelected);
      selectedOne = true;
    }
    ++it;
  }
  if (!selectedOne && !m_elements.empty()) m_elements.front()->SetSelectState(kSPSelected);
  m_changed = true;
  return true;
}

bool CSP_ListViewDisplayInfo::DeleteAllElements() {
  if (m_elements.empty()) return false;
  // The whole list moves into the undo copy without cloning; the clear afterwards gives the
  // moved-from list a definite empty state.
  m_undo = std::move(m_elements);
  m_elements.clear();
  m_changed = true;
  return true;
}

bool CSP_ListViewDisplayInfo::DeleteSelectedAndSync(CDataMgr& data) {
  const bool deleted = DeleteSelectedElements();
  SyncCoverOptions(data);
  return deleted;
}

bool CSP_ListViewDisplayInfo::DeleteAllAndSync(CDataMgr& data) {
  // Loading first when nothing is held yet lets the undo copy receive the stored elements instead
  // of an empty list.
  if (m_stored.empty()) LoadFromSettings(data);
  const bool deleted = DeleteAllElements();
  SyncCoverOptions(data);
  return deleted;
}

// The last change is left as it is. The caller has to set it to kSPUndone, because a second call
// would otherwise replace the list with the undo copy that was just emptied.
bool CSP_ListViewDisplayInfo::Undo(CDataMgr& data) {
  if (m_lastChange == kSPNoChange || m_lastChange == kSPUndone) return false;
  if (m_lastChange == kSPCoversAdded || m_lastChange == kSPInsertsAdded || m_lastChange == kSPExceptionsAdded) {
    // The selection goes to the element in front of the first one added.
    for (const auto& kept : m_undo) kept->SetSelectState(0);
    CSPElement* previous = nullptr;
    bool allMatched = true;
    for (const auto& element : m_elements) {
      // IsDifferent ignores the selection, so kept elements are recognised although their state
      // was just reset. If an insert for page 5 was added between those for pages 3 and 7, page 3
      // matches, page 5 does not, and the kept element for page 3 is selected.
      const auto equal = std::find_if(m_undo.begin(), m_undo.end(),
                                      [&](const auto& kept) { return !element->IsDifferent(kept.get()); });
      if (equal == m_undo.end()) {
        allMatched = false;
        break;
      }
      previous = equal->get();
    }
    // The first kept element is chosen when the addition came at the very start or when every
    // element has a match; an empty copy leaves nothing to select.
    CSPElement* chosen = allMatched || !previous ? (m_undo.empty() ? nullptr : m_undo.front().get()) : previous;
    if (chosen) chosen->SetSelectState(kSPSelected);
  }
  m_elements = std::move(m_undo);
  m_undo.clear();
  LinkCoverSelection();
  m_changed = true;
  SyncCoverOptions(data);
  return true;
}

// Nothing is checked here, so CanMoveUp should hold first, or an insert could pass a cover or
// change its place among other pages. Going from front to back moves a selected block as a whole:
// A, B, C with B and C selected becomes B, A, C and then B, C, A.
bool CSP_ListViewDisplayInfo::MoveSelectedUp() {
  SaveUndo();
  for (auto it = std::next(m_elements.begin(), m_elements.empty() ? 0 : 1); it != m_elements.end(); ++it)
    if ((*it)->IsSelected()) std::iter_swap(std::prev(it), it);
  m_changed = true;
  return true;
}

bool CSP_ListViewDisplayInfo::MoveSelectedDown() {
  SaveUndo();
  // Walking from the back keeps a selected block together: A, B, C with A and B selected becomes
  // A, C, B and then C, A, B. The test for an empty list comes first because std::next must not
  // step past rend.
  for (auto it = m_elements.rbegin(); !m_elements.empty() && std::next(it) != m_elements.rend(); ++it)
    if ((*std::next(it))->IsSelected()) std::iter_swap(std::next(it), it);
  m_changed = true;
  return true;
}

namespace {

// Every element from `from` to `to` (inclusive) is an insert whose position
// reads as `position`.
template <class It>
bool AllInsertsAt(It from, It to, const std::u16string& position, CDataMgr& data) {
  // There is no test for the end of the list, so `to` must be reachable from `from`, and both must
  // refer to elements.
  for (It it = from;; ++it) {
    if ((*it)->GetKind() != kSPInsert || (*it)->GetPositionText(data) != position) return false;
    if (it == to) return true;
  }
}

// The run from the element before the first selected one to the last
// selected one may move towards the start.
template <class It>
bool CanMoveTowardsStart(It begin, It end, CDataMgr& data) {
  // A selected element in first place has nothing to pass. This also guarantees that
  // std::prev(first) below exists.
  if (begin == end || (*begin)->IsSelected()) return false;
  It first = end, last = end;
  for (It it = begin; it != end; ++it) {
    if (!(*it)->IsSelected()) continue;
    if (first == end) first = it;
    last = it;
  }
  if (first == end) return false;
  // Unselected elements between the selected ones are checked too, since the move swaps them as
  // well. For inserts at pages 3, 3 and 5 with the second selected, moving up is allowed, but
  // moving down is not because the neighbour there has another position.
  return AllInsertsAt(std::prev(first), last, (*first)->GetPositionText(data), data);
}

}  // namespace

bool CSP_ListViewDisplayInfo::CanMoveUp(CDataMgr& data) const {
  return CanMoveTowardsStart(m_elements.begin(), m_elements.end(), data);
}

bool CSP_ListViewDisplayInfo::CanMoveDown(CDataMgr& data) const {
  // Reverse iterators make the end of the list the start, so the same test looks at the element
  // behind the last selected one.
  return CanMoveTowardsStart(m_elements.rbegin(), m_elements.rend(), data);
}

}  // namespace Qvpf
