// The special-pages list of the special-pages page and the buttons that act
// on it. None of them keeps a copy of the list: each reads special-pages
// data set 0 and, after each change it makes, stores the list into
// "SpecialPagesSummary" and posts the page refresh.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/button.h"
#include "ui/controls/list_view.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace Qvpf {

// The data set that the special-pages page and its dialogs share.
CSP_ListViewDisplayInfo& SharedSpecialPages();

// Three columns (position, kind, paper), one row per element, the rows'
// selection kept in the data set; an empty list is no tab stop.
class CListView_SP_Summary : public CListView {
 public:
  CListView_SP_Summary(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, int textId);

  // Rebuilds the rows when the data set changed, else copies the selection
  // into the list.
  LRESULT Refresh(CMsgInfo* message) override;
  // The list's selection goes to the data set; a cover takes its pair.
  LRESULT OnListClick(CMsgInfo* message) override;
  // A selection key: the next refresh reads the selection from the list.
  LRESULT OnListKeyDown(CMsgInfo* message) override;
  // Opens the selected elements' dialog for editing.
  LRESULT OnListDoubleClick(CMsgInfo* message) override;
  // The row under the cursor, its three columns on one line; nothing off
  // the rows.
  LRESULT OnGetToolTipText(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  void BuildColumns();
  void Rebuild();
  void ReadSelectionFromList();
  void ShowSelection();
  void UpdateTabStop();

  bool m_keyboardSelection = false;
  std::u16string m_tipText;
};

// The buttons, each enabled while its operation can act.
class CButton_SP : public CButton {
 public:
  enum class Action { kEdit, kDelete, kDeleteAll, kMoveUp, kMoveDown, kUndo };

  CButton_SP(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string pageName,
             Action action);

  // The move buttons show their arrow, grey while they cannot move.
  void RefreshState() override;
  LRESULT Refresh(CMsgInfo* message) override;
  LRESULT OnCommand(CMsgInfo* message) override;
  // A move button's arrow is drawn over the face the button painted.
  LRESULT WindowProc(CMsgInfo* message) override;
  // A move button shows its arrow in place of its name, which stays its
  // tip.
  void UpdateTitle() override;

  template <Action A>
  static std::unique_ptr<CCtrlBase> MakeFor(const CCtrlArgs& args) {
    return std::make_unique<CButton_SP>(args.info, args.dataMgr, args.dialog, args.name, args.windowName, A);
  }
  // "...IncreasePageOrder" moves towards the start, "...DecreasePageOrder"
  // towards the end.
  static std::unique_ptr<CCtrlBase> MakeMove(const CCtrlArgs& args);

 private:
  bool CanAct() const;
  // Runs the operation; true when the list changed.
  bool Act();
  // Edit: the selected elements' dialog in edit mode.
  void RunEdit();
  bool IsMove() const { return m_action == Action::kMoveUp || m_action == Action::kMoveDown; }
  // The arrow's module and number from "*Bitmap:", the grey one while the
  // button cannot move; false without the attribute.
  bool ChoosePicture(bool enabled);
  // The arrow centred on the face, its magenta ground left out.
  void DrawPicture() const;

  Action m_action;
  std::u16string m_pictureModule;
  UINT m_picture = 0;
};

// Opens one add or edit dialog over the shared data set in its dialog mode;
// after OK the list's last change becomes what the dialog does (for covers
// and edits only when OK changed the list), else it stays what it was.
struct SPAddDialog {
  const char* name;
  int mode;
  int change;
  bool onlyWhenChanged;
};

// Runs the dialog named `name` over the settings, which its Cancel puts
// back; IDOK when it was confirmed, 0 for a name that makes no dialog.
LRESULT OpenSpecialPageDialog(CSystemUIInfo* info, CDataMgr* dataMgr, HWND owner, const std::string& name);
LRESULT RunSpecialPageDialog(CSystemUIInfo* info, CDataMgr* dataMgr, HWND owner, const SPAddDialog& dialog);
// The dialog that edits the selected elements: the covers', the inserts' or
// the exceptions'; none for a mixed selection or none at all.
const char* SpecialPageEditDialog();

class CButton_SP_AddDialog : public CButton {
 public:
  CButton_SP_AddDialog(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string windowName,
                       const SPAddDialog& added)
      : CButton(info, dataMgr, dialog, std::move(name), std::move(windowName)), m_added(added) {}

  LRESULT RunUICommand(const std::string& dialog) override;

 private:
  const SPAddDialog& m_added;
};

inline constexpr SPAddDialog kSPAddCoversDialog = {"DLG_D035_AddCovers", kSPAddCovers, kSPCoversAdded, true};
inline constexpr SPAddDialog kSPAddInsertsDialog = {"DLG_D036_AddInserts", kSPAddInserts, kSPInsertsAdded, false};
inline constexpr SPAddDialog kSPAddExceptionsDialog = {"DLG_D037_AddExceptions", kSPAddExceptions, kSPExceptionsAdded,
                                                       false};

template <const SPAddDialog& Added>
class CButton_SP_Add : public CButton_SP_AddDialog {
 public:
  CButton_SP_Add(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string windowName)
      : CButton_SP_AddDialog(info, dataMgr, dialog, std::move(name), std::move(windowName), Added) {}

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args) {
    return std::make_unique<CButton_SP_Add>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
  }
};

// Opens the special pages dialog over the page; whatever the dialog ends
// with, the page's list then shows what the settings hold.
class CButton_SP_OpenDialog : public CButton {
 public:
  using CButton::CButton;

  LRESULT RunUICommand(const std::string& dialog) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args) {
    return std::make_unique<CButton_SP_OpenDialog>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
  }
};

using CButton_SP_AddCovers = CButton_SP_Add<kSPAddCoversDialog>;
using CButton_SP_AddInserts = CButton_SP_Add<kSPAddInsertsDialog>;
using CButton_SP_AddExceptions = CButton_SP_Add<kSPAddExceptionsDialog>;

}  // namespace Qvpf
