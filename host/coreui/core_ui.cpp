// The core printer driver's user-interface side as the host plays it.
#include "host/coreui/core_ui.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <type_traits>
#include <utility>

#include "framework/base/driver_info.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/text_convert.h"
#include "host/coredriver/core_devmode.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_uni.h"
#include "host/coredriver/host_files.h"
#include "host/coredriver/plugin_module.h"
#include "host/coreui/core_ui_services.h"
#include "host/machine/machine_paths.h"

namespace qvhost {

namespace {}  // namespace

// What one sheet call hands the plug-in: the plug-in reads the init
// parameter as its OEMUIPSPARAM, so that comes first.
struct CoreUi::SheetCall {
  OEMUIPSPARAM param{};
  CoreUi* core = nullptr;
  bool document = true;
};

std::unique_ptr<CoreUi> CoreUi::Load(const std::u16string& printer, std::string& error) {
  std::unique_ptr<CoreUi> core(new CoreUi());
  if (!core->Start(printer, error)) return nullptr;
  return core;
}

// Here, where the helper and the services are complete types.
CoreUi::CoreUi() = default;
CoreUi::~CoreUi() = default;

bool CoreUi::Start(const std::u16string& printer, std::string& error) {
  printer_name_ = printer;
  const std::string quoted = "\"" + Qvpf::WideToUtf8(printer) + "\"";
  printer_ = Qvpf::OpenUniquePrinter(printer.c_str());
  if (!printer_) {
    error = "The printer " + quoted + " cannot be opened (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  const std::u16string path = ConfigModuleOf(printer_.get());
  if (path.empty()) {
    error = "The driver of printer " + quoted + " names no configuration module";
    return false;
  }
  if (!LoadPlugin(path, error)) return false;
  const auto info = [this](DWORD mode, DWORD& value) {
    DWORD needed = 0;
    return SUCCEEDED(plugin_->GetInfo(mode, &value, sizeof value, &needed)) && needed == sizeof value;
  };
  if (!info(OEMGI_GETSIGNATURE, signature_) || signature_ == 0) {
    error = "The UI plug-in gave no signature (GetInfo)";
    return false;
  }
  return PublishHelpers(error);
}

bool CoreUi::LoadPlugin(const std::u16string& path, std::string& error) {
  library_path_ = Qvpf::WideToUtf8(path);
  const PluginModuleIds ids{"UI", "IPrintOemUI2", CLSID_OEMUI, IID_IPrintOemUI2};
  void* plugin = nullptr;
  const bool loaded = LoadPluginModule(path, ids, library_, &plugin, error);
  plugin_.reset(static_cast<IPrintOemUI2*>(plugin));
  return loaded;
}

// The core helper when the plug-in asks for it, then the UI services.
bool CoreUi::PublishHelpers(std::string& error) {
  const auto table = CoreFeatureTable::Load(SampleCoreTablePath(), error);
  if (!table) return false;
  helper_.reset(CoreHelperUni::Create(*table));
  DWORD helpers = 0, needed = 0;
  const bool requested =
      SUCCEEDED(plugin_->GetInfo(OEMGI_GETREQUESTEDHELPERINTERFACES, &helpers, sizeof helpers, &needed)) &&
      (helpers & OEMPUBLISH_IPRINTCOREHELPER);
  if (requested) {
    if (const HRESULT result = plugin_->PublishDriverInterface(helper_.get()); FAILED(result)) {
      error = "The UI plug-in refused the core helper (PublishDriverInterface " + HexResult(result) + ")";
      return false;
    }
  }
  services_.reset(CoreUiServices::Create(helper_.get(), &ui_object_));
  if (const HRESULT result = plugin_->PublishDriverInterface(services_.get()); FAILED(result)) {
    error = "The UI plug-in refused the core's UI services (PublishDriverInterface " + HexResult(result) + ")";
    return false;
  }
  return true;
}

bool CoreUi::MakeDevmode(const DEVMODEW* input, std::vector<BYTE>& devmode, std::string& error) {
  CoreDevmode core(printer_.get(), 0, [this](DWORD mode, OEMDMPARAM* param) { return plugin_->DevMode(mode, param); });
  HRESULT result = core.MakeDefault(devmode);
  if (SUCCEEDED(result) && input)
    result = core.Merge(reinterpret_cast<const BYTE*>(input), size_t{input->dmSize} + input->dmDriverExtra, devmode);
  if (FAILED(result)) {
    error = "The UI plug-in could not make the DEVMODE (DevMode " + HexResult(result) + ")";
    return false;
  }
  return true;
}

bool CoreUi::MakeUserDefaultDevmode(std::vector<BYTE>& devmode, std::string& error) {
  Qvpf::PrinterInfoQuery query(printer_.get());
  query.level = 9;
  const DEVMODEW* user =
      Qvpf::QueryPrinterInfo(query) ? reinterpret_cast<const PRINTER_INFO_9W*>(query.buffer.get())->pDevMode : nullptr;
  if (user) return MakeDevmode(user, devmode, error);
  // A user's first default is the driver's, validated once as the spooler
  // does: its first merge gives it what the administrator pre-configured.
  std::vector<BYTE> fresh;
  return MakeDevmode(nullptr, fresh, error) &&
         MakeDevmode(reinterpret_cast<const DEVMODEW*>(fresh.data()), devmode, error);
}

bool CoreUi::InitializeNewPrinter(std::string& error) {
  std::u16string name = printer_name_;
  if (const HRESULT result = plugin_->PrinterEvent(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0); FAILED(result)) {
    error = "The UI plug-in refused the printer-initialize event (PrinterEvent " + HexResult(result) + ")";
    return false;
  }
  return true;
}

LONG CoreUi::DocumentPropertySheets(HWND owner, DWORD flags, std::vector<BYTE>& devmode, DWORD& result) {
  // The sheet edits a copy: cancel leaves the caller's DEVMODE as it was.
  std::vector<BYTE> edited = devmode;
  CoreDevmode core(printer_.get(), 0, [this](DWORD mode, OEMDMPARAM* param) { return plugin_->DevMode(mode, param); });
  SheetCall call;
  call.param.pPublicDM = reinterpret_cast<PDEVMODEW>(edited.data());
  call.param.pOEMDM = core.PluginPart(edited);
  call.param.dwFlags = flags;
  sheet_title_ = printer_name_ + u" Printing Preferences";
  // The core's pages and the plug-in's calls without a DEVMODE see the
  // options this DEVMODE keeps; what the sheet set goes back into it.
  core.TakeJobSettings(*helper_.get(), edited);
  DEVMODEW published{};
  std::memcpy(&published, edited.data(), sizeof published);
  store_error_ = ERROR_SUCCESS;
  const LONG shown = RunSheet(call, owner, result);
  if (result != CPSUI_OK) return shown;
  // A custom size the plug-in wrote into the public part (DMPAPER_USER)
  // would otherwise be overwritten by the core's older paper.
  CoreDevmode::TakeChangedPublicFields(*helper_.get(), published, *reinterpret_cast<const DEVMODEW*>(edited.data()));
  core.KeepCoreOptions(*helper_.get(), edited);
  CoreDevmode::PublishCoreOptions(*helper_.get(), *reinterpret_cast<DEVMODEW*>(edited.data()));
  // The applied settings are merged into the default as the core keeps them.
  std::vector<BYTE> merged;
  if (SUCCEEDED(core.MakeDefault(merged)) && SUCCEEDED(core.Merge(edited.data(), edited.size(), merged)))
    devmode = std::move(merged);
  if (!(flags & kSheetUserDefault)) return shown;
  // The printing preferences hold for the user's next jobs.
  PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(devmode.data())};
  if (!SetPrinterW(printer_.get(), 9, reinterpret_cast<LPBYTE>(&info), 0)) store_error_ = GetLastError();
  return shown;
}

LONG CoreUi::DevicePropertySheets(HWND owner, DWORD flags, DWORD& result) {
  SheetCall call;
  call.param.dwFlags = flags;
  call.document = false;
  // The core's options while the printer's sheet is open are the user's
  // defaults: what a change of the installed options takes away (two-sided
  // printing without the duplex unit) is judged against what the user
  // prints with.
  std::vector<BYTE> defaults;
  std::string unread;
  if (MakeUserDefaultDevmode(defaults, unread))
    CoreDevmode(printer_.get(), 0, [this](DWORD mode, OEMDMPARAM* param) {
      return plugin_->DevMode(mode, param);
    }).TakeJobSettings(*helper_.get(), defaults);
  sheet_title_ = printer_name_ + u" Properties";
  // The printer's properties are opened as the shell opens them for an
  // administrator, who may change the printer's own settings; a user
  // without that right gets them to read.
  Qvpf::UniquePrinter administered = Qvpf::OpenUniquePrinter(printer_name_.c_str(), PRINTER_ALL_ACCESS);
  if (administered) call.param.hPrinter = administered.get();
  return RunSheet(call, owner, result);
}

LONG CoreUi::RunSheet(SheetCall& call, HWND owner, DWORD& result) {
  static_assert(std::is_standard_layout_v<SheetCall> && offsetof(SheetCall, param) == 0);
  call.core = this;
  call.param.cbSize = sizeof call.param;
  call.param.poemuiobj = &ui_object_;
  if (!call.param.hPrinter) call.param.hPrinter = printer_.get();
  call.param.pPrinterName = printer_name_.data();
  result = CPSUI_CANCEL;
  return CommonPropertySheetUIW(owner, CoreSheetFunction, reinterpret_cast<LPARAM>(&call), &result);
}

// The core's own sheet: its standard pages give way to the plug-in's, whose
// sheet function it adds below itself.
LONG CALLBACK CoreUi::CoreSheetFunction(PPROPSHEETUI_INFO info, LPARAM lparam) {
  auto* call = info ? reinterpret_cast<SheetCall*>(info->lParamInit) : nullptr;
  if (!call) return -1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      call->core->plugin().HideStandardUI(call->document ? OEMCUIP_DOCPROP : OEMCUIP_PRNPROP);
      const LONG_PTR added =
          info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW,
                                reinterpret_cast<LPARAM>(&PluginSheetFunction), reinterpret_cast<LPARAM>(call));
      return added ? 1 : -1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      if (auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam))
        header->pTitle = call->core->sheet_title_.data();
      return 1;
  }
  return 1;
}

LONG CALLBACK CoreUi::PluginSheetFunction(PPROPSHEETUI_INFO info, LPARAM lparam) {
  auto* call = info ? reinterpret_cast<SheetCall*>(info->lParamInit) : nullptr;
  if (!call) return -1;
  IPrintOemUI2& plugin = call->core->plugin();
  return static_cast<LONG>(call->document ? plugin.DocumentPropertySheets(info, lparam)
                                          : plugin.DevicePropertySheets(info, lparam));
}

std::u16string ConfigModuleOf(HANDLE printer) {
  const Qvpf::CDriverInfo3 info(printer);
  if (!info.GetBuffer() || !info.GetBuffer()->pConfigFile) return {};
  const std::u16string_view units = info.UnitsFrom(info.GetBuffer()->pConfigFile);
  return std::u16string(units.substr(0, units.find(u'\0')));
}

bool InstallUiPlugin(HANDLE printer, const std::u16string& library, std::string& error) {
  const std::u16string target = ConfigModuleOf(printer);
  if (target.empty()) {
    error = "The printer's driver has no configuration module to replace";
    return false;
  }
  if (!CopyFileW(library.c_str(), target.c_str(), FALSE)) {
    error = "The UI plug-in " + Qvpf::WideToUtf8(library) + " cannot be copied to " + Qvpf::WideToUtf8(target) +
            " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

std::u16string BuiltUiPlugin() {
  const std::string library = HostFilePath(HostFile::kUiPlugin);
  std::error_code ignored;
  return library.empty() || !std::filesystem::exists(library, ignored) ? std::u16string{} : HostPathToWindows(library);
}

bool InstallBuiltUiPlugin(const std::u16string& printer_name, std::string& error) {
  const std::u16string library = BuiltUiPlugin();
  if (library.empty()) return true;
  // Reading the driver's files needs no more than the default access.
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printer_name.c_str(), &printer, nullptr)) {
    error = "the printer cannot be opened (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  const bool installed = InstallUiPlugin(printer, library, error);
  ClosePrinter(printer);
  return installed;
}

}  // namespace qvhost
