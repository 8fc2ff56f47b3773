// The edit-settings dialog's read-only tree of what the current entry
// sets: one node per page of the document sheet, below it the page's
// controls and those of the dialogs and menus the page opens, each "label : value"
// as the entry holds it. A setting the entry itself holds is marked with
// "*", and so is every node above it, expanded. The tree is built again
// when another entry becomes current, not when the current one is renamed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/commctrl.h>

#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

class CFavoriteDataCache;
struct FavoriteCacheEntry;
struct FavoriteLengthGroup;

struct FavoriteTreeNode {
  std::u16string text;
  bool marked = false;
  std::vector<FavoriteTreeNode> children;
};

// Makes the nodes of the document sheet's pages for the cache's current
// entry; a page without a saved setting gives no node.
class CFavNodeCreator {
 public:
  CFavNodeCreator(CDataMgr& dataMgr, CFavoriteDataCache& cache) : m_dataMgr(dataMgr), m_cache(cache) {}
  std::vector<FavoriteTreeNode> CreatePages();
  // "label : value" of one saved setting: an option's name, a secret as
  // "*"s, a time as hours:minutes, a length in the current unit.
  std::u16string SettingText(const std::string& keyword, const std::u16string& value);
  // The node of one setting as the entry holds it: a colour with its R, G
  // and B rows, a font with its face, style and size rows, each marked
  // where it differs from the default; the header and footer face by name
  // even when none was chosen; any other setting as SettingText.
  FavoriteTreeNode SettingNode(const std::string& keyword, const std::u16string& value, bool isDefault);

 private:
  std::u16string DisplayName(const std::string& keyword);
  FavoriteTreeNode ColorNode(const std::string& keyword, const std::u16string& value, bool isDefault);
  FavoriteTreeNode FontNode(const std::string& keyword, const std::u16string& value);
  FavoriteTreeNode HeaderFooterFontNode(const std::string& keyword, const std::u16string& value, bool isDefault);
  std::u16string ModelString(UINT id);
  std::u16string ValueText(const std::string& keyword, const std::u16string& value);
  std::u16string LengthText(const std::string& keyword, const FavoriteLengthGroup& group, const std::u16string& value);
  // Margins entries only while the entry specifies margins and names the
  // entry's paper.
  bool IsShownSetting(const std::string& keyword);
  std::u16string PageTitle(const std::string& page);
  // One row per cover, insert and exception range the entry holds.
  void AddSpecialPageRows(FavoriteTreeNode& page);
  // The dialog or menu a control's feature opens; empty for none.
  std::string OpenedTarget(const std::string& keyword, const std::string& from);
  // The node of a dialog or menu (or of the entry its "*FavoriteID:"
  // names) with its settings below it; none when it has none. The opener
  // is the feature of the control that opens it.
  void AddOpenedNode(const std::string& target, const std::string& opener, FavoriteTreeNode& parent,
                     std::vector<std::string>& shown, int depth);
  // The page's settings and those of the dialogs its entries open.
  void AddSettings(const std::string& name, FavoriteTreeNode& page, std::vector<std::string>& shown, int depth);

  CDataMgr& m_dataMgr;
  CFavoriteDataCache& m_cache;
};

class CTreeView_Favorite : public CCtrlBase {
 public:
  CTreeView_Favorite(const CCtrlArgs& args, CFavoriteDataCache& cache);

  bool Init(CToolTip* toolTip) override;
  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  LRESULT Refresh(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  void InsertNodes(const std::vector<FavoriteTreeNode>& nodes, HTREEITEM parent);

  CFavoriteDataCache& m_cache;
  const FavoriteCacheEntry* m_pShown = nullptr;
  bool m_bBuilt = false;
};

}  // namespace Qvpf
