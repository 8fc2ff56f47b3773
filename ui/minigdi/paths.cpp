// The Mini-GDI's paths, recorded with GDI: text outlines, ellipses and
// rectangles, read back as points.
#include <algorithm>
#include <iterator>

#include "ui/minigdi/mini_gdi.h"

namespace Qvpf {

// Turns text and simple shapes into point lists by letting GDI record them between BeginPath and
// EndPath on the live facade's device context. PathPoints appends each recording, so one path can
// gather several figures.
CFont::CFont(const LOGFONTW& font) : logFont(font) {
  std::size_t length = 0;
  while (length < std::size(logFont.lfFaceName) - 1 && font.lfFaceName[length]) ++length;
  std::fill(logFont.lfFaceName + length, std::end(logFont.lfFaceName), u'\0');
}

CPath::CPath() {
  const CDC* dc = MiniGdiState().current;
  m_hdc = dc ? dc->Handle() : nullptr;
}

bool CPath::AddText(const std::u16string& text, const CFont& font, POINT position) {
  const HFONT created = CreateFontIndirectW(&font.logFont);
  const HGDIOBJ previous = SelectObject(m_hdc, created);
  // In opaque mode the background box of the text would be recorded with the glyphs.
  SetBkMode(m_hdc, TRANSPARENT);
  BeginPath(m_hdc);
  TextOutW(m_hdc, position.x, position.y, text.c_str(), static_cast<int>(text.size()));
  EndPath(m_hdc);
  const bool result = PathPoints();
  // The font must leave the device context before it is deleted.
  SelectObject(m_hdc, previous);
  DeleteObject(created);
  return result;
}

bool CPath::AddEllipse(const RECT& rect) {
  SetBkMode(m_hdc, TRANSPARENT);
  BeginPath(m_hdc);
  Ellipse(m_hdc, rect.left, rect.top, rect.right, rect.bottom);
  EndPath(m_hdc);
  return PathPoints();
}

bool CPath::AddRectangle(const RECT& rect) {
  SetBkMode(m_hdc, TRANSPARENT);
  BeginPath(m_hdc);
  Rectangle(m_hdc, rect.left, rect.top, rect.right, rect.bottom);
  EndPath(m_hdc);
  return PathPoints();
}

bool CPath::PathPoints() {
  // A call with size 0 only asks for the number of points; it is negative on failure.
  const int count = GetPath(m_hdc, nullptr, nullptr, 0);
  if (count <= 0) return false;
  std::vector<POINT> points(static_cast<size_t>(count));
  std::vector<BYTE> types(static_cast<size_t>(count));
  if (GetPath(m_hdc, points.data(), types.data(), count) != count) return true;
  for (int i = 0; i < count; ++i) m_points.push_back({points[i].x, points[i].y, types[i]});
  return true;
}

// Reverses the whole list, so it suits a path holding one figure. A rectangle's types 6, 2, 2, 3
// become 6, 2, 2, 2: the move-to leads again and the closing bit is gone.
void CPath::Reverse() {
  if (m_points.size() < 2) return;
  std::reverse(m_points.begin(), m_points.end());
  m_points.front().type = kPathMoveTo;
  m_points.back().type = m_points[m_points.size() - 2].type;
}

}  // namespace Qvpf
