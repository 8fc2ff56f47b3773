// Picture controls: a static picture item that shows the bitmap of its
// feature's current option (or of the feature), or in the layered mode one
// layer for each option the constraints hide, drawn over a copy of what lies
// under the item with magenta, RGB(255, 0, 255), left transparent and
// scaled from 96 dots per inch to the screen's resolution. The clickable
// kinds show the hand cursor; one steps its feature to the next option, one
// opens the dialog of the feature's "*Action:".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/button_wnd_proc.h"
#include "ui/controls/memory_bitmap.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

// The window property of a single picture that holds the id it last drew.
inline constexpr char16_t kBitmapPictureProperty[] = u"QvPictureId";
// The layered picture's last list: one more than the count (so that an
// empty list still shows), and one property for each
// layer, its name the prefix and the index, its value PackBitmapLayer's.
inline constexpr char16_t kBitmapLayerCountProperty[] = u"QvLayerCount";
inline constexpr char16_t kBitmapLayerProperty[] = u"QvLayer";

// One bitmap of the next paint: its id and its place, in pixels of the
// bitmap's own size, from the picture's top-left corner.
struct BitmapLayer {
  DWORD id = 0;
  int x = 0;
  int y = 0;
  int visible = 1;  // the flag or group the layer's table gives
  int row = -1;     // the table row it came from; -1 for none
};

// A layer in one number for the window property: the id in bits 0-15, x
// and y in 16-31 and 32-47 (signed), the flag in 48-51, row + 1 in 52-63.
inline uint64_t PackBitmapLayer(const BitmapLayer& layer) {
  return (layer.id & 0xFFFFu) | (uint64_t{static_cast<uint16_t>(layer.x)} << 16) |
         (uint64_t{static_cast<uint16_t>(layer.y)} << 32) | (uint64_t(layer.visible & 0xF) << 48) |
         (uint64_t((layer.row + 1) & 0xFFF) << 52);
}
inline BitmapLayer UnpackBitmapLayer(uint64_t packed) {
  return BitmapLayer{static_cast<DWORD>(packed & 0xFFFF), static_cast<int16_t>((packed >> 16) & 0xFFFF),
                     static_cast<int16_t>((packed >> 32) & 0xFFFF), static_cast<int>((packed >> 48) & 0xF),
                     static_cast<int>((packed >> 52) & 0xFFF) - 1};
}

// One bitmap prepared for transparent drawing: the image with its magenta
// pixels made white, and the inverse mask, black exactly there.
struct LayerBitmapSet {
  CMemoryBitmap image;
  CMemoryBitmap inverseMask;
  int width = 0;
  int height = 0;
};

class CBitmapCtrl : public CCtrlBase, public CSubclassedControl {
 public:
  // The screen's scales are taken once, here.
  CBitmapCtrl(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);
  ~CBitmapCtrl() override;

  void RefreshFromSetting(CMsgInfo* message) override;
  // Re-reads the setting, subclasses the item on first need, applies the
  // state and repaints when anything changed.
  LRESULT Refresh(CMsgInfo* message) override;
  // WM_PAINT composes the picture; the item's own procedure gets the rest.
  LRESULT WindowProc(CMsgInfo* message) override;

  virtual void MoveToRect(const RECT& rect);
  virtual LRESULT OnPaint();
  // The item in the dialog's client coordinates; in the single-bitmap mode
  // at least as large as the last picture drawn.
  virtual void GetRectInParent(RECT& rect);
  virtual bool Redraw();
  virtual bool NeedsRepaint(BYTE flags, bool valueChanged);
  // The bitmap of `id` from `module` ready for transparent drawing; false,
  // holding nothing, when it cannot be loaded or prepared.
  virtual bool LoadLayerBitmap(HMODULE module, DWORD id, LayerBitmapSet& set);
  virtual void SubclassPicture() { SubclassWindow(GetHwnd()); }
  virtual void PaintLayers();
  virtual void AddLayerAndPaint(DWORD id, int x, int y);
  // Draws the background and every layer off screen and puts the result on
  // `dc` with one transfer; draws nothing when the off-screen bitmap or the
  // background cannot be made.
  virtual void Compose(HDC dc);
  virtual HBITMAP LoadBitmapResource(HMODULE module, DWORD id);
  virtual void BeforeRefresh() {}
  // The picture id of the current option (or of the feature); 0 for none.
  virtual DWORD SelectBitmap();
  // A layer for every option in state 7, at its "*XOffset:" and "*YOffset:".
  virtual bool BuildLayers();
  // Puts what lies under the item into `dc`: width x height pixels of the
  // screen, fitted to `dc`'s bitmap.
  virtual bool PrepareBackground(HDC dc, int width, int height);
  // The module that holds the picture: the module "*Bitmap:" names, else
  // that of the description's "Layout" list; null when neither does.
  virtual HMODULE GetBitmapModule(DWORD id);
  virtual void ClearLayers() { m_layers.clear(); }
  virtual bool IsImageMixed();
  // Single-bitmap mode: the bitmap's size (left alone when it cannot be
  // loaded) and false; layered mode: the item's client size and true.
  virtual bool GetPictureSize(int& width, int& height);
  virtual int ScaleX(int value) const;
  virtual int ScaleY(int value) const;
  virtual bool GetBitmapSize(RECT& rect);
  virtual void BlitComposition(HDC target, int targetWidth, int targetHeight, HDC source, int sourceWidth,
                               int sourceHeight);

  const std::vector<BitmapLayer>& GetLayers() const { return m_layers; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  void AppendLayer(DWORD id, int x, int y) { m_layers.push_back(BitmapLayer{id, x, y, 1}); }
  void AppendLayerRecord(const BitmapLayer& layer) { m_layers.push_back(layer); }
  // Moves the list's last layer; nothing without one.
  void MoveLastLayer(int dx, int dy);
  // Keeps the list on the window for whoever inspects it.
  void PublishLayers();
  // The "*Bitmap:" words of the current option, or of the feature without
  // options; false when they cannot be read.
  virtual bool ReadBitmapAttribute(std::vector<std::string>& words);

 private:
  std::vector<BitmapLayer> m_layers;
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  CMemoryBitmap m_background;
  int m_lastWidth = 0;
  int m_lastHeight = 0;
};

// A picture that takes the mouse: the hand cursor while it is enabled and
// shown, and a click (a double click counts as one) for OnClick.
class CClickBitmap : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  LRESULT WindowProc(CMsgInfo* message) override;

  virtual LRESULT OnSetCursor();
  // `message` is addressed to the dialog; 1 when the click was taken.
  virtual LRESULT OnClick(CMsgInfo* message);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// A click selects the feature's next option that may be chosen (states 0
// to 3), from the last back to the first, through the constraint message.
class CSelectOptionBitmap : public CClickBitmap {
 public:
  using CClickBitmap::CClickBitmap;

  bool Redraw() override;
  bool NeedsRepaint(BYTE flags, bool valueChanged) override;
  LRESULT OnClick(CMsgInfo* message) override;

  bool WasClicked() const { return m_clicked; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  bool m_clicked = false;
};

// A click opens the dialog the feature's "*Action:" "OpenDialog" names,
// and refreshes the page.
class CActionBitmap : public CClickBitmap {
 public:
  using CClickBitmap::CClickBitmap;

  LRESULT OnClick(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
