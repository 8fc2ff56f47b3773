// Wrappers around a constraint handler: each forwards everything to the
// handler it wraps and replaces a few operations with rules of its own.
// Deleting a wrapper never deletes the handler it wraps.
#pragma once

#include <string>
#include <vector>

#include "framework/constraints/cst_handler.h"

namespace Qvpf {

class IDataMgr;
class IDeviceModelMgr;

class CCstHandler_Override : public ICstHandler {
 public:
  explicit CCstHandler_Override(ICstHandler* inner) : m_pInner(inner) {}
  ~CCstHandler_Override() override = default;
  CCstHandler_Override(const CCstHandler_Override&) = delete;
  CCstHandler_Override& operator=(const CCstHandler_Override&) = delete;

  bool CollectConstrainedFeatures(DWORD_PTR context1, DWORD_PTR context2, CCstFeaturesInfo& features) override;
  bool CollectConstrainedOptionsFor(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                    CCstOptionsInfo& options) override;
  bool CheckChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                   CWhyCstInfo& why, bool clear) override;
  bool CheckChangeWithSwitchMap(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                const std::string& value, CWhyCstInfo& why) override;
  // The inner handler's resolution checked against the customization.
  bool ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                     CFinalSolutionsInfo& solutions) override;
  void RefreshConstrainedFeatures() override;
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;
  bool EvaluateMacro(const std::string& text, const std::string& feature, std::vector<std::string>& options) override;
  CCstDMM* GetEngineView() override;
  bool IsSelectableAction(DWORD level) override;
  virtual ICstHandler* GetInnerHandler() { return m_pInner; }

 private:
  ICstHandler* m_pInner;
};

// The output-bin rule: the bin that the finishing settings call for.
// ResolveChange ignores what it is asked and proposes "OutputBin" when the
// bin differs from the current one.
class CCstHandler_OutputBin : public CCstHandler_Override {
 public:
  CCstHandler_OutputBin(ICstHandler* inner, IDeviceModelMgr* manager)
      : CCstHandler_Override(inner), m_pManager(manager) {}
  bool ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                     CFinalSolutionsInfo& solutions) override;

 private:
  IDeviceModelMgr* m_pManager;
};

// The bin of the output-bin rule for the current settings.
std::string SelectOutputBin(IDeviceModelMgr& manager, ICstHandler& handler);

// Six margin entries, each bound to a paper size: a paper size one entry owns
// is hidden in the others, a changed entry takes it silently, and its margins
// return to their defaults.
class CCstHandler_PrintMarginsPaperSize : public CCstHandler_Override {
 public:
  CCstHandler_PrintMarginsPaperSize(ICstHandler* inner, IDataMgr* data) : CCstHandler_Override(inner), m_pData(data) {}
  bool CollectConstrainedOptionsFor(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                    CCstOptionsInfo& options) override;
  bool CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                          CWhyCstInfo& why) override;
  bool ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                     CFinalSolutionsInfo& solutions) override;

 private:
  bool IsNewValue(const std::string& feature, const std::string& value);

  IDataMgr* m_pData;
};

}  // namespace Qvpf
