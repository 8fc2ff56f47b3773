// The special-pages data set: the ordered covers, inserts and exception
// ranges of the settings being edited, a one-level undo copy, the stored
// summary ("SpecialPagesSummary") it was loaded from or written to, and
// the list operations behind the special-pages list and its buttons. Data
// sets live in one process-wide registry under an integer key (0 for the
// sheets and dialogs, 1 for the saved-settings editor); each user finds its
// data set there. A data set is used on the user-interface thread only.
//
// Operations that change the list answer small numbers: 0 done, 1 a page
// limit missing or broken or too many inserts, 3 too many exceptions, 5 a
// selection of the wrong kind, 6 nothing selected, 7 nothing to do.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/jobcontrol/special_pages_blob.h"
#include "framework/jobcontrol/special_pages_values.h"
#include "ui/specialpages/page_list.h"
#include "ui/specialpages/sp_element.h"

namespace Qvpf {

class CDataMgr;

using SPElementList = std::list<std::unique_ptr<CSPElement>>;

// What the list's last change was; the Undo button follows it.
enum SPLastChange : int {
  kSPNoChange = 0,
  kSPCoversAdded = 1,
  kSPInsertsAdded = 2,
  kSPExceptionsAdded = 3,
  kSPEdited = 4,
  kSPSelectedDeleted = 5,
  kSPAllDeleted = 6,
  kSPUndone = 7,
  kSPMoved = 8,
};

// Which special-pages dialog is open.
enum SPDialogMode : int {
  kSPNoDialog = 0,
  kSPAddCovers = 1,
  kSPAddInserts = 2,
  kSPAddExceptions = 3,
  kSPEditSelection = 4
};

enum SPAnswer : int {
  kSPDone = 0,
  kSPPageLimit = 1,
  kSPTooManyExceptions = 3,
  kSPWrongKind = 5,
  kSPNoSelection = 6,
  kSPNothingToDo = 7,
};

class CSP_ListViewDisplayInfo {
 public:
  CSP_ListViewDisplayInfo() = default;
  virtual ~CSP_ListViewDisplayInfo() = default;
  CSP_ListViewDisplayInfo(const CSP_ListViewDisplayInfo&) = delete;
  CSP_ListViewDisplayInfo& operator=(const CSP_ListViewDisplayInfo&) = delete;

  int GetLastChange() const { return m_lastChange; }
  void SetLastChange(int change) { m_lastChange = change; }
  int GetDialogMode() const { return m_dialogMode; }
  void SetDialogMode(int mode) { m_dialogMode = mode; }
  bool IsChanged() const { return m_changed; }
  void SetChanged(bool changed) { m_changed = changed; }
  const SPElementList& Elements() const { return m_elements; }
  SPElementList& Elements() { return m_elements; }

  // Reads "SpecialPagesSummary" and loads it; the same bytes as last time
  // change nothing (selection and undo copy stay). A changed summary with
  // records selects the first element and follows "CoverOptions".
  bool LoadFromSettings(CDataMgr& data);
  // False when the bytes equal the held summary; else the list is rebuilt
  // from them (empty for a summary that holds no records or is malformed).
  bool LoadFromBlob(CDataMgr& data, const BYTE* bytes, size_t size);
  // The list as the 8,283-byte summary; false, the held summary unchanged,
  // when the list does not fit it.
  bool Serialize(CDataMgr& data, std::vector<BYTE>& bytes);
  // Serializes the list into "SpecialPagesSummary"; false when it does not
  // fit or the setting refuses it.
  bool Store(CDataMgr& data);
  // Back to the constructed state but for the value tables and tab number.
  void Reset();

  bool DeleteSelectedAndSync(CDataMgr& data);
  bool DeleteAllAndSync(CDataMgr& data);
  bool Undo(CDataMgr& data);
  bool MoveSelectedUp();
  bool MoveSelectedDown();
  bool HasUniformSelection() const;
  bool CanMoveUp(CDataMgr& data) const;
  bool CanMoveDown(CDataMgr& data) const;
  bool CanUndo(CDataMgr& data) const;
  bool HasSelection() const;
  bool HasElements() const { return !m_elements.empty(); }
  bool CanAddInsert() const { return Count(kSPInsert) < kSpecialPagesMaxInserts; }
  bool CanAddException() const { return Count(kSPException) < kSpecialPagesMaxExceptions; }
  // The common kind of the selected elements (covers count as one), 5 for
  // none or mixed; `count` the number selected.
  int GetSelectedKind(int& count) const;
  int GetSelectedKind() const {
    int count = 0;
    return GetSelectedKind(count);
  }
  // A front and a back cover are selected together.
  void LinkCoverSelection();
  // Whether "NumberInSequence" changed since it was last read.
  bool ReadNumberInSequence(CDataMgr& data);
  void SyncCoverOptions(CDataMgr& data);
  bool DeleteSelectedElements();
  bool DeleteAllElements();
  bool IsUndoBlocked(CDataMgr& data) const;
  // The edit dialog is open over two or more inserts or exceptions.
  bool IsMultiEdit() const;

  // From the dialogs' settings.
  int ApplyCoverOptions(CDataMgr& data);
  bool RemoveFrontOnlyCover();
  int AddInserts(CDataMgr& data);
  int EditInserts(CDataMgr& data);
  int AddExceptions(CDataMgr& data);
  int EditExceptions(CDataMgr& data);
  bool InsertPagesChanged(CDataMgr& data, const CSPElement& insert);

 private:
  size_t Count(int kind) const;
  void SaveUndo();
  SPElementList CloneElements() const;
  // Gives up the selected element for what `add` makes of the dialog's
  // settings; when `add` refuses, the list is as it was.
  int ReplaceSelected(CDataMgr& data, SPElementList::iterator selected, int (CSP_ListViewDisplayInfo::*add)(CDataMgr&));
  void AppendRecord(const SpecialPageEntry& entry);
  SpecialPageEntry RecordOf(const CSPElement& element) const;
  int SetFrontOnlyCover(CDataMgr& data);
  int SetBackOnlyCover(CDataMgr& data);
  int SetBothCovers(CDataMgr& data);
  bool RemoveCovers();
  void RemoveLeadingBeforeInserts();
  bool HasFrontCover() const;
  bool HasBackCover() const;
  // Ranges of the page list with open ends closed at 1 and the maximum
  // page; false for a missing maximum or a range that is reversed or
  // reaches past the maximum or 65535.
  bool ReadPageRanges(CDataMgr& data, const char* feature, std::vector<PageRange>& ranges);
  void AddInsertAfter(std::unique_ptr<CSPElement> insert);
  void AddInsertBefore(std::unique_ptr<CSPElement> insert);
  std::unique_ptr<CSPElement> NewInsert(CDataMgr& data, const std::string& option, int page);
  std::unique_ptr<CSPElement> NewException(CDataMgr& data, int first, int last);
  void MergeExceptionsIntoList(SPElementList& group);

  int m_lastChange = kSPNoChange;
  int m_dialogMode = kSPNoDialog;
  bool m_changed = false;
  SPElementList m_elements;
  SPElementList m_undo;
  std::vector<BYTE> m_stored;  // empty until one is loaded or written
  CSpecialPagesBlob m_reader;
  int m_tabNumber = 1;
  CSpecialPagesValueTables m_values;
};

// The process-wide data sets by key, destroyed at exit.
class CSPRegistry;
CSPRegistry& GetSpecialPagesRegistry();
// The data set of the key, made on first use, under the registry's lock.
CSP_ListViewDisplayInfo& FindSpecialPagesData(CSPRegistry& registry, int key);

}  // namespace Qvpf
