// qvhost options.
#include "host/machine/options.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include <win/windows.h>

#include "framework/base/com_ref.h"
#include "framework/base/handles.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/settings_kind.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/devmode/devmode_handler.h"
#include "framework/devmode/stores/doc_prop_file.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/display_text.h"
#include "framework/model/feature_names.h"
#include "host/coredriver/core_devmode.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_uni.h"
#include "host/coredriver/error_words.h"
#include "host/machine/sample_printer.h"
#include "host/machine/secret_settings.h"
#include "host/machine/setting_value_check.h"
#include "host/machine/settings_lock.h"
#include "host/machine/special_pages_summary.h"

namespace qvhost {

namespace {

namespace Kind = Qvpf::SettingsKind;

constexpr char kOptionsUsage[] =
    "usage: qvhost --root <machine-root> options [--printer <name>] [-o FEATURE=OPTION ...]\n";
// The kinds whose routes together reach every store that keeps values
// between processes, the user's own among them: the settings are read as
// the user's printing preferences read them, the user's value where the
// user has one (as the user's DEVMODE wins over the printer's part), the
// printer's otherwise; so what the sheet stored for the user shows here,
// and what is stored here reaches the user's sheet.
constexpr DWORD kSaveKinds[] = {Kind::kDevmode, Kind::kPrinterDefault, Kind::kUserDefault, Kind::kJobPopup};
constexpr DWORD kLoadKind = Kind::kUserDefault;

struct OptionsRequest {
  std::u16string printer = kSamplePrinterName;
  SettingChanges changes;
  const char* command = "options";  // whose messages these are
};

std::ostream& Refuse(std::ostream& err, const char* command) { return err << "qvhost: " << command << ": "; }

bool ParseOptionsArguments(const std::vector<std::string>& arguments, OptionsRequest& request, std::ostream& err) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--printer" && hasValue) {
      request.printer = Qvpf::Utf8ToWide(arguments[++i]);
    } else if (argument == "-o" && hasValue) {
      if (!AddSettingChange(arguments[++i], "options", kOptionsUsage, request.changes, err)) return false;
    } else {
      err << "qvhost: options: unknown or incomplete argument " << argument << "\n" << kOptionsUsage;
      return false;
    }
  }
  return true;
}

// The printer, its description, the core driver's helper and the driver's
// part of the DEVMODE (the printer's stored default, else a fresh one) with
// a manager over them.
class PrinterSettings {
 public:
  // `access` is PRINTER_ALL_ACCESS to store, 0 to read; `command` names the
  // messages.
  bool Open(const std::u16string& name, DWORD access, const char* command, std::ostream& err) {
    command_ = command;
    printer_ = Qvpf::OpenUniquePrinter(name.c_str(), access);
    if (!printer_) {
      Refuse(err, command_) << "the printer " << Qvpf::WideToUtf8(name) << " does not open: error " << GetLastError()
                            << "\n";
      return false;
    }
    std::string error;
    table_ = CoreFeatureTable::Load(SampleCoreTablePath(), error);
    if (!table_) {
      Refuse(err, command_) << error << "\n";
      return false;
    }
    helper_.reset(CoreHelperUni::Create(*table_));
    try {
      description_ = Qvpf::CDXDSingleton::GetInstance()->GetDescription(printer_.get());
    } catch (const std::exception& e) {
      Refuse(err, command_) << e.what() << "\n";
      return false;
    }
    const bool stored = LoadDevmode();
    if (!user_) TakeFirstUse();
    // The options the core part keeps, then the public fields it flags,
    // which win as they do when a job starts.
    core_.TakeCoreOptions(*helper_, devmode_);
    CoreDevmode::TakePublicFields(*helper_, *reinterpret_cast<const DEVMODEW*>(devmode_.data()));
    manager_.SetPrinter(printer_.get());
    manager_.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(devmode_.data()));
    manager_.SetPrivateDevmode(devmode_.data() + CoreDevmode::kUnidrvPluginPartOffset);
    manager_.SetCoreHelperUni(helper_.get());
    manager_.SetDescription(description_);
    if (FAILED(manager_.Initialize(true, 0, 0))) {
      Refuse(err, command_) << "the settings of the printer cannot be read\n";
      return false;
    }
    manager_.LoadSettings(printer_.get(), kLoadKind, false, false);
    if (!stored) SetPartDefaults();
    std::memcpy(&published_, devmode_.data(), sizeof published_);
    return true;
  }

  // The stores, the driver's part as the printer's default and the whole
  // DEVMODE, the core's options in it, as the user's default of the printer.
  bool Store(std::ostream& err) {
    for (const DWORD kind : kSaveKinds) manager_.StoreSettings(printer_.get(), kind);
    SyncDevmode();
    PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(devmode_.data())};
    if (!Qvpf::StoreDefaultPart(printer_.get(), devmode_.data() + CoreDevmode::kUnidrvPluginPartOffset, partSize_) ||
        !SetPrinterW(printer_.get(), 9, reinterpret_cast<LPBYTE>(&info), 0)) {
      Refuse(err, command_) << "the settings cannot be stored: " << ErrorWords(GetLastError()) << "\n";
      return false;
    }
    return true;
  }

  // The whole DEVMODE as it stands, its core options and the public fields
  // they stand for in step with the current settings: the core first takes
  // the fields the driver changed in the public part itself.
  const std::vector<BYTE>& SyncDevmode() {
    DEVMODEW& current = *reinterpret_cast<DEVMODEW*>(devmode_.data());
    CoreDevmode::TakeChangedPublicFields(*helper_, published_, current);
    core_.KeepCoreOptions(*helper_, devmode_);
    CoreDevmode::PublishCoreOptions(*helper_, current);
    published_ = current;
    return devmode_;
  }

  Qvpf::CDeviceModelMgr& manager() { return manager_; }
  Qvpf::CDeviceDescription_PlugIn* description() { return description_; }
  HANDLE printer() const { return printer_.get(); }

  // The name the user sees: the description's (its own wording, not a
  // control's caption for it), else, for a feature the core driver alone
  // keeps, the name in the core's own description.
  std::u16string DisplayName(const std::string& feature) {
    std::u16string name;
    if (manager_.GetFeatureDisplayNameW(feature, name) && !name.empty()) return Qvpf::DefaultTextPart(name);
    const CoreFeature* core = table_->Core(CoreKind::kUnidrv).FindFeature(feature);
    const auto found = core ? core->attributes.find("DisplayName") : CoreAttributes::const_iterator{};
    if (!core || found == core->attributes.end()) return name;
    const std::vector<BYTE>& bytes = found->second.data;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const char16_t c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
      if (c == 0) break;
      name += c;
    }
    return name;
  }

 private:
  // The user's default DEVMODE of the printer when it holds a whole one of
  // this driver; else the core's default around the printer's stored part,
  // or a fresh part. False for a fresh part.
  bool LoadDevmode() {
    user_ = LoadUserDevmode();
    if (user_) return true;
    std::vector<BYTE> stored;
    const bool kept = Qvpf::LoadStoredDefaultPart(printer_.get(), stored);
    // The plug-in converts a part of its own size value for value; one of
    // another size would be taken for a stranger's and replaced, and a job
    // would lose every setting it carries.
    partSize_ =
        kept ? static_cast<DWORD>(stored.size()) : Qvpf::CDevmodeHandler(printer_.get(), description_).GetSize();
    devmode_ = core_.DefaultLayout(partSize_);
    BYTE* part = devmode_.data() + CoreDevmode::kUnidrvPluginPartOffset;
    if (kept) {
      std::memcpy(part, stored.data(), partSize_);
      return true;
    }
    Qvpf::StampPrivateDevmodePart(part, partSize_, partSize_, Qvpf::PrivateDevmodeStamp::kFull);
    return false;
  }

  // What the spooler keeps is checked like any DEVMODE from outside: the
  // public part, the core's part and the driver's part where they belong,
  // inside the bytes the spooler answered.
  bool LoadUserDevmode() {
    Qvpf::PrinterInfoQuery query(printer_.get());
    query.level = 9;
    if (!Qvpf::QueryPrinterInfo(query)) return false;
    const DEVMODEW* user = reinterpret_cast<const PRINTER_INFO_9W*>(query.buffer.get())->pDevMode;
    constexpr DWORD kCoreExtra = CoreDevmode::kUnidrvPluginPartOffset - sizeof(DEVMODEW);
    if (!user || user->dmSize != sizeof(DEVMODEW) || user->dmDriverExtra <= kCoreExtra) return false;
    const DWORD partSize = user->dmDriverExtra - kCoreExtra;
    const auto* bytes = reinterpret_cast<const BYTE*>(user);
    const DWORD size = static_cast<DWORD>(CoreDevmode::kUnidrvPluginPartOffset + partSize);
    if (Qvpf::FindPrivateDevmodePart(user, size, 0) != bytes + CoreDevmode::kUnidrvPluginPartOffset ||
        !Qvpf::IsAcceptableStoredDefault(bytes + CoreDevmode::kUnidrvPluginPartOffset, partSize))
      return false;
    devmode_.assign(bytes, bytes + size);
    partSize_ = partSize;
    return true;
  }

  // A default not yet used is given, as the core's first merge of it does,
  // what the administrator pre-configured for new printers (its duplex).
  void TakeFirstUse() {
    BYTE* part = devmode_.data() + CoreDevmode::kUnidrvPluginPartOffset;
    if (part[offsetof(Qvpf::PrivateDevmodePart, bNewDefault)] != 1) return;
    Qvpf::CDevmodeHandler(printer_.get(), description_)
        .SyncPublicDevmode(reinterpret_cast<DEVMODEW*>(devmode_.data()), part, helper_.get());
  }

  // A fresh part holds no option yet: its zero bytes would read as the
  // options numbered 0. Each value the part keeps, and each other value that
  // cannot be read, takes the description's default.
  void SetPartDefaults() {
    std::vector<std::string> features;
    manager_.GetFeatureKeywords(features);
    for (const std::string& feature : features) {
      std::string current;
      std::vector<std::string> defaults, storage;
      const bool inPart = SUCCEEDED(manager_.GetFeatureAttributeList(feature, "*OEMDataType:", storage)) &&
                          !storage.empty() && storage.front() == "OEMDM_MUST";
      if ((!inPart && SUCCEEDED(manager_.GetCurrentOptionA(feature, current))) ||
          FAILED(manager_.GetFeatureAttributeList(feature, "DefaultOption", defaults)) || defaults.empty())
        continue;
      manager_.SetCurrentOptionA(feature, defaults.front());
    }
  }

  const char* command_ = "options";
  DWORD partSize_ = 0;  // of the driver's part in devmode_
  bool user_ = false;   // devmode_ is the user's own default
  // Released in the reverse order: the settings first, the printer last.
  Qvpf::UniquePrinter printer_;
  std::optional<CoreFeatureTable> table_;
  CoreDevmode core_{nullptr, 0, nullptr};
  Qvpf::ComRef<CoreHelperUni> helper_;
  Qvpf::CDeviceDescription_PlugIn* description_ = nullptr;
  std::vector<BYTE> devmode_;
  DEVMODEW published_{};  // the public part as the core last saw it
  Qvpf::CDeviceModelMgr manager_;
};

// A setting of storage class "TEMPORARY" is kept by no store: it holds for
// the one job it is given to.
bool IsOneJobSetting(Qvpf::CDeviceModelMgr& manager, const std::string& feature) {
  std::vector<std::string> types;
  return SUCCEEDED(manager.GetFeatureAttributeList(feature, "*OEMDataType:", types)) && !types.empty() &&
         types.front() == "TEMPORARY";
}

// A setting the printer keeps (its data, its device options, the
// user's store) is in no DEVMODE a job carries.
bool IsPrinterKeptSetting(Qvpf::CDeviceModelMgr& manager, const std::string& feature) {
  static const std::string kPrinterKept[] = {"PRINTERDATA", "EXTERNAL_PRINTERDATA", "EXTERNAL"};
  std::vector<std::string> types;
  return SUCCEEDED(manager.GetFeatureAttributeList(feature, "*OEMDataType:", types)) && !types.empty() &&
         std::find(std::begin(kPrinterKept), std::end(kPrinterKept), types.front()) != std::end(kPrinterKept);
}

// The current values of every printer-kept setting.
SettingChanges PrinterKeptValues(Qvpf::CDeviceModelMgr& manager) {
  std::vector<std::string> features;
  manager.GetFeatureKeywords(features);
  SettingChanges values;
  for (const std::string& feature : features) {
    std::string value;
    if (IsPrinterKeptSetting(manager, feature) && SUCCEEDED(manager.GetCurrentOptionA(feature, value)))
      values.emplace_back(feature, value);
  }
  return values;
}

// A setting of storage class "OEMDM" stays out of the DEVMODE's fixed part:
// a job carries its own value in its document-property file.
bool IsDocumentFileSetting(Qvpf::CDeviceModelMgr& manager, const std::string& feature) {
  std::vector<std::string> types;
  return SUCCEEDED(manager.GetFeatureAttributeList(feature, "*OEMDataType:", types)) && !types.empty() &&
         types.front() == "OEMDM";
}

constexpr char kOneJobNote[] = " (for one job only)";
constexpr char kCustomPaper[] = "SpecifySize";
constexpr char kSpecialPages[] = "SpecialPagesSummary";

// The stored special pages as their records, not as thousands of digits.
void WriteSpecialPages(Qvpf::CDeviceModelMgr& manager, std::ostream& out) {
  DWORD size = 0;
  manager.GetFeatureProperty(kSpecialPages, nullptr, &size);
  std::vector<BYTE> bytes(size);
  if (size && FAILED(manager.GetFeatureProperty(kSpecialPages, bytes.data(), &size))) size = 0;
  bytes.resize(size);
  out << kSpecialPages << ": " << DescribeSpecialPagesSummary(bytes) << "\n";
}

void WriteFeatures(PrinterSettings& settings, std::ostream& out) {
  Qvpf::CDeviceModelMgr& manager = settings.manager();
  std::vector<std::string> features;
  manager.GetFeatureKeywords(features);
  for (const std::string& feature : features) {
    if (feature == kSpecialPages) {
      WriteSpecialPages(manager, out);
      continue;
    }
    const std::u16string name = settings.DisplayName(feature);
    std::vector<std::string> options;
    manager.GetOptionKeywords(feature, options, 0);
    std::string current;
    const bool known = SUCCEEDED(manager.GetCurrentOptionA(feature, current));
    out << feature << "/" << Qvpf::WideToUtf8(name) << ":";
    for (const std::string& option : options) out << " " << (known && option == current ? "*" : "") << option;
    if (options.empty() && known) out << " *" << (IsSecretSetting(manager, feature) ? "********" : current);
    out << (IsOneJobSetting(manager, feature) ? kOneJobNote : "") << "\n";
  }
}

// Every change names a feature of the printer and, where the feature lists
// options, one of them; nothing is changed otherwise.
bool CheckChanges(Qvpf::CDeviceModelMgr& manager, const OptionsRequest& request, std::ostream& err) {
  std::vector<std::string> features;
  manager.GetFeatureKeywords(features);
  for (const auto& [feature, option] : request.changes) {
    if (std::find(features.begin(), features.end(), feature) == features.end()) {
      Refuse(err, request.command) << "the printer has no feature " << feature << "\n";
      return false;
    }
    std::vector<std::string> options;
    manager.GetOptionKeywords(feature, options, 0);
    if (!options.empty() && std::find(options.begin(), options.end(), option) == options.end()) {
      Refuse(err, request.command) << "the feature " << feature << " has no option " << option << "\n";
      return false;
    }
    if (std::string error; options.empty() && !CheckSettingValue(manager, feature, option, error)) {
      Refuse(err, request.command) << error << "\n";
      return false;
    }
  }
  return true;
}

// A custom size is chosen with its width and length as they stand: changed
// after the choice, they are chosen again, as the custom-size dialog's OK
// does, so that the DEVMODE's paper dimensions follow them.
void FollowCustomSize(Qvpf::CDeviceModelMgr& manager, const SettingChanges& changes) {
  std::string paper;
  const bool sized = std::any_of(changes.begin(), changes.end(), [](const auto& change) {
    return change.first == "CustomPageWidth" || change.first == "CustomPageLength";
  });
  if (sized && SUCCEEDED(manager.GetCurrentOptionA(Qvpf::feature::kPaperSize, paper)) && paper == kCustomPaper)
    manager.SetCurrentOptionA(Qvpf::feature::kPaperSize, kCustomPaper);
}

// The settings the constraint that refuses the change looks at, the
// change's own feature aside, as the sheet's messages name them; a secret
// value stays unsaid.
std::string SettingsInTheWay(Qvpf::ICstHandler& handler, Qvpf::CDeviceModelMgr& manager, const std::string& feature,
                             const std::string& option) {
  Qvpf::CWhyCstInfo why;
  handler.CheckChangeWithSwitchMap(0, 0, feature, option, why);
  std::vector<Qvpf::CstFeatureOption> looked = why.GetConditions();
  // What a macro of the constraint switched on counts as much.
  looked.insert(looked.end(), why.GetSwitchResults().begin(), why.GetSwitchResults().end());
  std::vector<std::string> seen = {feature};
  std::string named;
  for (const Qvpf::CstFeatureOption& setting : looked) {
    if (std::find(seen.begin(), seen.end(), setting.feature) != seen.end()) continue;
    seen.push_back(setting.feature);
    named += (named.empty() ? "" : ", ") + setting.feature;
    if (!IsSecretSetting(manager, setting.feature)) named += "=" + setting.option;
  }
  return named;
}

enum class ChangeResult { kMade, kRefused, kFailed };

ChangeResult MakeChange(Qvpf::CDeviceModelMgr& manager, Qvpf::ICstHandler* handler, const std::string& feature,
                        const std::string& option, std::ostream& out) {
  Qvpf::CFinalSolutionsInfo solutions;
  if (handler && !handler->ResolveChange(0, 0, feature, option, solutions)) return ChangeResult::kRefused;
  if (FAILED(manager.SetCurrentOptionA(feature, option))) return ChangeResult::kFailed;
  out << "set " << feature << "=" << (IsSecretSetting(manager, feature) ? "********" : option) << "\n";
  for (const Qvpf::CstFeatureOption& follow : solutions.GetSolutions()) {
    if (follow.feature == feature) continue;
    manager.SetCurrentOptionA(follow.feature, follow.option);
    out << "resolved " << follow.feature << "=" << follow.option << "\n";
  }
  return ChangeResult::kMade;
}

// The changes of one command line are one change, as the sheet's OK makes
// them: a change the constraints refuse waits for the others, and is
// refused only when none of them makes room for it.
bool ApplyChanges(PrinterSettings& settings, const OptionsRequest& request, std::ostream& out, std::ostream& err) {
  Qvpf::CDeviceModelMgr& manager = settings.manager();
  const std::unique_ptr<Qvpf::ICstHandler> handler = Qvpf::CreateCstHandler(settings.description(), &manager);
  SettingChanges waiting = request.changes;
  while (!waiting.empty()) {
    SettingChanges refused;
    for (const auto& [feature, option] : waiting) {
      const ChangeResult result = MakeChange(manager, handler.get(), feature, option, out);
      if (result == ChangeResult::kRefused) refused.emplace_back(feature, option);
      if (result != ChangeResult::kFailed) continue;
      Refuse(err, request.command) << feature << " cannot be set to "
                                   << (IsSecretSetting(manager, feature) ? "the value given" : option) << "\n";
      return false;
    }
    if (refused.size() == waiting.size()) {
      const auto& [feature, option] = refused.front();
      const std::string shown = IsSecretSetting(manager, feature) ? "the value given" : option;
      const std::string inTheWay = SettingsInTheWay(*handler, manager, feature, option);
      Refuse(err, request.command) << "the printer's constraints refuse " << feature << "=" << shown
                                   << (inTheWay.empty() ? " under the current settings" : " while " + inTheWay) << "\n";
      return false;
    }
    waiting = std::move(refused);
  }
  FollowCustomSize(manager, request.changes);
  return true;
}

// The one-job values of a job, and its own values of the settings kept
// beside the DEVMODE, go where an application's document sheet puts them:
// into a document-property file of their own, which the job's DEVMODE names
// and the driver reads at print time. False when no file can be made.
bool KeepOneJobValues(PrinterSettings& settings, const SettingChanges& changes, std::ostream& err) {
  Qvpf::CDeviceModelMgr& manager = settings.manager();
  if (std::none_of(changes.begin(), changes.end(), [&](const auto& change) {
        return IsOneJobSetting(manager, change.first) || IsDocumentFileSetting(manager, change.first);
      }))
    return true;
  const std::u16string file = Qvpf::CDocPropFile(settings.printer()).CreateForThisProcess();
  if (file.empty() || FAILED(manager.SetCurrentOptionA(Qvpf::feature::kDocPropFileName, Qvpf::WideToUtf8(file)))) {
    err << "qvhost: print: the settings for this job alone cannot be kept for it\n";
    return false;
  }
  manager.StoreSettings(settings.printer(), Kind::kDocPropFile);
  return true;
}

}  // namespace

bool AddSettingChange(const std::string& change, const char* command, const char* usage, SettingChanges& changes,
                      std::ostream& err) {
  const size_t equals = change.find('=');
  if (equals == std::string::npos || equals == 0) {
    err << "qvhost: " << command << ": " << change << " is not FEATURE=OPTION\n" << usage;
    return false;
  }
  changes.emplace_back(change.substr(0, equals), change.substr(equals + 1));
  return true;
}

JobPrinterSettings::~JobPrinterSettings() {
  if (replaced_.empty()) return;
  std::ostringstream ignored;
  Store(replaced_, ignored);
}

bool JobPrinterSettings::Hold(const std::u16string& printer, const SettingChanges& changes, std::ostream& err) {
  printer_ = printer;
  PrinterSettings settings;
  if (!settings.Open(printer_, PRINTER_ALL_ACCESS, "print", err)) return false;
  SettingChanges replaced;
  for (const auto& [feature, value] : changes)
    if (std::string stored; SUCCEEDED(settings.manager().GetCurrentOptionA(feature, stored)))
      replaced.emplace_back(feature, stored);
  if (!Store(changes, err)) return false;
  replaced_ = std::move(replaced);
  return true;
}

bool JobPrinterSettings::Store(const SettingChanges& values, std::ostream& err) {
  PrinterSettings settings;
  if (!settings.Open(printer_, PRINTER_ALL_ACCESS, "print", err)) return false;
  for (const auto& [feature, value] : values) settings.manager().SetCurrentOptionA(feature, value);
  for (const DWORD kind : kSaveKinds) settings.manager().StoreSettings(settings.printer(), kind);
  return true;
}

bool MakeJobDevmode(const std::u16string& printer, const SettingChanges& changes, std::vector<BYTE>& devmode,
                    std::ostream& err, JobPrinterSettings* held) {
  PrinterSettings settings;
  if (!settings.Open(printer, 0, "print", err)) return false;
  const OptionsRequest request{printer, changes, "print"};
  std::ostringstream done;
  const SettingChanges before = PrinterKeptValues(settings.manager());
  if (!CheckChanges(settings.manager(), request, err) || !ApplyChanges(settings, request, done, err) ||
      !KeepOneJobValues(settings, changes, err))
    return false;
  // The printer-kept settings the changes moved, follow-ups among them.
  SettingChanges moved;
  for (const auto& setting : PrinterKeptValues(settings.manager()))
    if (std::find(before.begin(), before.end(), setting) == before.end()) moved.push_back(setting);
  if (held && !moved.empty() && !held->Hold(printer, moved, err)) return false;
  devmode = settings.SyncDevmode();
  return true;
}

int Options(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  OptionsRequest request;
  if (!ParseOptionsArguments(arguments, request, err)) return 2;
  // A change reads the whole set and stores it all back: one writer at a
  // time, from before the read to after the store, keeps every other's.
  SettingsLock lock;
  if (DWORD error = 0; !request.changes.empty() && !lock.Take(error)) {
    Refuse(err, request.command) << "the settings cannot be locked for the change: " << ErrorWords(error) << "\n";
    return 1;
  }
  PrinterSettings settings;
  if (!settings.Open(request.printer, PRINTER_ALL_ACCESS, request.command, err)) return 1;
  if (request.changes.empty()) {
    WriteFeatures(settings, out);
    return 0;
  }
  if (!CheckChanges(settings.manager(), request, err)) return 1;
  for (const auto& [feature, option] : request.changes) {
    if (!IsOneJobSetting(settings.manager(), feature)) continue;
    err << "qvhost: options: " << feature << " holds for one job only and is not stored; give it to the job "
        << "with qvhost print -o " << feature << "=...\n";
    return 1;
  }
  // What was set is told only once all of it is kept.
  std::ostringstream done;
  if (!ApplyChanges(settings, request, done, err) || !settings.Store(err)) return 1;
  out << done.str();
  return 0;
}

}  // namespace qvhost
