// The layout preview of the layout page and the booklet dialogs: a picture
// chosen not by a setting's "*Bitmap:" but by a letter key built from about
// ten layout settings (pages per sheet, order, orientation, outlines,
// finishing, subsets, binding edge, poster tiles, crop marks, colour),
// looked up in the tables of nup_booklet_keys.h. It repaints at every
// refresh, since its picture follows settings that other controls change.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ui/controls/bitmap_ctrl.h"

namespace Qvpf {

class IDataMgr;

using LayoutPictureMap = std::map<std::string, int32_t, std::less<>>;

// The keys of the current settings; the N-up key is its six letters (five
// for a pages-per-sheet value outside the eight known ones).
std::string BuildNupPreviewKey(IDataMgr& data);
std::string BuildBookletPreviewKey(IDataMgr& data);
std::string BuildPosterPreviewKey(IDataMgr& data);
// The booklet-with-N-up picture of the current settings; 0 when it has
// none or a setting holds a value outside the table's.
int32_t GetBookletNupPictureId(IDataMgr& data);
// The picture of the current settings, as the preview shows it; 0 for none.
int32_t SelectLayoutPicture(IDataMgr& data, const LayoutPictureMap& layoutMap, const LayoutPictureMap& posterMap);

class CBitmapCtrl_NupBooklet : public CBitmapCtrl {
 public:
  CBitmapCtrl_NupBooklet(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);
  ~CBitmapCtrl_NupBooklet() override;

  bool NeedsRepaint(BYTE /*flags*/, bool /*valueChanged*/) override { return true; }
  DWORD SelectBitmap() override;

  const LayoutPictureMap& GetLayoutMap() const { return m_layoutMap; }
  const LayoutPictureMap& GetPosterMap() const { return m_posterMap; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  LayoutPictureMap m_layoutMap;  // the booklet and N-up keys
  LayoutPictureMap m_posterMap;
};

}  // namespace Qvpf
