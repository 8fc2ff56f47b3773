// The base of popup menu entries and the command ids each one owns.
#include "ui/host/menu_entry.h"

#include <win/wingdiapi.h>

#include "ui/host/disp_info.h"

namespace Qvpf {
namespace {

// Controls show this state as the current option.
constexpr DWORD kDspStateCurrent = 5;
// The room a menu takes beside its texts, in check-mark widths.
constexpr int kMenuFrameChecks = 5;

// The window's whole-window device context with the system's menu font
// selected, both given back when it goes.
class MenuFontDc {
 public:
  explicit MenuFontDc(HWND window) : m_window(window), m_dc(GetWindowDC(window)) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (m_dc == nullptr || !SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return;
    m_font = CreateFontIndirectW(&metrics.lfMenuFont);
    if (m_font != nullptr) m_previous = SelectObject(m_dc, m_font);
  }
  ~MenuFontDc() {
    if (m_previous != nullptr) SelectObject(m_dc, m_previous);
    if (m_font != nullptr) DeleteObject(m_font);
    if (m_dc != nullptr) ReleaseDC(m_window, m_dc);
  }
  MenuFontDc(const MenuFontDc&) = delete;
  MenuFontDc& operator=(const MenuFontDc&) = delete;

  bool Usable() const { return m_font != nullptr; }
  int TextWidth(const std::u16string& text) const {
    RECT measured{};
    DrawTextW(m_dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT);
    return measured.right - measured.left;
  }

 private:
  HWND m_window;
  HDC m_dc;
  HFONT m_font = nullptr;
  HGDIOBJ m_previous = nullptr;
};

}  // namespace

CMenuEntry::CMenuEntry(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, WORD firstId)
    : CCtrlBase(info, dataMgr, dialog, std::move(name), 0), m_firstId(firstId), m_nextId(firstId) {
  CCtrlBase::Init(nullptr);
}

bool CMenuEntry::InsertItem(HMENU menu, const Item& item) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = item.mask;
  info.fType = item.type;
  info.fState = item.state;
  info.wID = item.id;
  info.hSubMenu = item.submenu;
  info.dwTypeData = const_cast<LPWSTR>(item.text.c_str());
  // By position, the position being the id: ids only grow, so every item
  // lands at the end.
  return InsertMenuItemW(menu, item.id, TRUE, &info) != FALSE;
}

void CMenuEntry::AddToMenu(HMENU menu) {
  for (const Item& item : m_items) InsertItem(menu, item);
}

bool CMenuEntry::OnCommand(UINT id) { return OwnsId(id); }

void CMenuEntry::AddItem(UINT mask, UINT type, UINT state, const std::u16string& text) {
  m_items.push_back(Item{mask, type, state, m_nextId, text, nullptr});
  ++m_nextId;
}

UINT CMenuEntry::ToMenuState(DWORD state) const {
  if (state == kDspStateCurrent) return MFS_CHECKED;
  if (state == kDspStateDisabled) return MFS_GRAYED;
  return 0;
}

bool CMenuEntry::PadToWidth(HWND /*window*/, int width) {
  if (m_items.empty()) return false;
  const MenuFontDc dc(GetDlgHwnd());
  if (!dc.Usable()) return true;
  std::u16string& text = m_items.front().text;
  const int blank = dc.TextWidth(u" ");
  const int textWidth = dc.TextWidth(text);
  const int available = width - kMenuFrameChecks * GetSystemMetrics(SM_CXMENUCHECK);
  if (blank > 0 && available >= textWidth) text.append(static_cast<size_t>((available - textWidth) / blank), u' ');
  return true;
}

void CMenuSeparator::Init() { AddItem(kMenuItemMask, MFT_SEPARATOR, 0, {}); }

}  // namespace Qvpf
