// What the list controls share: a person's choice of a visible option,
// handed to the display information through the constraint message, and the
// pieces of an owner-drawn option item.
#pragma once

#include <win/windows.h>
#include <win/wingdiapi.h>
#include <win/winuser.h>

namespace Qvpf {

class CCtrlBase;

// The option at the list position (the hidden options not counted) through
// the constraints, which may ask the user; true when the setting took it.
bool ChooseVisibleOption(CCtrlBase& control, int position);

// Whether the record asks for an item to be drawn: a whole item or a
// selection change of an item that exists.
bool IsItemToDraw(const DRAWITEMSTRUCT* item);

// The colours of an owner-drawn item: grey text when disabled, highlight
// text when selected; the background the highlight, the button face for a
// selected disabled item, else the context's own.
void SetOwnerDrawTextColor(const DRAWITEMSTRUCT& item);
void FillOwnerDrawBackground(const DRAWITEMSTRUCT& item);

// Gives the context its text and background colours back after an item.
class COwnerDrawColors {
 public:
  explicit COwnerDrawColors(HDC dc) : m_hDC(dc), m_text(GetTextColor(dc)), m_background(GetBkColor(dc)) {}
  ~COwnerDrawColors() {
    SetTextColor(m_hDC, m_text);
    SetBkColor(m_hDC, m_background);
  }
  COwnerDrawColors(const COwnerDrawColors&) = delete;
  COwnerDrawColors& operator=(const COwnerDrawColors&) = delete;

 private:
  HDC m_hDC;
  COLORREF m_text;
  COLORREF m_background;
};

}  // namespace Qvpf
