#include "host/sheet/sheet_command.h"

#include <algorithm>
#include <charconv>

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

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// A control by id or text: on the page shown first, then on the sheet.
HWND FindControl(HWND sheet, const std::string& name) {
  const std::u16string wide = Qvpf::Utf8ToWide(name);
  if (HWND page = CurrentPage(sheet))
    if (HWND found = ui::FindShown(page, wide)) return found;
  return ui::FindShown(sheet, wide);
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
  // A script that went wrong has no result of its own, whatever closed the sheet.
  if (failed) {
    out << "result: failed\n";
    return 1;
  }
  out << (result == CPSUI_OK ? "result: ok\n" : "result: cancel\n");
  return 0;
}

}  // namespace qvhost
