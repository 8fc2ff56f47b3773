// qvhost sheet.
#include "host/sheet/sheet_command.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <win/commctrl.h>
#include <win/testing.h>
#include <win/windows.h>

#include "framework/base/driver_info.h"
#include "framework/base/handles.h"
#include "framework/base/sheet_invocation.h"
#include "framework/base/text_convert.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/error_words.h"
#include "host/coreui/core_ui.h"
#include "host/coreui/sheet_settings.h"
#include "host/machine/sample_printer.h"
#include "host/sheet/core_sheet.h"
#include "host/sheet/sheet_steps.h"
#include "ui/host/kept_settings.h"

namespace qvhost {

namespace {

namespace ui = qvtest::ui;

constexpr char kSheetUsage[] =
    "usage: qvhost --root <machine-root> sheet [--printer <name>] [--core] [--device] [--dpi 96|144] [--page NAME|N] "
    "[--click CONTROL] [--select CONTROL=[+]ITEM] [--check CONTROL] [--uncheck CONTROL] [--drop CONTROL] "
    "[--type CONTROL=TEXT] [--spin CONTROL=up|down] [--key CONTROL=F1|Alt+X] [--press-outside BUTTON] "
    "[--rclick CONTROL [--menu ITEM]] [--dclick LIST[@ITEM]] [--click CONTROL [--file PATH ...] [--font "
    "FACE,SIZE[,bold]] [--color rrggbb]] "
    "[--drag CONTROL=x1,y1:x2,y2] [--dump CONTROL] "
    "[--hover [CONTROL@]X,Y] "
    "[--answer BUTTON] [--png FILE] [--ok] [--cancel] ...\n";

struct SheetRequest {
  std::u16string printer = kSamplePrinterName;
  bool core = false;
  // The printer-properties sheet in place of the printing preferences.
  bool device = false;
  // The screen's dots per inch while the sheet is open; 0 leaves the screen's own.
  int dpi = 0;
  std::vector<SheetStep> steps;
};

// The screen resolutions a sheet is shown at.
bool ParseDpi(const std::string& text, int& dpi) {
  for (const int known : {96, 144})
    if (text == std::to_string(known)) {
      dpi = known;
      return true;
    }
  return false;
}

bool ParseSheetArguments(const std::vector<std::string>& arguments, SheetRequest& request, std::ostream& err) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    bool takes_value = true;
    const bool step = IsSheetStep(argument, takes_value);
    if (argument == "--core" || argument == "--device") {
      (argument == "--core" ? request.core : request.device) = true;
      continue;
    }
    if (step && !takes_value) {
      request.steps.push_back({argument, ""});
      continue;
    }
    if (!step && argument != "--printer" && argument != "--dpi") {
      err << "qvhost: sheet: unknown argument " << argument << "\n" << kSheetUsage;
      return false;
    }
    if (i + 1 >= arguments.size()) {
      err << "qvhost: sheet: " << argument << " needs a value\n" << kSheetUsage;
      return false;
    }
    const std::string& value = arguments[++i];
    if (step) {
      request.steps.push_back({argument, value});
    } else if (argument == "--dpi") {
      if (!ParseDpi(value, request.dpi)) {
        err << "qvhost: sheet: --dpi " << value << ": not 96 or 144\n" << kSheetUsage;
        return false;
      }
    } else {
      request.printer = Qvpf::Utf8ToWide(value);
    }
  }
  return true;
}

// A popup menu's items, one a line, submenus indented under their item.
void WriteMenuItems(const std::vector<ui::MenuItemRecord>& items, UINT chosen, const std::string& indent,
                    std::ostream& out) {
  for (const ui::MenuItemRecord& item : items) {
    out << "menu: " << indent << (item.separator ? std::string("---") : Qvpf::WideToUtf8(item.text));
    if (item.checked) out << " [checked]";
    if (item.grey) out << " [grey]";
    if (chosen != 0 && item.id == chosen && item.submenu.empty() && !item.separator) out << " [chosen]";
    out << "\n";
    WriteMenuItems(item.submenu, chosen, indent + "  ", out);
  }
}

// The files and addresses the sheet handed the desktop to open: recorded,
// never opened, so no browser starts under a test. Programs the sheet
// starts still run (they are files of the machine root).
std::vector<std::u16string>& OpenedLog() {
  static std::vector<std::u16string> opened;
  return opened;
}

void RecordShellOpens() {
  OpenedLog().clear();
  qvtest::SetShellOpener([](const std::u16string& file) {
    OpenedLog().push_back(file);
    return true;
  });
}

// What a person saw besides the sheet: the message boxes, the popup menus,
// the help topics and what the desktop was asked to open.
void WriteShown(std::ostream& out) {
  for (const ui::MessageBoxRecord& box : ui::MessageBoxLog()) {
    std::string text = Qvpf::WideToUtf8(box.text);
    std::replace(text.begin(), text.end(), '\n', ' ');
    out << "message: " << text << "\n";
  }
  for (const ui::PopupMenuRecord& menu : ui::PopupMenuLog()) WriteMenuItems(menu.items, menu.chosen, "", out);
  for (const std::u16string& topic : ui::HelpTopicLog()) out << "help: " << Qvpf::WideToUtf8(topic) << "\n";
  for (const ui::FileDialogRecord& dialog : ui::FileDialogLog()) {
    out << "file dialog: " << Qvpf::WideToUtf8(dialog.title) << " in " << Qvpf::WideToUtf8(dialog.folder) << "\n";
    if (!dialog.ok_label.empty()) out << "file dialog OK button: " << Qvpf::WideToUtf8(dialog.ok_label) << "\n";
  }
  for (const std::u16string& file : OpenedLog()) out << "shell: open " << Qvpf::WideToUtf8(file) << "\n";
}

// The end of a run: a failed step, or one left for a window that had
// closed, fails it; otherwise how the sheet closed.
int WriteResult(const SheetSteps& steps, bool ok, std::ostream& out, std::ostream& err) {
  if (const SheetStep* late = steps.left_over(); late && !steps.failed())
    err << "qvhost: sheet: " << late->name << (late->value.empty() ? "" : " ") << late->value
        << ": the sheet has closed\n";
  if (steps.failed() || steps.left_over()) {
    out << "result: failed\n";
    return 1;
  }
  out << (ok ? "result: ok\n" : "result: cancel\n");
  return 0;
}

// The core driver's own page, as before the plug-in's sheet.
int RunCoreSheet(const SheetRequest& request, std::ostream& out, std::ostream& err) {
  const Qvpf::UniquePrinter printer = Qvpf::OpenUniquePrinter(request.printer.c_str());
  if (!printer) {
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
  SheetSteps steps(request.steps, nullptr, nullptr, out, err);
  ui::AnswerNextDialog([&](HWND window) { steps.RunOn(window); });
  DWORD result = CPSUI_CANCEL;
  const LONG shown = sheet.Run(nullptr, &result);
  if (shown < 0) {
    err << "qvhost: sheet: the sheet cannot be shown: error " << shown << "\n";
    return 1;
  }
  WriteShown(out);
  if (!steps.failed() && !steps.left_over())
    for (const auto& [feature, option] : sheet.applied()) out << "applied " << feature << "=" << option << "\n";
  return WriteResult(steps, result == CPSUI_OK, out, err);
}

// The features of the entries below a layout entry, at every depth.
void AddEntryFeatures(Qvpf::CLayoutHandler& layout, const std::string& entry, std::vector<std::string>& features) {
  Qvpf::LayoutNames children;
  try {
    layout.EnumLayout(entry, children, true);
  } catch (const std::invalid_argument&) {
    return;
  }
  for (const std::string& child : children) {
    if (std::string feature;
        layout.GetFeature(child, feature) && std::find(features.begin(), features.end(), feature) == features.end())
      features.push_back(feature);
    AddEntryFeatures(layout, child, features);
  }
}

// Every feature a control of the sheet shows, on a page or in a dialog that
// a page opens.
std::vector<std::string> SheetFeatures(Qvpf::CLayoutHandler& layout, const char* sheet) {
  std::vector<std::string> features;
  Qvpf::LayoutNames tops;
  layout.EnumTopLevels(sheet, tops);
  for (const std::string& top : tops) {
    Qvpf::LayoutNames windows;
    layout.EnumDescendants(top, windows, false);
    windows.insert(windows.begin(), top);
    for (const std::string& window : windows) {
      AddEntryFeatures(layout, window, features);
      for (const char* kept : Qvpf::KeptSettingsOf(window))
        if (std::find(features.begin(), features.end(), kept) == features.end()) features.push_back(kept);
    }
  }
  return features;
}

// The stored values of the features; the printer properties (no DEVMODE)
// as their sheet stores them.
std::map<std::string, std::string> Snapshot(HANDLE printer, const std::vector<BYTE>* devmode,
                                            const std::vector<std::string>& features) {
  SheetSettings stored;
  std::string error;
  std::map<std::string, std::string> values;
  if (!stored.OpenSettings(printer, devmode, error)) return values;
  const DWORD sheet_type = devmode ? 1 : 0;
  const DWORD kind = Qvpf::GetSheetInvocationSource(nullptr, Qvpf::GetPrinterDriverName(printer), sheet_type, nullptr);
  stored.Load(kind);
  for (const std::string& feature : features)
    values[feature] = stored.IsSecret(feature) ? "\x01" + stored.Current(feature) : stored.Current(feature);
  return values;
}

// The dialog item of a layout entry; 0 for a name that is no entry (a
// control named by its text or id).
UINT LayoutItem(SheetSettings& layout, const std::string& name, const char* kind) {
  try {
    return layout.Item(name, kind);
  } catch (const std::invalid_argument&) {
    return 0;
  }
}

// The feature a layout entry is bound to; false for none or no such entry.
bool ControlFeature(SheetSettings& layout, const std::string& control, std::string& feature) {
  try {
    return layout.layout().GetFeature(control, feature);
  } catch (const std::invalid_argument&) {
    return false;
  }
}

// The radio button of a group's option keyword: the group's layout child
// of the option's place; 0 when the name is no such group.
UINT OptionButtonItem(SheetSettings& layout, const std::string& group, const std::string& option) {
  std::string feature;
  Qvpf::LayoutNames children;
  try {
    if (!layout.layout().GetFeature(group, feature)) return 0;
    layout.layout().EnumLayout(group, children, true);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  const std::vector<std::string> options = layout.Options(feature);
  const auto at = std::find(options.begin(), options.end(), option);
  if (at == options.end() || static_cast<size_t>(at - options.begin()) >= children.size()) return 0;
  return LayoutItem(layout, *std::next(children.begin(), at - options.begin()), "Resource");
}

// What a list control shows for an option keyword of its feature; empty
// when the name is no control of a feature with that option. A tree item
// is named by its text, not a control: there a keyword that only one
// feature offers names that feature's option.
std::u16string ControlOptionText(SheetSettings& layout, const std::string& control, const std::string& option) {
  auto offers = [&](const std::string& feature) {
    const std::vector<std::string> options = layout.Options(feature);
    return std::find(options.begin(), options.end(), option) != options.end();
  };
  std::string feature;
  if (ControlFeature(layout, control, feature)) return offers(feature) ? layout.OptionName(feature, option) : u"";
  std::vector<std::string> offering;
  for (const std::string& candidate : layout.Features())
    if (offers(candidate)) offering.push_back(candidate);
  return offering.size() == 1 ? layout.OptionName(offering.front(), option) : u"";
}

// The plug-in's printing-preferences (or printer-properties) sheet as the
// core opens it.
int RunPluginSheet(const SheetRequest& request, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::unique_ptr<CoreUi> core = CoreUi::Load(request.printer, error);
  std::vector<BYTE> devmode;
  SheetSettings layout;
  if (!core || (!request.device && !core->MakeUserDefaultDevmode(devmode, error)) ||
      !layout.Open(core->printer(), nullptr, error)) {
    err << "qvhost: sheet: " << error << "\n";
    return 1;
  }
  const char* sheet = request.device ? "DEVPROP" : "DOCPROP";
  const std::vector<BYTE>* stored_devmode = request.device ? nullptr : &devmode;
  Qvpf::LayoutNames tab_names;
  layout.layout().EnumTabs(sheet, tab_names);
  const std::vector<std::string> tabs(tab_names.begin(), tab_names.end());
  // The printer properties also store what no control shows, such as what
  // a read-back from the device found.
  const std::vector<std::string> features = request.device ? layout.Features() : SheetFeatures(layout.layout(), sheet);
  const auto before = Snapshot(core->printer(), stored_devmode, features);
  SheetSteps steps(
      request.steps,
      [&](const std::string& name, const char* kind) {
        const std::string_view asked(kind);
        if (asked.starts_with(kOptionItemKind)) return OptionButtonItem(layout, name, std::string(asked.substr(7)));
        return LayoutItem(layout, name, kind);
      },
      [&](const std::string& name) {
        const auto at = std::find(tabs.begin(), tabs.end(), name);
        return at == tabs.end() ? -1 : static_cast<int>(at - tabs.begin());
      },
      out, err,
      [&](const std::string& control, const std::string& option) {
        return ControlOptionText(layout, control, option);
      });
  steps.set_named_keywords(layout.NamedKeywords());
  ui::AnswerNextDialog([&](HWND window) { steps.RunOn(window); });
  DWORD result = CPSUI_CANCEL;
  const LONG shown = request.device ? core->DevicePropertySheets(nullptr, 0, result)
                                    : core->DocumentPropertySheets(nullptr, kSheetUserDefault, devmode, result);
  if (shown < 0) {
    err << "qvhost: sheet: the sheet cannot be shown: error " << shown << "\n";
    return 1;
  }
  if (const DWORD error = request.device ? ERROR_SUCCESS : core->StoreError(); error != ERROR_SUCCESS) {
    err << "qvhost: sheet: the sheet was closed with OK, but its settings cannot be stored: " << ErrorWords(error)
        << "\n";
    return 1;
  }
  WriteShown(out);
  if (result == CPSUI_OK)
    for (const auto& [feature, value] : Snapshot(core->printer(), stored_devmode, features)) {
      const auto was = before.find(feature);
      if (was != before.end() && was->second == value) continue;
      out << "stored " << feature << "=" << (value.starts_with('\x01') ? std::string("(hidden)") : value) << "\n";
    }
  return WriteResult(steps, result == CPSUI_OK, out, err);
}

}  // namespace

int Sheet(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  SheetRequest request;
  if (!ParseSheetArguments(arguments, request, err)) return 2;
  if (request.dpi != 0) qvtest::SetScreenDpi(request.dpi);
  RecordShellOpens();
  return request.core ? RunCoreSheet(request, out, err) : RunPluginSheet(request, out, err);
}

}  // namespace qvhost
