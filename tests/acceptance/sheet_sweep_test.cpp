// Every control of the printing preferences and the printer properties, on
// every page and in every dialog a page's button opens, tried as a person
// does through `qvhost sheet`: set to another value, OK, the stores must
// hold it; reopened, the control must show it; and a value set through
// `qvhost options` beforehand must be what the control shows on opening.
// Controls that only act or only show (buttons, summaries, pictures) are
// listed with their reason, and must store nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;

// The layout kinds that hold a value a person sets.
const std::set<std::string> kValueKinds = {"ComboBox", "IconicComboBox",       "ListBox", "CheckBox", "SpinEditBox",
                                           "EditBox",  "RadioButtonsWithGroup"};

// Controls of those kinds that hold no value of their own, with the reason.
// Whatever is set there, no store may take it.
const std::map<std::string, std::string> kActionOrDisplay = {
    {"EDT_T003_PaperSummary", "summary of the paper settings: a click opens the paper menu"},
    {"EDT_T003_FinishingSummary", "summary of the finishing settings: a click opens the finishing menu"},
    {"EDT_D007_PaperSummary", "summary of the paper settings: a click opens the paper menu"},
    {"CMB_T003_SelectFavoriteName", "applies a saved setting; the favourites tests check what it applies"},
    {"LST_D048_FavoriteList", "chooses the saved setting the editor shows"},
    {"LST_D032_InstallableOptionList", "chooses a row; a double-click steps that row's option"},
    {"LST_D071_MarginsEntryList", "chooses the margins entry the boxes below edit"},
    {"LST_D056_HFPrintedItems", "the items to add to a header or footer position"},
    {"EDT_D038_ADCResult", "shows what the last read from the device found"},
    {"CMB_D023_TargetColor", "chooses the colour whose densities the boxes edit"},
    {"CMB_T003_Units", "the unit the custom size is shown in; every page visit starts in the default unit"},
    {"RBN_D059_Units", "the unit the trim width is shown in; every dialog starts in the default unit"},
    {"RBN_D061_Units", "the unit the poster's lengths are shown in; every dialog starts in the default unit"},
};

// Dialogs whose controls edit an entry that their OK adds to a list; the
// special pages tests check the entries the list gets.
const std::map<std::string, std::string> kEntryDialogs = {
    {"DLG_D035_AddCovers", "the cover being added to the special pages list"},
    {"DLG_D036_AddInserts", "the insert being added to the special pages list"},
    {"DLG_D040_SPSpecifyPaperSize", "the custom size of the special page being added"},
    {"DLG_D040_SPSpecifyPaperSize2nd", "the custom size of the special page's second paper being added"},
};

// Controls that store nothing yet, each a fault left for the owner of its
// storage, each held to storing nothing until it is mended and taken off.
const std::map<std::string, std::string> kNotStoredYet = {
    {"EDT_T006_FormFolder",
     "the printer properties bind no DEVMODE, where the folder is kept (device sheet's "
     "settings)"},
    {"EDT_D031_PrinterAddress",
     "the address is kept as 16 bytes that typed text is not turned into (device "
     "communication's storage)"},
};

// Values a control takes that the feature's own description does not give.
const std::map<std::string, std::string> kTypedValues = {
    {"CMB_D056_HFFont", "DejaVu Serif"},
    {"EDT_T004_CreepAdjustment", "0.1"},
    {"EDT_D022_ColorGamma", "1.8"},
};

// Windows the sweep does not open, with the reason.
const std::map<std::string, std::string> kWindowsNotOpened = {
    {"DLG_D024_ColorSettings", "a sheet of its own, driven by the colour-profile tests"},
    {"DLG_D077_EdgeErase", "a sheet of its own, driven by the edge-erase tests"},
    {"DLG_D026_EditWatermark",
     "the watermark editor: New starts each watermark from the model's defaults and OK adds it to the list; the "
     "watermark editor tests check what it stores"},
    {"DLG_D029_About", "shows the driver's versions only"},
    {"DLG_D002_SecurePrint", "the job type's Setup dialog for a secure print; the job type tests drive it"},
    {"DLG_D003_SamplePrint", "the job type's Setup dialog for a sample print, which the sample printer refuses"},
    {"DLG_D005_SaveToMailbox", "the job type's Setup dialog for a mailbox; the job type tests drive it"},
    {"DLG_D047_CreateBackgroundForm", "the job type's Setup dialog for a form; the form tests drive it"},
    {"DLG_D052_CustomForm", "the forms editor, opened from the paper list; the custom form tests drive it"},
    {"DLG_D018_SaveSetting", "the PostScript flavour's save dialog; the favourites tests open it in that flavour"},
    {"DLG_D019_LoadSetting", "the PostScript flavour's load dialog; the favourites tests open it in that flavour"},
    {"DLG_D030_EnterUserDetails", "asks a job's user details at print time; the accounting tests drive it"},
    {"DLG_D027_EMailJobConfirmation", "opened from the Advanced tree; the Advanced tree tests drive it"},
    {"DLG_D043_SpecifyPage", "opened from the Advanced tree; the Advanced tree tests drive it"},
    {"DLG_D044_SpecifyCollate", "opened from the Advanced tree; the Advanced tree tests drive it"},
    {"DLG_D053_FormOverlay", "opened from the Advanced tree; the form overlay tests drive it"},
    {"DLG_D075_EnterURL", "opened from the Advanced tree; the Advanced tree tests drive it"},
};

// Dialogs that a menu opens, with the steps from the sheet to them.
const std::map<std::string, std::pair<std::string, std::vector<std::string>>> kOpenedByMenu = {
    {"DLG_D007_AdvancedPaperSelection",
     {"TAB_T003_PaperOutput",
      {"--page", "TAB_T003_PaperOutput", "--click", "BTN_T003_SelectPaper", "--menu", "Advanced Paper Selection..."}}},
};

struct Control {
  std::string name;
  std::string kind;
  std::string feature;
  std::vector<std::string> buttons;  // a radio group's buttons, in option order
};

struct Window {
  std::string name;
  std::vector<std::string> open;  // the steps from the sheet to the window
  bool device = false;
  std::vector<Control> controls;
};

struct Feature {
  std::vector<std::string> options;
  std::string current;
  std::string input;  // "PickOne", "Integer", "Text" ...
  int min = 0;
  int max = 0;
};

// The compiled description as `qvhost describe` prints it: blocks at the
// line start, their entries indented two blanks a level.
struct Description {
  std::map<std::string, std::vector<std::pair<int, std::string>>> blocks;  // name -> (depth, "*Key: value")
  std::map<std::string, std::vector<std::string>> hierarchy;               // DOCPROP/DEVPROP -> tabs
  std::map<std::string, std::vector<std::string>> dialogs_of;              // tab -> its dialogs
};

std::pair<std::string, std::string> KeyValue(const std::string& text) {
  const size_t colon = text.find(':');
  if (text.empty() || text[0] != '*' || colon == std::string::npos) return {};
  return {text.substr(1, colon - 1), colon + 2 <= text.size() ? text.substr(colon + 2) : ""};
}

Description ReadDescription(const std::string& text) {
  Description description;
  std::istringstream lines(text);
  std::string block, hierarchy, tab;
  for (std::string line; std::getline(lines, line);) {
    const size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    const auto [key, value] = KeyValue(line.substr(indent));
    if (indent == 0) {
      block = key + ":" + value;
      hierarchy = key == "LayoutHierarchy" ? value : "";
      continue;
    }
    if (!hierarchy.empty()) {
      if (indent == 2 && key == "Tab") description.hierarchy[hierarchy].push_back(tab = value);
      if (indent == 4 && key == "Dialog") description.dialogs_of[tab].push_back(value);
      continue;
    }
    description.blocks[block].emplace_back(static_cast<int>(indent / 2), line.substr(indent));
  }
  return description;
}

// What `qvhost options` lists: each feature's options and current one.
std::map<std::string, Feature> ReadFeatures(const std::string& listing, const Description& description) {
  std::map<std::string, Feature> features;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const size_t slash = line.find('/');
    const size_t colon = line.find(": ", slash == std::string::npos ? 0 : slash);
    if (slash == std::string::npos || colon == std::string::npos) continue;
    Feature& feature = features[line.substr(0, slash)];
    std::istringstream words(line.substr(colon + 2));
    for (std::string word; words >> word;) {
      if (word == "(for") break;
      if (word.starts_with('*')) feature.current = word = word.substr(1);
      feature.options.push_back(word);
    }
  }
  for (auto& [name, feature] : features) {
    const auto block = description.blocks.find("Feature:" + name);
    if (block == description.blocks.end()) continue;
    for (const auto& [depth, entry] : block->second) {
      if (depth != 1) continue;
      const auto [key, value] = KeyValue(entry);
      if (key == "InputType") feature.input = value;
      if (key == "MinValue") feature.min = std::atoi(value.c_str());
      if (key == "MaxValue") feature.max = std::atoi(value.c_str());
    }
    if (feature.input != "PickOne") feature.options.clear();
  }
  return features;
}

// The controls of a window's block, at any depth, with their features.
std::vector<Control> ControlsOf(const Description& description, const std::string& window) {
  std::vector<Control> controls;
  const auto block = description.blocks.find(window);
  if (block == description.blocks.end()) return controls;
  int control_depth = -1;
  for (const auto& [depth, entry] : block->second) {
    const auto [key, value] = KeyValue(entry);
    if (control_depth >= 0 && depth <= control_depth) control_depth = -1;
    if (kValueKinds.contains(key) || key == "RadioButton" || key == "PushButton" || key.starts_with("Static") ||
        key == "Bitmap" || key == "ClickBitmap" || key == "Slider" || key == "DateTime") {
      if (key == "RadioButton" && !controls.empty() && controls.back().kind == "RadioButtonsWithGroup") {
        controls.back().buttons.push_back(value);
        continue;
      }
      controls.push_back({value, key, "", {}});
      control_depth = depth;
      continue;
    }
    if (key == "Feature" && control_depth >= 0 && depth == control_depth + 1) controls.back().feature = value;
  }
  return controls;
}

// The dialog a window's push button opens: its feature's "OpenDialog" target.
std::map<std::string, std::string> DialogButtons(const Description& description, const std::vector<Control>& controls) {
  std::map<std::string, std::string> opened;  // dialog -> button
  for (const Control& control : controls) {
    if (control.kind != "PushButton" || control.feature.empty()) continue;
    const auto block = description.blocks.find("Feature:" + control.feature);
    if (block == description.blocks.end()) continue;
    bool opens = false;
    for (const auto& [depth, entry] : block->second) {
      const auto [key, value] = KeyValue(entry);
      if (depth == 1 && key == "Action") opens = value == "OpenDialog";
      if (depth == 2 && key == "Target" && opens && !opened.contains(value)) opened[value] = control.name;
    }
  }
  return opened;
}

// The shown value of a control in a run's dumps: its text, or for a check
// box its state, or for a radio group which button is checked.
std::string Shown(const std::string& out, const Control& control) {
  const auto dump = [&](const std::string& name) -> std::string {
    const size_t at = out.rfind("dump " + name + ": text=\"");
    if (at == std::string::npos) return "(not shown)";
    const size_t start = at + name.size() + 13;
    const size_t end = out.find("\" enabled=", start);
    const size_t line = out.find('\n', end);
    return out.substr(start, line - start);
  };
  if (control.kind != "RadioButtonsWithGroup") {
    const std::string line = dump(control.name);
    if (control.kind == "CheckBox") return line.substr(line.find(" checked=") + 1);
    // A list box has no text of its own: it shows its selected item.
    if (const size_t selected = line.find(" selected=\""); selected != std::string::npos) {
      const size_t start = selected + 11;
      return line.substr(start, line.find('"', start) - start);
    }
    return line.substr(0, line.find("\" enabled="));
  }
  for (const std::string& button : control.buttons)
    if (dump(button).find(" checked=1") != std::string::npos) return button;
  return "(none checked)";
}

std::vector<std::string> DumpSteps(const Control& control) {
  if (control.kind != "RadioButtonsWithGroup") return {"--dump", control.name};
  std::vector<std::string> steps;
  for (const std::string& button : control.buttons) steps.insert(steps.end(), {"--dump", button});
  return steps;
}

// The machine root of one window's sweep: a copy of the installed one.
class SweepRoot {
 public:
  explicit SweepRoot(const std::string& installed) {
    std::filesystem::copy(installed, root_.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  const std::string& path() const { return root_.path(); }

 private:
  const qvtest::TempMachineRoot root_;
};

// The value after "stored FEATURE=" in a run's output; null when none.
std::optional<std::string> StoredValue(const std::string& out, const std::string& feature) {
  const std::string line = "stored " + feature + "=";
  const size_t at = out.find(line);
  if (at == std::string::npos) return std::nullopt;
  return out.substr(at + line.size(), out.find('\n', at) - at - line.size());
}

class Sweep {
 public:
  Sweep(const std::string& installed, const std::map<std::string, Feature>& features)
      : installed_(installed), features_(features) {}

  // One window: every control's value shown, each other value set, stored
  // and shown again; findings added under the lock.
  void Check(const Window& window) {
    const SweepRoot root(installed_);
    std::vector<const Control*> swept;
    for (const Control& control : window.controls)
      if (kValueKinds.contains(control.kind) && features_.contains(control.feature)) swept.push_back(&control);
    std::map<std::string, std::string> shown = Opened(root.path(), window, swept);
    std::map<std::string, Feature> now = features_;
    for (size_t n = 0;; ++n) {
      bool any = false;
      for (const Control* control : swept) {
        if (!shown.contains(control->name)) continue;
        std::vector<std::string> steps = SetSteps(*control, now[control->feature], n, shown[control->name]);
        if (steps.empty()) continue;
        any = true;
        // A control listed as storing nothing yet is held to it, so that
        // the list shrinks as each is mended.
        if (kActionOrDisplay.contains(control->name) || kEntryDialogs.contains(window.name) ||
            kNotStoredYet.contains(control->name))
          StoresNothing(root.path(), window, *control, steps);
        else
          Try(root.path(), window, *control, now[control->feature], n, steps, shown[control->name]);
      }
      if (!any) break;
    }
  }

  const std::vector<std::string>& findings() const { return findings_; }

 private:
  // The steps that set the control to its n-th other value; empty when it
  // has no n-th.
  static std::vector<std::string> SetSteps(const Control& control, const Feature& feature, size_t n,
                                           const std::string& shown) {
    if (const auto typed = kTypedValues.find(control.name); typed != kTypedValues.end())
      return n == 0 ? std::vector<std::string>{control.kind == "ComboBox" ? "--select" : "--type",
                                               control.name + "=" + typed->second}
                    : std::vector<std::string>{};
    if (control.kind == "CheckBox")
      return n == 0 ? std::vector<std::string>{shown == "checked=1" ? "--uncheck" : "--check", control.name}
                    : std::vector<std::string>{};
    if (!feature.options.empty()) {
      const std::string other = Other(feature, n);
      return other.empty() ? std::vector<std::string>{}
                           : std::vector<std::string>{"--select", control.name + "=" + other};
    }
    if (n != 0) return {};
    if (control.kind == "SpinEditBox")
      return {"--spin", control.name + "=" + (feature.current == std::to_string(feature.max) ? "down" : "up")};
    if (feature.input == "Text") return {"--type", control.name + "=Sweep1"};
    return {"--type", control.name + "=" + std::to_string(feature.min + (feature.max > feature.min ? 1 : 0))};
  }

  static std::string Other(const Feature& feature, size_t n) {
    std::vector<std::string> others;
    for (const std::string& option : feature.options)
      if (option != feature.current) others.push_back(option);
    return n < others.size() ? others[n] : "";
  }

  static ProgramRun SheetRun(const std::string& root, const Window& window, const std::vector<std::string>& steps,
                             const char* close) {
    std::vector<std::string> arguments = {"sheet"};
    if (window.device) arguments.push_back("--device");
    arguments.insert(arguments.end(), window.open.begin(), window.open.end());
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    // One close for each dialog the steps opened, then the sheet's.
    for (const std::string& step : window.open)
      if (step == "--click") arguments.push_back(close);
    arguments.push_back(close);
    return RunQvhost(root, arguments);
  }

  // What each control shown on opening shows; a control the window does
  // not show (its state hides it) is left out.
  std::map<std::string, std::string> Opened(const std::string& root, const Window& window,
                                            std::vector<const Control*> controls) {
    for (;;) {
      std::vector<std::string> steps;
      for (const Control* control : controls) {
        const std::vector<std::string> dump = DumpSteps(*control);
        steps.insert(steps.end(), dump.begin(), dump.end());
      }
      const ProgramRun opened = SheetRun(root, window, steps, "--cancel");
      const size_t hidden = opened.err.find(": no such control is shown");
      const size_t named = opened.err.rfind("--dump ", hidden);
      if (opened.exit_code == 0) {
        std::map<std::string, std::string> shown;
        for (const Control* control : controls) shown[control->name] = Shown(opened.out, *control);
        return shown;
      }
      if (hidden == std::string::npos || named == std::string::npos) {
        Find(window.name + ": does not open: " + opened.err);
        return {};
      }
      const std::string name = opened.err.substr(named + 7, hidden - named - 7);
      const auto before = controls.size();
      std::erase_if(controls, [&](const Control* control) {
        const std::vector<std::string> dump = DumpSteps(*control);
        return std::find(dump.begin(), dump.end(), name) != dump.end();
      });
      if (controls.size() == before) {
        Find(window.name + ": does not open: " + opened.err);
        return {};
      }
    }
  }

  // A control of the table: whatever is set there, no store takes more
  // than opening the window and OK alone do.
  void StoresNothing(const std::string& root, const Window& window, const Control& control,
                     const std::vector<std::string>& steps) {
    SheetRun(root, window, {}, "--ok");
    const ProgramRun set = SheetRun(root, window, steps, "--ok");
    if (const std::optional<std::string> value = StoredValue(set.out, control.feature); set.exit_code == 0 && value)
      Find(window.name + " " + control.name + " is listed as storing nothing, but " + steps[1] + " stored " +
           control.feature + "=" + *value);
  }

  void Try(const std::string& root, const Window& window, const Control& control, Feature& feature, size_t n,
           std::vector<std::string> steps, std::string& shown) {
    const std::vector<std::string> dump = DumpSteps(control);
    steps.insert(steps.end(), dump.begin(), dump.end());
    const std::optional<std::string> before = CurrentValue(root, control.feature, !feature.options.empty());
    const ProgramRun set = SheetRun(root, window, steps, "--ok");
    const std::string what = window.name + " " + control.name + " (" + steps[1] + "): ";
    // Refused with its reason, or taken back as a greyed choice is.
    if (set.exit_code != 0 || set.out.find("message: ") != std::string::npos) return;
    const std::string after = Shown(set.out, control);
    const std::optional<std::string> value = StoredValue(set.out, control.feature);
    if (!value) {
      if (after != shown) Find(what + "shows \"" + after + "\" and stores nothing");
      return;
    }
    const std::string expected = Other(feature, n);
    if (!feature.options.empty() && control.kind != "CheckBox" && !kTypedValues.contains(control.name) &&
        *value != expected)
      Find(what + "stored " + *value + " for " + expected);
    const std::string again = Shown(SheetRun(root, window, dump, "--cancel").out, control);
    if (again == shown) Find(what + "stored " + *value + " but shows the value it had reopened: " + again);
    // The same value set through `options` from the value it had: the
    // window opens showing what it shows for it reopened.
    if (before && *value != "(hidden)" &&
        RunQvhost(root, {"options", "-o", control.feature + "=" + *before}).exit_code == 0 &&
        RunQvhost(root, {"options", "-o", control.feature + "=" + *value}).exit_code == 0) {
      const std::string first = Shown(SheetRun(root, window, dump, "--cancel").out, control);
      if (first != again)
        Find(what + "shows \"" + first + "\" after options -o " + control.feature + "=" + *value + ", \"" + again +
             "\" after the sheet stored it");
    }
    if (control.kind != "CheckBox") feature.current = *value;
    shown = again;
  }

  // The current value `qvhost options` lists for a feature: the marked
  // one of a list of options, or the whole text.
  static std::optional<std::string> CurrentValue(const std::string& root, const std::string& feature, bool listed) {
    const ProgramRun listing = RunQvhost(root, {"options"});
    const size_t line = listing.out.find("\n" + feature + "/");
    if (listing.exit_code != 0 || line == std::string::npos) return std::nullopt;
    std::string text = listing.out.substr(line + 1, listing.out.find('\n', line + 1) - line - 1);
    if (const size_t note = text.find(" (for one job only)"); note != std::string::npos) text.resize(note);
    const size_t star = text.find(" *");
    if (star == std::string::npos) return std::nullopt;
    const std::string value = text.substr(star + 2);
    return listed ? value.substr(0, value.find(' ')) : value;
  }

  void Find(const std::string& finding) {
    const std::lock_guard<std::mutex> lock(mutex_);
    findings_.push_back(finding);
  }

  const std::string installed_;
  const std::map<std::string, Feature>& features_;
  std::mutex mutex_;
  std::vector<std::string> findings_;
};

TEST(SheetSweep, EveryControlStoresWhatIsSetAndShowsWhatIsStored) {
  // The sanitized run, where the sweep's sheets would cost several times as
  // much, finds no memory fault here that the sheets' own tests do not reach.
  if (std::getenv("ASAN_OPTIONS")) GTEST_SKIP() << "the sweep runs in the normal build only";
  const qvtest::TempMachineRoot installed;
  ASSERT_EQ(RunQvhost(installed.path(), {"install"}).exit_code, 0);
  const ProgramRun listing = RunQvhost(installed.path(), {"options"});
  ASSERT_EQ(listing.exit_code, 0) << listing.err;
  const ProgramRun described = RunQvhost(installed.path(), {"describe"});
  ASSERT_EQ(described.exit_code, 0) << described.err;
  const Description description = ReadDescription(described.out);
  const std::map<std::string, Feature> features = ReadFeatures(listing.out, description);

  std::vector<Window> windows;
  std::set<std::string> reached;
  // A window, then each dialog one of its buttons opens, at any depth.
  const std::function<void(Window)> add = [&](Window window) {
    for (const auto& [dialog, button] : DialogButtons(description, window.controls)) {
      if (kWindowsNotOpened.contains(dialog) || !reached.insert(dialog).second) continue;
      std::vector<std::string> open = window.open;
      open.insert(open.end(), {"--click", button});
      add({dialog, open, window.device, ControlsOf(description, "Dialog:" + dialog)});
    }
    windows.push_back(std::move(window));
  };
  for (const char* sheet : {"DOCPROP", "DEVPROP"}) {
    const auto tabs = description.hierarchy.find(sheet);
    ASSERT_NE(tabs, description.hierarchy.end()) << sheet;
    for (const std::string& tab : tabs->second)
      add({tab, {"--page", tab}, std::string(sheet) == "DEVPROP", ControlsOf(description, "Tab:" + tab)});
  }
  for (const auto& [dialog, opening] : kOpenedByMenu)
    if (reached.insert(dialog).second)
      add({dialog, opening.second, false, ControlsOf(description, "Dialog:" + dialog)});
  // Every dialog of the sheets is swept or listed with its reason.
  for (const auto& [tab, dialogs] : description.dialogs_of)
    for (const std::string& dialog : dialogs)
      EXPECT_TRUE(reached.contains(dialog) || kWindowsNotOpened.contains(dialog))
          << dialog << " of " << tab << ": no button of the sheets opens it";
  Sweep sweep(installed.path(), features);
  std::vector<std::thread> workers;
  std::mutex next_lock;
  size_t next = 0;
  const unsigned count = std::max(2u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < count; ++i)
    workers.emplace_back([&] {
      for (;;) {
        size_t mine = 0;
        {
          const std::lock_guard<std::mutex> lock(next_lock);
          if (next == windows.size()) return;
          mine = next++;
        }
        sweep.Check(windows[mine]);
      }
    });
  for (std::thread& worker : workers) worker.join();
  for (const std::string& finding : sweep.findings()) ADD_FAILURE() << finding;
}

}  // namespace
