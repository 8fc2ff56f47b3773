// The density dialog's level picture and its spin boxes.
#include "ui/controls/density_indicator.h"

#include <stdexcept>

#include "framework/base/text_cleanup.h"
#include "framework/constraints/cst_message_kinds.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"

namespace Qvpf {
namespace {

// Draws a grid of three density rows by seven level columns in the shades of the chosen target
// colour, and adapts a spin box warning and a combo box state. The grid is prepared once: Build
// creates a memory picture and takes the cell positions from controls in the dialog's layout. From
// then on Refresh paints the current levels into that picture, and OnPaint copies it to the
// screen. Until Build has succeeded, Refresh draws nothing.
constexpr const char* kIndicatorRows[CBitmapCtrl_Indicator::kRows] = {"Low", "Mid", "High"};
constexpr const char* kIndicatorColumns[CBitmapCtrl_Indicator::kColumns] = {"M3", "M2", "M1", "Standard",
                                                                            "P1", "P2", "P3"};
constexpr const char* kDensityLevels[CBitmapCtrl_Indicator::kRows] = {"LowDensity_", "MiddleDensity_", "HighDensity_"};

// The rows run Low, Mid, High, matching kIndicatorRows. A COLORREF holds blue in its high byte and
// red in its low one, so 0x00FFFF is yellow and 0xFFFF00 cyan.
struct TargetShades {
  const char* colour;
  COLORREF rows[CBitmapCtrl_Indicator::kRows];
};
// By target index: Cyan, Magenta, Yellow, Black.
constexpr TargetShades kTargetShades[] = {{"Cyan", {0xF9F9A4, 0xFFFF00, 0xCDCD30}},
                                          {"Magenta", {0xF9A4F9, 0xFF00FF, 0xCD1ECD}},
                                          {"Yellow", {0xA4F9F9, 0x00FFFF, 0x30CDCD}},
                                          {"Black", {0x787878, 0x464646, 0x000000}}};
// An index into the table above; it has to follow any change in the order of the entries.
constexpr int kYellowTarget = 2;
constexpr COLORREF kIndicatorWhite = 0xFFFFFF;

// The yellow option and an unreadable setting both count as yellow.
const TargetShades& TargetOf(CDataMgr* dataMgr) {
  // The result refers to the static table, so callers may keep the reference.
  std::string target;
  if (dataMgr->GetCurrentOptionA("TargetColor", target) == S_OK)
    for (const TargetShades& shades : kTargetShades)
      if (target == shades.colour) return shades;
  return kTargetShades[kYellowTarget];
}

void DrawIndicatorRect(HDC dc, const RECT& rect, COLORREF fill) {
  HPEN pen = CreatePen(PS_SOLID, 1, 0x000000);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  // Both old objects are selected again before the new ones are deleted, since GDI objects must
  // not be deleted while in use by a device context. Refresh draws 21 cells each time, so a leak
  // here would add up quickly.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

}  // namespace

bool CBitmapCtrl_Indicator::Build() {
  RECT client{};
  GetClientRect(GetHwnd(), &client);
  HDC windowDc = GetDC(GetHwnd());
  const bool made = m_picture.Create(windowDc, client.right, client.bottom);
  ReleaseDC(GetHwnd(), windowDc);
  // The caller leaves m_built unset on failure, so the next RefreshFromSetting tries again.
  if (!made) return false;
  DrawIndicatorRect(m_picture.GetDC(), client, kIndicatorWhite);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::string name = std::string("BMP_D023_") + kIndicatorRows[row] + "_" + kIndicatorColumns[column];
      std::u16string module;
      UINT id = 0;
      RECT& cell = m_cells[static_cast<size_t>(row * kColumns + column)];
      // Cleared before the lookup, so both ways of skipping a cell leave an empty rectangle and
      // not one from an earlier attempt.
      cell = RECT{};
      // A layout without the cell leaves it empty.
      try {
        if (!GetDataMgr()->GetResource(name, "Resource", module, id)) continue;
      } catch (const std::invalid_argument&) {
        continue;
      }
      // GetWindowRect answers in screen coordinates, while the picture is drawn in the control's
      // own, so both corners are converted.
      GetWindowRect(GetDlgItem(GetDlgHwnd(), static_cast<int>(id)), &cell);
      POINT corners[2] = {{cell.left, cell.top}, {cell.right, cell.bottom}};
      ScreenToClient(GetHwnd(), &corners[0]);
      ScreenToClient(GetHwnd(), &corners[1]);
      cell = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
  }
  return true;
}

void CBitmapCtrl_Indicator::RefreshFromSetting(CMsgInfo* message) {
  // The cell positions are taken once; later calls return here and do not reach the base class
  // either.
  if (m_built) return;
  if (!Build()) return;
  m_built = true;
  CBitmapCtrl::RefreshFromSetting(message);
}

LRESULT CBitmapCtrl_Indicator::Refresh(CMsgInfo* /*message*/) {
  if (!m_built) return 1;
  const TargetShades& target = TargetOf(GetDataMgr());
  for (int row = 0; row < kRows; ++row) {
    int level = 0;
    // The option name joins row and colour, such as "LowDensity_Cyan". An unreadable level counts
    // as 0, the standard density.
    if (GetDataMgr()->GetCurrentOptionInt(std::string(kDensityLevels[row]) + target.colour, level) != S_OK) level = 0;
    // Level 0 falls on the "Standard" column, index 3. So level -3 fills just the first cell, 0
    // the first four and 3 all seven; the cells after that are painted white, which wipes a higher
    // level drawn before.
    const int filled = level + 3;
    for (int column = 0; column < kColumns; ++column)
      DrawIndicatorRect(m_picture.GetDC(), m_cells[static_cast<size_t>(row * kColumns + column)],
                        column <= filled ? target.rows[row] : kIndicatorWhite);
  }
  SubclassPicture();
  RefreshState();
  // Only invalidates the control; the finished picture reaches the screen through OnPaint.
  RedrawWindow(GetHwnd(), nullptr, nullptr, RDW_INVALIDATE);
  return 1;
}

LRESULT CBitmapCtrl_Indicator::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(GetHwnd(), &paint);
  if (m_picture.IsValid())
    BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
           paint.rcPaint.bottom - paint.rcPaint.top, m_picture.GetDC(), paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
  EndPaint(GetHwnd(), &paint);
  return 1;
}

std::unique_ptr<CCtrlBase> CBitmapCtrl_Indicator::Make(const CCtrlArgs& args) {
  return std::make_unique<CBitmapCtrl_Indicator>(args.info, args.dataMgr, args.dialog, args.name);
}

void CSpinEditBox_Density::ShowInputWarning() {
  int maximum = 0;
  int minimum = 0;
  GetDisplayRange(maximum, minimum);
  // Reduces the box's caption to a bare name for the message: the first line, without leading
  // blanks, up to the placeholder. Once the access keys are gone, "  Cyan %s" followed by a second
  // line becomes "Cyan ".
  std::u16string label = StripAccessKeys(GetValueText());
  if (const size_t line = label.find(u'\n'); line != std::u16string::npos) label.resize(line);
  label.erase(0, label.find_first_not_of(u' '));
  if (const size_t placeholder = label.find(u"%s"); placeholder != std::u16string::npos) label.resize(placeholder);
  // GetDisplayRange hands out the maximum first, but the message takes the minimum first; keep the
  // two orders apart when changing either call.
  CCstMessage_01(GetDataMgr(), StringModule(), GetDlgHwnd())
      .ShowWithValues(label, FormatValue(minimum), FormatValue(maximum));
}

std::unique_ptr<CCtrlBase> CSpinEditBox_Density::Make(const CCtrlArgs& args) {
  return std::make_unique<CSpinEditBox_Density>(args.info, args.dataMgr, args.dialog, args.name);
}

void CComboBox_RGBColorCorrection::RefreshState() {
  std::string mode;
  // Any mode other than "General", an unreadable one included, leaves the state to the base class.
  if (GetDataMgr()->GetCurrentOptionA("GraphicsMode", mode) != S_OK || mode != "General") {
    CComboBox::RefreshState();
    return;
  }
  // In "General" mode the box and its title stay visible but disabled, whatever the base class
  // would have decided. A control without a title window is allowed for.
  for (HWND window : {GetHwnd(), GetTitleHwnd()}) {
    if (window == nullptr) continue;
    ShowWindow(window, SW_SHOW);
    EnableWindow(window, FALSE);
  }
}

std::unique_ptr<CCtrlBase> CComboBox_RGBColorCorrection::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_RGBColorCorrection>(args.info, args.dataMgr, args.dialog, args.name);
}

}  // namespace Qvpf
