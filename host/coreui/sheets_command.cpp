// qvhost sheets.
#include "host/coreui/sheets_command.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include <win/commctrl.h>
#include <win/testing.h>
#include <win/windows.h>

#include "framework/base/driver_info.h"
#include "framework/base/sheet_invocation.h"
#include "framework/base/text_convert.h"
#include "host/coredriver/error_words.h"
#include "host/coreui/core_ui.h"
#include "host/coreui/sheet_lint.h"
#include "host/coreui/sheet_settings.h"
#include "host/coreui/sheet_windows.h"
#include "host/machine/options.h"
#include "host/machine/sample_printer.h"

namespace qvhost {

namespace {

namespace ui = qvtest::ui;

constexpr char kSheetsUsage[] =
    "usage: qvhost --root <machine-root> sheets [--printer <name>] [--device] [--output DIR] "
    "[-o FEATURE=OPTION ...]\n";

// An empty output means no pictures and, because the layout check runs along with them, no lint
// lines either.
struct SheetsRequest {
  std::u16string printer = kSamplePrinterName;
  bool device = false;
  std::string output;
  SettingChanges changes;
};

// A switch that takes a value matches just when another argument follows, so "--output" in last
// place falls through to the error branch like an unknown word. The value is stepped over with ++i
// and taken as it stands, even if it starts with a dash. On false, Sheets returns 2.
bool ParseSheetsArguments(const std::vector<std::string>& arguments, SheetsRequest& request, std::ostream& err) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (argument == "--device") {
      request.device = true;
    } else if (argument == "--printer" && has_value) {
      request.printer = Qvpf::Utf8ToWide(arguments[++i]);
    } else if (argument == "--output" && has_value) {
      request.output = arguments[++i];
    } else if (argument == "-o" && has_value) {
      if (!AddSettingChange(arguments[++i], "sheets", kSheetsUsage, request.changes, err)) return false;
    } else {
      err << "qvhost: sheets: unknown or incomplete argument " << argument << "\n" << kSheetsUsage;
      return false;
    }
  }
  return true;
}

std::u16string TabText(HWND tabs, int index) {
  // Zeroed first, so that a tab control that writes nothing gives an empty title and no stray
  // characters.
  WCHAR text[128] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = static_cast<int>(std::size(text));
  SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return text;
}

// "3-Finishing.png": the page's number and its title, spaces and slashes as
// hyphens ("Paper/Output" names no folder) and anything but letters and
// digits left out.
std::string PictureName(int index, const std::u16string& title) {
  // The number keeps two names apart when their titles come down to the same letters. Index 2 with
  // "Paper/Output" gives "3-Paper-Output.png". The bytes of non-ASCII characters fall outside all
  // three ranges and drop out.
  std::string name = std::to_string(index + 1) + "-";
  for (char c : Qvpf::WideToUtf8(title)) {
    if (c == ' ' || c == '/') name += '-';
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
  }
  return name + ".png";
}

// A check box stands for its feature's "on" side unless the option is one
// of the words of "off".
bool IsOffWord(const std::string& option) {
  // The match is exact and by text, so "off" in lower case counts as an "on" option.
  constexpr const char* kOff[] = {"Off", "False", "None", "No"};
  return std::find(std::begin(kOff), std::end(kOff), option) != std::end(kOff);
}

// Works an open sheet the way a person would. It is built before the sheet opens, Run is called
// from the dialog callback while the sheet is up, and CheckStored compares the result once the
// sheet has closed. The callback drops what Run returns, so the outcome travels through failed_,
// which Sheets reads afterwards. The settings given to the constructor supply layout and names;
// the stored values come from a second object passed to CheckStored.
class SheetDriver {
 public:
  SheetDriver(SheetSettings& settings, const SheetsRequest& request, std::ostream& out, std::ostream& err)
      : settings_(settings), request_(request), out_(out), err_(err) {
    controls_ = settings.Controls(request.device ? "DEVPROP" : "DOCPROP");
    Qvpf::LayoutNames tabs;
    settings.layout().EnumTabs(request.device ? "DEVPROP" : "DOCPROP", tabs);
    // Kept in layout order, because Change uses a page's position here as its index in the tab
    // control.
    tabs_.assign(tabs.begin(), tabs.end());
    keywords_ = settings.NamedKeywords();
  }

  // The script of the sheet: pictures, changes, OK; false after a step
  // that could not be done (the sheet then gets its default answer, which
  // cancels it).
  bool Run(HWND sheet) {
    tab_control_ = ui::FindByClass(sheet, WC_TABCONTROLW);
    if (!tab_control_) return Fail("the sheet shows no pages");
    // Pictures come before the changes, so they show the values the sheet opened with.
    if (!request_.output.empty() && !SavePages(sheet)) return false;
    for (const auto& [feature, option] : request_.changes)
      if (!Change(sheet, feature, option)) return false;
    HWND ok = ui::FindById(sheet, IDOK);
    return (ok && ui::Click(ok)) || Fail("the sheet has no OK button");
  }

  const std::vector<SheetControl>& controls() const { return controls_; }
  bool failed() const { return failed_; }

  // After OK: each change must have reached the store as it was asked.
  bool CheckStored(SheetSettings& stored) {
    // The stored option must equal the asked one letter for letter. The first difference ends the
    // check, so one mismatch is reported per run.
    for (const auto& [feature, option] : request_.changes) {
      const std::string current = stored.Current(feature);
      if (current == option) continue;
      const std::string shown = stored.IsSecret(feature) ? std::string("(hidden)") : current;
      return Fail("-o " + feature + "=" + option + ": the sheet stored " + feature + "=" + shown);
    }
    return true;
  }

  // Returns false so that callers can write "return Fail(...)" or "done || Fail(...)". Nothing
  // sets failed_ back, so one failure decides the result of the whole run.
  bool Fail(const std::string& why) {
    err_ << "qvhost: sheets: " << why << "\n";
    failed_ = true;
    return false;
  }

 private:
  // The selection is read back because a property page may refuse to be left, and then the old tab
  // stays current.
  bool ShowPage(int index) {
    return ui::SelectItem(tab_control_, index) && SendMessageW(tab_control_, TCM_GETCURSEL, 0, 0) == index;
  }

  bool SavePages(HWND sheet) {
    std::error_code failed;
    // The error code keeps this call from throwing. It is not looked at, since a folder that could
    // not be made shows up when the first picture is written.
    std::filesystem::create_directories(request_.output, failed);
    const int count = static_cast<int>(SendMessageW(tab_control_, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      if (!ShowPage(i)) return Fail("page " + std::to_string(i + 1) + " does not show");
      const std::string path = (std::filesystem::path(request_.output) / PictureName(i, TabText(tab_control_, i)));
      if (!ui::SaveWindowPng(sheet, path)) return Fail("the picture " + path + " cannot be written");
      WriteLint(sheet, std::filesystem::path(path).filename().string());
    }
    // Goes back to the first page, so that the changes start from where the sheet opened.
    return ShowPage(0);
  }

  // The layout check of the page as its picture shows it.
  void WriteLint(HWND sheet, const std::string& picture) {
    // Findings are printed but do not count as a failure: failed_ stays as it is.
    const std::vector<std::string> findings = LintLayout(sheet, keywords_);
    for (const std::string& finding : findings) out_ << "lint: " << picture << ": " << finding << "\n";
    if (findings.empty()) out_ << "lint: " << picture << ": clean\n";
  }

  bool Change(HWND sheet, const std::string& feature, const std::string& option) {
    const std::string what = "-o " + feature + "=" + option + ": ";
    // Takes the first control of the feature that has a dialog item. Entries with item 0 are
    // passed over, as GetDlgItem could not find a window for them.
    const auto control = std::find_if(controls_.begin(), controls_.end(),
                                      [&](const SheetControl& c) { return c.feature == feature && c.item != 0; });
    if (control == controls_.end()) return Fail(what + "no control of the sheet shows that feature");
    const auto tab = std::find(tabs_.begin(), tabs_.end(), control->page);
    if (tab == tabs_.end() || !ShowPage(static_cast<int>(tab - tabs_.begin())))
      return Fail(what + "the page of its control does not show");
    // Asked for after ShowPage, because the message answers with the page current at that moment.
    // The controls are children of the page and not of the sheet, so GetDlgItem needs the page.
    HWND page = CurrentSheetPage(sheet);
    HWND window = page ? GetDlgItem(page, static_cast<int>(control->item)) : nullptr;
    // A disabled control fails the change, as a person could not use it either.
    if (!window || !IsWindowEnabled(window)) return Fail(what + "its control is missing or disabled");
    return Operate(page, *control, window, option) || Fail(what + "its control does not take that option");
  }

  bool Operate(HWND page, const SheetControl& control, HWND window, const std::string& option) {
    const std::u16string kind = WindowClassName(window);
    // The list shows display names, so the option's name is tried first and the bare keyword
    // second, for lists that show the keyword itself.
    if (kind == u"ComboBox" || kind == u"ListBox")
      return ui::SelectItemByText(window, settings_.OptionName(control.feature, option)) ||
             ui::SelectItemByText(window, Qvpf::Utf8ToWide(option));
    if (kind == u"Edit") {
      SetFocus(window);
      // Selects the whole entry, so the typed text replaces the old value instead of being added
      // to it.
      SendMessageW(window, EM_SETSEL, 0, -1);
      if (!ui::Type(window, Qvpf::Utf8ToWide(option))) return false;
      // The entry counts once the person moves on, as with the Tab key.
      SetFocus(tab_control_);
      // Focus still on the entry means that it was not let go, so the value does not count as
      // taken.
      return GetFocus() != window;
    }
    if (kind != u"Button") return false;
    // The low four bits of the style hold the button type; the other bits must be masked off
    // before the comparison. A button that is not a group box is treated as a check box.
    if ((GetWindowLongW(window, GWL_STYLE) & 0x0F) != BS_GROUPBOX)
      return ui::SetCheck(window, IsOffWord(option) ? BST_UNCHECKED : BST_CHECKED);
    // A radio group: the n-th button of the layout stands for the n-th option.
    const std::vector<std::string> options = settings_.Options(control.feature);
    const auto at = std::find(options.begin(), options.end(), option);
    Qvpf::LayoutNames buttons;
    settings_.layout().EnumLayout(control.name, buttons, true);
    const auto n = static_cast<size_t>(at - options.begin());
    // An unknown option leaves "at" at the end, and the layout may list fewer buttons than there
    // are options. Both are ruled out before std::next steps to the button. With options A, B, C,
    // asking for B gives n = 1, the second button.
    if (at == options.end() || n >= buttons.size()) return false;
    HWND button = GetDlgItem(page, static_cast<int>(settings_.Item(*std::next(buttons.begin(), n), "Resource")));
    return button && ui::Click(button);
  }

  // The references point at objects of the caller, which must outlive the driver.
  SheetSettings& settings_;
  const SheetsRequest& request_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<SheetControl> controls_;
  std::vector<std::string> tabs_;
  NamedKeywords keywords_;
  // Null until Run finds it; ShowPage and Operate depend on it.
  HWND tab_control_ = nullptr;
  bool failed_ = false;
};

// The kind the plug-in stores the sheet's settings with, worked out as it
// does for a sheet without an owner window.
DWORD StoredKind(HANDLE printer, const SheetsRequest& request) {
  // The null owner passed below has to match the one Sheets opens the sheet with, or the settings
  // would be looked up under another kind.
  const DWORD sheet_type = request.device ? 0 : 1;
  return Qvpf::GetSheetInvocationSource(nullptr, Qvpf::GetPrinterDriverName(printer), sheet_type, nullptr);
}

void WriteStored(SheetSettings& settings, const std::vector<SheetControl>& controls, std::ostream& out) {
  std::set<std::string> written;
  for (const SheetControl& control : controls) {
    // A feature with several controls is printed once, at its first control; insert reports
    // whether the name is new. Features without a stored value are skipped before they reach the
    // set.
    if (!settings.StoresValue(control.feature) || !written.insert(control.feature).second) continue;
    out << "stored " << control.feature << "="
        << (settings.IsSecret(control.feature) ? std::string("(hidden)") : settings.Current(control.feature)) << "\n";
  }
}

}  // namespace

// Returns 2 for bad arguments, 1 when a step or check fails and 0 when the result is ok.
int Sheets(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  SheetsRequest request;
  if (!ParseSheetsArguments(arguments, request, err)) return 2;
  std::string error;
  const std::unique_ptr<CoreUi> core = CoreUi::Load(request.printer, error);
  if (!core) {
    err << "qvhost: sheets: " << error << "\n";
    return 1;
  }
  std::vector<BYTE> devmode;
  if (!request.device && !core->MakeUserDefaultDevmode(devmode, error)) {
    err << "qvhost: sheets: " << error << "\n";
    return 1;
  }
  // Opened without a DEVMODE, as the driver needs it for layout and names. The values after OK are
  // read through a separate object below.
  SheetSettings layout;
  if (!layout.Open(core->printer(), nullptr, error)) {
    err << "qvhost: sheets: " << error << "\n";
    return 1;
  }
  SheetDriver driver(layout, request, out, err);
  // Set up before the sheet is opened, since the calls below come back when the sheet has closed.
  // The lambda holds the driver by reference, so the driver must live until then.
  ui::AnswerNextDialog([&](HWND sheet) { driver.Run(sheet); });
  // Starts as cancel, so a call that leaves it untouched does not pass for OK.
  DWORD result = CPSUI_CANCEL;
  const LONG shown = request.device ? core->DevicePropertySheets(nullptr, 0, result)
                                    : core->DocumentPropertySheets(nullptr, kSheetUserDefault, devmode, result);
  if (shown < 0) {
    err << "qvhost: sheets: the sheet cannot be shown: error " << shown << "\n";
    return 1;
  }
  if (const DWORD error = request.device ? ERROR_SUCCESS : core->StoreError(); error != ERROR_SUCCESS) {
    err << "qvhost: sheets: the sheet was closed with OK, but its settings cannot be stored: " << ErrorWords(error)
        << "\n";
    return 1;
  }
  // What the core keeps: the applied DEVMODE, with the stores the plug-in
  // wrote for the way the sheet was opened.
  SheetSettings stored;
  // Added just when nothing was reported yet, so the first cause stays the one message. It also
  // catches a Run that stopped without calling Fail.
  if (!driver.failed() && result != CPSUI_OK) driver.Fail("OK: the sheet did not close with OK");
  if (result == CPSUI_OK && stored.OpenSettings(core->printer(), request.device ? nullptr : &devmode, error)) {
    stored.Load(StoredKind(core->printer(), request));
    // Printed before the check, so that the stored values can be seen even when one of them
    // differs from what was asked.
    WriteStored(stored, driver.controls(), out);
    if (!driver.failed()) driver.CheckStored(stored);
  }
  out << (driver.failed() ? "result: failed\n" : "result: ok\n");
  return driver.failed() ? 1 : 0;
}

}  // namespace qvhost
