// The core printer driver as the host plays it.
#include "host/coredriver/core_driver.h"

#include <cstdio>
#include <cstring>

#include "framework/base/handles.h"
#include "framework/base/printer_data.h"
#include "framework/base/printer_module.h"
#include "framework/base/text_convert.h"
#include "host/coredriver/core_devmode.h"
#include "host/coredriver/core_driver_services.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_uni.h"
#include "host/coredriver/plugin_module.h"

namespace qvhost {

namespace {

// A hook table longer than the engine's whole index range is not a table.
constexpr ULONG kMostHooks = 256;

// The table is read at most once per process, on the first call, and the outcome is kept either
// way: a failed load is not tried again, and each later call reports it anew through `error`. The
// loader's own message is dropped for one that names the path. The pointer refers to a static, so
// it stays valid after the call.
const CoreFeatureTable* SampleTable(std::string& error) {
  static const std::optional<CoreFeatureTable> table = [] {
    std::string ignored;
    return CoreFeatureTable::Load(SampleCoreTablePath(), ignored);
  }();
  if (!table) error = "The core driver's feature table " + SampleCoreTablePath() + " cannot be read";
  return table ? &*table : nullptr;
}

}  // namespace

// A start that fails part way drops the half-built driver here. Its destructor copes with each
// stage, because `enabled_` tells whether EnableDriver succeeded.
std::shared_ptr<CoreDriver> CoreDriver::Load(const std::u16string& printer, std::string& error) {
  std::shared_ptr<CoreDriver> driver(new CoreDriver());
  driver->printer_ = printer;
  if (!driver->Start(error)) return nullptr;
  return driver;
}

CoreDriver::CoreDriver() = default;

CoreDriver::~CoreDriver() {
  // This has to happen in the body, while `plugin_` and `library_` are still held; the members are
  // released only after it.
  if (enabled_) plugin_->DisableDriver();
}

namespace {

// The absolute path of the printer's render plug-in; empty with `error` set.
std::u16string PluginPath(HANDLE printer, const std::string& quoted, std::string& error) {
  std::u16string name;
  if (!Qvpf::GetPrinterDataString(printer, u"", kRenderPluginValue, name) || name.empty()) {
    error = "The driver of printer " + quoted + " names no render plug-in (printer data \"RenderPlugin\" is not set)";
    return {};
  }
  // The name comes from printer data anyone with access may change: it may
  // pick a file of the driver folder, never a path elsewhere.
  if (!Qvpf::IsBareFileName(name)) {
    error = "The render plug-in \"" + Qvpf::WideToUtf8(name) + "\" of printer " + quoted +
            " is not a file name of the driver folder";
    return {};
  }
  // The folder comes with its trailing backslash, so folder and name are simply joined: "C:\drv\"
  // and "render.dll" give "C:\drv\render.dll".
  const std::u16string folder = DriverFolderOf(printer);
  if (folder.empty()) error = "The driver folder of printer " + quoted + " is not known to the spooler";
  return folder.empty() ? std::u16string{} : folder + name;
}

}  // namespace

// Runs the steps in the order the plug-in expects and stops at the first that fails, with `error`
// set by that step. The printer handle is open only for the length of the start; later calls bring
// their own.
bool CoreDriver::Start(std::string& error) {
  const Qvpf::UniquePrinter printer = Qvpf::OpenUniquePrinter(printer_.c_str());
  const std::string quoted = "\"" + Qvpf::WideToUtf8(printer_) + "\"";
  if (!printer.get()) {
    error = "The printer " + quoted + " cannot be opened (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  const std::u16string path = PluginPath(printer.get(), quoted, error);
  if (path.empty() || !LoadPlugin(path, error)) return false;
  services_.reset(CoreDriverServices::Create());
  if (const HRESULT result = plugin_->PublishDriverInterface(services_.get()); FAILED(result)) {
    error = "The render plug-in refused the core driver's services (PublishDriverInterface " +
            HexResult(static_cast<DWORD>(result)) + ")";
    return false;
  }
  // The order matters: CheckPrivatePart compares against the signature and version that QueryInfo
  // stores, and its DevMode requests use the helper that QueryInfo may have published.
  return QueryInfo(error) && CheckPrivatePart(printer.get(), error) && Enable(error);
}

bool CoreDriver::LoadPlugin(const std::u16string& path, std::string& error) {
  library_path_ = Qvpf::WideToUtf8(path);
  const PluginModuleIds ids{"render", "IPrintOemUni3", CLSID_OEMRENDER, IID_IPrintOemUni3};
  void* plugin = nullptr;
  const bool loaded = LoadPluginModule(path, ids, library_, &plugin, error);
  // `plugin` stays null unless the loader sets it, so `plugin_` must not be used before the result
  // has been checked. From here on the reference belongs to `plugin_` and the module to
  // `library_`.
  plugin_.reset(static_cast<IPrintOemUni3*>(plugin));
  return loaded;
}

bool CoreDriver::QueryInfo(std::string& error) {
  // An answer counts only when the call succeeds and reports exactly the size of a DWORD, 4 bytes;
  // a success that states 0 or 8 bytes is taken as no answer.
  const auto info = [this](DWORD mode, DWORD& value) {
    DWORD needed = 0;
    return SUCCEEDED(plugin_->GetInfo(mode, &value, sizeof value, &needed)) && needed == sizeof value;
  };
  // Zero is refused as a signature, which CheckPrivatePart relies on; a version of zero is
  // accepted below.
  if (!info(OEMGI_GETSIGNATURE, signature_) || signature_ == 0) {
    error = "The render plug-in gave no signature (GetInfo)";
    return false;
  }
  if (!info(OEMGI_GETVERSION, version_)) {
    error = "The render plug-in gave no version (GetInfo)";
    return false;
  }
  DWORD helpers = 0;
  // Asking for helpers is optional: a plug-in that does not answer, or does not ask for the core
  // helper, still starts. `helper_` then stays empty, and MakeJobDevmode leaves out the steps that
  // need it.
  if (!info(OEMGI_GETREQUESTEDHELPERINTERFACES, helpers) || !(helpers & OEMPUBLISH_IPRINTCOREHELPER)) return true;
  const CoreFeatureTable* table = SampleTable(error);
  if (!table) return false;
  helper_.reset(CoreHelperUni::Create(*table));
  if (const HRESULT result = plugin_->PublishDriverInterface(helper_.get()); FAILED(result)) {
    error = "The render plug-in refused the core helper (PublishDriverInterface " +
            HexResult(static_cast<DWORD>(result)) + ")";
    return false;
  }
  return true;
}

// Makes a default job DEVMODE with no application input and checks that the plug-in's part begins
// with a header that agrees with GetInfo. This also tries the plug-in's DevMode requests before
// the driver is enabled.
bool CoreDriver::CheckPrivatePart(HANDLE printer, std::string& error) {
  std::vector<BYTE> devmode;
  if (!MakeJobDevmode(printer, nullptr, devmode, error)) return false;
  const size_t part_offset = CoreDevmode::kUnidrvPluginPartOffset;
  const size_t part_size = devmode.size() - part_offset;
  OEM_DMEXTRAHEADER header{};
  // Copied out because a byte buffer promises no alignment for the header. A part too short for a
  // header leaves it zeroed, and signature 0 then never equals `signature_`, so even an empty
  // part, whose size 0 would match, is refused.
  if (part_size >= sizeof header) std::memcpy(&header, devmode.data() + part_offset, sizeof header);
  // The stated size must be that of the whole part: a header that says 60 in a part of 64 bytes
  // fails.
  if (header.dwSize != part_size || header.dwSignature != signature_ || header.dwVersion != version_) {
    error = "The render plug-in's signature " + HexResult(signature_) + " and version " + HexResult(version_) +
            " are not those of its private DEVMODE part (" + HexResult(header.dwSignature) + ", " +
            HexResult(header.dwVersion) + ", " + std::to_string(header.dwSize) + " of " + std::to_string(part_size) +
            " bytes)";
    return false;
  }
  return true;
}

bool CoreDriver::Enable(std::string& error) {
  DRVENABLEDATA table{};
  const HRESULT result = plugin_->EnableDriver(PRINTER_OEMINTF_VERSION, sizeof table, &table);
  // Recorded before the table is looked at, so that a plug-in which enabled itself but gave an
  // unusable table still gets its DisableDriver.
  enabled_ = SUCCEEDED(result);
  if (!enabled_ || !table.pdrvfn || table.c == 0 || table.c > kMostHooks) {
    error = "The render plug-in gave no hook table (EnableDriver " + HexResult(static_cast<DWORD>(result)) + ", " +
            std::to_string(table.c) + " hooks)";
    return false;
  }
  hook_version_ = table.iDriverVersion;
  // Copied so that the hooks do not depend on how long the plug-in keeps its table.
  hooks_.assign(table.pdrvfn, table.pdrvfn + table.c);
  return true;
}

// Builds the job's DEVMODE in `job`: the default first, then the application's settings over it.
// On failure `job` may hold a partial result and the helper may already have been set to the
// default, so callers must not use `job` after false.
bool CoreDriver::MakeJobDevmode(HANDLE printer, const DEVMODEW* devmode, std::vector<BYTE>& job, std::string& error) {
  CoreDevmode core(printer, 0, [this](DWORD mode, OEMDMPARAM* param) { return plugin_->DevMode(mode, param); });
  HRESULT result = core.MakeDefault(job);
  // The helper serves every DC of the printer: a new job starts from the
  // default's settings, not from those of the job before.
  if (SUCCEEDED(result) && helper_) core.TakeJobSettings(*helper_, job);
  // The length is taken from the DEVMODE's own two sizes, for example 220 + 100 = 320 bytes, so
  // the caller must pass a block at least that long.
  if (SUCCEEDED(result) && devmode)
    result = core.Merge(reinterpret_cast<const BYTE*>(devmode), size_t{devmode->dmSize} + devmode->dmDriverExtra, job);
  if (FAILED(result)) {
    error =
        "The render plug-in could not make the job's DEVMODE (DevMode " + HexResult(static_cast<DWORD>(result)) + ")";
    return false;
  }
  // Taken a second time because the merge may have changed public fields or kept options; without
  // it the helper would still stand at the defaults while the job asks for something else.
  if (helper_) core.TakeJobSettings(*helper_, job);
  return true;
}

}  // namespace qvhost
