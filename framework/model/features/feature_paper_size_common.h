// The base of every feature whose value is a paper size: its default is the
// paper of the user's region, whatever the description names, unless the
// administrator customized it.
#pragma once

#include <set>
#include <string>

#include "framework/model/feature.h"

namespace Qvpf {

// Whether Letter is the regional paper of the country (its international
// dialling code).
bool UsesLetterPaper(DWORD country);

class CFeature_PaperSize_Common : public CFeature_PlugIn {
 public:
  CFeature_PaperSize_Common(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                            const DDNodeRef* node, bool needOptionUpdate = true);
  ~CFeature_PaperSize_Common() override = default;

  // "Letter" in the countries that use it (the user's country code), "A4"
  // elsewhere and when the locale does not say.
  virtual std::string GetRegionalDefaultPaper();

 protected:
  // "DefaultOption" is the regional paper; other names as the description's.
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

  // An option text that stays valid while the feature lives: option lists
  // and answers point into these, never into lists that are rebuilt.
  LPCSTR KeepText(const std::string& text);

 private:
  std::set<std::string> m_keptTexts;
};

}  // namespace Qvpf
