#include "host/machine/options.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <utility>

#include <win/windows.h>

#include "framework/base/settings_kind.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/devmode/private_devmode_part.h"
#include "framework/model/device_model_mgr.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_uni.h"
#include "host/machine/sample_printer.h"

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

struct Request {
  std::u16string printer = kSamplePrinterName;
  std::vector<std::pair<std::string, std::string>> changes;
};

bool ParseArguments(const std::vector<std::string>& arguments, Request& request, std::ostream& err) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--printer" && hasValue) {
      request.printer = Qvpf::Utf8ToWide(arguments[++i]);
    } else if (argument == "-o" && hasValue) {
      const std::string& change = arguments[++i];
      const size_t equals = change.find('=');
      if (equals == std::string::npos || equals == 0) {
        err << "qvhost: options: " << change << " is not FEATURE=OPTION\n" << kUsage;
        return false;
      }
      request.changes.emplace_back(change.substr(0, equals), change.substr(equals + 1));
    } else {
      err << "qvhost: options: unknown or incomplete argument " << argument << "\n" << kUsage;
      return false;
    }
  }
  return true;
}

// Passwords and values marked for protection are never shown.
bool IsProtected(Qvpf::CDeviceModelMgr& manager, const std::string& feature) {
  if (feature == "JobOwnerNamePassword_Admin" || feature == "BillingIDPassword_Admin") return true;
  std::vector<std::string> security;
  return SUCCEEDED(manager.GetFeatureAttributeList(feature, "*Security:", security)) &&
         std::find(security.begin(), security.end(), "Encrypt") != security.end();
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
    table_ = std::move(*table);
    helper_ = CoreHelperUni::Create(table_);
    try {
      description_ = Qvpf::CDXDSingleton::GetInstance()->GetDescription(printer_);
    } catch (const std::exception& e) {
      err << "qvhost: options: " << e.what() << "\n";
      return false;
    }
    const bool stored = Qvpf::LoadStoredDefaultPart(printer_, part_) && part_.size() >= kPartSize;
    if (!stored) {
      part_.assign(kPartSize, 0);
      Qvpf::StampPrivateDevmodePart(part_.data(), kPartSize, kPartSize, Qvpf::PrivateDevmodeStamp::kFull);
    }
    devmode_.dmSize = sizeof devmode_;
    manager_.SetPrinter(printer_);
    manager_.SetPublicDevmode(&devmode_);
    manager_.SetPrivateDevmode(part_.data());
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

  void Store() {
    for (const DWORD kind : kSaveKinds) manager_.StoreSettings(printer_, kind);
    Qvpf::StoreDefaultPart(printer_, part_.data(), static_cast<DWORD>(part_.size()));
  }

  ~PrinterSettings() {
    if (helper_) helper_->Release();
    if (printer_) ClosePrinter(printer_);
  }

  Qvpf::CDeviceModelMgr& manager() { return manager_; }
  Qvpf::CDeviceDescription_PlugIn* description() { return description_; }

 private:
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
  CoreFeatureTable table_;
  CoreHelperUni* helper_ = nullptr;
  Qvpf::CDeviceDescription_PlugIn* description_ = nullptr;
  std::vector<BYTE> part_;
  DEVMODEW devmode_{};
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
    if (options.empty() && known) out << " *" << (IsProtected(manager, feature) ? "********" : current);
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
    Qvpf::CFinalSolutionsInfo solutions;
    if (handler) handler->ResolveChange(0, 0, feature, option, solutions);
    if (FAILED(manager.SetCurrentOptionA(feature, option))) {
      err << "qvhost: options: " << feature << " cannot be set to "
          << (IsProtected(manager, feature) ? "the value given" : option) << "\n";
      return false;
    }
    out << "set " << feature << "=" << (IsProtected(manager, feature) ? "********" : option) << "\n";
    for (const Qvpf::CstFeatureOption& follow : solutions.GetSolutions()) {
      if (follow.feature == feature) continue;
      manager.SetCurrentOptionA(follow.feature, follow.option);
      out << "resolved " << follow.feature << "=" << follow.option << "\n";
    }
  }
  return true;
}

}  // namespace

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
  if (!ApplyChanges(settings, request, out, err)) return 1;
  settings.Store();
  return 0;
}

}  // namespace qvhost
