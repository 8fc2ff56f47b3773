// The margins editor's store read at once: six entries each tied to a paper
// size ("MarginsEntry1_PaperSize" ... "MarginsEntry6_PaperSize", "NotDefined"
// while free) and entry 7 for every other size (its paper named "dummy"),
// each with its left, top, right and bottom margins in tenths of a
// millimetre ("MarginsEntryN_Left" ..., "Margins_Left" ... for entry 7).
#pragma once

#include <map>
#include <string>

#include <win/windef.h>
#include <win/windows.h>

namespace Qvpf {

class CDataMgr;

inline constexpr int kMarginsEntryCount = 6;
inline constexpr int kMarginsOtherSizesEntry = 7;
// The paper of an entry that has none.
inline constexpr char kMarginsNotDefined[] = "NotDefined";

// Thousandths of a millimetre (paper sizes) to tenths (margins), rounded.
LONG MicrometresToTenths(LONG micrometres);

class CMargins {
 public:
  // Reads every entry; a margin that cannot be read counts as 0.
  explicit CMargins(CDataMgr* dataMgr);

  // The entry's margins as (left, top, right, bottom); false for a number
  // outside 1 to 7.
  bool FindEntry(int number, RECT& margins) const;
  // The entry's paper-size keyword; empty for a number outside 1 to 7.
  std::string GetEntry(int number) const;
  // Sets the entry's four margins (any number above 6: entry 7's) to their
  // defaults in the store; a side without a default keeps its value. This
  // object keeps what it read.
  void ResetEntryToDefaults(int number) const;

  // "MarginsEntry" and the number for entries 1 to 6, "Margins" above.
  static std::string EntryPrefix(int number);

 private:
  struct Entry {
    std::string paper;
    RECT margins{};
  };

  CDataMgr* m_pDataMgr;
  std::map<int, Entry> m_entries;
};

// The page's check when it opens: an entry whose opposite margins reach its
// paper's width or length goes back to its defaults. Not for PostScript.
void CheckMarginEntries(CDataMgr& dataMgr);

}  // namespace Qvpf
