// Makes the window object of a layout name: the pages of a property sheet
// (names beginning with TAB_T), the dialogs (DLG_D) and the sub-pages of a
// dialog sheet (CTAB_C). The page and dialog classes register the names
// they serve; a name nobody registered becomes the plain base class its
// layout type calls for, or nothing.
#pragma once

#include <win/windows.h>

#include <memory>
#include <string>

namespace Qvpf {

class CDspBase;
class CDspBasic;
class CDspDlg;
class CDspTab;
class CSystemUIInfo;
class CDataMgr;

class CDspCreator {
 public:
  template <typename Result>
  using Maker = std::unique_ptr<Result> (*)(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                            const std::string& name);
  using TabMaker = Maker<CDspBase>;
  using DialogMaker = Maker<CDspBasic>;
  using SubPageMaker = Maker<CDspTab>;

  // The maker of any class built from the four construction values.
  template <typename Result, typename Class>
  static std::unique_ptr<Result> Make(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, const std::string& name) {
    return std::make_unique<Class>(info, dataMgr, editable, name);
  }

  virtual ~CDspCreator() = default;

  // Null when the name makes no window or the object could not be made; the
  // caller owns the result. Names are compared exactly.
  std::unique_ptr<CDspBase> CreateTab(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                      const std::string& name) const;
  std::unique_ptr<CDspBasic> CreateDialog(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                          const std::string& name) const;
  std::unique_ptr<CDspTab> CreateSubPage(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                         const std::string& name) const;
  // The dialog a control or page opens over `owner`: editable as the sheet
  // it is opened from; null when the name makes no dialog.
  std::unique_ptr<CDspDlg> CreateOwnedDialog(CSystemUIInfo* info, CDataMgr* dataMgr, const std::string& name,
                                             HWND owner) const;

  // A class claims a layout name for the whole process; false (and the first
  // claim kept) when the name is already taken. Registration happens before
  // any sheet opens.
  static bool RegisterTab(const std::string& name, TabMaker maker);
  static bool RegisterDialog(const std::string& name, DialogMaker maker);
  static bool RegisterSubPage(const std::string& name, SubPageMaker maker);
};

}  // namespace Qvpf
