// The controls of the edit-settings dialog, all over the dialog's working
// copy of the saved entries (CFavoriteDataCache, handed to each as its
// creation context and never owned): the list of entries, the name and
// comment boxes of the entry shown, and the Up, Down and Delete buttons.
// They change the copy and post the page's refresh, after which each
// re-reads it; only Delete reaches the store at once.
#pragma once

#include <memory>
#include <string>

#include "framework/constraints/cst_handler_override.h"
#include "ui/controls/button.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

class CFavoriteDataCache;

// Dims the dialog's controls by the entry shown and its place: a
// predefined entry cannot be renamed, commented, deleted or exported; Up
// and Down stop at the ends; Import stops at the user-entry limit.
class CCstHandler_EditSetting : public CCstHandler_Override {
 public:
  CCstHandler_EditSetting(ICstHandler* inner, CDataMgr* dataMgr, CFavoriteDataCache& cache)
      : CCstHandler_Override(inner), m_pDataMgr(dataMgr), m_cache(cache) {}
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  CDataMgr* m_pDataMgr;
  CFavoriteDataCache& m_cache;
};

// The cache's entries by their current names, the current one selected,
// each behind its icon.
class CListBox_FavoriteList : public CCtrlBase {
 public:
  CListBox_FavoriteList(const CCtrlArgs& args, CFavoriteDataCache& cache);

  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  LRESULT Refresh(CMsgInfo* message) override;
  LRESULT OnCommand(CMsgInfo* message) override;
  LRESULT OnDrawItem(DRAWITEMSTRUCT* item) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  CFavoriteDataCache& m_cache;
};

// The name or the comment of the current entry. Leaving the box (or OK)
// takes an acceptable text into the cache; a refused one shows its
// message and keeps the focus in the box.
class CEditBox_FavoriteText : public CCtrlBase {
 public:
  CEditBox_FavoriteText(const CCtrlArgs& args, CFavoriteDataCache& cache);

  bool Init(CToolTip* toolTip) override;
  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  LRESULT Refresh(CMsgInfo* message) override;
  LRESULT OnCommand(CMsgInfo* message) override;
  bool Validate() override;

 protected:
  // The entry's text this box edits.
  virtual std::u16string& EntryText() = 0;
  // True when the text may become the entry's; false after its message.
  virtual bool Accept(const std::u16string& text) = 0;
  // The length in characters (and device code-page bytes) the feature
  // allows, and for a name not only blanks.
  bool FitsLimits(const std::u16string& text, bool blankCheck);
  void ShowLengthMessage();
  CFavoriteDataCache& Cache() { return m_cache; }

 private:
  // False when the text was refused.
  bool Take(CMsgInfo* message);
  int TextLimit(const char* attribute);

  CFavoriteDataCache& m_cache;
  std::string m_keyword;
  int m_minLength = 0;
  int m_maxLength = 0;
  std::unique_ptr<CCstHandler_EditSetting> m_pHandler;
  bool m_bReporting = false;
};

class CEditBox_SettingName : public CEditBox_FavoriteText {
 public:
  using CEditBox_FavoriteText::CEditBox_FavoriteText;
  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  std::u16string& EntryText() override;
  bool Accept(const std::u16string& text) override;
};

class CEditBox_CommentEdit : public CEditBox_FavoriteText {
 public:
  using CEditBox_FavoriteText::CEditBox_FavoriteText;
  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  std::u16string& EntryText() override;
  bool Accept(const std::u16string& text) override;
};

// The buttons of the dialog: dimmed by CCstHandler_EditSetting.
class CButton_FavoriteEdit : public CButton {
 public:
  CButton_FavoriteEdit(const CCtrlArgs& args, CFavoriteDataCache& cache);
  bool Init(CToolTip* toolTip) override;

 protected:
  CFavoriteDataCache& Cache() { return m_cache; }

 private:
  CFavoriteDataCache& m_cache;
  std::unique_ptr<CCstHandler_EditSetting> m_pHandler;
};

// Moves the current entry one place up (-1) or down (+1); an entry whose
// name an earlier entry still has stays where it is.
class CButton_FavoriteMove : public CButton_FavoriteEdit {
 public:
  CButton_FavoriteMove(const CCtrlArgs& args, CFavoriteDataCache& cache, int step)
      : CButton_FavoriteEdit(args, cache), m_step(step) {}
  LRESULT OnCommand(CMsgInfo* message) override;
  // A button being dimmed with the focus hands it to the next control.
  void RefreshState() override;

  static std::unique_ptr<CCtrlBase> MakeUp(const CCtrlArgs& args);
  static std::unique_ptr<CCtrlBase> MakeDown(const CCtrlArgs& args);

 private:
  int m_step;
};

// Asks, then deletes the current entry from the copy and the store.
class CButton_FavoriteDelete : public CButton_FavoriteEdit {
 public:
  using CButton_FavoriteEdit::CButton_FavoriteEdit;
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The cache a control of the dialog was made with; null outside it.
CFavoriteDataCache* FavoriteCacheOf(const CCtrlArgs& args);

}  // namespace Qvpf
