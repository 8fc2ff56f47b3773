// The poster-layout check.
#include "framework/constraints/cst_poster.h"

#include <algorithm>
#include <cstdlib>

#include "framework/constraints/cst_infos.h"
#include "framework/constraints/cst_message.h"
#include "framework/description/data_mgr.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"
#include "framework/model/paper_info.h"

namespace Qvpf {
namespace {

// Applies a setting change, then measures the zoomed page against the poster's sheets and shows a
// message when it overflows them or leaves sheets unused. CConstraintAction_Poster::Resolve makes
// the change and calls CheckPoster, which builds a fresh checker for each check. The checker first
// takes a snapshot of the watched settings, and the layout is then computed from that snapshot, so
// the snapshot has to come first. A misfit is only reported; the change stays in place.
constexpr std::array<const char*, 6> kWatched = {"PaperSize",        "OutputPaperSize", "ApplicationZoom",
                                                 "SpecifyZoomValue", "PageLayout",      "PosterMode"};
constexpr DWORD kPosterAcross = 258;  // two sheets across, one down

bool IsPosterLanguage(IDataMgr& data) {
  std::string language;
  return data.GetCurrentOptionA(feature::kPdlKind, language) == S_OK && language == "MRQ";
}

// Width and length of a paper size; false when they cannot be read.
bool PaperSize(IDataMgr& data, const std::string& paper, LONGLONG& width, LONGLONG& length) {
  const std::unique_ptr<CPaperInfo> info = CPaperInfo::Create(data.GetDeviceModelMgr(), paper);
  if (!info || !info->Load()) return false;
  width = info->width;
  length = info->length;
  return true;
}

}  // namespace

// d1 and d2 are the room left over, with the sheet sizes scaled by 100 so that the percentage
// needs no division. For 258 the sheets lie turned, so the sheet length runs along the page width.
// A 210 x 297 page at 141 percent on equal sheets leaves 29700 - 29610 = 90 and 42000 - 41877 =
// 123, which fits; at 142 percent d1 is -120, which is too large.
int ComparePosterLayout(DWORD n, LONGLONG Lw, LONGLONG Ll, LONGLONG Ow, LONGLONG Ol, LONGLONG z) {
  const LONGLONG a = n & 0xFF, b = (n >> 8) & 0xFF;
  const bool across = n == kPosterAcross;
  const LONGLONG d1 = (across ? Ol : Ow) * b * 100 - Lw * z;
  const LONGLONG d2 = (across ? Ow : Ol) * a * 100 - Ll * z;
  if (d1 < 0 || d2 < 0) return kPosterTooLarge;
  if (across) return d2 > Ow * 100 ? kPosterFewerSheets : kPosterFits;
  // Both directions need a whole sheet to spare. With 514 (two by two), 210 x 297 at 100 percent
  // leaves 21000 and 29700, exactly one sheet each way, so fewer sheets would do; at 200 percent
  // both are 0 and the page fits.
  return d1 >= Ow * 100 && d2 >= Ol * 100 ? kPosterFewerSheets : kPosterFits;
}

CCstPosterChecker::CCstPosterChecker(IDataMgr* data, HWND owner) : m_pData(data), m_hOwner(owner) {}

const std::string& CCstPosterChecker::ValueOf(const char* feature) const {
  const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                  [&](const PosterWatchedSetting& entry) { return entry.feature == feature; });
  // Static, so that the reference returned for a name without an entry outlives the call.
  static const std::string kNone;
  return found == m_entries.end() ? kNone : found->value;
}

bool CCstPosterChecker::InitPosterConstraintWatch(const std::string& feature, const std::string& value) {
  if (!m_pData || !IsPosterLanguage(*m_pData)) return true;
  m_bOpened = feature == "DocProp" && value == "OPEN";
  for (size_t i = 0; i < kWatched.size(); ++i) {
    PosterWatchedSetting& entry = m_entries[i];
    entry.feature = kWatched[i];
    // The pointers lead into this object's own array, so a copied checker would still point at the
    // original, and a second call would list every setting twice.
    m_inUse.push_back(&entry);
    // The changed setting takes the proposed value instead of being read back. "DocProp" with
    // "OPEN" matches no watched name, so then all six are read.
    if (entry.feature == feature)
      entry.value = value;
    else if (m_pData->GetCurrentOptionA(entry.feature, entry.value) != S_OK)
      return false;
  }
  return true;
}

int CCstPosterChecker::ResolvePosterLayout() {
  if (!m_pData || !IsPosterLanguage(*m_pData)) return kPosterFits;
  std::vector<std::string> map;
  if (m_pData->GetOptionAttributeList("PosterMode", ValueOf("PosterMode"), "*DdmMap:", map) != S_OK || map.empty())
    return kPosterDataMissing;
  const DWORD n = static_cast<DWORD>(std::strtoul(map.front().c_str(), nullptr, 10));
  if (ValueOf("PageLayout") != "Poster" || ValueOf("ApplicationZoom") != "On") return kPosterFits;
  const std::string& paper = ValueOf("PaperSize");
  const std::string output = ValueOf("OutputPaperSize") == "SameAsPaperSize" ? paper : ValueOf("OutputPaperSize");
  const LONGLONG zoom = std::strtol(ValueOf("SpecifyZoomValue").c_str(), nullptr, 10);
  LONGLONG Lw = 0, Ll = 0;
  if (!PaperSize(*m_pData, paper, Lw, Ll) || Lw <= 0 || Ll <= 0) return kPosterDataMissing;
  // Sheets default to the page size, so a second lookup is made only when the output paper
  // differs.
  LONGLONG Ow = Lw, Ol = Ll;
  if (output != paper && !PaperSize(*m_pData, output, Ow, Ol)) return kPosterDataMissing;
  return ComparePosterLayout(n, Lw, Ll, Ow, Ol, zoom);
}

void CCstPosterChecker::CheckPosterConstraints(const std::string& feature, const std::string& value) {
  const int fit = ResolvePosterLayout();
  // Missing data stays as silent as a fit. A null m_pData also ends here, because
  // ResolvePosterLayout answers kPosterFits for it.
  if (fit != kPosterTooLarge && fit != kPosterFewerSheets) return;
  std::u16string module;
  m_pData->GetDescriptionList("String", module);
  CstEntries named;
  for (const PosterWatchedSetting* entry : m_inUse) {
    if (entry->feature != "PageLayout" && entry->feature != feature) named.push_back({entry->feature, entry->value});
  }
  if (fit == kPosterTooLarge) {
    if (m_bOpened)
      CCstMessage_34(m_pData, module, m_hOwner).ShowWithValues(named);
    else
      CCstMessage_25(m_pData, module, m_hOwner).ShowStandard(feature, value, named);
    return;
  }
  if (m_bOpened)
    CCstMessage_35(m_pData, module, m_hOwner).ShowWithValues(named);
  else
    CCstMessage_26(m_pData, module, m_hOwner).ShowWithValues(feature, value, named);
}

std::unique_ptr<CConstraintAction> CCstHandler_Poster::CreateActionFor(const std::string& feature,
                                                                       const std::string& value, CWhyCstInfo& why) {
  CheckChangeDefault(0, 0, feature, value, why);
  // The action keeps a reference to this handler, which must therefore outlive it.
  return std::make_unique<CConstraintAction_Poster>(why.GetLevel(), *this);
}

bool CCstHandler_Poster::CheckPoster(const std::string& feature, const std::string& value) {
  CCstPosterChecker checker(m_pData, m_hOwner);
  if (!checker.InitPosterConstraintWatch(feature, value)) return false;
  checker.CheckPosterConstraints(feature, value);
  return true;
}

bool CConstraintAction_Poster::Resolve(const std::string& feature, const std::string& value, IDeviceModelMgr& manager,
                                       CWhyCstInfo& why, ICstHandler& handler, CCstMessageCreator& creator) {
  if (why.GetConditions().empty() && why.GetSolutions().empty()) {
    manager.SetCurrentOptionA(feature, value);
    return m_poster.CheckPoster(feature, value);
  }
  const std::unique_ptr<CConstraintAction> action = CreateConstraintAction(why.GetLevel());
  // The poster check waits until the constraint's own action has succeeded, so that it reads the
  // settings as that action left them.
  if (!action->Resolve(feature, value, manager, why, handler, creator)) return false;
  return m_poster.CheckPoster(feature, value);
}

}  // namespace Qvpf
