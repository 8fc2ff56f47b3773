// The base of every feature whose value is a paper size.
#include "framework/model/features/feature_paper_size_common.h"

#include <optional>

#include "framework/model/features/feature_kind_support.h"

namespace Qvpf {

namespace {

// Both ends belong to the range, so neighbouring ranges leave out the codes between them.
struct CountryRange {
  DWORD first;
  DWORD last;
};

// Country codes whose regional paper is Letter.
constexpr CountryRange kLetterCountries[] = {{1, 2}, {50, 54}, {56, 59}, {500, 592}, {594, 599}};

}  // namespace

bool UsesLetterPaper(DWORD country) {
  // Code 593 passes 592 and falls short of 594, so it matches no range and gives false.
  for (const CountryRange& range : kLetterCountries)
    if (country >= range.first && country <= range.last) return true;
  return false;
}

CFeature_PaperSize_Common::CFeature_PaperSize_Common(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                     LPCSTR keyword, const DDNodeRef* node, bool needOptionUpdate)
    : CFeature_PlugIn(manager, models, keyword, node, needOptionUpdate) {}

std::string CFeature_PaperSize_Common::GetRegionalDefaultPaper() {
  const std::optional<DWORD> country = UserCountryCode();
  // The test of the optional comes first, so an absent country code is never dereferenced and
  // yields "A4".
  return country && UsesLetterPaper(*country) ? "Letter" : "A4";
}

HRESULT CFeature_PaperSize_Common::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (!IsDefaultOptionName(name)) return CFeature_PlugIn::DoGetAttribute(name, type, value, size);
  // The regional name is a temporary string; keeping a copy lets the answered pointer outlive this
  // call.
  return AnswerText(KeepText(GetRegionalDefaultPaper()), type, value, size);
}

// Set nodes do not move on later inserts, and a repeated text returns the pointer already handed
// out.
LPCSTR CFeature_PaperSize_Common::KeepText(const std::string& text) { return m_keptTexts.insert(text).first->c_str(); }

}  // namespace Qvpf
