// The window factory that makes a page or dialog object from its layout
// name.
#include "ui/host/dsp_creator.h"

#include <map>
#include <new>
#include <stdexcept>

#include "framework/description/layout_handler.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_base.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

// The layout type ids that decide the plain class of an unregistered name.
constexpr int kTypeTab = 1;
// These numbers are compared with what GetLayoutTypeID returns, so they must match it. None may be
// 0, which LayoutTypeOf uses for a name without a type.
constexpr int kTypeDialog = 2;
constexpr int kTypePropSheet = 3;
constexpr int kTypePropPage = 4;

// Each Result type has its own map, so a name claimed as a tab is still free as a dialog or
// sub-page. The map is built on first use, which lets a static initializer in another source file
// register before this one's globals are set up.
template <typename Result>
std::map<std::string, CDspCreator::Maker<Result>, std::less<>>& Registry() {
  static std::map<std::string, CDspCreator::Maker<Result>, std::less<>> makers;
  return makers;
}

// emplace leaves an existing entry alone, so a second claim returns false and the first maker
// stays. Null makers are refused, so a null from FindMaker can only mean that nobody claimed the
// name.
template <typename Result>
bool Register(const std::string& name, CDspCreator::Maker<Result> maker) {
  return maker != nullptr && Registry<Result>().emplace(name, maker).second;
}

template <typename Result>
CDspCreator::Maker<Result> FindMaker(const std::string& name) {
  const auto& makers = Registry<Result>();
  const auto found = makers.find(name);
  return found == makers.end() ? nullptr : found->second;
}

// A name the layout does not hold has no type: 0.
int LayoutTypeOf(CDataMgr* dataMgr, const std::string& name) {
  ILayoutHandler* layout = dataMgr == nullptr ? nullptr : dataMgr->GetLayoutHandler();
  if (layout == nullptr) return 0;
  try {
    return layout->GetLayoutTypeID(name);
  } catch (const std::invalid_argument&) {
    return 0;
  }
}

// A window that cannot be made (out of memory, or a layout entry its
// construction reads is missing) is the absence of that window: callers go
// on without it.
template <typename Build>
auto Guarded(Build build) -> decltype(build()) {
  // Only these two exceptions become null; others reach the caller. The build callable must name a
  // unique_ptr as its return type, since that is what nullptr converts to here.
  try {
    return build();
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::invalid_argument&) {
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<CDspBase> CDspCreator::CreateTab(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                                 const std::string& name) const {
  return Guarded([&]() -> std::unique_ptr<CDspBase> {
    // A registered maker wins whatever type the layout gives the name, and its null is final: the
    // plain class is not tried afterwards.
    if (const auto maker = FindMaker<CDspBase>(name)) return maker(info, dataMgr, editable, name);
    if (LayoutTypeOf(dataMgr, name) != kTypeTab) return nullptr;
    return std::make_unique<CDspTab>(info, dataMgr, editable, name);
  });
}

std::unique_ptr<CDspDlg> CDspCreator::CreateOwnedDialog(CSystemUIInfo* info, CDataMgr* dataMgr, const std::string& name,
                                                        HWND owner) const {
  // Without UI information the dialog counts as editable.
  const bool editable = info == nullptr || info->IsEditable();
  std::unique_ptr<CDspBasic> made = CreateDialog(info, dataMgr, editable, name);
  // A registered maker may return a CDspBasic that is not a CDspDlg; it is then destroyed with
  // `made`. A CDspPropSheet passes, as it derives from CDspDlg.
  auto* dialog = dynamic_cast<CDspDlg*>(made.get());
  if (dialog == nullptr) return nullptr;
  // Ownership is given up only after the cast succeeded, so exactly one unique_ptr ends up
  // deleting the object.
  made.release();
  dialog->SetParentWindow(owner);
  return std::unique_ptr<CDspDlg>(dialog);
}

std::unique_ptr<CDspBasic> CDspCreator::CreateDialog(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                                     const std::string& name) const {
  return Guarded([&]() -> std::unique_ptr<CDspBasic> {
    if (const auto maker = FindMaker<CDspBasic>(name)) return maker(info, dataMgr, editable, name);
    switch (LayoutTypeOf(dataMgr, name)) {
      case kTypePropSheet: {
        auto sheet = std::make_unique<CDspPropSheet>(info, dataMgr, editable, name);
        // The constructor makes no sub-pages. Make only constructs too, so a sheet class
        // registered through it has to call this itself.
        sheet->CreateSubPages();
        return sheet;
      }
      case kTypeDialog: return std::make_unique<CDspDlg>(info, dataMgr, editable, name);
      // Page types end here as well: a name of type 1 or 4 yields no dialog.
      default: return nullptr;
    }
  });
}

std::unique_ptr<CDspTab> CDspCreator::CreateSubPage(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                                    const std::string& name) const {
  return Guarded([&]() -> std::unique_ptr<CDspTab> {
    const int type = LayoutTypeOf(dataMgr, name);
    if (const auto maker = FindMaker<CDspTab>(name)) return maker(info, dataMgr, editable, name);
    if (type != kTypePropPage) return nullptr;
    return std::make_unique<CDspPropPage>(info, dataMgr, editable, name);
  });
}

// The maker's type selects the registry: a TabMaker deduces Result as CDspBase, the map CreateTab
// searches.
bool CDspCreator::RegisterTab(const std::string& name, TabMaker maker) { return Register(name, maker); }

bool CDspCreator::RegisterDialog(const std::string& name, DialogMaker maker) { return Register(name, maker); }

bool CDspCreator::RegisterSubPage(const std::string& name, SubPageMaker maker) { return Register(name, maker); }

}  // namespace Qvpf
