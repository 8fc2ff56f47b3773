// Items that read one feature through a constant option table: each row
// pairs an option with the values of up to three ids, and the first matching
// row wins in both directions. The members of the family refine how a value
// is set, falling back to the table where the rule says so.
#pragma once

#include "framework/devmode/items/ddm_adapter.h"

namespace Qvpf {

struct MultiIdSet {
  const char* keyword;
  DdmItemId firstId;
  DdmItemId secondId;  // 0: none
  DdmItemId thirdId;   // 0: none
};

struct MultiIdRow {
  const char* option;
  LONG firstValue;
  LONG secondValue;
  LONG thirdValue;
};

class CDdmAdpt_MultiIDs : public CDdmAdapter {
 public:
  template <size_t N>
  CDdmAdpt_MultiIDs(CDeviceModelMgr* manager, const MultiIdSet& set, const MultiIdRow (&rows)[N])
      : CDdmAdapter(manager, kDdmPickOne, 0), m_pSet(&set), m_pRows(rows), m_dwRowCount(N) {}

  void AddServedIds(DdmIdList& ids) override;
  HRESULT GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG* value) override;
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
  bool GetValueList(DdmItemId id, DdmValueList& values) override;

 protected:
  // The table's own setting: the option of the first row whose value in the
  // id's column equals the value.
  HRESULT SetFromTable(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value);
  const char* Keyword() const { return m_pSet->keyword; }
  // 0, 1 or 2 for the set's ids; -1 for any other.
  int ColumnOf(DdmItemId id) const;
  // The first row whose value in the column equals the value; -1 when none.
  int FindRow(int column, LONG value) const;
  const MultiIdRow& Row(int index) const { return m_pRows[index]; }
  DWORD RowCount() const { return m_dwRowCount; }
  static LONG ValueIn(const MultiIdRow& row, int column);

 private:
  const MultiIdSet* m_pSet;
  const MultiIdRow* m_pRows;
  DWORD m_dwRowCount;
};

// 448 fold kind (0 off, 2 Z, 3 C, 4 bi-fold of sheets, 5 of a set), 450 fold
// side (0 inside, 1 outside) of "FoldingType".
class CDdmAdpt_FoldingType : public CDdmAdpt_MultiIDs {
 public:
  explicit CDdmAdpt_FoldingType(CDeviceModelMgr* manager);
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;

 private:
  HRESULT SetKind(DEVMODEW* devmode, DWORD devmodeSize, LONG kind);
  HRESULT SetSide(DEVMODEW* devmode, DWORD devmodeSize, LONG side);
  // The single-sheet fold of the kind on the side; E_FAIL for a side other
  // than 0 or 1.
  HRESULT SetSingleFold(DEVMODEW* devmode, DWORD devmodeSize, LONG kind, LONG side);
};

// 331 offset per set or job, 474 offset per page or collated set.
class CDdmAdpt_OffsetCatch : public CDdmAdpt_MultiIDs {
 public:
  explicit CDdmAdpt_OffsetCatch(CDeviceModelMgr* manager);
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 1313 separator sheets used, 441 separators printed.
class CDdmAdpt_SeparatorOptions : public CDdmAdpt_MultiIDs {
 public:
  explicit CDdmAdpt_SeparatorOptions(CDeviceModelMgr* manager);
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 1291 centre margin on, 1292 automatic.
class CDdmAdpt_CenterMargin : public CDdmAdpt_MultiIDs {
 public:
  explicit CDdmAdpt_CenterMargin(CDeviceModelMgr* manager);
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 1287 transparent watermark, 1338 behind the page.
class CDdmAdpt_WatermarkOptions : public CDdmAdpt_MultiIDs {
 public:
  explicit CDdmAdpt_WatermarkOptions(CDeviceModelMgr* manager);
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 5203 accounting on, 5186 accounting by a tool.
class CDdmAdpt_EnableJBA : public CDdmAdpt_MultiIDs {
 public:
  explicit CDdmAdpt_EnableJBA(CDeviceModelMgr* manager);
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

// 1304 input profile used, 1305 profile from the monitor.
class CDdmAdpt_ProfileInputImage : public CDdmAdpt_MultiIDs {
 public:
  explicit CDdmAdpt_ProfileInputImage(CDeviceModelMgr* manager);
  HRESULT SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) override;
};

}  // namespace Qvpf
