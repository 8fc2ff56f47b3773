// The special-pages data set's changes from the dialogs' settings: covers
// from "CoverOptions", inserts before and after pages from "InsertPages",
// exception ranges merged, split and overlapped by their paper.
#include <algorithm>

#include "ui/host/data_mgr.h"
#include "ui/specialpages/sp_cover_paper.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace Qvpf {

namespace {

constexpr long long kLargestStoredPage = 65535;

std::string Current(CDataMgr& data, const std::string& feature) {
  std::string option;
  data.GetCurrentOptionA(feature, option);
  return option;
}
int CurrentInt(CDataMgr& data, const std::string& feature) {
  int value = 0;
  data.GetCurrentOptionInt(feature, value);
  return value;
}
bool IsOff(CDataMgr& data, const char* feature) { return Current(data, feature) == "Off"; }

// The cover printing options go back to their defaults once an insert or
// exception is taken.
void ResetCoverPrintingOptions(CDataMgr& data) {
  // A feature without a "DefaultOption" keeps its current value.
  for (const char* feature : {"CoverPrintingOptions", "BackCoverPrintingOptions"}) {
    std::vector<std::string> defaults;
    if (SUCCEEDED(data.GetTextEntryAttributes(feature, "DefaultOption", defaults)) && !defaults.empty())
      data.SetCurrentOptionA(feature, defaults.front());
  }
}

std::unique_ptr<CSPElement> NewCover(CDataMgr& data, int kind) {
  // The kind picks the table of feature names, so front and back cover read their own size,
  // colour, type, printing and tray. "CoverOptions" and "Units" are shared by both. The cover
  // option is kept in the element, where RemoveFrontOnlyCover looks for it later.
  const CoverPaper& p = kind == kSPFrontCover ? kFrontPaper : kBackPaper;
  return std::make_unique<CSP_CoverElement>(Current(data, "CoverOptions"), Current(data, p.size),
                                            Current(data, p.color), Current(data, p.type), Current(data, p.printing),
                                            Current(data, p.tray), Current(data, "Units"), CurrentInt(data, p.length),
                                            CurrentInt(data, p.width), kind, 0);
}

bool IsBeforeInsert(const CSPElement& element) {
  // Page 0 marks an insert that stands before the document; "After" inserts made by AddInserts
  // start at page 1.
  return element.GetKind() == kSPInsert && element.GetInsertPage() == 0;
}

void SortByFirstPage(SPElementList& group) {
  group.sort([](const auto& a, const auto& b) { return a->GetFirstPage() < b->GetFirstPage(); });
}

// Ranges of one paper joined where they touch or overlap.
void MergeSameExceptions(SPElementList& group, CDataMgr& data) {
  if (group.empty()) return;
  // The description text stands for the paper here. It also names the duplex setting unless that
  // is "None", so ranges that differ only in duplex are not joined. A group with mixed texts, or
  // with an element that is no exception, is left as it is.
  const std::u16string paper = group.front()->GetDescriptionText(data);
  if (std::any_of(group.begin(), group.end(),
                  [&](const auto& e) { return e->GetKind() != kSPException || e->GetDescriptionText(data) != paper; }))
    return;
  SortByFirstPage(group);
  for (auto it = std::next(group.begin()); it != group.end();) {
    CSPElement& previous = **std::prev(it);
    // The 1 added makes neighbouring ranges join as well: 1-3, 4-6 and 10 become 1-6 and 10. The
    // sum is made in 64 bits so that it cannot overflow at the largest int.
    if (static_cast<long long>((*it)->GetFirstPage()) <= static_cast<long long>(previous.GetLastPage()) + 1) {
      // The larger end is kept because a later range may lie inside the previous one: 1-10 and 3-5
      // give 1-10.
      previous.SetLastPage(std::max(previous.GetLastPage(), (*it)->GetLastPage()));
      it = group.erase(it);
    } else {
      ++it;
    }
  }
}

// The ranges of `winners` (sorted) stay; those of `others` give way, cut or
// split around them, and join `winners` in page order.
void ResolveExceptionOverlaps(SPElementList& others, SPElementList& winners) {
  // Both lists must run in page order, as the cursor only moves forward. What is inserted lands
  // before the cursor and is not looked at again.
  SortByFirstPage(others);
  auto cursor = winners.begin();
  while (!others.empty()) {
    std::unique_ptr<CSPElement> e = std::move(others.front());
    others.pop_front();
    while (true) {
      if (cursor == winners.end()) {
        // Past the last winner nothing can overlap, so the range goes to the end. The cursor stays
        // at the end for the ranges that follow.
        winners.push_back(std::move(e));
        break;
      }
      CSPElement& p = **cursor;
      if (p.GetFirstPage() <= e->GetFirstPage() && e->GetLastPage() <= p.GetLastPage()) break;  // covered: dropped
      // The winner lies strictly inside the range, which is split around it. With 1-10 against a
      // winner 4-6, 1-3 is inserted before the winner and 7-10 goes back to the front of others,
      // to be compared with the winners that follow.
      if (e->GetFirstPage() < p.GetFirstPage() && p.GetLastPage() < e->GetLastPage()) {
        std::unique_ptr<CSPElement> rest = e->Clone();
        rest->SetFirstPage(p.GetLastPage() + 1);
        others.push_front(std::move(rest));
        e->SetLastPage(p.GetFirstPage() - 1);
        winners.insert(cursor, std::move(e));
        break;
      }
      // The range starts before the winner and runs into it, but not past its end: 1-5 against 4-8
      // is cut to 1-3.
      if (e->GetFirstPage() < p.GetFirstPage() && p.GetFirstPage() <= e->GetLastPage()) {
        e->SetLastPage(p.GetFirstPage() - 1);
        winners.insert(cursor, std::move(e));
        break;
      }
      if (e->GetLastPage() < p.GetFirstPage()) {
        winners.insert(cursor, std::move(e));
        break;
      }
      // The range starts inside the winner and ends after it: 5-12 against 4-8 becomes 9-12. It is
      // not inserted yet, since the next winner may overlap what is left. A range wholly after the
      // winner just moves on.
      if (p.GetFirstPage() <= e->GetFirstPage() && e->GetFirstPage() <= p.GetLastPage())
        e->SetFirstPage(p.GetLastPage() + 1);
      ++cursor;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Covers

int CSP_ListViewDisplayInfo::ApplyCoverOptions(CDataMgr& data) {
  // Any option other than the three named goes to SetBothCovers, which tests the option again
  // itself. The answer is kSPDone even when a setter found nothing to do.
  const std::string option = Current(data, "CoverOptions");
  if (option == "None")
    RemoveCovers();
  else if (option == "FrontOnly")
    SetFrontOnlyCover(data);
  else if (option == "BackOnly")
    SetBackOnlyCover(data);
  else
    SetBothCovers(data);
  return kSPDone;
}

bool CSP_ListViewDisplayInfo::RemoveFrontOnlyCover() {
  // The cover option stored in the element decides, not the current "CoverOptions" setting. Unlike
  // RemoveCovers, this takes no undo copy and leaves m_changed alone.
  if (!HasFrontCover() || m_elements.front()->GetCoverOption() != "FrontOnly") return false;
  m_elements.pop_front();
  return true;
}

bool CSP_ListViewDisplayInfo::RemoveCovers() {
  if (!HasFrontCover() && !HasBackCover()) return false;
  // The undo copy is taken after the early return, so a call without covers leaves the undo state
  // untouched. The pops rely on the front cover being the first element and the back cover the
  // last.
  SaveUndo();
  if (HasFrontCover()) m_elements.pop_front();
  if (HasBackCover()) m_elements.pop_back();
  m_changed = true;
  return true;
}

// The loop stops at the first element of another sort, so a front cover has to be off the list
// before this is called.
void CSP_ListViewDisplayInfo::RemoveLeadingBeforeInserts() {
  while (!m_elements.empty() && IsBeforeInsert(*m_elements.front())) m_elements.pop_front();
}

int CSP_ListViewDisplayInfo::SetFrontOnlyCover(CDataMgr& data) {
  if (Current(data, "CoverOptions") != "FrontOnly") return kSPNothingToDo;
  std::unique_ptr<CSPElement> front = NewCover(data, kSPFrontCover);
  // The new cover is built first so that it can be compared with the standing one. An identical
  // single front cover costs no undo step and does not mark the list as changed.
  if (HasFrontCover() && !HasBackCover() && !front->IsDifferent(m_elements.front().get())) return kSPNothingToDo;
  SaveUndo();
  // Read before the pops, which would change the answer.
  const bool hadCover = HasFrontCover() || HasBackCover();
  if (HasFrontCover()) m_elements.pop_front();
  if (HasBackCover()) m_elements.pop_back();
  if (!hadCover) RemoveLeadingBeforeInserts();
  m_elements.push_front(std::move(front));
  m_changed = true;
  return kSPDone;
}

int CSP_ListViewDisplayInfo::SetBackOnlyCover(CDataMgr& data) {
  if (Current(data, "CoverOptions") != "BackOnly") return kSPNothingToDo;
  std::unique_ptr<CSPElement> back = NewCover(data, kSPBackCover);
  if (HasBackCover() && !HasFrontCover() && !back->IsDifferent(m_elements.back().get())) return kSPNothingToDo;
  SaveUndo();
  if (HasFrontCover()) m_elements.pop_front();
  if (HasBackCover()) m_elements.pop_back();
  // The end of the list is the back cover's place. "Before" inserts at the start are not touched
  // here.
  m_elements.push_back(std::move(back));
  m_changed = true;
  return kSPDone;
}

int CSP_ListViewDisplayInfo::SetBothCovers(CDataMgr& data) {
  const std::string option = Current(data, "CoverOptions");
  if (option != "Both" && option != "BothDifferent") return kSPNothingToDo;
  std::unique_ptr<CSPElement> front = NewCover(data, kSPFrontCover);
  std::unique_ptr<CSPElement> back = NewCover(data, kSPBackCover);
  // Both answers are taken before the list changes, because the pops below and the inserts'
  // removal depend on what stood there at first.
  const bool hadFront = HasFrontCover(), hadBack = HasBackCover();
  if (hadFront && hadBack && !front->IsDifferent(m_elements.front().get()) &&
      !back->IsDifferent(m_elements.back().get()))
    return kSPNothingToDo;
  SaveUndo();
  if (hadFront) m_elements.pop_front();
  // A front cover already stood before the document; "Before" inserts give
  // way to a new one.
  if (!hadFront) RemoveLeadingBeforeInserts();
  if (hadBack) m_elements.pop_back();
  m_elements.push_front(std::move(front));
  m_elements.push_back(std::move(back));
  m_changed = true;
  return kSPDone;
}

// ---------------------------------------------------------------------------
// Page lists

bool CSP_ListViewDisplayInfo::ReadPageRanges(CDataMgr& data, const char* feature, std::vector<PageRange>& ranges) {
  // Without a readable "*MaxValue:" there is no upper limit to check against, so the list is
  // refused.
  std::vector<std::string> maximum;
  if (FAILED(data.GetTextEntryAttributes(feature, "*MaxValue:", maximum)) || maximum.empty()) return false;
  const long long maxPage = std::atoll(maximum.front().c_str());
  if (maxPage < 0) return false;
  // Page 0 passes the check below, as AddInserts reads it as "before the document". After a false
  // answer the ranges may be only partly adjusted and are not to be used.
  ParsePageText(Current(data, feature), ranges);
  for (PageRange& range : ranges) {
    // The open-end markers are replaced first so that the check sees real page numbers. With a
    // maximum of 999, a range from 10 with an open end becomes 10-999.
    if (range.first == kPageOpenStart) range.first = 1;
    if (range.second == kPageOpenEnd) range.second = maxPage;
    // Pages are stored in 16 bits: none past the largest page, none reversed.
    if (range.first < 0 || range.first > range.second || range.second > maxPage || range.second > kLargestStoredPage)
      return false;
  }
  return true;
}

std::unique_ptr<CSPElement> CSP_ListViewDisplayInfo::NewInsert(CDataMgr& data, const std::string& option, int page) {
  return std::make_unique<CSP_InsertElement>(
      option, Current(data, "SPPaperSize"), Current(data, "SPPaperColor"), Current(data, "SPPaperType"),
      Current(data, "SPTray8Inserter"), Current(data, "Units"), CurrentInt(data, "InsertQuantity"), page,
      CurrentInt(data, "SPCustomPageLength"), CurrentInt(data, "SPCustomPageWidth"), 0);
}

std::unique_ptr<CSPElement> CSP_ListViewDisplayInfo::NewException(CDataMgr& data, int first, int last) {
  return std::make_unique<CSP_ExceptionElement>(
      Current(data, "SPPaperSize"), Current(data, "SPPaperColor"), Current(data, "SPPaperType"), Current(data, "Units"),
      CurrentInt(data, "SPCustomPageLength"), CurrentInt(data, "SPCustomPageWidth"), 0,
      Current(data, "ExceptionDuplex"), first, last);
}

void CSP_ListViewDisplayInfo::AddInsertAfter(std::unique_ptr<CSPElement> insert) {
  const int page = insert->GetInsertPage();
  // The insert goes before the first "After" insert or exception with a higher page, or before the
  // back cover, and otherwise to the end. With inserts after 3 and 5 and an exception 7-9, a new
  // insert after 5 lands between the old 5 and the exception, so equal pages keep the order in
  // which they were added.
  const auto at = std::find_if(m_elements.begin(), m_elements.end(), [page](const auto& e) {
    return (e->GetKind() == kSPInsert && e->GetInsertOption() == "After" && e->GetInsertPage() > page) ||
           (e->GetKind() == kSPException && e->GetFirstPage() > page) || e->GetKind() == kSPBackCover;
  });
  m_elements.insert(at, std::move(insert));
}

void CSP_ListViewDisplayInfo::AddInsertBefore(std::unique_ptr<CSPElement> insert) {
  // With a front cover in place the insert is dropped, without an answer to the caller.
  if (HasFrontCover()) return;
  auto at = m_elements.begin();
  while (at != m_elements.end() && (*at)->GetKind() == kSPInsert && (*at)->GetInsertOption() == "Before") ++at;
  // The position is behind the "Before" inserts already there, so these keep their order too.
  m_elements.insert(at, std::move(insert));
}

bool CSP_ListViewDisplayInfo::InsertPagesChanged(CDataMgr& data, const CSPElement& insert) {
  std::vector<PageRange> ranges;
  ParsePageText(Current(data, "InsertPages"), ranges);
  // Several ranges, none at all, or a different starting page count as a change.
  return !(ranges.size() == 1 && ranges.front().first == insert.GetInsertPage());
}

// ---------------------------------------------------------------------------
// Inserts

int CSP_ListViewDisplayInfo::AddInserts(CDataMgr& data) {
  ResetCoverPrintingOptions(data);
  const long long present = static_cast<long long>(Count(kSPInsert));
  if (Current(data, "InsertOptions") == "Before") {
    // "Before" adds exactly one insert and reads no page list, so one free place is enough.
    if (present >= static_cast<long long>(kSpecialPagesMaxInserts)) return kSPPageLimit;
    SaveUndo();
    AddInsertBefore(NewInsert(data, "Before", 0));
    m_changed = true;
    return kSPDone;
  }
  std::vector<PageRange> ranges;
  if (!ReadPageRanges(data, "InsertPages", ranges)) return kSPPageLimit;
  // Counted in 64 bits, the "Before" inserts of page 0 too.
  long long total = present;
  // Range 5-7 counts 3. Range 0-3 counts 3 for pages 1 to 3 and 1 more for page 0. Range 0-0
  // counts 0 and 1.
  for (const PageRange& range : ranges) total += range.second - std::max(range.first, 1LL) + 1 + (range.first == 0);
  // The total is checked before the first insert is made, so a refusal leaves the list and the
  // undo state as they were.
  if (total > static_cast<long long>(kSpecialPagesMaxInserts)) return kSPPageLimit;
  SaveUndo();
  // Page 0 is skipped here and handled by the loop below. The cast to int loses nothing, as
  // ReadPageRanges refuses pages above kLargestStoredPage.
  for (const PageRange& range : ranges)
    for (long long page = std::max(range.first, 1LL); page <= range.second; ++page)
      AddInsertAfter(NewInsert(data, "After", static_cast<int>(page)));
  for (const PageRange& range : ranges)
    if (range.first == 0) AddInsertBefore(NewInsert(data, "Before", 0));
  m_changed = true;
  return kSPDone;
}

int CSP_ListViewDisplayInfo::ReplaceSelected(CDataMgr& data, SPElementList::iterator selected,
                                             int (CSP_ListViewDisplayInfo::*add)(CDataMgr&)) {
  // The copy has to be made before the erase. Taking the element out first means that it no longer
  // counts towards the limit, so an edit still fits into a full list.
  SPElementList kept = CloneElements();
  m_elements.erase(selected);
  const int answer = (this->*add)(data);
  if (answer != kSPDone) {
    // The refused add may come after the erase only, so the whole list is put back. Iterators into
    // the old list, selected among them, are invalid afterwards.
    m_elements = std::move(kept);
    return answer;
  }
  // This replaces the undo state that the add saved itself, which already lacks the selected
  // element. One undo then brings back the list from before the edit.
  m_undo = std::move(kept);
  m_changed = true;
  return kSPDone;
}

int CSP_ListViewDisplayInfo::EditInserts(CDataMgr& data) {
  ResetCoverPrintingOptions(data);
  int count = 0;
  if (GetSelectedKind(count) != kSPInsert) return kSPWrongKind;
  if (count == 1) {
    const auto selected =
        std::find_if(m_elements.begin(), m_elements.end(), [](const auto& e) { return e->IsSelected(); });
    if (selected == m_elements.end()) return kSPNoSelection;
    // One insert may turn into several here, as the new page list is added in full in place of the
    // selected one.
    if (InsertPagesChanged(data, **selected))
      return ReplaceSelected(data, selected, &CSP_ListViewDisplayInfo::AddInserts);
  }
  SaveUndo();
  for (const auto& element : m_elements) {
    if (!element->IsSelected()) continue;
    // A flag that is not "Off" keeps each selected element's own value. LoadSharedPaper sets it
    // "On" where the selection differs, so mixed papers survive an edit of, say, the quantity.
    if (IsOff(data, "SPPaperSizeNoChange")) element->SetPaperSize(Current(data, "SPPaperSize"));
    if (IsOff(data, "SPPaperColorNoChange")) element->SetPaperColor(Current(data, "SPPaperColor"));
    if (IsOff(data, "SPPaperTypeNoChange")) element->SetPaperType(Current(data, "SPPaperType"));
    element->SetQuantity(CurrentInt(data, "InsertQuantity"));
    element->SetInserterTray(Current(data, "SPTray8Inserter"));
    element->SetCustomLength(CurrentInt(data, "SPCustomPageLength"));
    element->SetCustomWidth(CurrentInt(data, "SPCustomPageWidth"));
  }
  m_changed = true;
  return kSPDone;
}

// ---------------------------------------------------------------------------
// Exceptions

void CSP_ListViewDisplayInfo::MergeExceptionsIntoList(SPElementList& group) {
  // The group must be in page order, because the cursor does not go back. AddExceptions and
  // EditExceptions take the exceptions out of the list first, so covers and inserts are what is
  // left to step over.
  if (m_elements.empty()) {
    m_elements = std::move(group);
    return;
  }
  auto cursor = m_elements.begin();
  while (!group.empty()) {
    std::unique_ptr<CSPElement> e = std::move(group.front());
    group.pop_front();
    while (cursor != m_elements.end()) {
      const CSPElement& at = **cursor;
      if (at.GetKind() == kSPFrontCover) {
        ++cursor;
      } else if (at.GetKind() == kSPBackCover) {
        break;
      } else if (at.GetKind() == kSPInsert) {
        // Inserts of lower pages are passed. For an exception 5-8 the cursor goes past an insert
        // after 4 and stops at one after 5, so the exception comes before that insert.
        if (at.GetInsertPage() >= e->GetFirstPage()) break;
        ++cursor;
      } else {
        const auto next = std::next(cursor);
        ++cursor;
        if (next == m_elements.end() || (*next)->GetKind() == kSPBackCover) break;
      }
    }
    // The cursor returns to the element it had stopped at, just behind the new one, and the next
    // range goes on from there.
    cursor = std::next(m_elements.insert(cursor, std::move(e)));
  }
}

int CSP_ListViewDisplayInfo::AddExceptions(CDataMgr& data) {
  ResetCoverPrintingOptions(data);
  std::vector<PageRange> ranges;
  if (!ReadPageRanges(data, "ExceptionPages", ranges)) return kSPPageLimit;
  // The pages 0 and 0 are placeholders: the description text does not contain the pages, so the
  // model can be compared with any range. Its clones get the real pages below.
  const std::unique_ptr<CSPElement> model = NewException(data, 0, 0);
  const std::u16string paper = model->GetDescriptionText(data);
  // Taken before the exceptions are moved out, since this copy serves both as the way back and as
  // the undo state.
  SPElementList kept = CloneElements();
  SPElementList same, others;
  // Exceptions are moved out into two groups, those of the new paper and the rest. Covers and
  // inserts stay in the list.
  for (auto it = m_elements.begin(); it != m_elements.end();) {
    if ((*it)->GetKind() != kSPException) {
      ++it;
      continue;
    }
    ((*it)->GetDescriptionText(data) == paper ? same : others).push_back(std::move(*it));
    it = m_elements.erase(it);
  }
  for (const PageRange& range : ranges) {
    std::unique_ptr<CSPElement> added = model->Clone();
    added->SetFirstPage(static_cast<int>(range.first));
    added->SetLastPage(static_cast<int>(range.second));
    same.push_back(std::move(added));
  }
  MergeSameExceptions(same, data);
  SortByFirstPage(same);
  // The new paper wins: adding 4-6 over an existing 1-10 of other paper leaves 1-3, 4-6 and 7-10.
  // The merge before this keeps the winners from overlapping each other.
  ResolveExceptionOverlaps(others, same);
  // Counted after the merge and the splits, because one added range can join several or cut one
  // into two. By now same holds the ranges of both groups.
  if (same.size() > kSpecialPagesMaxExceptions) {
    m_elements = std::move(kept);
    return kSPTooManyExceptions;
  }
  m_undo = std::move(kept);
  MergeExceptionsIntoList(same);
  m_changed = true;
  return kSPDone;
}

int CSP_ListViewDisplayInfo::EditExceptions(CDataMgr& data) {
  ResetCoverPrintingOptions(data);
  int count = 0;
  if (GetSelectedKind(count) != kSPException) return kSPWrongKind;
  if (count == 1) {
    const auto selected =
        std::find_if(m_elements.begin(), m_elements.end(), [](const auto& e) { return e->IsSelected(); });
    if (selected == m_elements.end()) return kSPNoSelection;
    // A single exception is taken out and added again, so its pages, paper and duplex all come
    // from the settings.
    return ReplaceSelected(data, selected, &CSP_ListViewDisplayInfo::AddExceptions);
  }
  SaveUndo();
  SPElementList edited, rest;
  for (auto it = m_elements.begin(); it != m_elements.end();) {
    if ((*it)->GetKind() != kSPException) {
      ++it;
      continue;
    }
    // The new paper is set before the element is sorted into a group, since the loop below
    // compares description texts.
    CSPElement& e = **it;
    if (e.IsSelected()) {
      if (IsOff(data, "SPPaperSizeNoChange")) e.SetPaperSize(Current(data, "SPPaperSize"));
      if (IsOff(data, "SPPaperColorNoChange")) e.SetPaperColor(Current(data, "SPPaperColor"));
      if (IsOff(data, "SPPaperTypeNoChange")) e.SetPaperType(Current(data, "SPPaperType"));
      if (IsOff(data, "ExceptionDuplexNoChange")) e.SetExceptionDuplex(Current(data, "ExceptionDuplex"));
      e.SetCustomLength(CurrentInt(data, "SPCustomPageLength"));
      e.SetCustomWidth(CurrentInt(data, "SPCustomPageWidth"));
    }
    (e.IsSelected() ? edited : rest).push_back(std::move(*it));
    it = m_elements.erase(it);
  }
  // Each edited range in turn wins over the ranges of other paper.
  SPElementList result = std::move(rest);
  for (auto& x : edited) {
    const std::u16string paper = x->GetDescriptionText(data);
    SPElementList same, others;
    // The split into groups is repeated for each edited range, as a flag that is not "Off" can
    // leave the edited ranges with different papers. If 1-5 is changed to the paper of an
    // unselected 6-8, the two join as 1-8.
    for (auto& e : result) (e->GetDescriptionText(data) == paper ? same : others).push_back(std::move(e));
    same.push_back(std::move(x));
    MergeSameExceptions(same, data);
    SortByFirstPage(same);
    ResolveExceptionOverlaps(others, same);
    // The result of one round, now in page order, is what the next edited range is compared with.
    // MergeExceptionsIntoList needs that order at the end.
    result = std::move(same);
  }
  MergeExceptionsIntoList(result);
  m_changed = true;
  return kSPDone;
}

}  // namespace Qvpf
