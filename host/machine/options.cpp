#include "host/machine/options.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include <win/windows.h>

#include "framework/base/printer_info_query.h"
#include "framework/base/settings_kind.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/devmode/private_devmode_part.h"
#include "framework/model/device_model_mgr.h"
#include "host/coredriver/core_devmode.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_uni.h"
#include "host/machine/sample_printer.h"
#include "host/machine/secret_settings.h"

namespace qvhost {

namespace {

namespace Kind = Qvpf::SettingsKind;

constexpr char kUsage[] = "usage: qvhost --root <machine-root> options [--printer <name>] [-o FEATURE=OPTION ...]\n";
// Room for every value of the driver's part of the DEVMODE.
constexpr DWORD kPartSize = 4096;
// The kinds whose routes together reach every store that keeps values
// between processes; loading the printer's defaults reads them all back.
constexpr DWORD kSaveKinds[] = {Kind::kDevmode, Kind::kPrinterDefault, Kind::kJobPopup};
constexpr DWORD kLoadKind = Kind::kPrinterDefault;
// The driver's part follows the public part and the Unidrv core's own.
constexpr size_t kPartOffset = sizeof(DEVMODEW) + CoreDevmode::kUnidrvPartSize;

struct Request {
  std::u16string printer = kSamplePrinterName;
  SettingChanges changes;
};

bool ParseArguments(const std::vector<std::string>& arguments, Request& request, std::ostream& err) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--printer" && hasValue) {
      request.printer = Qvpf::Utf8ToWide(arguments[++i]);
    } else if (argument == "-o" && hasValue) {
      if (!AddSettingChange(arguments[++i], "options", kUsage, request.changes, err)) return false;
    } else {
      err << "qvhost: options: unknown or incomplete argument " << argument << "\n" << kUsage;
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
  bool Open(const std::u16string& name, std::ostream& err) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.c_str(), &printer_, &defaults)) {
      err << "qvhost: options: the printer " << Qvpf::WideToUtf8(name) << " does not open: error " << GetLastError()
          << "\n";
      return false;
    }
    std::string error;
    auto table = CoreFeatureTable::Load(SampleCoreTablePath(), error);
    if (!table) {
      err << "qvhost: options: " << error << "\n";
      return false;
    }
    helper_ = CoreHelperUni::Create(*table);
    try {
      description_ = Qvpf::CDXDSingleton::GetInstance()->GetDescription(printer_);
    } catch (const std::exception& e) {
      err << "qvhost: options: " << e.what() << "\n";
      return false;
    }
    const bool stored = LoadDevmode();
    core_.TakeCoreOptions(*helper_, devmode_);
    manager_.SetPrinter(printer_);
    manager_.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(devmode_.data()));
    manager_.SetPrivateDevmode(devmode_.data() + kPartOffset);
    manager_.SetCoreHelperUni(helper_);
    manager_.SetDescription(description_);
    if (FAILED(manager_.Initialize(true, 0, 0))) {
      err << "qvhost: options: the settings of the printer cannot be read\n";
      return false;
    }
    manager_.LoadSettings(printer_, kLoadKind, false, false);
    if (!stored) SetPartDefaults();
    return true;
  }

  // The stores, the driver's part as the printer's default and the whole
  // DEVMODE, the core's options in it, as the user's default of the printer.
  bool Store(std::ostream& err) {
    for (const DWORD kind : kSaveKinds) manager_.StoreSettings(printer_, kind);
    core_.KeepCoreOptions(*helper_, devmode_);
    PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(devmode_.data())};
    if (!Qvpf::StoreDefaultPart(printer_, devmode_.data() + kPartOffset, kPartSize) ||
        !SetPrinterW(printer_, 9, reinterpret_cast<LPBYTE>(&info), 0)) {
      err << "qvhost: options: the settings cannot be stored: error " << GetLastError() << "\n";
      return false;
    }
    return true;
  }

  ~PrinterSettings() {
    if (helper_) helper_->Release();
    if (printer_) ClosePrinter(printer_);
  }

  Qvpf::CDeviceModelMgr& manager() { return manager_; }
  Qvpf::CDeviceDescription_PlugIn* description() { return description_; }

 private:
  // The user's default DEVMODE of the printer when it holds a whole one of
  // this driver; else the core's default around the printer's stored part,
  // or a fresh part. False for a fresh part.
  bool LoadDevmode() {
    if (LoadUserDevmode()) return true;
    devmode_ = core_.DefaultLayout(kPartSize);
    BYTE* part = devmode_.data() + kPartOffset;
    if (std::vector<BYTE> stored; Qvpf::LoadStoredDefaultPart(printer_, stored) && stored.size() >= kPartSize) {
      std::memcpy(part, stored.data(), kPartSize);
      return true;
    }
    Qvpf::StampPrivateDevmodePart(part, kPartSize, kPartSize, Qvpf::PrivateDevmodeStamp::kFull);
    return false;
  }

  // What the spooler keeps is checked like any DEVMODE from outside: the
  // public part, the core's part and the driver's part where they belong,
  // inside the bytes the spooler answered.
  bool LoadUserDevmode() {
    Qvpf::PrinterInfoQuery query(printer_);
    query.level = 9;
    if (!Qvpf::QueryPrinterInfo(query)) return false;
    const DEVMODEW* user = reinterpret_cast<const PRINTER_INFO_9W*>(query.buffer.get())->pDevMode;
    if (!user || user->dmSize != sizeof(DEVMODEW) || user->dmDriverExtra != kPartOffset - sizeof(DEVMODEW) + kPartSize)
      return false;
    const auto* bytes = reinterpret_cast<const BYTE*>(user);
    const DWORD size = static_cast<DWORD>(kPartOffset + kPartSize);
    if (Qvpf::FindPrivateDevmodePart(user, size, 0) != bytes + kPartOffset ||
        !Qvpf::IsAcceptableStoredDefault(bytes + kPartOffset, kPartSize))
      return false;
    devmode_.assign(bytes, bytes + size);
    return true;
  }

  // A fresh part holds no option yet: each value that cannot be read takes
  // the description's default.
  void SetPartDefaults() {
    std::vector<std::string> features;
    manager_.GetFeatureKeywords(features);
    for (const std::string& feature : features) {
      std::string current;
      std::vector<std::string> defaults;
      if (SUCCEEDED(manager_.GetCurrentOptionA(feature, current)) ||
          FAILED(manager_.GetFeatureAttributeList(feature, "DefaultOption", defaults)) || defaults.empty())
        continue;
      manager_.SetCurrentOptionA(feature, defaults.front());
    }
  }

  HANDLE printer_ = nullptr;
  CoreDevmode core_{nullptr, 0, nullptr};
  CoreHelperUni* helper_ = nullptr;
  Qvpf::CDeviceDescription_PlugIn* description_ = nullptr;
  std::vector<BYTE> devmode_;
  Qvpf::CDeviceModelMgr manager_;
};

void WriteFeatures(Qvpf::CDeviceModelMgr& manager, std::ostream& out) {
  std::vector<std::string> features;
  manager.GetFeatureKeywords(features);
  for (const std::string& feature : features) {
    std::u16string name;
    manager.GetFeatureDisplayNameW(feature, name);
    std::vector<std::string> options;
    manager.GetOptionKeywords(feature, options, 0);
    std::string current;
    const bool known = SUCCEEDED(manager.GetCurrentOptionA(feature, current));
    out << feature << "/" << Qvpf::WideToUtf8(name) << ":";
    for (const std::string& option : options) out << " " << (known && option == current ? "*" : "") << option;
    if (options.empty() && known) out << " *" << (IsSecretSetting(manager, feature) ? "********" : current);
    out << "\n";
  }
}

// Every change names a feature of the printer and, where the feature lists
// options, one of them; nothing is changed otherwise.
bool CheckChanges(Qvpf::CDeviceModelMgr& manager, const Request& request, std::ostream& err) {
  std::vector<std::string> features;
  manager.GetFeatureKeywords(features);
  for (const auto& [feature, option] : request.changes) {
    if (std::find(features.begin(), features.end(), feature) == features.end()) {
      err << "qvhost: options: the printer has no feature " << feature << "\n";
      return false;
    }
    std::vector<std::string> options;
    manager.GetOptionKeywords(feature, options, 0);
    if (!options.empty() && std::find(options.begin(), options.end(), option) == options.end()) {
      err << "qvhost: options: the feature " << feature << " has no option " << option << "\n";
      return false;
    }
  }
  return true;
}

bool ApplyChanges(PrinterSettings& settings, const Request& request, std::ostream& out, std::ostream& err) {
  Qvpf::CDeviceModelMgr& manager = settings.manager();
  const std::unique_ptr<Qvpf::ICstHandler> handler = Qvpf::CreateCstHandler(settings.description(), &manager);
  for (const auto& [feature, option] : request.changes) {
    const std::string shown = IsSecretSetting(manager, feature) ? "the value given" : option;
    Qvpf::CFinalSolutionsInfo solutions;
    if (handler && !handler->ResolveChange(0, 0, feature, option, solutions)) {
      err << "qvhost: options: the printer's constraints refuse " << feature << "=" << shown
          << " under the current settings\n";
      return false;
    }
    if (FAILED(manager.SetCurrentOptionA(feature, option))) {
      err << "qvhost: options: " << feature << " cannot be set to " << shown << "\n";
      return false;
    }
    out << "set " << feature << "=" << (IsSecretSetting(manager, feature) ? "********" : option) << "\n";
    for (const Qvpf::CstFeatureOption& follow : solutions.GetSolutions()) {
      if (follow.feature == feature) continue;
      manager.SetCurrentOptionA(follow.feature, follow.option);
      out << "resolved " << follow.feature << "=" << follow.option << "\n";
    }
  }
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

int Options(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Request request;
  if (!ParseArguments(arguments, request, err)) return 2;
  PrinterSettings settings;
  if (!settings.Open(request.printer, err)) return 1;
  if (request.changes.empty()) {
    WriteFeatures(settings.manager(), out);
    return 0;
  }
  if (!CheckChanges(settings.manager(), request, err)) return 1;
  // What was set is told only once all of it is kept.
  std::ostringstream done;
  if (!ApplyChanges(settings, request, done, err) || !settings.Store(err)) return 1;
  out << done.str();
  return 0;
}

}  // namespace qvhost
