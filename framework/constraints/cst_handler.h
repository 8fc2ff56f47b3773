// The constraint engine of one device model manager: it keeps the settings
// consistent with the dependencies the description declares. Before a change
// it explains the conflicts the new value causes; for a change it resolves
// every automatic follow-up into the complete set of settings to write, or
// refuses; for display it gives the action levels of whole features and of
// single options under the current settings. It never writes a setting: it
// tries changes out on the pending values of its engine view.
//
// The two leading context values of the operations are handed on unread
// (callers pass zeros).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/constraints/cst_infos.h"
#include "framework/constraints/final_solutions_info.h"

namespace Qvpf {

class CConstraintAction;
class CCstDMM;
class CConstraintsArray;
class CDXDAccess;
class CDeviceDescription_PlugIn;
class IDeviceModelMgr;

class ICstHandler {
 public:
  virtual ~ICstHandler() = default;

  virtual bool CollectConstrainedFeatures(DWORD_PTR context1, DWORD_PTR context2, CCstFeaturesInfo& features) = 0;
  virtual bool CollectConstrainedOptionsFor(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                            CCstOptionsInfo& options) = 0;
  // The conflicts the feature taking the value would cause. With clear
  // false the pending values stay for the caller.
  virtual bool CheckChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                           CWhyCstInfo& why, bool clear) = 0;
  // Also lists what the macros looked at.
  virtual bool CheckChangeWithSwitchMap(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                        const std::string& value, CWhyCstInfo& why) = 0;
  virtual bool CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                  const std::string& value, CWhyCstInfo& why) {
    return CheckChange(context1, context2, feature, value, why, true);
  }
  // Whether the feature can take the value; on success the solutions hold
  // every resulting setting, the change itself included.
  virtual bool ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                             const std::string& value, CFinalSolutionsInfo& solutions) = 0;
  // Collects the action levels of whole features again under the current
  // settings.
  virtual void RefreshConstrainedFeatures() = 0;
  // The level recorded for the feature by the last refresh; 0 for none.
  virtual DWORD GetFeatureConstraintLevel(const std::string& feature) = 0;
  // Appends the options the macro named by the text yields for the feature;
  // false when the text names no macro or the macro gives no result.
  virtual bool EvaluateMacro(const std::string& text, const std::string& feature,
                             std::vector<std::string>& options) = 0;
  virtual CCstDMM* GetEngineView() = 0;
  // False for the blocking levels (NOTALLOW, DIMOUT, HIDE).
  virtual bool IsSelectableAction(DWORD level) = 0;
  // Checks the change (this handler's CheckChangeDefault, so that a wrapper's
  // rules take part) and makes the action for the level found.
  virtual std::unique_ptr<CConstraintAction> CreateActionFor(const std::string& feature, const std::string& value,
                                                             CWhyCstInfo& why);
};

class CCstHandler : public ICstHandler {
 public:
  // The description and the manager are borrowed and outlive the handler.
  explicit CCstHandler(CDeviceDescription_PlugIn* description);
  ~CCstHandler() override;
  CCstHandler(const CCstHandler&) = delete;
  CCstHandler& operator=(const CCstHandler&) = delete;

  bool CollectConstrainedFeatures(DWORD_PTR context1, DWORD_PTR context2, CCstFeaturesInfo& features) override;
  bool CollectConstrainedOptionsFor(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                    CCstOptionsInfo& options) override;
  bool CheckChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                   CWhyCstInfo& why, bool clear) override;
  bool CheckChangeWithSwitchMap(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                const std::string& value, CWhyCstInfo& why) override;
  bool ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                     CFinalSolutionsInfo& solutions) override;
  void RefreshConstrainedFeatures() override;
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;
  bool EvaluateMacro(const std::string& text, const std::string& feature, std::vector<std::string>& options) override;
  CCstDMM* GetEngineView() override { return m_pView.get(); }
  bool IsSelectableAction(DWORD level) override;

  // Serves another manager from now on.
  virtual void AttachDeviceModelMgr(IDeviceModelMgr* manager);
  // Tries the change on the pending values against the forced or the normal
  // arrays; the feature's pending value is put back afterwards.
  virtual bool EvaluateConstraints(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                   const std::string& value, CWhyCstInfo& why, bool forced, bool clear);
  // Loads the description's arrays for the manager; reports nothing.
  virtual void Load(IDeviceModelMgr* manager);
  virtual void LoadConstraintsArray();
  virtual void LoadForcedConstraintsArray();
  // Applies the change and its automatic follow-ups to the pending values;
  // false when one is blocked or the chain grows too deep (which also ends
  // cycles between constraints).
  virtual bool PropagateChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                               const std::string& value, bool forced, int depth);
  // True for the levels that change other settings (1 to 4).
  virtual bool IsAutoChangeAction(DWORD level);

 private:
  using Arrays = std::vector<std::unique_ptr<CConstraintsArray>>;

  void LoadArrays(const char* keyword, Arrays& arrays);
  Arrays& ArraysOf(bool forced) { return forced ? m_forcedArrays : m_arrays; }
  template <typename Info, typename Collect>
  void CollectMerged(Info& info, Collect collect);

  CDeviceDescription_PlugIn* m_pDescription = nullptr;
  std::unique_ptr<CCstDMM> m_pView;
  std::unique_ptr<CDXDAccess> m_pAccess;
  Arrays m_arrays;
  Arrays m_forcedArrays;
  CCstFeaturesInfo m_constrainedFeatures;
};

using CstHandlerMaker = std::unique_ptr<ICstHandler> (*)(CDeviceDescription_PlugIn* description,
                                                         IDeviceModelMgr* manager);

// The engine over the description for the manager (both borrowed), loaded.
std::unique_ptr<ICstHandler> CreateCstHandler(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager);
// Makes CreateCstHandler hand out another engine; null restores the real one.
void SetCstHandlerMaker(CstHandlerMaker maker);

using OutputBinHandlerMaker = std::unique_ptr<ICstHandler> (*)(ICstHandler* engine, IDeviceModelMgr* manager);

// The output-bin rule over the engine for the manager (both borrowed): its
// ResolveChange, asked with no feature and no option, proposes the changes the
// output bins need before printing starts (CCstHandler_OutputBin unless a
// maker is set).
std::unique_ptr<ICstHandler> CreateOutputBinHandler(ICstHandler* engine, IDeviceModelMgr* manager);
// Makes CreateOutputBinHandler hand out this rule; null restores the real one.
void SetOutputBinHandlerMaker(OutputBinHandlerMaker maker);

}  // namespace Qvpf
