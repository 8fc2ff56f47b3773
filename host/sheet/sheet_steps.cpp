// The steps of `qvhost sheet`, run as a person would take them on the sheet and
// on each dialog a step opens.
#include "host/sheet/sheet_steps.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include <win/commctrl.h>
#include <win/prsht.h>
#include <win/testing.h>
#include <win/wingdiapi.h>

#include "framework/base/text_convert.h"
#include "host/coreui/sheet_lint.h"
#include "host/coreui/sheet_windows.h"
#include "host/pictures/colour_pictures.h"
#include "ui/controls/bitmap_ctrl.h"

namespace qvhost {

namespace {

namespace ui = qvtest::ui;

struct StepName {
  std::string_view name;
  bool takes_value;
};
constexpr StepName kSteps[] = {{"--page", true},
                               {"--click", true},
                               {"--select", true},
                               {"--check", true},
                               {"--uncheck", true},
                               {"--drop", true},
                               {"--answer", true},
                               {"--png", true},
                               {"--type", true},
                               {"--spin", true},
                               {"--key", true},
                               {"--press-outside", true},
                               {"--ok", false},
                               {"--cancel", false},
                               {"--rclick", true},
                               {"--menu", true},
                               // The colour-profile page's file dialogs.
                               {"--file", true},
                               {"--dump", true},
                               // A pointer resting at a point: the page's, or a control's after "@".
                               {"--hover", true},
                               {"--dclick", true},
                               // Answers for the font and colour dialogs a
                               // step before them opens.
                               {"--font", true},
                               {"--color", true},
                               {"--drag", true}};
// The step that answers the popup menu which the step before it opens.
constexpr std::string_view kMenuStep = "--menu";
// Each answers, in order, a file dialog that the step before them opens;
// an empty path cancels it. The --answer steps right after them answer the
// message boxes the chosen file brings.
constexpr std::string_view kFileStep = "--file";
constexpr std::string_view kFontStep = "--font";
constexpr std::string_view kColorStep = "--color";

std::optional<int> Number(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct Answer {
  std::string_view name;
  int button;
};
constexpr Answer kAnswers[] = {{"ok", IDOK},       {"cancel", IDCANCEL},     {"abort", IDABORT},
                               {"retry", IDRETRY}, {"ignore", IDIGNORE},     {"yes", IDYES},
                               {"no", IDNO},       {"tryagain", IDTRYAGAIN}, {"continue", IDCONTINUE}};

std::optional<int> ButtonOf(const std::string& name) {
  for (const Answer& answer : kAnswers)
    if (answer.name == name) return answer.button;
  return Number(name);
}

// "Face,size,bold" (the size in points, one decimal at most; "bold" may
// be left out): the font dialog's answer.
bool AnswerFontDialog(const std::string& text) {
  const size_t first = text.find(',');
  if (first == std::string::npos || first == 0) return false;
  const size_t second = text.find(',', first + 1);
  const std::string size = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  const std::string style = second == std::string::npos ? std::string() : text.substr(second + 1);
  char* end = nullptr;
  const double points = std::strtod(size.c_str(), &end);
  if (size.empty() || end != size.c_str() + size.size() || points <= 0 || (!style.empty() && style != "bold"))
    return false;
  ui::AnswerNextFontDialog(Qvpf::Utf8ToWide(text.substr(0, first)), static_cast<int>(points * 10 + 0.5),
                           style == "bold");
  return true;
}

// "rrggbb": the colour dialog's answer, as the COLORREF 0x00BBGGRR.
bool AnswerColorDialog(const std::string& text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.size() != 6 || error != std::errc() || end != text.data() + text.size()) return false;
  ui::AnswerNextColorDialog(static_cast<long>(RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)));
  return true;
}

// "x1,y1:x2,y2" in the control's client pixels.
bool ReadDragPoints(const std::string& text, POINT& from, POINT& to) {
  int values[4] = {};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 4; ++i) {
    const auto [next, error] = std::from_chars(at, end, values[i]);
    if (error != std::errc()) return false;
    const char separator = i == 1 ? ':' : ',';
    if (i < 3 && (next == end || *next != separator)) return false;
    at = i < 3 ? next + 1 : next;
  }
  if (at != end) return false;
  from = POINT{values[0], values[1]};
  to = POINT{values[2], values[3]};
  return true;
}

// "NAME=VALUE" split at the first "="; false without a name.
bool Split(const std::string& text, std::string& name, std::string& value) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  name = text.substr(0, equals);
  value = text.substr(equals + 1);
  return true;
}

HWND FindShownClass(HWND root, const std::u16string& class_name) {
  for (int i = 0; HWND window = ui::FindByClass(root, class_name, i); ++i)
    if (IsWindowVisible(window)) return window;
  return nullptr;
}

// ID names a tree item ("Paper Size" for "Paper Size: A4"): focus it, then
// pick ITEM in the value control the page shows for it.
bool SelectTreeValue(HWND page, const std::u16string& name, const std::u16string& value) {
  HWND tree = page ? FindShownClass(page, WC_TREEVIEWW) : nullptr;
  if (!tree) return false;
  const std::vector<std::u16string> texts = ui::TreeItemTexts(tree);
  const auto at = std::find_if(texts.begin(), texts.end(), [&](const std::u16string& text) {
    return text == name || text.starts_with(name + u": ");
  });
  if (at == texts.end() || !ui::SelectItem(tree, static_cast<int>(at - texts.begin()))) return false;
  if (HWND list = FindShownClass(page, u"ComboBox")) return ui::SelectItemByText(list, value);
  HWND edit = FindShownClass(page, u"Edit");
  if (!edit) return false;
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  return ui::Type(edit, value);
}

// "F1" or "Alt+X".
bool PressNamedKey(HWND control, const std::string& key) {
  if (key == "F1") return ui::PressKey(control, VK_F1);
  // Enter in a box presses the default button, the focus staying in the box.
  if (key == "Enter") return ui::PressKey(control, VK_RETURN);
  if (key.size() == 5 && key.starts_with("Alt+") && std::isalnum(static_cast<unsigned char>(key[4])))
    return ui::PressAltKey(control, static_cast<WCHAR>(key[4]));
  return false;
}

// Opens a combo box's list as its arrow does, so that a picture shows it.
bool DropDown(HWND combo) {
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof(parts);
  if (!IsWindowEnabled(combo) || !GetComboBoxInfo(combo, &parts) || !parts.hwndList) return false;
  if (!SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) {
    SetFocus(combo);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  }
  ui::PumpMessages();
  return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// What a picture control shows: the id its cells carry, or else the
// colours of the sample picture's first palette swatches.
std::string DescribePicture(HWND control) {
  HBITMAP shot = ui::CaptureWindow(control);
  if (!shot) return "nothing";
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, shot);
  const auto at = [dc](int x, int y) {
    const COLORREF c = GetPixel(dc, x, y);
    return qvpictures::Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
  };
  std::string text;
  if (const uint16_t id = qvpictures::ReadPictureId(at)) {
    text = "picture " + std::to_string(id);
  } else {
    text = "palette";
    for (int swatch = 0; swatch < 4; ++swatch) {
      const qvpictures::Rgb c = at(swatch * qvpictures::kSampleSwatchWidth + 1, qvpictures::kSampleSwatchHeight / 2);
      text += " " + std::to_string(qvpictures::kSamplePhotoFirst + swatch) + "=(" + std::to_string(c.r) + "," +
              std::to_string(c.g) + "," + std::to_string(c.b) + ")";
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(shot);
  return text;
}

// A list box's item as it shows, access-key marks left out; -1 for none.
int FindListItem(HWND list, const std::u16string& text) {
  const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::u16string item(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), u'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()));
    std::erase(item, u'&');
    if (item == text) return i;
  }
  return -1;
}

// A right click on an empty spot of the page shown: its corner, inside
// every control's margin.
bool RightClickPage(HWND window, std::string& why) {
  HWND page = CurrentSheetPage(window);
  if (!page) return (why = "no page is shown"), false;
  POINT corner{2, 2};
  ClientToScreen(page, &corner);
  SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page),
               MAKELPARAM(static_cast<WORD>(corner.x), static_cast<WORD>(corner.y)));
  ui::PumpMessages();
  return true;
}

// CONTROL or CONTROL@ITEM: a double click on the list's item, as the mouse
// gives it at the item's middle.
bool DoubleClickItem(HWND control, const std::string& item) {
  if (item.empty()) return ui::DoubleClick(control);
  const int index = FindListItem(control, Qvpf::Utf8ToWide(item));
  RECT place{};
  if (index < 0 || !IsWindowEnabled(control) ||
      SendMessageW(control, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&place)) == LB_ERR)
    return false;
  const LPARAM at = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(control, WM_LBUTTONUP, 0, at);
  SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(control, WM_LBUTTONUP, 0, at);
  ui::PumpMessages();
  return true;
}

// A list view's rows, their cells joined by " | " and a "*" for a selected
// one, and whether the list is a tab stop.
void DumpListRows(HWND list, std::ostream& out) {
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  out << " tabstop=" << ((GetWindowLongPtrW(list, GWL_STYLE) & WS_TABSTOP) ? 1 : 0) << " rows=" << rows;
  for (int row = 0; row < rows; ++row) {
    out << " [";
    for (int column = 0; column < 3; ++column) {
      WCHAR text[256] = {};
      LVITEMW cell{};
      cell.iSubItem = column;
      cell.pszText = text;
      cell.cchTextMax = 256;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
      out << (column ? " | " : "") << Qvpf::WideToUtf8(text);
    }
    out << "]" << (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) ? "*" : "");
  }
}

// A layered picture's last list, bottom layer first: " layers=N" and for
// each layer "[row R: ID (X,Y)]", the row left out for a layer of no table.
void DumpLayers(HWND control, std::ostream& out) {
  const auto count = reinterpret_cast<uintptr_t>(GetPropW(control, Qvpf::kBitmapLayerCountProperty));
  if (count == 0) return;
  out << " layers=" << count - 1;
  for (uintptr_t i = 0; i + 1 < count; ++i) {
    const std::u16string name = Qvpf::kBitmapLayerProperty + Qvpf::Utf8ToWide(std::to_string(i));
    const Qvpf::BitmapLayer layer =
        Qvpf::UnpackBitmapLayer(reinterpret_cast<uintptr_t>(GetPropW(control, name.c_str())));
    out << " [";
    if (layer.row >= 0) out << "row " << layer.row << ": ";
    out << layer.id << " (" << layer.x << "," << layer.y << ")]";
  }
}

// The tip the page's tool tip shows with the pointer at `point` of the
// page's client area, one output line for each line of the tip.
void HoverAt(HWND page, POINT point, std::ostream& out) {
  out << "hover " << point.x << "," << point.y;
  const std::optional<std::u16string> tip = ui::TooltipTextAt(page, point);
  if (!tip) {
    out << ": no tip\n";
    return;
  }
  out << ":\n";
  const std::string text = Qvpf::WideToUtf8(*tip);
  size_t start = 0;
  for (size_t end; (end = text.find_first_of("\r\n", start)) != std::string::npos; start = end + 1)
    if (end > start) out << "  " << text.substr(start, end - start) << "\n";
  if (start < text.size()) out << "  " << text.substr(start) << "\n";
}

// "X,Y" in pixels.
std::optional<POINT> PointOf(const std::string& text) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const std::optional<int> x = Number(text.substr(0, comma)), y = Number(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return POINT{*x, *y};
}

// The item a list box has selected, by its text.
void DumpListSelection(HWND list, std::ostream& out) {
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  WCHAR text[256] = {};
  if (selected >= 0 && SendMessageW(list, LB_GETTEXTLEN, WPARAM(selected), 0) < 256)
    SendMessageW(list, LB_GETTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(text));
  out << " selected=\"" << Qvpf::WideToUtf8(text) << "\"";
}

// A tree's items in order, each as [depth:text], "+" after one whose
// branch is folded; the branch of a folded item is listed too.
void DumpTreeItems(HWND tree, HTREEITEM item, int depth, std::ostream& out) {
  for (; item; item = reinterpret_cast<HTREEITEM>(
                   SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    WCHAR text[256] = {};
    TVITEMW read{};
    read.mask = TVIF_TEXT | TVIF_STATE;
    read.hItem = item;
    read.pszText = text;
    read.cchTextMax = 256;
    read.stateMask = TVIS_EXPANDED;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
    const auto child =
        reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
    out << " [" << depth << ":" << Qvpf::WideToUtf8(text) << "]" << (child && !(read.state & TVIS_EXPANDED) ? "+" : "");
    DumpTreeItems(tree, child, depth + 1, out);
  }
}

// One line of what a control shows: its text, whether it is enabled and
// shown, for a button whether it is checked and for a picture the id it
// drew and what its pixels show.
void DumpControl(HWND control, const std::string& name, std::ostream& out) {
  // Painted as a screen would show it now.
  ui::PumpMessages();
  if (HBITMAP shown = ui::CaptureWindow(GetParent(control))) DeleteObject(shown);
  WCHAR text[256] = {};
  GetWindowTextW(control, text, 256);
  out << "dump " << name << ": text=\"" << Qvpf::WideToUtf8(text) << "\" enabled=" << (IsWindowEnabled(control) ? 1 : 0)
      << " shown=" << (IsWindowVisible(control) ? 1 : 0);
  if (WindowClassName(control) == u"Button") out << " checked=" << SendMessageW(control, BM_GETCHECK, 0, 0);
  if (HANDLE picture = GetPropW(control, Qvpf::kBitmapPictureProperty))
    out << " picture=" << reinterpret_cast<uintptr_t>(picture);
  if (WindowClassName(control) == u"Static") out << " shows=" << DescribePicture(control);
  DumpLayers(control, out);
  if (WindowClassName(control) == u"SysListView32") DumpListRows(control, out);
  if (WindowClassName(control) == u"ListBox") DumpListSelection(control, out);
  if (WindowClassName(control) == WC_TREEVIEWW)
    DumpTreeItems(control, reinterpret_cast<HTREEITEM>(SendMessageW(control, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0, out);
  out << "\n";
}

}  // namespace

bool IsSheetStep(const std::string& name, bool& takes_value) {
  for (const StepName& step : kSteps)
    if (step.name == name) {
      takes_value = step.takes_value;
      return true;
    }
  return false;
}

SheetSteps::SheetSteps(std::vector<SheetStep> steps, std::function<UINT(const std::string&, const char*)> item,
                       std::function<int(const std::string&)> page, std::ostream& out, std::ostream& err,
                       std::function<std::u16string(const std::string&, const std::string&)> option_text)
    : steps_(std::move(steps)),
      item_(std::move(item)),
      page_(std::move(page)),
      option_text_(std::move(option_text)),
      out_(out),
      err_(err) {}

bool SheetSteps::SelectListItem(HWND control, const std::string& name, const std::string& value) {
  if (ui::SelectItemByText(control, Qvpf::Utf8ToWide(value))) return true;
  // "+ITEM" picks the item with Ctrl held, keeping a list's other rows.
  if (value.size() > 1 && value[0] == '+' && ui::SelectItemByText(control, Qvpf::Utf8ToWide(value.substr(1)), true))
    return true;
  const std::u16string shown = option_text_ ? option_text_(name, value) : std::u16string();
  return !shown.empty() && ui::SelectItemByText(control, shown);
}

void SheetSteps::ArmForDialog() {
  if (armed_) return;
  armed_ = true;
  ui::AnswerNextDialog([this](HWND dialog) {
    armed_ = false;
    RunOn(dialog);
  });
}

void SheetSteps::RunOn(HWND window) {
  while (!failed_ && next_ < steps_.size()) {
    if (!IsWindow(window) || !IsWindowVisible(window)) return;  // closed: the steps go on below it
    const SheetStep& step = steps_[next_++];
    // A step may open a modal dialog, which then takes the steps after it.
    ArmForDialog();
    std::string why = "the control does not take it";
    // The menu the step opens takes the answer of the --menu after it.
    const SheetStep* menu = next_ < steps_.size() && steps_[next_].name == kMenuStep ? &steps_[next_++] : nullptr;
    if (menu) ui::AnswerNextMenuItem(Qvpf::Utf8ToWide(menu->value));
    // The font and colour dialogs the step opens take the answers after it.
    for (; next_ < steps_.size() && (steps_[next_].name == kFontStep || steps_[next_].name == kColorStep); ++next_) {
      const SheetStep& answer = steps_[next_];
      if (answer.name == kFontStep ? AnswerFontDialog(answer.value) : AnswerColorDialog(answer.value)) continue;
      err_ << "qvhost: sheet: " << answer.name << " " << answer.value << ": not "
           << (answer.name == kFontStep ? "Face,size[,bold]" : "rrggbb") << "\n";
      failed_ = true;
      return;
    }
    const size_t files = next_;
    for (; next_ < steps_.size() && steps_[next_].name == kFileStep; ++next_)
      ui::AnswerNextFileDialog(Qvpf::Utf8ToWide(steps_[next_].value));
    // The boxes the chosen file brings come while the step still runs.
    for (; next_ > files && next_ < steps_.size() && steps_[next_].name == "--answer"; ++next_)
      if (const std::optional<int> button = ButtonOf(steps_[next_].value)) ui::AnswerNextMessageBox(*button);
    const size_t menus = ui::PopupMenuLog().size();
    const bool ran = Run(window, step, why);
    if (ran && (!menu || ChoseFromMenu(menus, why))) continue;
    const SheetStep& failed = ran ? *menu : step;
    err_ << "qvhost: sheet: " << failed.name << (failed.value.empty() ? "" : " ") << failed.value << ": " << why
         << "\n";
    failed_ = true;
  }
}

bool SheetSteps::ChoseFromMenu(size_t menus_before, std::string& why) {
  const std::vector<ui::PopupMenuRecord> menus = ui::PopupMenuLog();
  if (menus.size() <= menus_before) return (why = "no menu opened"), false;
  return menus.back().chosen != 0 || ((why = "the menu shows no such item to choose"), false);
}

HWND SheetSteps::Find(HWND window, const std::string& name, const char* kind) {
  // A layout name first, on the page shown and then the window itself.
  if (UINT id = item_ ? item_(name, kind) : 0) {
    for (HWND root : {CurrentSheetPage(window), window})
      if (HWND found = root ? ui::FindById(root, static_cast<int>(id)) : nullptr; found && IsWindowVisible(found))
        return found;
  }
  if (std::string_view(kind) != "Resource") return nullptr;
  const std::u16string wide = Qvpf::Utf8ToWide(name);
  if (HWND page = CurrentSheetPage(window))
    if (HWND found = ui::FindShown(page, wide)) return found;
  return ui::FindShown(window, wide);
}

bool SheetSteps::ShowPage(HWND window, const std::string& name, std::string& why) {
  HWND tabs = FindShownClass(window, WC_TABCONTROLW);
  std::optional<int> index = Number(name);
  if (index) --*index;
  if (!index && page_) index = page_(name);
  // Else the page whose tab shows that title.
  const int count = tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = 0; (!index || *index < 0) && i < count; ++i) {
    WCHAR text[128] = {};
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = text;
    tab.cchTextMax = 128;
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
    if (Qvpf::WideToUtf8(text) == name) index = i;
  }
  if (!index || *index < 0 || !tabs || !ui::SelectItem(tabs, *index))
    return (why = "the sheet has no such page"), false;
  if (SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != *index) return (why = "the page shown refused to be left"), false;
  return true;
}

// The text replaces what the box holds as one entry, as a paste would: the
// box's own checks see it whole and can take it back whole.
bool SheetSteps::TypeInto(HWND control, const std::string& text) {
  if (!IsWindowVisible(control) || !IsWindowEnabled(control)) return false;
  if (WindowClassName(control) != u"Edit") {
    SendMessageW(control, EM_SETSEL, 0, -1);
    // A combo box selects its field's text by its own message.
    if (WindowClassName(control) == u"ComboBox") SendMessageW(control, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
    return ui::Type(control, Qvpf::Utf8ToWide(text));
  }
  // Keys typed into a read-only box change nothing; only the box's own
  // character handling knows that.
  if ((GetWindowLongW(control, GWL_STYLE) & ES_READONLY) != 0) return ui::Type(control, Qvpf::Utf8ToWide(text));
  SetFocus(control);
  // What the focus change posted (a page refresh after the box left) runs
  // before the typing, as it would between a click and the first key.
  ui::PumpMessages();
  SendMessageW(control, EM_SETSEL, 0, -1);
  const std::u16string wide = Qvpf::Utf8ToWide(text);
  SendMessageW(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
  ui::PumpMessages();
  return true;
}

bool SheetSteps::Run(HWND window, const SheetStep& step, std::string& why) {
  if (step.name == "--page") return ShowPage(window, step.value, why);
  if (step.name == kMenuStep) return (why = "no step before it opens a menu"), false;
  if (step.name == kFileStep) return (why = "no step before it opens a file dialog"), false;
  if (step.name == kFontStep || step.name == kColorStep) return (why = "no step before it opens that dialog"), false;
  if (step.name == "--answer") {
    const std::optional<int> button = ButtonOf(step.value);
    if (!button) return (why = "no such button"), false;
    ui::AnswerNextMessageBox(*button);
    return true;
  }
  if (step.name == "--png") {
    if (!ui::SaveWindowPng(window, step.value)) return (why = "the picture cannot be written"), false;
    const std::vector<std::string> findings = LintLayout(window, keywords_);
    for (const std::string& finding : findings) out_ << "lint: " << finding << "\n";
    if (findings.empty()) out_ << "lint: clean\n";
    return true;
  }
  if (step.name == "--ok" || step.name == "--cancel") {
    // The window's own button, before any of its pages' items with that id.
    const int id = step.name == "--ok" ? IDOK : IDCANCEL;
    HWND button = GetDlgItem(window, id) ? GetDlgItem(window, id) : ui::FindById(window, id);
    if (!button || !IsWindowVisible(button)) return (why = "the window has no such button"), false;
    return ui::Click(button) || ((why = "the button does not take a click"), false);
  }
  std::string name = step.value;
  std::string value;
  const bool pair = Split(step.value, name, value);
  if (step.name == "--select") {
    if (!pair) return (why = "not ID=ITEM"), false;
    const std::u16string item = Qvpf::Utf8ToWide(value);
    if (HWND control = Find(window, name); control && SelectListItem(control, name, value)) return true;
    // A radio group chooses by the option's keyword.
    if (HWND button = Find(window, name, (kOptionItemKind + value).c_str())) return ui::Click(button);
    const std::u16string shown = option_text_ ? option_text_(name, value) : std::u16string();
    return SelectTreeValue(CurrentSheetPage(window), Qvpf::Utf8ToWide(name), item) ||
           (!shown.empty() && SelectTreeValue(CurrentSheetPage(window), Qvpf::Utf8ToWide(name), shown)) ||
           ((why = "nothing on the page offers that item"), false);
  }
  if (step.name == "--hover") {
    const size_t at = step.value.find('@');
    const std::optional<POINT> point = PointOf(at == std::string::npos ? step.value : step.value.substr(at + 1));
    if (!point) return (why = "not X,Y or CONTROL@X,Y"), false;
    HWND page = CurrentSheetPage(window) ? CurrentSheetPage(window) : window;
    POINT onPage = *point;
    if (at != std::string::npos) {
      HWND control = Find(window, step.value.substr(0, at));
      if (!control) return (why = "no such control is shown"), false;
      ClientToScreen(control, &onPage);
      ScreenToClient(page, &onPage);
    }
    HoverAt(page, onPage, out_);
    return true;
  }
  if (step.name == "--dclick") {
    const size_t at = step.value.find('@');
    HWND control = Find(window, step.value.substr(0, at));
    if (!control) return (why = "no such control is shown"), false;
    return DoubleClickItem(control, at == std::string::npos ? "" : step.value.substr(at + 1)) ||
           ((why = "the control shows no such item"), false);
  }
  if (step.name == "--drag") {
    POINT from{};
    POINT to{};
    if (!pair || !ReadDragPoints(value, from, to)) return (why = "not CONTROL=x1,y1:x2,y2"), false;
    HWND control = Find(window, name);
    if (!control) return (why = "no such control is shown"), false;
    return ui::Drag(control, from, to) || ((why = "the control does not take the mouse"), false);
  }
  if ((step.name == "--type" || step.name == "--spin" || step.name == "--key") && !pair)
    return (why = "not CONTROL=VALUE"), false;
  if (step.name == "--spin") {
    if (value != "up" && value != "down") return (why = "not up or down"), false;
    HWND arrows = Find(window, name, "SubResource");
    if (!arrows) {
      // The arrows of a box without a layout entry: the up-down next to it.
      HWND box = Find(window, name);
      arrows = box ? GetWindow(box, GW_HWNDNEXT) : nullptr;
      if (arrows && WindowClassName(arrows) != UPDOWN_CLASSW) arrows = nullptr;
    }
    if (!arrows) return (why = "the control has no arrows shown"), false;
    return ui::ClickUpDown(arrows, value == "up");
  }
  if (step.name == "--rclick" && page_ && page_(step.value) >= 0) return RightClickPage(window, why);
  HWND control = Find(window, pair && step.name != "--click" ? name : step.value);
  if (!control) return (why = "no such control is shown"), false;
  if (step.name == "--type") return TypeInto(control, value);
  if (step.name == "--key")
    return PressNamedKey(control, value) || ((why = "not F1, Enter or Alt+ a letter or digit"), false);
  if (step.name == "--press-outside") return ui::PressOutside(control);
  if (step.name == "--click") return ui::Click(control);
  if (step.name == "--drop") return DropDown(control) || ((why = "the control has no list to open"), false);
  if (step.name == "--rclick") return ui::ContextMenu(control);
  if (step.name == "--dump") {
    DumpControl(control, step.value, out_);
    return true;
  }
  return ui::SetCheck(control, step.name == "--check" ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace qvhost
