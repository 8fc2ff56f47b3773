#include "host/sheet/sheet_command.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include <win/commctrl.h>
#include <win/testing.h>
#include <win/windows.h>

#include "framework/base/text_convert.h"
#include "host/coredriver/core_feature_table.h"
#include "host/machine/sample_printer.h"
#include "host/sheet/core_sheet.h"

namespace qvhost {

namespace {

namespace ui = qvtest::ui;

constexpr char kUsage[] =
    "usage: qvhost --root <machine-root> sheet [--printer <name>] [--page N] [--click ID|TEXT] [--select ID=ITEM] "
    "[--check ID|TEXT] [--answer BUTTON] [--png FILE] ...\n";
constexpr std::string_view kStepNames[] = {"--page", "--click", "--select", "--check", "--answer", "--png"};

struct Step {
  std::string name;
  std::string value;
};

struct Request {
  std::u16string printer = kSamplePrinterName;
  std::vector<Step> steps;
};

bool ParseArguments(const std::vector<std::string>& arguments, Request& request, std::ostream& err) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (i + 1 >= arguments.size()) {
      err << "qvhost: sheet: " << argument << " needs a value\n" << kUsage;
      return false;
    }
    const std::string& value = arguments[++i];
    if (argument == "--printer") {
      request.printer = Qvpf::Utf8ToWide(value);
    } else if (std::find(std::begin(kStepNames), std::end(kStepNames), argument) != std::end(kStepNames)) {
      request.steps.push_back({argument, value});
    } else {
      err << "qvhost: sheet: unknown argument " << argument << "\n" << kUsage;
      return false;
    }
  }
  return true;
}

std::optional<int> Number(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A window's text as it shows, without the access-key marks.
std::u16string ShownText(HWND window) {
  WCHAR text[256] = {};
  GetWindowTextW(window, text, 256);
  std::u16string shown;
  for (const WCHAR* c = text; *c; ++c)
    if (*c != u'&' || c[1] == u'&') shown.push_back(*c == u'&' ? *++c : *c);
  return shown;
}

// The first shown window below `root` (any depth) that the test accepts.
HWND FindShown(HWND root, const std::function<bool(HWND)>& test) {
  struct Search {
    const std::function<bool(HWND)>& test;
    HWND found = nullptr;
  } search{test};
  EnumChildWindows(
      root,
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        if (!IsWindowVisible(window) || !s.test(window)) return TRUE;
        s.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// A control by id or text: on the page shown first, then on the sheet.
HWND FindControl(HWND sheet, const std::string& name) {
  const std::optional<int> id = Number(name);
  const std::u16string text = Qvpf::Utf8ToWide(name);
  const auto test = [&](HWND window) { return id ? GetDlgCtrlID(window) == *id : ShownText(window) == text; };
  if (HWND page = CurrentPage(sheet))
    if (HWND found = FindShown(page, test)) return found;
  return FindShown(sheet, test);
}

HWND FindShownClass(HWND root, const std::u16string& class_name) {
  return FindShown(root, [&](HWND window) {
    WCHAR name[64] = {};
    GetClassNameW(window, name, 64);
    return name == class_name;
  });
}

HTREEITEM NextTreeItem(HWND tree, HTREEITEM item, UINT relation) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// Every item of the tree, depth first, as the automation counts them.
void TreeItems(HWND tree, HTREEITEM item, std::vector<std::u16string>& texts) {
  for (; item; item = NextTreeItem(tree, item, TVGN_NEXT)) {
    WCHAR text[256] = {};
    TVITEMW get{};
    get.mask = TVIF_TEXT;
    get.hItem = item;
    get.pszText = text;
    get.cchTextMax = 256;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get));
    texts.emplace_back(text);
    TreeItems(tree, NextTreeItem(tree, item, TVGN_CHILD), texts);
  }
}

// ID names a tree item ("Paper Size" for "Paper Size: A4"): focus it, then
// pick ITEM in the value control the page shows for it.
bool SelectTreeValue(HWND page, const std::u16string& name, const std::u16string& value) {
  HWND tree = page ? FindShownClass(page, WC_TREEVIEWW) : nullptr;
  if (!tree) return false;
  std::vector<std::u16string> texts;
  TreeItems(tree, NextTreeItem(tree, nullptr, TVGN_ROOT), texts);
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

// One step; false with the reason when a person could not do it.
bool RunStep(HWND sheet, const Step& step, std::string& why) {
  if (step.name == "--page") {
    const std::optional<int> page = Number(step.value);
    HWND tabs = FindShownClass(sheet, WC_TABCONTROLW);
    if (!page || *page < 1 || !tabs || !ui::SelectItem(tabs, *page - 1))
      return (why = "the sheet has no such page"), false;
    if (SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != *page - 1) return (why = "the page shown refused to be left"), false;
    return true;
  }
  if (step.name == "--answer") {
    const std::optional<int> button = ButtonOf(step.value);
    if (!button) return (why = "no such button"), false;
    ui::AnswerNextMessageBox(*button);
    return true;
  }
  if (step.name == "--png") {
    return ui::SaveWindowPng(sheet, step.value) || ((why = "the picture cannot be written"), false);
  }
  if (step.name == "--select") {
    const size_t equals = step.value.find('=');
    if (equals == std::string::npos || equals == 0) return (why = "not ID=ITEM"), false;
    const std::string name = step.value.substr(0, equals);
    const std::u16string item = Qvpf::Utf8ToWide(step.value.substr(equals + 1));
    if (HWND control = FindControl(sheet, name); control && ui::SelectItemByText(control, item)) return true;
    return SelectTreeValue(CurrentPage(sheet), Qvpf::Utf8ToWide(name), item) ||
           ((why = "nothing on the page offers that item"), false);
  }
  HWND control = FindControl(sheet, step.value);
  if (!control) return (why = "no such control is shown"), false;
  const bool done = step.name == "--click" ? ui::Click(control) : ui::SetCheck(control, BST_CHECKED);
  return done || ((why = "the control does not take it"), false);
}

class PrinterHandle {
 public:
  ~PrinterHandle() {
    if (handle_) ClosePrinter(handle_);
  }
  bool Open(const std::u16string& name) { return OpenPrinterW(name.c_str(), &handle_, nullptr); }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace

int Sheet(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Request request;
  if (!ParseArguments(arguments, request, err)) return 2;
  PrinterHandle printer;
  if (!printer.Open(request.printer)) {
    err << "qvhost: sheet: the printer " << Qvpf::WideToUtf8(request.printer) << " does not open: error "
        << GetLastError() << "\n";
    return 1;
  }
  std::string error;
  const auto table = CoreFeatureTable::Load(SampleCoreTablePath(), error);
  if (!table) {
    err << "qvhost: sheet: " << error << "\n";
    return 1;
  }
  CoreSheet sheet(table->Core(CoreKind::kUnidrv), request.printer);
  bool failed = false;
  ui::AnswerNextDialog([&](HWND window) {
    for (const Step& step : request.steps) {
      std::string why = "the sheet has closed";
      if (IsWindowVisible(window) && RunStep(window, step, why)) continue;
      err << "qvhost: sheet: " << step.name << " " << step.value << ": " << why << "\n";
      failed = true;
      return;
    }
  });
  DWORD result = CPSUI_CANCEL;
  const LONG shown = sheet.Run(nullptr, &result);
  if (shown < 0) {
    err << "qvhost: sheet: the sheet cannot be shown: error " << shown << "\n";
    return 1;
  }
  for (const auto& [feature, option] : sheet.applied()) out << "applied " << feature << "=" << option << "\n";
  out << (result == CPSUI_OK ? "result: ok\n" : "result: cancel\n");
  return failed ? 1 : 0;
}

}  // namespace qvhost
