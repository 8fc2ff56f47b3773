// The saved defaults following the printer's installed options.
#include "ui/host/installed_options_follower.h"

#include <iterator>

#include <win/winspool.h>

#include "framework/base/settings_kind.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/devmode/outside_devmode.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/device_model_public.h"
#include "framework/model/feature_names.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

namespace {

// Each default the spooler keeps: the level it is read and written at, the
// level read when it has none of its own, and the settings kind of the
// values kept beside it.
struct DefaultsLevel {
  DWORD level;
  DWORD fallback;
  DWORD kind;
};
constexpr DefaultsLevel kDefaultsLevels[] = {
    {8, 8, SettingsKind::kPrinterDefault},
    // A user without a DEVMODE of their own prints with the printer's,
    // which from now on would be the wrong one for them.
    {9, 2, SettingsKind::kUserDefault},
};

}  // namespace

struct CInstalledOptionsFollower::Defaults {
  DWORD level = 0;
  DWORD kind = 0;
  std::vector<BYTE> devmode;
  CDeviceModelMgr manager;
  // The installed options as these defaults held them, in the order of
  // the list of installed options.
  std::vector<std::string> before;
};

CInstalledOptionsFollower::CInstalledOptionsFollower(CDataMgr& sheet, HANDLE printer)
    : m_sheet(sheet), m_hPrinter(printer) {
  auto* settings = dynamic_cast<CDeviceModelMgr*>(sheet.GetDeviceModelMgr());
  if (settings == nullptr || settings->GetDescription() == nullptr) return;
  sheet.GetOptionKeywords("InstallableOptionList", m_installable);
  for (const DefaultsLevel& level : kDefaultsLevels) {
    auto defaults = std::make_unique<Defaults>();
    defaults->level = level.level;
    defaults->kind = level.kind;
    defaults->devmode = PrinterLevelDevmode(printer, level.level);
    if (defaults->devmode.empty()) defaults->devmode = PrinterLevelDevmode(printer, level.fallback);
    if (defaults->devmode.size() < sizeof(DEVMODEW)) continue;
    auto* devmode = reinterpret_cast<DEVMODEW*>(defaults->devmode.data());
    BYTE* part = FindPrivateDevmodePart(devmode, static_cast<DWORD>(defaults->devmode.size()),
                                        settings->GetCoreHelperPS() ? kPostScriptCore : kUnidrvCore);
    if (part == nullptr) continue;
    CDeviceModelMgr& manager = defaults->manager;
    manager.SetDescription(settings->GetDescription());
    if (settings->GetCoreHelperPS())
      manager.SetCoreHelperPS(settings->GetCoreHelperPS());
    else
      manager.SetCoreHelperUni(settings->GetCoreHelperUni());
    manager.SetPrinter(printer);
    manager.SetPublicDevmode(devmode);
    manager.SetPrivateDevmode(part);
    if (FAILED(manager.Initialize(true, 0, 0))) continue;
    manager.LoadSettings(printer, level.kind, false, false);
    // A value is read from its store when first asked for: asked now, it is
    // the one from before the apply.
    for (const std::string& feature : m_installable)
      if (FAILED(manager.GetCurrentOptionA(feature, defaults->before.emplace_back()))) defaults->before.back().clear();
    m_defaults.push_back(std::move(defaults));
  }
}

CInstalledOptionsFollower::~CInstalledOptionsFollower() = default;

namespace {

// The core driver's helper answers for the DEVMODE of the sheet that is
// open, not for these defaults: the settings the public part keeps are
// handed to it from their DEVMODE first, so the rules judge the defaults'
// own duplex, orientation and paper.
void TakePublicSettings(CDeviceModelMgr& manager, CDeviceModel_public& fields) {
  for (LPCSTR feature : CDeviceModel_public::FeatureKeywords()) {
    LPCSTR option = nullptr;
    if (SUCCEEDED(fields.GetCurrentOption(feature, &option)) && option != nullptr)
      manager.SetCurrentOptionA(feature, option);
  }
}

}  // namespace

void CInstalledOptionsFollower::Follow() {
  for (const std::unique_ptr<Defaults>& defaults : m_defaults) {
    CDeviceModelMgr& manager = defaults->manager;
    auto* devmode = reinterpret_cast<DEVMODEW*>(defaults->devmode.data());
    const auto size = static_cast<DWORD>(defaults->devmode.size());
    CDeviceModel_public fields(devmode, manager.GetCoreHelperUni() != nullptr);
    TakePublicSettings(manager, fields);
    const std::unique_ptr<ICstHandler> rules = CreateCstHandler(manager.GetDescription(), &manager);
    bool changed = false;
    for (size_t i = 0; i < m_installable.size(); ++i) {
      const std::string& feature = m_installable[i];
      const std::string& was = defaults->before[i];
      std::string now;
      if (was.empty() || FAILED(m_sheet.GetCurrentOptionA(feature, now)) || now == was) continue;
      CFinalSolutionsInfo solutions;
      // What the rules refuse is left as it was: the sheet's own checks
      // already let the change through there.
      if (rules && !rules->ResolveChange(0, 0, feature, now, solutions)) continue;
      manager.SetCurrentOptionA(feature, now);
      for (const CstFeatureOption& follow : solutions.GetSolutions()) {
        if (follow.feature == feature) continue;
        manager.SetCurrentOptionA(follow.feature, follow.option);
        // The core keeps its options in its own part, the public fields
        // beside it win when a job starts.
        manager.ChangeOptionSimple(devmode, size, follow.feature.c_str(), follow.option.c_str());
        const PRINT_FEATURE_OPTION pair{follow.feature.c_str(), follow.option.c_str()};
        DWORD ignored = 0;
        fields.SetCurrentOption(&pair, &ignored);
      }
      changed = true;
    }
    if (!changed) continue;
    if (defaults->kind == SettingsKind::kUserDefault) manager.SetCurrentOptionA(feature::kPrinterPreference, "True");
    struct {
      LPDEVMODEW devmode;
    } info{devmode};
    if (SetPrinterW(m_hPrinter, defaults->level, reinterpret_cast<LPBYTE>(&info), 0))
      manager.StoreSettings(m_hPrinter, defaults->kind);
  }
}

}  // namespace Qvpf
