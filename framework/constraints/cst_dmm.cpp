// The constraint engine's view of the settings of one device model manager.
#include "framework/constraints/cst_dmm.h"

#include <algorithm>

#include "framework/base/text_convert.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

namespace {

// Known to the engine even where no model lists it.
constexpr char kAlwaysKnownFeature[] = "PageOrder";

}  // namespace

// Decides how CConstraintsArray::Holds takes a failed read: an unknown feature lets the condition
// pass, a known one fails it. Without a manager only the built-in name is known.
bool CCstDMM::IsKnownFeature(const std::string& feature) {
  if (feature == kAlwaysKnownFeature) return true;
  LPCSTR* features = nullptr;
  int count = 0;
  if (!m_pManager || FAILED(m_pManager->GetFeatureKeywordArray(&features, &count)) || !features) return false;
  // A negative count is treated as an empty list, and null entries are skipped because a
  // std::string must not be compared with a null pointer.
  return std::any_of(features, features + std::max(count, 0), [&](LPCSTR known) { return known && feature == known; });
}

void CCstDMM::GetFeatureKeywords(std::vector<std::string>& features) {
  if (m_pManager) m_pManager->GetFeatureKeywords(features);
}

// As in the other reads here, a null manager gives E_FAIL and leaves the output as the caller
// passed it.
HRESULT CCstDMM::GetOptionKeywordList(const std::string& feature, std::list<std::string>& options, int flags) {
  return m_pManager ? m_pManager->GetOptionKeywordList(feature, options, flags) : E_FAIL;
}

HRESULT CCstDMM::GetOptionKeywords(const std::string& feature, std::vector<std::string>& options, int flags) {
  return m_pManager ? m_pManager->GetOptionKeywords(feature, options, flags) : E_FAIL;
}

HRESULT CCstDMM::GetDescriptionValue(const std::string& keyword, std::string& text) {
  return m_pManager ? m_pManager->GetGlobalAttributeText(keyword, text) : E_FAIL;
}

HRESULT CCstDMM::GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                           std::vector<std::string>& values) {
  return m_pManager ? m_pManager->GetFeatureAttributeList(feature, attribute, values) : E_FAIL;
}

HRESULT CCstDMM::GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                          const std::string& attribute, std::vector<std::string>& values) {
  return m_pManager ? m_pManager->GetOptionAttributeList(feature, option, attribute, values) : E_FAIL;
}

// An entry in the pending map wins even if its text is empty; only a feature without an entry is
// asked of the manager.
HRESULT CCstDMM::GetCurrentOptionW(const std::string& feature, std::u16string& option) {
  if (const auto pending = m_pending.find(feature); pending != m_pending.end()) {
    option = Utf8ToWide(pending->second);
    return S_OK;
  }
  return m_pManager ? m_pManager->GetCurrentOptionW(feature, option) : E_FAIL;
}

// Must look at the same pending map as the wide read, or string targets and other targets would
// judge different settings during one check.
HRESULT CCstDMM::GetCurrentOption(const std::string& feature, std::string& option) {
  if (const auto pending = m_pending.find(feature); pending != m_pending.end()) {
    option = pending->second;
    return S_OK;
  }
  return GetStoredOption(feature, option);
}

HRESULT CCstDMM::GetStoredOption(const std::string& feature, std::string& option) {
  return m_pManager ? m_pManager->GetCurrentOptionA(feature, option) : E_FAIL;
}

// Converted before storing, so that a value set in either form can be read back in both.
HRESULT CCstDMM::SetPendingOptionW(const std::string& feature, const std::u16string& option) {
  return SetPendingOption(feature, WideToUtf8(option));
}

// Kept as decimal text, so 3 becomes "3" and compares like any other option keyword.
HRESULT CCstDMM::SetPendingOptionInt(const std::string& feature, int value) {
  return SetPendingOption(feature, std::to_string(value));
}

// Replaces an earlier pending value of the feature. S_OK says nothing about whether the feature or
// the option exists, as neither is looked up.
HRESULT CCstDMM::SetPendingOption(const std::string& feature, const std::string& option) {
  m_pending[feature] = option;
  return S_OK;
}

// Removing a feature that has no pending value is no error; the next read goes to the manager
// again.
HRESULT CCstDMM::RemovePendingOption(const std::string& feature) {
  m_pending.erase(feature);
  return S_OK;
}

HRESULT CCstDMM::ClearPendingOptions() {
  m_pending.clear();
  return S_OK;
}

// The pending values were tried out against the old manager's settings and mean nothing for the
// new one. An attached switch map stays attached.
void CCstDMM::AttachDeviceModelMgr(IDeviceModelMgr* manager) {
  m_pManager = manager;
  m_pending.clear();
}

}  // namespace Qvpf
