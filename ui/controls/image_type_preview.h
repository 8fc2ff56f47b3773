// The image-type controls. The preview: the picture of the chosen image type and image
// quality, in colour or grey, picked from the settings through two tables:
// option keywords to codes, and the key their codes make to a picture id.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/constraints/cst_handler_override.h"
#include "ui/controls/bitmap_ctrl.h"
#include "ui/controls/list_box.h"

namespace Qvpf {

class CBitmapCtrl_ImageTypePreview : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  // The picture map for the model's "PDLKind", read once.
  virtual void BuildImageTypeIconTable();
  virtual void BuildImageTypeNameTable();
  // 0 (no picture) for a "PDLKind" other than "PS", "PCL" and "MRQ".
  DWORD SelectBitmap() override;
  // The key the current settings make: image quality, image type or colour
  // correction, colour output, expert mode and image adjustment as bits.
  virtual DWORD SelectKey(const std::string& pdl);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  // A keyword or key missing from a map is entered with 0.
  DWORD CodeOf(const std::string& feature);

  std::map<std::string, DWORD> m_optionCodes;
  std::map<DWORD, UINT> m_pictures;
};

// The image types with one icon each (22142 for an option without "*Icon:")
// and the option's text beside it, on rows tall enough for the icons.
class CListBox_ImageType : public CListBox {
 public:
  using CListBox::CListBox;

  void DrawStateIcon(DRAWITEMSTRUCT* item) override;
  void DrawItemText(DRAWITEMSTRUCT* item) override;
  void ApplyItemHeight(HDC dc) override;
  // The option's "*Icon:" number; 22142 without one.
  virtual UINT IconOf(int option) const;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The colour-correction rule: a correction list is hidden, whatever the
// engine says of it, while "GraphicsMode" is "General".
class CCstHandler_GraphicsMode : public CCstHandler_Override {
 public:
  CCstHandler_GraphicsMode(ICstHandler* inner, CDataMgr* dataMgr) : CCstHandler_Override(inner), m_pDataMgr(dataMgr) {}

  DWORD GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  CDataMgr* m_pDataMgr;
};

// A colour-correction list, shown only in the expert graphics mode.
class CListBox_GraphicsMode : public CListBox {
 public:
  using CListBox::CListBox;

  bool Init(CToolTip* toolTip) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::unique_ptr<CCstHandler_GraphicsMode> m_rule;
};

}  // namespace Qvpf
