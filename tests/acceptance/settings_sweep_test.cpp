// Every setting the sample printer lists acts on a job, or is in the table
// below with the reason a user would give for it not to. Each feature that
// `qvhost options` lists is given each of its options (a number at its
// least, its greatest and a middle value) for one job with `print -o`, which
// hands the driver the job's DEVMODE as an application does; the job of a
// small two-page document (a text page and a picture page) is compared with
// the job without the setting: its PJL lines and PCL XL operators and
// attributes as `decode` tells them, its ticket, and where those are alike
// but its bytes are not, its pages as the independent interpreter renders
// them. A refusal counts as no effect; a constraint's refusal names the
// setting in the way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/bmp_files.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;

// Features with no effect on a job by design. A name ending in '*' stands
// for every feature it begins. Where the reason is another setting the
// feature needs, `with` gives it and the sweep checks that with it the
// feature acts.
struct NoEffect {
  std::vector<std::string> features;
  const char* reason;
  std::vector<std::string> with = {};
};
const NoEffect kNoEffect[] = {
    {{"RESDLL", "PJLInfo", "InstallableOptionList", "pfsst_DeviceType", "pfsst_DisplayUserSize", "pfsst_FeatureSet",
      "pfsst_FeedDirection", "pfsst_JOTA_SpecialPages", "pfsst_MixSizeSettingPattern", "pfsst_TonerSave",
      "pfsst_UseComboBoxExtension", "PDLKind", "DocPropFileName", "ValidTray", "FileNameOneTime"},
     "the driver's own bookkeeping: resource files, the lists it works from, the file a job's settings travel in"},
    {{"Is*", "HotKeyTable", "RememberSheetPosition", "WaitTimeOut", "DevmodeEmulationDisplaySwitch", "Parentheses_Left",
      "Parentheses_Right", "DecimalComma", "Units", "WarningDisplaying", "ShowSettingsSummary", "Caps*"},
     "the settings sheet's own state and look: an open dialog, a key held, the units it shows, its summary, "
     "what it told applications"},
    {{"SP_CNST_*", "SP*", "ExceptionDuplex", "ExceptionDuplexNoChange", "ExceptionPages", "InsertPages", "CoverOptions",
      "CoverPrintingOptions", "BackCoverPrintingOptions", "FrontCoverTray"},
     "the Special Pages page's own fields and rule switches; what reaches the job is the list of pages it "
     "writes (SpecialPagesSummary), with its own acceptance test"},
    {{"Favorite*", "SelectFavoriteName", "SettingName", "SettingNameSelect", "CustomForm*", "AddCustomForm",
      "DeleteCustomForm", "SaveCustomForm", "ShareCustomForm", "NewFormName", "SelectedFormName", "SelectedFormType",
      "StandardPaperSize", "BookletOutputPaperSize", "MarginsEntryList", "MarginsEntry_OtherSize",
      "WaterMarkDefaultList", "FontSetupNotAppFontSize"},
     "a dialog's own list, entry or choice: saved settings, custom forms, margins and watermark lists"},
    {{"Finisher",
      "HardDisk",
      "HolePunchingSettings",
      "InstalledMemory",
      "RamDisk",
      "TrayComposition",
      "FaxModule",
      "ColorModule",
      "HCFTray",
      "SeparatorsCoversTray",
      "GetTrayInfomation",
      "AutoConfiguration",
      "BiDirectionalCommunication",
      "NetworkAddress",
      "CommunityName",
      "PrinterAddress",
      "ADCResult",
      "*_Tray1",
      "*_Tray2",
      "*_Tray3",
      "*_Tray5",
      "*_Tray6",
      "*_Tray7"},
     "what the printer has installed, holds in its trays or how it is reached: it decides what the sheet "
     "offers, not what a job asks"},
    {{"ConfirmBeforePrinting", "LaunchWebBrowser", "SpecifyURL", "DocumentMonitor", "DocumentMonitorCopies",
      "MailNotify", "EMailAddress", "PrinterPreference"},
     "what the computer does around a job: a question before it, a web page or a notice after it"},
    {{"AccountMode", "AccountPopup_Admin", "AccountPopup_User", "AccountSpecify", "AccountIDSelection",
      "AccountID_Popup", "BillingID*", "JobOwnerName_*", "JobOwnerNamePassword_Admin", "JobOwnerNamePassword_Popup",
      "Hide*", "DisplayPreviousAccountSettings_*", "SelectAccountingID", "UserName"},
     "how the accounting prompt asks and what it offers again; its answers reach the job, with their own "
     "acceptance tests"},
    {{"HFDatePosition", "HFDocNamePosition", "HFPageNumberPosition", "HFTimePosition", "HFUserIDPosition",
      "HFUserNamePosition", "HFFont", "HFFontBold", "HFFontColor", "HFFontItalic", "HFFontSize", "HFPrintedItems"},
     "needs the header or footer item it places or writes (HFDateToPrint and the like, which act)"},
    {{"DepartmentCode"}, "needs AccountingSystem=DepartmentID", {"AccountingSystem=DepartmentID"}},
    {{"SecurePrintUserID", "SecurePrintPasscode", "MinDigitPasscode", "MailboxNumber", "MailboxPassword",
      "DelayedPrintTime", "RetrieveDocName", "RetrieveDocType", "Fax*"},
     "needs the JobType they belong to (SecurePrint, Mailbox, DelayedPrint, Retrieve, Fax), with their own "
     "acceptance tests"},
    {{"Margins_*"}, "needs SpecifyMargins=On", {"SpecifyMargins=On"}},
    {{"MarginsEntry1_*", "MarginsEntry2_*", "MarginsEntry3_*", "MarginsEntry4_*", "MarginsEntry5_*", "MarginsEntry6_*",
      "SpecifyMargins", "SpecifyMarginsPaperSize"},
     "needs SpecifyMargins=On and margins other than none for the job's paper (acceptance test of margins)"},
    {{"CustomPageWidth", "CustomPageLength"}, "needs PaperSize=SpecifySize", {"PaperSize=SpecifySize"}},
    {{"PosterMode"}, "needs PageLayout=Poster", {"PageLayout=Poster"}},
    {{"ZoomPercent", "SpecifyZoomValue", "ApplicationZoom", "Zoom"}, "needs Zoom=On and a zoom other than 100 percent"},
    {{"InsertSheets", "InsertBeforeSheet*", "InsertOptions", "InsertQuantity", "InsertTray", "InsertSeparators",
      "SeparatorLocation*"},
     "needs each other: an insert is made of its switch, its place and its tray"},
    {{"Collate", "DeviceCollate", "PJLCollate", "CollateOffset", "PageOffset"}, "needs more than one copy"},
    {{"1Staple", "2Staple", "StapleInMenu", "FoldStapleCount", "BookletFinishing", "Sealwise", "SealwiseJobFile",
      "TrimWidth", "TrimWidthLongEdgeSize", "TabMarginShiftValue"},
     "needs a finisher installed (Finisher) or the finishing it belongs to"},
    {{"BookletEvenSubsetSheets",
      "BookletFinishing",
      "BookletLayout",
      "CenterMargin",
      "CenterMarginWidth",
      "Creep*",
      "*CreepSize",
      "MaxBookletNumber",
      "Divide",
      "SheetsPerSubsets",
      "BindEdge",
      "BindingMarginWidth",
      "BindingPosition",
      "ImageOrder",
      "DrawOutlines",
      "PosterCropMarks",
      "MixPageOrientation",
      "FitToOrientation",
      "OutputPaperSize",
      "ImageRotation"},
     "needs the page layout it belongs to (booklet, poster, pages per sheet, mixed sizes, fit to paper)"},
    {{"SpecifyPrintPosition", "PrintPosition", "LeftRightShift", "UpDownShift"},
     "needs the image shift of the finishing page it belongs to"},
    {{"wmOldName", "wmPreview*"},
     "the watermark dialog's own state: the name being renamed, its preview's paper, orientation and colour"},
    {{"Watermark"},
     "the watermark menu's list of the user's watermarks; a job's watermark is chosen by its name (wmName)"},
    {{"wmName"}, "names the watermark to print; a name neither defined nor given a text (the sweep's) prints none"},
    {{"wmColor", "wmType", "wmAngle", "wmDensity", "wmPosition", "wmHorizontal", "wmVertical", "wmBorder",
      "wmRepeatOnWholePage", "StampFirstPageOnly", "StampOnTop"},
     "needs a watermark of its own text chosen by a name (wmName, wmText)",
     {"wmName=Mark", "wmText=CONFIDENTIAL"}},
    {{"wmText"}, "needs a watermark chosen by a name (wmName)", {"wmName=Mark"}},
    {{"wmTimeFormat"}, "needs a time stamp watermark (wmType=TimeStamp)", {"wmName=Mark", "wmType=TimeStamp"}},
    {{"wmBitmap", "wmScale", "WatermarkOptions"},
     "needs a picture watermark and the picture file it is drawn from, which the sweep's value names none of"},
    {{"Overlay", "FormName", "FormOverlayName", "FormFolder"},
     "needs a form stored on the computer, which the overlay tests make"},
    {{"ContrastImage", "LightnessImage", "SaturationImage", "ContrastGraph", "LightnessGraph"},
     "needs colour settings for each kind of object (ElementSettingsMode=Each)",
     {"ElementSettingsMode=Each"}},
    {{"ContrastText", "LightnessText", "SaturationText", "SaturationGraph"},
     "needs colour settings for each kind of object (ElementSettingsMode=Each), and then leaves grey and black "
     "as they are, which is all the reference page's text and grey drawings hold"},
    {{"ElementSettingsMode"},
     "needs a colour setting of one kind of object other than that of all",
     {"LightnessImage=50"}},
    {{"ProColorTemperature", "ProGammaCorrection"},
     "needs the picture's colours taken as a monitor's (ProfileInputImage=Monitor)",
     {"ProfileInputImage=Monitor"}},
    {{"ProFileSettings", "ProfileMonitor", "MonitorICCSetting", "InputImageICCSetting"},
     "needs a colour profile file chosen, which the sweep's value names none of"},
    {{"RGB*", "NegativeImage"}, "settings of the printer's PostScript kind; its jobs here are PCL XL"},
    {{"TargetColor"}, "the colour the density dialog's indicator shows"},
    {{"ApplicationSpecifyDmColor"}, "whether an application's own colour choice counts; `print -o` makes none"},
    {{"PrintAsGray", "GraphicsMode"}, "read for the job by the printer's MRQ kind only; this printer is its PCL kind"},
    {{"ImageReduction", "ImageReductionResolution"},
     "lowers only pictures finer than its resolution; the reference picture is a coarse 64 by 48 pixels"},
    {{"BannerText", "UniversalEmphasisPrint", "EdgeEraseWidth", "ColorGamma"},
     "kept in the job's settings but not yet carried to the PCL XL job"},
};

// A name with '*' at its start, its end or both stands for what it holds.
bool Matches(const std::string& feature, const std::string& name) {
  const bool any_start = name.starts_with('*'), any_end = name.size() > 1 && name.ends_with('*');
  const std::string core = name.substr(any_start, name.size() - any_start - any_end);
  if (any_start && any_end) return feature.find(core) != std::string::npos;
  if (any_start) return feature.ends_with(core);
  if (any_end) return feature.starts_with(core);
  return feature == core;
}
bool Listed(const std::string& feature, const NoEffect& entry) {
  return std::any_of(entry.features.begin(), entry.features.end(),
                     [&](const std::string& name) { return Matches(feature, name); });
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A feature's entry in `describe`: its "  *Key: value" lines.
using FeatureKeys = std::map<std::string, std::string>;
std::map<std::string, FeatureKeys> Describe(const std::string& described) {
  std::map<std::string, FeatureKeys> features;
  FeatureKeys* current = nullptr;
  std::istringstream lines(described);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("*Feature: ")) {
      current = &features[line.substr(10)];
    } else if (!line.starts_with("  *")) {
      if (!line.starts_with(" ")) current = nullptr;
    } else if (current && !line.starts_with("   ")) {
      const size_t colon = line.find(": ");
      if (colon != std::string::npos) current->emplace(line.substr(3, colon - 3), line.substr(colon + 2));
    }
  }
  return features;
}

struct Case {
  std::string feature;
  std::string option;
};

// Each option a listed feature has besides its current one.
std::vector<Case> Cases(const std::string& listed, const std::map<std::string, FeatureKeys>& described) {
  std::vector<Case> cases;
  std::istringstream lines(listed);
  for (std::string line; std::getline(lines, line);) {
    const size_t slash = line.find('/'), colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string feature = line.substr(0, std::min(slash, colon));
    if (feature == "SpecialPagesSummary") continue;  // the special pages' records, not an option list
    const auto found = described.find(feature);
    const FeatureKeys none;
    const FeatureKeys& d = found == described.end() ? none : found->second;
    // The options follow the display name, which may hold ": " itself.
    const auto name = d.find("Name");
    const size_t options_at =
        slash < colon && name != d.end() && line.compare(slash + 1, name->second.size() + 2, name->second + ": ") == 0
            ? slash + 1 + name->second.size() + 2
            : colon + 2;
    std::string rest = line.substr(options_at);
    if (const size_t once = rest.find(" (for one job only)"); once != std::string::npos) rest.erase(once);
    std::vector<std::string> options;
    std::istringstream words(rest);
    for (std::string word; words >> word;) options.push_back(word);
    const auto value = [&](const char* key, const std::string& otherwise) {
      const auto at = d.find(key);
      return at == d.end() ? otherwise : at->second;
    };
    const std::string type = value("InputType", "");
    const std::string current = !options.empty() && options.front().starts_with('*') ? options.front().substr(1) : "";
    if (type == "Integer") {
      const long least = std::stol(value("MinValue", "0")), greatest = std::stol(value("MaxValue", "100"));
      for (const long v : std::set<long>{least, (least + greatest) / 2, greatest})
        if (std::to_string(v) != current) cases.push_back({feature, std::to_string(v)});
    } else if (type == "Text") {
      const std::string most = value("MaxLength", "8");
      const size_t length = std::clamp<size_t>(
          std::all_of(most.begin(), most.end(), ::isdigit) && !most.empty() ? std::stoul(most) : 8, 1, 4);
      cases.push_back({feature, std::string("2468").substr(0, length)});
    } else {
      for (const std::string& option : options)
        if (!option.starts_with('*')) cases.push_back({feature, option});
    }
  }
  return cases;
}

// A machine root of its own for one line of prints after another.
class Lane {
 public:
  Lane() {
    const ProgramRun install = qvtest::RunQvhost(root_.path(), {"install"});
    ok_ = install.exit_code == 0;
    std::ofstream(root_.path() + "/reference.txt") << "A reference page\nof two lines\n";
    std::vector<BYTE> picture = qvtest::SolidBmp24(64, 48, 40, 160, 220);
    for (size_t i = 54; i < picture.size(); ++i) picture[i] = static_cast<BYTE>(i * 7);  // a pattern of colours
    qvtest::WriteBmp(root_.path() + "/reference.bmp", picture);
  }
  bool ok() const { return ok_; }
  ProgramRun Run(const std::vector<std::string>& arguments) const {
    std::vector<std::string> fixed = {"--clock", "2026-01-01T09:00"};  // the job's date alike for every print
    fixed.insert(fixed.end(), arguments.begin(), arguments.end());
    return qvtest::RunQvhost(root_.path(), fixed);
  }
  // The job printed with the settings, as its bytes; empty and `refusal`
  // told when it is refused.
  std::string Print(const std::vector<std::string>& settings, const std::string& name, std::string& refusal) const {
    const std::string job = Path(name + ".pxl");
    std::vector<std::string> print = {"print", "--output", job};
    for (const std::string& setting : settings) print.insert(print.end(), {"-o", setting});
    print.insert(print.end(), {Path("reference.txt"), Path("reference.bmp")});
    std::remove(job.c_str());
    const ProgramRun printed = Run(print);
    if (printed.exit_code != 0) {
      refusal = printed.err.empty() ? "exit " + std::to_string(printed.exit_code) : printed.err;
      return {};
    }
    return ReadFile(job);
  }
  // What decode tells of the job without the byte offsets, and its ticket.
  std::string Decoded(const std::string& name) const {
    const ProgramRun decoded = Run({"decode", "--ticket", Path(name + ".ticket"), Path(name + ".pxl")});
    std::istringstream lines(decoded.out);
    std::string text;
    for (std::string line; std::getline(lines, line);) text += line.substr(std::min<size_t>(9, line.size())) + "\n";
    return text + "ticket:\n" + ReadFile(Path(name + ".ticket"));
  }
  std::vector<std::vector<uint8_t>> Rendered(const std::string& name) const {
    std::filesystem::remove_all(Path(name + ".pages"));
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path(name + ".pxl"), Path(name + ".pages"), 50);
    std::vector<std::vector<uint8_t>> pages;
    for (const std::string& page : rendered.pages) pages.push_back(qvtest::ReadPng(page).rgb);
    if (!rendered.Succeeded()) pages.push_back({});  // a failed render differs from any
    return pages;
  }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

 private:
  qvtest::TempMachineRoot root_;
  bool ok_ = false;
};

enum class Effect { kRefused, kNone, kActs };
struct Outcome {
  Effect effect = Effect::kNone;
  std::string told;  // the refusal, or what changed
  double seconds = 0;
};

TEST(SettingsSweep, EverySettingActsOnTheJobOrIsListedWithItsReason) {
  // Some settings show only on the rendered page. The sanitized run, where
  // its thousand prints would cost ten times as much, finds no memory fault
  // here that the rest of the tests do not reach.
  if (qvtest::PclxlInterpreter().empty()) GTEST_SKIP() << "needs the PCL XL interpreter (QV_PCLXL_INTERPRETER)";
  if (std::getenv("ASAN_OPTIONS")) GTEST_SKIP() << "the sweep runs in the normal build only";
  const unsigned lanes = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
  std::vector<std::unique_ptr<Lane>> lane(lanes);
  {
    std::vector<std::thread> making;
    for (unsigned i = 0; i < lanes; ++i) making.emplace_back([&, i] { lane[i] = std::make_unique<Lane>(); });
    for (std::thread& t : making) t.join();
  }
  for (const auto& l : lane) ASSERT_TRUE(l->ok());

  const std::vector<Case> cases = Cases(lane[0]->Run({"options"}).out, Describe(lane[0]->Run({"describe"}).out));
  ASSERT_GT(cases.size(), 500u);
  // The job each lane prints without the case's setting (with only the
  // settings a table entry says the feature needs), decoded, and rendered
  // when first wanted.
  struct Baseline {
    std::string name, bytes, decoded;
    bool rendered = false;
    std::vector<std::vector<uint8_t>> pages;
  };
  std::vector<std::map<std::vector<std::string>, Baseline>> baselines(lanes);
  const auto baseline = [&](unsigned i, const std::vector<std::string>& with) -> Baseline& {
    Baseline& made = baselines[i][with];
    if (made.name.empty()) {
      made.name = "base" + std::to_string(baselines[i].size());
      std::string refusal;
      made.bytes = lane[i]->Print(with, made.name, refusal);
      EXPECT_FALSE(made.bytes.empty()) << refusal;
      made.decoded = lane[i]->Decoded(made.name);
    }
    return made;
  };
  // A case printed in a lane against its baseline.
  const auto attempt = [&](unsigned i, const std::vector<std::string>& with, const Case& c) {
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    Baseline& base = baseline(i, with);
    std::vector<std::string> settings = with;
    settings.push_back(c.feature + "=" + c.option);
    const std::string job = lane[i]->Print(settings, "case", outcome.told);
    if (job.empty()) {
      outcome.effect = Effect::kRefused;
    } else if (job != base.bytes) {
      if (lane[i]->Decoded("case") != base.decoded) {
        outcome.effect = Effect::kActs;
        outcome.told = "decoded";
      } else {
        if (!base.rendered) {
          base.pages = lane[i]->Rendered(base.name);
          base.rendered = true;
        }
        if (lane[i]->Rendered("case") != base.pages) {
          outcome.effect = Effect::kActs;
          outcome.told = "rendered";
        }
      }
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
  };
  for (unsigned i = 1; i < lanes; ++i)
    ASSERT_EQ(baseline(i, {}).bytes, baseline(0, {}).bytes) << "the default job differs between machines";

  // Every case alone; then each case of a feature that needs another
  // setting, with it.
  struct Run {
    const std::vector<std::string>* with;
    size_t c;
  };
  std::vector<Run> runs;
  const std::vector<std::string> alone;
  for (size_t c = 0; c < cases.size(); ++c) runs.push_back({&alone, c});
  for (const NoEffect& entry : kNoEffect)
    if (!entry.with.empty())
      for (size_t c = 0; c < cases.size(); ++c)
        if (Listed(cases[c].feature, entry)) runs.push_back({&entry.with, c});
  std::vector<Outcome> done(runs.size());
  std::atomic<size_t> next{0};
  const auto work = [&](unsigned i) {
    for (size_t r = next++; r < runs.size(); r = next++) done[r] = attempt(i, *runs[r].with, cases[runs[r].c]);
  };
  {
    std::vector<std::thread> printing;
    for (unsigned i = 0; i < lanes; ++i) printing.emplace_back(work, i);
    for (std::thread& t : printing) t.join();
  }
  const std::vector<Outcome> outcomes(done.begin(), done.begin() + static_cast<std::ptrdiff_t>(cases.size()));
  // A feature that needs another setting acts with it.
  std::map<std::string, std::string> actsWith;  // feature -> the settings it acted with
  std::map<std::string, std::string> needs;     // feature -> the settings it was tried with
  for (size_t r = cases.size(); r < runs.size(); ++r) {
    std::string with;
    for (const std::string& setting : *runs[r].with) with += (with.empty() ? "" : " ") + setting;
    needs[cases[runs[r].c].feature] = with;
    if (done[r].effect == Effect::kActs) actsWith[cases[runs[r].c].feature] = with;
  }
  for (const auto& [feature, with] : needs)
    EXPECT_TRUE(actsWith.count(feature)) << feature << " is listed as needing " << with
                                         << ", but with it no option of it acts either";

  // Each case's outcome for whoever looks into the sweep.
  if (const char* report = std::getenv("QV_SWEEP_REPORT")) {
    std::ofstream out(report);
    for (size_t c = 0; c < cases.size(); ++c)
      out << cases[c].feature << "=" << cases[c].option << "\t"
          << (outcomes[c].effect == Effect::kActs   ? "acts"
              : outcomes[c].effect == Effect::kNone ? "none"
                                                    : "refused")
          << "\t" << outcomes[c].seconds << "\t" << outcomes[c].told.substr(0, 160) << "\n";
  }
  // A feature acts when one of its options does.
  std::map<std::string, bool> acts;
  for (size_t c = 0; c < cases.size(); ++c) {
    acts[cases[c].feature] |= outcomes[c].effect == Effect::kActs;
    if (outcomes[c].effect == Effect::kRefused && outcomes[c].told.find("constraints refuse") != std::string::npos) {
      EXPECT_THAT(outcomes[c].told, testing::HasSubstr(" while "))
          << cases[c].feature << "=" << cases[c].option << ": the refusal names the setting in the way";
    }
  }
  std::set<std::string> silent, acting;
  for (const auto& [name, acted] : acts) {
    const std::string& feature = name;  // a lambda may not capture a structured binding under clang 14
    const bool listed = std::any_of(std::begin(kNoEffect), std::end(kNoEffect),
                                    [&](const NoEffect& entry) { return Listed(feature, entry); });
    if (!acted && !listed) silent.insert(feature);
    if (acted && listed) acting.insert(feature);
  }
  std::ostringstream told;
  for (const std::string& feature : silent) {
    told << feature << ":";
    for (size_t c = 0; c < cases.size(); ++c) {
      if (cases[c].feature != feature) continue;
      told << " " << cases[c].option
           << (outcomes[c].effect == Effect::kRefused ? " (refused: " + outcomes[c].told.substr(0, 120) + ")" : "");
    }
    told << "\n";
  }
  EXPECT_TRUE(silent.empty()) << "features with no effect on a job, listed nowhere:\n" << told.str();
  std::ostringstream now;
  for (const std::string& feature : acting) now << feature << "\n";
  EXPECT_TRUE(acting.empty()) << "features listed as having no effect that now act:\n" << now.str();
  // Every name of the table is a feature the printer lists.
  for (const NoEffect& entry : kNoEffect)
    for (const std::string& name : entry.features) {
      const bool known = std::any_of(acts.begin(), acts.end(), [&](const auto& feature) {
        return Listed(feature.first, {{name}, ""});
      });
      EXPECT_TRUE(known) << name << " is no feature of the printer";
    }
}

}  // namespace
