// The regional paper defaults by the user's country, and the two features whose
// defaults follow them.
#include "framework/model/regional_paper.h"

#include <iterator>

#include "framework/model/device_model_mgr.h"
#include "framework/model/features/feature_kind_support.h"

namespace Qvpf {

namespace {

// Chooses default paper options from the user's country, unless the printer has a pre-configured
// option. Both features send a query for their default through AnswerRegionalDefault, which tries
// the pre-configured option, then this table, then a fixed fallback, and pass other attributes to
// the base class. They differ in the column they read and in their fallback. Each object keeps its
// own answer, so its table lookup is not repeated once a default is held.
constexpr RegionalPaperDefaults kCountries[] = {
    {1, "Inch", "Taiwan"},      {2, "Inch", "Taiwan"},      {51, "Legal", "Taiwan"},    {52, "Legal", "Taiwan"},
    {54, "Legal", "Taiwan"},    {55, "Legal", "Taiwan"},    {56, "Legal", "Taiwan"},    {57, "Legal", "Taiwan"},
    {58, "Legal", "Taiwan"},    {593, "Legal", "Taiwan"},   {60, "Kai", "Taiwan"},      {62, "Kai", "Taiwan"},
    {63, "Kai", "Taiwan"},      {65, "Kai", "Taiwan"},      {66, "Kai", "Taiwan"},      {82, "Kai", "Taiwan"},
    {84, "Kai", "Taiwan"},      {886, "Kai", "Taiwan"},     {86, "Kai", "GCO"},         {852, "Kai", "GCO"},
    {81, "Mm", "Taiwan"},       {7, "Legal13", "Taiwan"},   {20, "Legal13", "Taiwan"},  {27, "Legal13", "Taiwan"},
    {30, "Legal13", "Taiwan"},  {31, "Legal13", "Taiwan"},  {32, "Legal13", "Taiwan"},  {33, "Legal13", "Taiwan"},
    {34, "Legal13", "Taiwan"},  {36, "Legal13", "Taiwan"},  {39, "Legal13", "Taiwan"},  {40, "Legal13", "Taiwan"},
    {41, "Legal13", "Taiwan"},  {43, "Legal13", "Taiwan"},  {44, "Legal13", "Taiwan"},  {45, "Legal13", "Taiwan"},
    {46, "Legal13", "Taiwan"},  {47, "Legal13", "Taiwan"},  {48, "Legal13", "Taiwan"},  {49, "Legal13", "Taiwan"},
    {61, "Legal13", "Taiwan"},  {64, "Legal13", "Taiwan"},  {90, "Legal13", "Taiwan"},  {91, "Legal13", "Taiwan"},
    {92, "Legal13", "Taiwan"},  {212, "Legal13", "Taiwan"}, {213, "Legal13", "Taiwan"}, {216, "Legal13", "Taiwan"},
    {254, "Legal13", "Taiwan"}, {263, "Legal13", "Taiwan"}, {351, "Legal13", "Taiwan"}, {353, "Legal13", "Taiwan"},
    {358, "Legal13", "Taiwan"}, {359, "Legal13", "Taiwan"}, {420, "Legal13", "Taiwan"}, {421, "Legal13", "Taiwan"},
    {961, "Legal13", "Taiwan"}, {962, "Legal13", "Taiwan"}, {963, "Legal13", "Taiwan"}, {965, "Legal13", "Taiwan"},
    {966, "Legal13", "Taiwan"}, {967, "Legal13", "Taiwan"}, {968, "Legal13", "Taiwan"}, {971, "Legal13", "Taiwan"},
    {972, "Legal13", "Taiwan"}, {973, "Legal13", "Taiwan"}, {974, "Legal13", "Taiwan"}, {981, "Legal13", "Taiwan"},
};
// Catches a row lost or added by accident; the number has to change together with the table.
static_assert(std::size(kCountries) == 68);

// The default of one column: the pre-configured option of the feature, else
// the country's option, else the fallback; kept once computed.
HRESULT AnswerRegionalDefault(CDeviceModelMgr* manager, LPCSTR keyword, const char* RegionalPaperDefaults::*column,
                              const char* fallback, std::string& kept, DWORD* type, const void** value, DWORD* size) {
  // An empty `kept` means not computed yet. Once it is filled, a later change of the country or of
  // the pre-configured option is not seen by this object. A null manager is passed on as a null
  // printer.
  if (kept.empty() && !GetPreConfiguredOption(manager ? manager->GetPrinter() : nullptr, keyword, kept)) {
    const RegionalPaperDefaults* row = FindRegionalPaperDefaults();
    // The member pointer selects the column, so one function serves both features. The fallback
    // covers both a country without a row and a locale that gives no code.
    kept = row ? row->*column : fallback;
  }
  // `kept` is the feature's own member, so the text handed on stays in place after this call
  // returns.
  return AnswerText(kept.c_str(), type, value, size);
}

}  // namespace

const RegionalPaperDefaults* FindRegionalPaperDefaults() {
  const auto country = UserCountryCode();
  if (!country) return nullptr;
  // Codes are compared whole, not by prefix: 852 and 86 have rows of their own. The answer points
  // into the constant table, so it stays valid for the life of the program and must not be freed.
  for (const RegionalPaperDefaults& row : kCountries)
    if (row.country == *country) return &row;
  return nullptr;
}

CFeature_RegionalPaperSetting::CFeature_RegionalPaperSetting(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                             LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

// Only the name of the default option is answered here. Country 81 gives "Mm", 86 gives "Kai", and
// a country without a row gives "Legal13", provided nothing is pre-configured.
HRESULT CFeature_RegionalPaperSetting::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (!IsDefaultOptionName(name)) return CFeature_PlugIn::DoGetAttribute(name, type, value, size);
  return AnswerRegionalDefault(m_pManager, m_keyword, &RegionalPaperDefaults::regionalPaper, "Legal13", m_defaultOption,
                               type, value, size);
}

CFeature_SwitchPaperSize::CFeature_SwitchPaperSize(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                   LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

// The same path over the other column: 86 and 852 give "GCO", while the remaining rows and the
// fallback give "Taiwan". The answer is kept apart from that of the regional paper feature, so
// either can be asked first.
HRESULT CFeature_SwitchPaperSize::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (!IsDefaultOptionName(name)) return CFeature_PlugIn::DoGetAttribute(name, type, value, size);
  return AnswerRegionalDefault(m_pManager, m_keyword, &RegionalPaperDefaults::switchPaper, "Taiwan", m_defaultOption,
                               type, value, size);
}

}  // namespace Qvpf
