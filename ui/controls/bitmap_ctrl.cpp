// Picture controls that show a feature's current option, or its options in
// layers over what lies beneath them.
#include "ui/controls/bitmap_ctrl.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include <win/resourceapi.h>

#include "framework/base/printer_module.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"

namespace Qvpf {

namespace {

constexpr int kBitmapCtrlTextId = 3;
constexpr double kBitmapBaseDpi = 96.0;
constexpr COLORREF kBitmapTransparent = RGB(255, 0, 255);
constexpr UINT kBitmapRedrawFlags = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME;

// The decimal number a word starts with; 0 for none.
template <typename Number>
Number BitmapWordNumber(const std::string& word) {
  // Reading stops at the first character that is no digit, so "12px" gives 12. Text without a
  // leading number and a number too large for the type both give 0.
  Number value = 0;
  if (std::from_chars(word.data(), word.data() + word.size(), value).ec != std::errc()) return 0;
  return value;
}

int FirstWordAsNumber(const std::vector<std::string>& words) {
  return words.empty() ? 0 : BitmapWordNumber<int>(words.front());
}

// The picture id of a "*Bitmap:" list: its second word, when it has exactly two.
DWORD PictureIdOf(const std::vector<std::string>& words) {
  return words.size() == 2 ? BitmapWordNumber<DWORD>(words[1]) : 0;
}

}  // namespace

CBitmapCtrl::CBitmapCtrl(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CCtrlBase(info, dataMgr, dialog, std::move(name), kBitmapCtrlTextId) {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return;
  // The factors compare the screen with 96 dpi: at 144 dpi both are 1.5, and a picture of 100
  // pixels is shown 150 wide.
  m_scaleX = GetDeviceCaps(screen, LOGPIXELSX) / kBitmapBaseDpi;
  m_scaleY = GetDeviceCaps(screen, LOGPIXELSY) / kBitmapBaseDpi;
  ReleaseDC(nullptr, screen);
}

// The saved procedure goes back with CSubclassedControl, the background
// copy and the layers with their members.
CBitmapCtrl::~CBitmapCtrl() = default;

std::unique_ptr<CCtrlBase> CBitmapCtrl::Make(const CCtrlArgs& args) {
  return std::make_unique<CBitmapCtrl>(args.info, args.dataMgr, args.dialog, args.name);
}

void CBitmapCtrl::RefreshFromSetting(CMsgInfo* message) {
  BeforeRefresh();
  Refresh(message);
}

// Nothing is drawn here. The value is read, the picture is subclassed and the area is invalidated;
// the drawing happens when WM_PAINT reaches WindowProc, which is why the subclassing comes before
// Redraw.
LRESULT CBitmapCtrl::Refresh(CMsgInfo* /*message*/) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const BYTE flags = GetUpdateFlags();
  const bool valueChanged = info->ReadValue();
  SubclassPicture();
  RefreshState();
  return NeedsRepaint(flags, valueChanged) ? Redraw() : 0;
}

LRESULT CBitmapCtrl::WindowProc(CMsgInfo* message) {
  // WM_PAINT is not passed to the saved procedure, so the painting done here has to validate the
  // window itself.
  if (message->GetMessage() == WM_PAINT) return OnPaint();
  return CallSavedProc(message);
}

void CBitmapCtrl::MoveToRect(const RECT& rect) {
  // The move asks for no repaint because it is made from within OnPaint; a repaint here would
  // invalidate the item during its own painting.
  MoveWindow(GetHwnd(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
}

LRESULT CBitmapCtrl::OnPaint() {
  // The layers are built anew for each paint, so a changed option shows up without any further
  // bookkeeping.
  ClearLayers();
  LRESULT result = 1;
  if (IsImageMixed()) {
    result = BuildLayers() ? 1 : 0;
    PublishLayers();
    PaintLayers();
  } else {
    const DWORD id = SelectBitmap();
    // Painting must come before the rectangle is asked for: Compose stores the scaled size in
    // m_lastWidth and m_lastHeight, and GetRectInParent uses them to enlarge the item.
    AddLayerAndPaint(id, 0, 0);
    // The picture shown, for whoever inspects the window (accessibility
    // tools, the host's --dump).
    SetPropW(GetHwnd(), kBitmapPictureProperty, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(id)));
    // The item grows to the scaled picture; it never shrinks.
    RECT rect{};
    GetRectInParent(rect);
    MoveToRect(rect);
  }
  RefreshState();
  return result;
}

// The offsets are added to the layer's present position; without a layer the call does nothing.
void CBitmapCtrl::MoveLastLayer(int dx, int dy) {
  if (m_layers.empty()) return;
  m_layers.back().x += dx;
  m_layers.back().y += dy;
}

void CBitmapCtrl::PublishLayers() {
  HWND item = GetHwnd();
  if (item == nullptr) return;
  // The count is stored plus one, since a window property that is 0 cannot be told from one that
  // was never set. No layers are thus published as 1 and three layers as 4.
  SetPropW(item, kBitmapLayerCountProperty, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(m_layers.size() + 1)));
  for (size_t i = 0; i < m_layers.size(); ++i) {
    const std::u16string name = kBitmapLayerProperty + Utf8ToWide(std::to_string(i));
    SetPropW(item, name.c_str(), reinterpret_cast<HANDLE>(static_cast<uintptr_t>(PackBitmapLayer(m_layers[i]))));
  }
}

// Gives the item's rectangle in the dialog's client coordinates. For a single picture it is
// widened to the last painted size: an item from 20 to 120 with a picture 150 wide gets a right
// edge of 170. Layered items keep their own size.
void CBitmapCtrl::GetRectInParent(RECT& rect) {
  rect = RECT{};
  GetWindowRect(GetHwnd(), &rect);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  ScreenToClient(GetDlgHwnd(), &corners[0]);
  ScreenToClient(GetDlgHwnd(), &corners[1]);
  rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  if (IsImageMixed()) return;
  rect.right = std::max(rect.right, rect.left + m_lastWidth);
  rect.bottom = std::max(rect.bottom, rect.top + m_lastHeight);
}

bool CBitmapCtrl::Redraw() {
  RECT rect{};
  GetRectInParent(rect);
  // The dialog's area is redrawn, not just the item, with erasing and children included, so that
  // what lies beneath the picture is drawn afresh too.
  return RedrawWindow(GetDlgHwnd(), &rect, nullptr, kBitmapRedrawFlags) != FALSE;
}

bool CBitmapCtrl::NeedsRepaint(BYTE flags, bool valueChanged) { return flags != 0 || valueChanged; }

HBITMAP CBitmapCtrl::LoadBitmapResource(HMODULE module, DWORD id) {
  if (module == nullptr || id == 0) return nullptr;
  // Resource numbers have 16 bits, so the higher bits of the id are cut off. The bitmap belongs to
  // the caller, which has to delete it or hand it to an owner.
  return static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id & 0xFFFF), IMAGE_BITMAP, 0, 0, 0));
}

// Prepares a picture for drawing with magenta as transparent. On success the image is white where
// it was magenta, and the inverse mask is black there and white elsewhere; Compose relies on
// exactly this pair.
bool CBitmapCtrl::LoadLayerBitmap(HMODULE module, DWORD id, LayerBitmapSet& set) {
  set.image.Reset();
  set.inverseMask.Reset();
  set.width = set.height = 0;
  if (!set.image.Adopt(nullptr, LoadBitmapResource(module, id))) return false;
  const int width = set.image.GetWidth(), height = set.image.GetHeight();
  HDC image = set.image.GetDC();
  // The mask holds 1 exactly where the image is magenta: a colour pixel
  // equal to the source's background colour becomes 1 in a monochrome copy.
  CMemoryBitmap mask;
  if (!mask.Create(image, width, height, true)) return false;
  // The background colour decides which pixels become 1 in the monochrome copy. It is put back
  // before the result is looked at, so a failed copy does not leave it changed.
  const COLORREF background = SetBkColor(image, kBitmapTransparent);
  const BOOL masked = BitBlt(mask.GetDC(), 0, 0, width, height, image, 0, 0, SRCCOPY);
  SetBkColor(image, background);
  // NOTSRCCOPY turns the mask round, so magenta places are black. MERGEPAINT then combines the
  // image with the opposite of that: magenta places become white and all others keep their colour.
  // If a step fails, both bitmaps are dropped and no half-made set remains.
  if (!masked || !set.inverseMask.Create(image, width, height) ||
      !BitBlt(set.inverseMask.GetDC(), 0, 0, width, height, mask.GetDC(), 0, 0, NOTSRCCOPY) ||
      !BitBlt(image, 0, 0, width, height, set.inverseMask.GetDC(), 0, 0, MERGEPAINT)) {
    set.image.Reset();
    set.inverseMask.Reset();
    return false;
  }
  set.width = width;
  set.height = height;
  return true;
}

void CBitmapCtrl::PaintLayers() {
  PAINTSTRUCT paint{};
  // BeginPaint also validates the window; without it Windows would go on sending WM_PAINT.
  // EndPaint is called even when no device context was given.
  HDC dc = BeginPaint(GetHwnd(), &paint);
  if (dc != nullptr) Compose(dc);
  EndPaint(GetHwnd(), &paint);
}

void CBitmapCtrl::AddLayerAndPaint(DWORD id, int x, int y) {
  AppendLayer(id, x, y);
  PaintLayers();
}

void CBitmapCtrl::Compose(HDC dc) {
  // The sizes start at 0 because GetPictureSize leaves them untouched when no picture can be
  // loaded.
  int width = 0, height = 0;
  GetPictureSize(width, height);
  const bool mixed = IsImageMixed();
  CMemoryBitmap composition;
  if (!composition.Create(dc, width, height)) return;
  HDC memory = composition.GetDC();
  // The background comes from the screen, so a single picture asks for its scaled size. At a
  // factor of 1.5 a picture of 100 pixels takes 150 screen pixels, shrunk to 100 here and
  // stretched back to 150 at the end.
  if (!PrepareBackground(memory, mixed ? width : ScaleX(width), mixed ? height : ScaleY(height))) return;
  for (const BitmapLayer& layer : m_layers) {
    LayerBitmapSet set;
    // A layer whose picture cannot be loaded is left out, and the others are still drawn.
    if (!LoadLayerBitmap(GetBitmapModule(layer.id), layer.id, set)) continue;
    // The order of the two copies matters. The mask first whitens the places the picture covers
    // and leaves the rest alone; the image is then combined by AND, which puts its colours on the
    // white and keeps the background under its own white parts.
    BitBlt(memory, layer.x, layer.y, set.width, set.height, set.inverseMask.GetDC(), 0, 0, SRCPAINT);
    BitBlt(memory, layer.x, layer.y, set.width, set.height, set.image.GetDC(), 0, 0, SRCAND);
    if (mixed) continue;
    // Only a single picture records its scaled size, for GetRectInParent to use afterwards.
    m_lastWidth = ScaleX(set.width);
    m_lastHeight = ScaleY(set.height);
  }
  if (mixed)
    BlitComposition(dc, width, height, memory, width, height);
  else
    BlitComposition(dc, ScaleX(width), ScaleY(height), memory, width, height);
}

// A feature with options takes the "*Bitmap:" list of the selected option; one without options
// takes the list of the feature itself.
bool CBitmapCtrl::ReadBitmapAttribute(std::vector<std::string>& words) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return false;
  if (info->GetOptionCount() > 0) {
    const std::string& option = info->GetOptionKeyword(info->GetSelectedIndex());
    return GetDataMgr()->GetOptionAttributeList(GetKeyword(), option, "*Bitmap:", words) == S_OK;
  }
  return GetDataMgr()->GetTextEntryAttributes(GetKeyword(), "*Bitmap:", words) == S_OK;
}

DWORD CBitmapCtrl::SelectBitmap() {
  std::vector<std::string> words;
  return ReadBitmapAttribute(words) ? PictureIdOf(words) : 0;
}

bool CBitmapCtrl::BuildLayers() {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return true;
  const std::string keyword = GetKeyword();
  for (int i = 0; i < info->GetOptionCount(); ++i) {
    if (info->GetOptionState(i) != kDspStateHidden) continue;
    const std::string& option = info->GetOptionKeyword(i);
    // The lists are made anew for each option, and the answers of the three calls are not needed:
    // a missing entry leaves its list empty, which gives an id or an offset of 0.
    std::vector<std::string> picture, x, y;
    GetDataMgr()->GetOptionAttributeList(keyword, option, "*Bitmap:", picture);
    GetDataMgr()->GetOptionAttributeList(keyword, option, "*XOffset:", x);
    GetDataMgr()->GetOptionAttributeList(keyword, option, "*YOffset:", y);
    AppendLayer(PictureIdOf(picture), FirstWordAsNumber(x), FirstWordAsNumber(y));
  }
  return true;
}

bool CBitmapCtrl::PrepareBackground(HDC dc, int width, int height) {
  // A picture without a size needs no background, and that is no failure.
  if (width == 0 || height == 0) return true;
  HWND item = GetHwnd();
  HDC screen = item != nullptr ? GetDC(item) : nullptr;
  if (screen == nullptr) return false;
  bool held = m_background.IsValid();
  if (IsImageMixed()) {
    // The first copy of the item's client area serves the control's life.
    RECT client{};
    GetClientRect(item, &client);
    held = held || (m_background.Create(screen, client.right, client.bottom) &&
                    BitBlt(m_background.GetDC(), 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY));
  } else if (!held || m_background.GetWidth() < width || m_background.GetHeight() < height) {
    RECT rect{};
    GetRectInParent(rect);
    const int copyWidth = std::max<int>(rect.right - rect.left, width);
    const int copyHeight = std::max<int>(rect.bottom - rect.top, height);
    // A single picture's copy is taken again only when the kept one is smaller than the size asked
    // for. It covers at least the item's rectangle, so later pictures of up to that size can use
    // it too.
    held = m_background.Create(screen, copyWidth, copyHeight) &&
           BitBlt(m_background.GetDC(), 0, 0, copyWidth, copyHeight, screen, 0, 0, SRCCOPY);
  }
  ReleaseDC(item, screen);
  if (!held) {
    // A copy that was only partly made is dropped, so the next paint tries again and does not take
    // it for a valid one.
    m_background.Reset();
    return false;
  }
  // The screen's width x height go into all of `dc`'s bitmap: the single
  // bitmap is composed at its own size and stretched to the screen's
  // resolution afterwards, so its background is shrunk here to line up
  // with the screen again.
  BITMAP target{};
  HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  // If the target bitmap's size cannot be read, the background is copied unscaled.
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof(target), &target) == 0)
    return BitBlt(dc, 0, 0, width, height, m_background.GetDC(), 0, 0, SRCCOPY) != FALSE;
  return StretchBlt(dc, 0, 0, target.bmWidth, std::abs(target.bmHeight), m_background.GetDC(), 0, 0, width, height,
                    SRCCOPY) != FALSE;
}

// Looks first in the module named by the first word of the current "*Bitmap:" list and then in the
// "Layout" module. A name that is not a bare file name, or a module without this bitmap, leads on
// to the second place. An id whose low 16 bits are 0 has no module.
HMODULE CBitmapCtrl::GetBitmapModule(DWORD id) {
  const UINT resource = id & 0xFFFF;
  if (resource == 0) return nullptr;
  std::vector<std::string> words;
  if (ReadBitmapAttribute(words) && !words.empty()) {
    // A module is taken from the driver's folder only, by its bare name.
    const std::u16string name = Utf8ToWide(words.front());
    if (IsBareFileName(name))
      if (HMODULE module = GetDataMgr()->FindResource(name, resource, RT_BITMAP)) return module;
  }
  std::u16string layout;
  if (GetDataMgr()->GetDescriptionList("Layout", layout) != S_OK || layout.empty()) return nullptr;
  return GetDataMgr()->FindResource(layout, resource, RT_BITMAP);
}

// Only the exact word "True" turns layering on; a missing or empty entry means a single picture.
bool CBitmapCtrl::IsImageMixed() {
  std::vector<std::string> words;
  return GetDataMgr()->GetTextEntryAttributes(GetKeyword(), "*ImageMixed:", words) == S_OK && !words.empty() &&
         words.front() == "True";
}

bool CBitmapCtrl::GetPictureSize(int& width, int& height) {
  if (IsImageMixed()) {
    RECT client{};
    GetClientRect(GetHwnd(), &client);
    width = client.right;
    height = client.bottom;
    return true;
  }
  if (RECT rect{}; GetBitmapSize(rect)) {
    width = rect.right;
    height = rect.bottom;
  }
  return false;
}

// Adding 0.5 rounds to the nearest pixel: 33 at a factor of 1.5 is 49.5 and becomes 50. This holds
// for sizes of 0 and above.
int CBitmapCtrl::ScaleX(int value) const { return static_cast<int>(value * m_scaleX + 0.5); }

int CBitmapCtrl::ScaleY(int value) const { return static_cast<int>(value * m_scaleY + 0.5); }

bool CBitmapCtrl::GetBitmapSize(RECT& rect) {
  const DWORD id = SelectBitmap();
  HBITMAP bitmap = LoadBitmapResource(GetBitmapModule(id), id);
  if (bitmap == nullptr) return false;
  BITMAP info{};
  const bool read = GetObjectW(bitmap, sizeof(info), &info) != 0;
  // The bitmap was loaded only to be measured and is deleted before the result is checked, so no
  // path keeps it.
  DeleteObject(bitmap);
  if (!read) return false;
  rect = RECT{0, 0, info.bmWidth, std::abs(info.bmHeight)};
  return true;
}

void CBitmapCtrl::BlitComposition(HDC target, int targetWidth, int targetHeight, HDC source, int sourceWidth,
                                  int sourceHeight) {
  // Layers are placed in the item's own pixels and are copied one to one. Only a single picture,
  // composed at its original size, is stretched to the screen's resolution.
  if (IsImageMixed())
    BitBlt(target, 0, 0, sourceWidth, sourceHeight, source, 0, 0, SRCCOPY);
  else
    StretchBlt(target, 0, 0, targetWidth, targetHeight, source, 0, 0, sourceWidth, sourceHeight, SRCCOPY);
}

std::unique_ptr<CCtrlBase> CClickBitmap::Make(const CCtrlArgs& args) {
  return std::make_unique<CClickBitmap>(args.info, args.dataMgr, args.dialog, args.name);
}

LRESULT CClickBitmap::WindowProc(CMsgInfo* message) {
  switch (message->GetMessage()) {
    // The answer 1 ends the handling of WM_SETCURSOR, so the default cursor does not replace the
    // one set here.
    case WM_SETCURSOR: OnSetCursor(); return 1;
    // The window class keeps CS_DBLCLKS, which every window of the class
    // shares: the second press of a quick pair arrives as a double click
    // and counts as a click of its own.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The click is readdressed to the dialog, so a refresh that OnClick posts through this
      // message is meant for the dialog and not for the picture.
      CMsgInfo toDialog(GetDlgHwnd(), message->GetMessage(), message->GetWParam(), message->GetLParam());
      // An answer other than 0 means that the click is dealt with; 0 lets the message go on to the
      // base class.
      if (OnClick(&toDialog) != 0) return 1;
      break;
    }
    default: break;
  }
  return CBitmapCtrl::WindowProc(message);
}

LRESULT CClickBitmap::OnSetCursor() {
  HWND item = GetHwnd();
  // The hand appears only over an item that is enabled and visible.
  if (item != nullptr && IsWindowEnabled(item) && IsWindowVisible(item)) SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return 1;
}

// By itself the control takes the click and does nothing; derived classes put their action here.
LRESULT CClickBitmap::OnClick(CMsgInfo* /*message*/) { return 1; }

std::unique_ptr<CCtrlBase> CSelectOptionBitmap::Make(const CCtrlArgs& args) {
  return std::make_unique<CSelectOptionBitmap>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CSelectOptionBitmap::Redraw() {
  // The mark has served its purpose once the redraw is asked for. Clearing it here keeps later
  // refreshes from repainting without a change.
  m_clicked = false;
  return CClickBitmap::Redraw();
}

bool CSelectOptionBitmap::NeedsRepaint(BYTE flags, bool valueChanged) {
  // A click has already changed the selection by the time Refresh reads the value, so the flags
  // and the comparison alone might show nothing new. The mark makes sure that the picture is
  // repainted.
  return CClickBitmap::NeedsRepaint(flags, valueChanged) || m_clicked;
}

LRESULT CSelectOptionBitmap::OnClick(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string module;
  GetDataMgr()->GetDescriptionList("String", module);
  CCstMessageCreator creator(GetDataMgr(), module, GetDlgHwnd());
  // NextSelectableIndex gives an option index, while Select is called with a position among the
  // available options, so the index is converted first.
  const int position = info->CountAvailable(info->NextSelectableIndex());
  // When the selection is refused, neither the mark nor the refresh follows, and the picture stays
  // as it is.
  if (!info->Select(&creator, position)) return 1;
  m_clicked = true;
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

std::unique_ptr<CCtrlBase> CActionBitmap::Make(const CCtrlArgs& args) {
  return std::make_unique<CActionBitmap>(args.info, args.dataMgr, args.dialog, args.name);
}

LRESULT CActionBitmap::OnClick(CMsgInfo* message) {
  std::vector<std::string> action;
  if (GetDataMgr()->GetTextEntryAttributes(GetKeyword(), "*Action:", action) != S_OK) return 1;
  // The entry needs two words, "OpenDialog" and the dialog's name. Any other entry opens nothing,
  // but the refresh is posted all the same.
  if (action.size() >= 2 && action.front() == "OpenDialog") OpenActionDialog(action[1]);
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

}  // namespace Qvpf
