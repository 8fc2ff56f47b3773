// Laying out and filling the texts of a fax cover sheet.
#include "ui/docevent/fax_cover_sheet_page.h"

#include <cstdint>
#include <cstring>

#include "framework/jobcontrol/dfax_handler_proxy.h"

namespace Qvpf {

namespace {

// Lays out the texts of the cover-sheet block from top to bottom in screen pixels and fills each
// one as black outlines through the drawing's CGraphics. DrawCoverSheetContent runs a
// CoverSheetLayout, which draws the sender, the recipients and the comment in that order. The
// blocks share one rectangle whose top moves down as text is placed, so each position depends on
// what was drawn before it. Every text is read through a bounds check, and a text that is missing
// or broken counts as empty. The first drawing that fails ends the sheet with false.
constexpr UINT kSheetSenderHeading = 22547;
constexpr UINT kSheetRecipientHeading = 22548;
constexpr UINT kSheetCommentHeading = 22549;
constexpr UINT kSheetSenderLineFourLabel = 22550;
constexpr UINT kSheetSenderLineFiveLabel = 22551;

// The values index FaxInfoRecord::texts, so their order is that of the record, not of the sheet:
// sender five and four come before three.
enum SheetBlockText {
  kSheetRecipientList,
  kSheetRecipientText,
  kSheetComment,
  kSheetSenderOne,
  kSheetSenderTwo,
  kSheetSenderFive,
  kSheetSenderFour,
  kSheetSenderThree
};
constexpr size_t kSheetPaperByte = 4;
constexpr size_t kSheetRecipientKindByte = 5;
constexpr size_t kSheetSenderFlagByte = 6;

// The text a pointer of the block names, read only where it lies inside
// the block: a crafted pointer gives no text rather than a read outside it.
std::u16string SheetTextAt(const std::vector<BYTE>& block, const WCHAR* text, size_t& end) {
  end = 0;
  const BYTE* first = block.data();
  const auto base = reinterpret_cast<uintptr_t>(first);
  const auto at = reinterpret_cast<uintptr_t>(text);
  // The test against base comes first because the unsigned subtraction would wrap for a lower
  // address. An empty block fails the size test for any pointer.
  if (!text || at < base || at - base >= block.size()) return {};
  size_t offset = size_t(at - base);
  std::u16string found;
  // Both bytes of a unit must lie inside the block: with 101 bytes, a unit at offset 98 is read
  // and one at 100 is not.
  for (; offset + sizeof(WCHAR) <= block.size(); offset += sizeof(WCHAR)) {
    WCHAR c;
    // Copied bytewise because the text may start at an odd address.
    std::memcpy(&c, first + offset, sizeof c);
    if (c == 0) {
      // Lets a caller go on behind the terminator: "AB" at offset 40 has its zero at 44 and gives
      // 46.
      end = offset + sizeof(WCHAR);
      return found;
    }
    found.push_back(c);
  }
  // No terminator before the end of the block, so the partial text is dropped and `end` stays 0.
  return {};
}

const WCHAR* SheetPointer(const std::vector<BYTE>& block, SheetBlockText which) {
  // A block too short for the whole record gives null, which SheetTextAt turns into an empty text.
  if (block.size() < sizeof(FaxInfoRecord)) return nullptr;
  FaxInfoRecord record;
  std::memcpy(&record, block.data(), sizeof record);
  return record.texts[which];
}

std::u16string SheetText(const std::vector<BYTE>& block, SheetBlockText which) {
  size_t end = 0;
  return SheetTextAt(block, SheetPointer(block, which), end);
}

// The list's entries joined by single spaces.
std::u16string SheetJoinedList(const std::vector<BYTE>& block, size_t& entries) {
  entries = 0;
  std::u16string joined;
  const WCHAR* next = SheetPointer(block, kSheetRecipientList);
  // The entries lie one behind the other, each zero-terminated, and an empty one closes the list:
  // "Ann", "Bob", "" gives "Ann Bob" and 2 entries. A broken entry also ends the walk, keeping
  // those before it.
  for (size_t end = 0;; ++entries) {
    const std::u16string entry = SheetTextAt(block, next, end);
    if (entry.empty()) return joined;
    if (!joined.empty()) joined += u' ';
    joined += entry;
    // This may point just past the block; SheetTextAt then returns an empty entry and the loop
    // ends.
    next = reinterpret_cast<const WCHAR*>(block.data() + end);
  }
}

// A byte beyond the block reads as 0, which for the sender flag and the recipient kind means that
// nothing is drawn.
BYTE SheetByteAt(const std::vector<BYTE>& block, size_t at) { return at < block.size() ? block[at] : 0; }

LOGFONTW SheetBaseFont(const GDIInfo& screen, LONG weight) {
  LOGFONTW font{};
  // 12 points in pixels, -16 at 96 dpi; the negative sign asks GDI for the character height rather
  // than the cell height.
  font.lfHeight = -MulDiv(12, screen.logPixelsX, 72);
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  const std::u16string face = u"MS Shell Dlg";
  std::memcpy(font.lfFaceName, face.c_str(), (face.size() + 1) * sizeof(WCHAR));
  return font;
}

// The height of one line of `text` in `font` as the screen lays it out.
int SheetMeasureLine(const LOGFONTW& font, const std::u16string& text) {
  const HDC screen = GetDC(nullptr);
  const HFONT created = CreateFontIndirectW(&font);
  const HGDIOBJ previous = SelectObject(screen, created);
  RECT box{0, 0, 0, 0};
  // DT_CALCRECT only sizes the box; nothing is drawn on the screen.
  DrawTextW(screen, text.c_str(), int(text.size()), &box, DT_CALCRECT);
  // The font must leave the context before it is deleted.
  SelectObject(screen, previous);
  DeleteObject(created);
  ReleaseDC(nullptr, screen);
  return box.bottom - box.top;
}

class CoverSheetLayout {
 public:
  explicit CoverSheetLayout(CoverSheetDrawing& drawing)
      : m_drawing(drawing),
        m_block(drawing.block),
        m_base(SheetBaseFont(drawing.screen, FW_NORMAL)),
        m_heading(SheetBaseFont(drawing.screen, FW_BOLD)),
        m_line(SheetMeasureLine(m_base, u" ")) {
    const GDIInfo& screen = drawing.screen;
    // At 96 dpi the column runs from 48 to 720 and starts at 144: half an inch in, seven inches
    // wide, an inch and a half down.
    m_rect.left = screen.logPixelsX / 2;
    m_rect.top = screen.logPixelsY * 3 / 2;
    m_rect.right = m_rect.left + 7 * screen.logPixelsX;
  }

  // A block with nothing to show returns true and leaves the rectangle alone, so the next one
  // moves up into its place.
  bool Draw() {
    bool ok = SenderBlock();
    if (ok) ok = RecipientBlock();
    if (ok) ok = CommentBlock();
    return ok;
  }

 private:
  bool Heading(UINT id) {
    m_rect.bottom = m_rect.top + m_line;
    int height = 0;
    // A heading laid out with no height counts as a failure, unlike a body text.
    if (!DrawTextAsPath(m_drawing, m_rect, m_heading, m_drawing.strings.Get(id), DT_WORDBREAK, height) || height == 0)
      return false;
    m_rect.top += height;
    return true;
  }

  // Leaves the rectangle's top where it was; the caller must add `height` itself.
  bool Body(const std::u16string& text, int lines, UINT format, int& height) {
    m_rect.bottom = m_rect.top + lines * m_line;
    return DrawTextAsPath(m_drawing, m_rect, m_base, text, format, height);
  }

  bool SenderBlock() {
    if (SheetByteAt(m_block, kSheetSenderFlagByte) == 0) return true;
    // The labels are put only before texts that exist, so an empty line stays empty and
    // DrawTextLine skips it.
    const std::u16string four = SheetText(m_block, kSheetSenderFour);
    const std::u16string five = SheetText(m_block, kSheetSenderFive);
    const std::u16string lines[] = {SheetText(m_block, kSheetSenderOne), SheetText(m_block, kSheetSenderTwo),
                                    SheetText(m_block, kSheetSenderThree),
                                    four.empty() ? four : m_drawing.strings.Get(kSheetSenderLineFourLabel) + four,
                                    five.empty() ? five : m_drawing.strings.Get(kSheetSenderLineFiveLabel) + five};
    bool any = false;
    for (const std::u16string& line : lines) any = any || !line.empty();
    if (!any) return true;
    if (!Heading(kSheetSenderHeading)) return false;
    for (const std::u16string& line : lines)
      if (!DrawTextLine(m_drawing, m_rect, line, m_base)) return false;
    m_rect.top += m_line / 2;
    return true;
  }

  bool RecipientBlock() {
    // Kind 1 shows the list, 2 the single text and 0 nothing; any other kind gets the heading
    // alone.
    const BYTE kind = SheetByteAt(m_block, kSheetRecipientKindByte);
    if (kind == 0) return true;
    const std::u16string single = SheetText(m_block, kSheetRecipientText);
    size_t entries = 0;
    const std::u16string list = SheetJoinedList(m_block, entries);
    if ((kind == 2 && single.empty()) || (kind == 1 && entries == 0)) return true;
    if (!Heading(kSheetRecipientHeading)) return false;
    if (kind != 1 && kind != 2) return true;
    int height = 0;
    // The list is held to 25 lines, while the single text has a one-line box but may run out of it
    // because of DT_NOCLIP.
    const bool drawn =
        kind == 2 ? Body(single, 1, DT_WORDBREAK | DT_NOCLIP, height) : Body(list, 25, DT_WORDBREAK, height);
    m_rect.top += height + m_line / 2;
    return drawn;
  }

  bool CommentBlock() {
    const std::u16string comment = SheetText(m_block, kSheetComment);
    if (comment.empty()) return true;
    if (!Heading(kSheetCommentHeading)) return false;
    m_rect.bottom = m_rect.top + 15 * m_line;
    const int paperEdge[] = {int(11.2 * m_drawing.screen.logPixelsY), int(10.5 * m_drawing.screen.logPixelsY)};
    const BYTE paper = SheetByteAt(m_block, kSheetPaperByte);
    // The box ends at a fixed edge for paper 0 or 1, and the test also keeps the index inside the
    // array. At 96 dpi the edges are 1075 and 1008: a top of 900 with 16-pixel lines would end at
    // 1140 and is cut to 1075 for paper 0. Other papers keep all 15 lines.
    if (paper < 2 && m_rect.bottom > paperEdge[paper]) m_rect.bottom = paperEdge[paper];
    int height = 0;
    const bool drawn = DrawTextAsPath(m_drawing, m_rect, m_base, comment, DT_WORDBREAK, height);
    m_rect.top += height;
    return drawn;
  }

  CoverSheetDrawing& m_drawing;
  const std::vector<BYTE>& m_block;
  // Must stay declared before m_line, whose initializer measures a line in this font.
  LOGFONTW m_base;
  LOGFONTW m_heading;
  int m_line;
  RECT m_rect{};
};

}  // namespace

bool DrawTextAsPath(CoverSheetDrawing& drawing, RECT& rect, const LOGFONTW& font, const std::u16string& text,
                    UINT format, int& height) {
  CGraphics& graphics = drawing.graphics;
  // Starts each text from the identity, whatever the last one left. The scale then takes screen
  // pixels to device dots, a factor of 6.25 from 96 to 600 dpi.
  graphics.worldTransform = {1, 0, 0, 1, 0, 0};
  const bool scaled = graphics.Scale(float(graphics.resolutionX) / float(drawing.screen.logPixelsX),
                                     float(graphics.resolutionY) / float(drawing.screen.logPixelsY));
  const CFont outline(font);
  CPath path;
  const HFONT created = CreateFontIndirectW(&font);
  const HGDIOBJ previous = SelectObject(drawing.memory, created);
  // In opaque mode the background box of the text would become part of the path and be filled too.
  SetBkMode(drawing.memory, TRANSPARENT);
  // Between BeginPath and EndPath GDI records the glyph outlines instead of painting them.
  BeginPath(drawing.memory);
  height = DrawTextW(drawing.memory, text.c_str(), int(text.size()), &rect, format);
  EndPath(drawing.memory);
  const bool copied = path.PathPoints();
  SelectObject(drawing.memory, previous);
  DeleteObject(created);
  // A text without outlines, such as one of spaces, succeeds without a fill.
  const bool filled = path.Points().empty() || graphics.FillPath(CSolidBrush(RGB(0, 0, 0)), path);
  return scaled && copied && filled;
}

bool DrawTextLine(CoverSheetDrawing& drawing, RECT& rect, const std::u16string& text, const LOGFONTW& font) {
  if (text.empty()) return true;
  // The box is as high as the text measures on the screen; the top then moves by the height GDI
  // really laid out.
  rect.bottom = rect.top + SheetMeasureLine(font, text);
  int height = 0;
  if (!DrawTextAsPath(drawing, rect, font, text, DT_WORDBREAK, height) || height == 0) return false;
  rect.top += height;
  return true;
}

bool DrawCoverSheetContent(CoverSheetDrawing& drawing) {
  SetTextColor(drawing.memory, RGB(0, 0, 0));
  return CoverSheetLayout(drawing).Draw();
}

}  // namespace Qvpf
