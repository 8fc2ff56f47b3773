// The margins entries that the private data escape reads and changes: each
// option keyword of the feature "MarginsEntryList" names a setting. One
// holding "_OtherSize" stands for every other paper size (paper number "0",
// margin settings "Margins_Left" ...); one holding "_PaperSize" holds a
// "PaperSize" option, or "NotDefined" while it is free, and its margin
// settings are prefixed by the part of the keyword before "_PaperSize". An
// entry's paper number is the DEVMODE paper number of its option, as
// decimal text.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

// Left, top, right and bottom in the page's orientation.
using MarginsValue = std::array<WORD, 4>;

class CMarginsEntryList {
 public:
  // The option keywords of "MarginsEntryList"; none when it cannot be read.
  void Read(IDeviceModelMgr& manager);

  // The paper numbers of the used "_PaperSize" entries, each NUL-terminated,
  // then "0" and its NUL, then one more NUL.
  std::string PaperList(IDeviceModelMgr& manager) const;
  // The results are those of the data escape (kDataEscapeDone, ...).
  // The entry's margins; -10 when no entry has the paper number or a margin
  // cannot be read.
  LONG Load(IDeviceModelMgr& manager, const std::string& paper, MarginsValue& margins) const;
  // Into the entry with the paper number, else into the first free entry,
  // which takes the paper's "PaperSize" option (-21 when the number names
  // none); -10 when no entry is free or a setting cannot be written.
  LONG Store(IDeviceModelMgr& manager, const std::string& paper, const MarginsValue& margins) const;
  // Frees the entry with the paper number; -10 when none has it.
  LONG Free(IDeviceModelMgr& manager, const std::string& paper) const;

 private:
  // The keyword of the entry holding the paper number, or empty.
  std::string FindEntry(IDeviceModelMgr& manager, const std::string& paper) const;

  std::vector<std::string> m_keywords;
};

}  // namespace Qvpf
