// "InputBin" kept consistent with the PostScript core's "InputSlot".
#include "framework/model/features/feature_input_bin.h"

#include <algorithm>
#include <vector>

#include "framework/model/device_model_container.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/macro_options.h"

namespace Qvpf {

namespace {

// The feature on the core's side of the pair; it is read and written through the manager.
constexpr char kInputSlot[] = "InputSlot";
constexpr char kExcludedBinsMacro[] = "@CM_InputBin_CannotSelectWhen_HCFTray";

}  // namespace

CFeature_InputBin::CFeature_InputBin(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                     const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

// Guards each use of m_pManager in the overrides below, so it must be tested first. Missing models
// count as the PostScript core; a missing manager turns the coupling off.
bool CFeature_InputBin::FollowsPostScriptCore() const {
  return m_pManager && !(m_pModels && m_pModels->IsUnidrvCore());
}

// Needs a manager. The result points at a key inside m_optionMap, so its text outlives the call.
// With "A" and "B" both mapped to "S1" and "A" excluded, the answer for "S1" is "B".
const std::string* CFeature_InputBin::FindBinOfSlot(const std::string& slot) {
  std::vector<std::string> excluded;
  EvaluateMacroOptions(*m_pManager, kExcludedBinsMacro, m_keyword, excluded);
  for (const auto& [bin, mappedSlot] : m_optionMap) {
    if (mappedSlot != slot) continue;
    if (std::find(excluded.begin(), excluded.end(), bin) == excluded.end()) return &bin;
  }
  // Null tells the readers that the slot cannot decide, and they then correct the slot from the
  // bin.
  return nullptr;
}

LPCSTR CFeature_InputBin::KeptBinText(const std::string& bin) const {
  const auto entry = m_optionMap.find(bin);
  return entry == m_optionMap.end() ? nullptr : entry->first.c_str();
}

HRESULT CFeature_InputBin::DoSetCurrentOption(LPCSTR option, DWORD_PTR context) {
  // The bin is stored first; the slot follows only if that succeeded and the option has a slot.
  // The answer reports the bin's write alone.
  const HRESULT result = CFeature_PlugIn::DoSetCurrentOption(option, context);
  std::string slot;
  if (FollowsPostScriptCore() && SUCCEEDED(result) && MapOption(option, slot))
    m_pManager->SetCurrentOptionA(kInputSlot, slot);
  return result;
}

HRESULT CFeature_InputBin::DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                                          const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten,
                                          DWORD* result) {
  const HRESULT answer =
      CFeature_PlugIn::DoChangeOption(devmode, devmodeSize, resolveConflicts, pairs, pairCount, pairsWritten, result);
  std::string slot;
  // Only the first pair is taken as the bin's new option. The slot goes into the same DEVMODE as
  // the bin.
  if (FollowsPostScriptCore() && SUCCEEDED(answer) && pairs && pairCount > 0 && MapOption(pairs[0].pszOption, slot))
    m_pManager->ChangeOptionSimple(devmode, devmodeSize, kInputSlot, slot.c_str());
  return answer;
}

HRESULT CFeature_InputBin::DoGetCurrentOption(LPCSTR* option) {
  const HRESULT result = CFeature_PlugIn::DoGetCurrentOption(option);
  if (!FollowsPostScriptCore() || FAILED(result) || !option || !*option) return result;
  // A copy, because the manager calls below run before the bin's text is used again.
  const std::string bin = *option;
  std::string slot, mapped;
  // An unreadable slot, an unmapped bin or agreement between the two leaves the bin as read.
  if (FAILED(m_pManager->GetCurrentOptionA(kInputSlot, slot)) || !MapOption(bin.c_str(), mapped) || mapped == slot)
    return result;
  // On disagreement the slot wins if a bin can stand for it. With bin "A" mapped to "S1", slot
  // "S2" and "B" mapped to "S2", the read answers "B" and stores it.
  if (const std::string* winner = FindBinOfSlot(slot)) {
    *option = winner->c_str();
    DoSetCurrentOption(*option, 0);
    return result;
  }
  // No eligible bin maps to the slot, so the bin wins and the slot is set to match it.
  m_pManager->SetCurrentOptionA(kInputSlot, mapped);
  *option = KeptBinText(bin);
  return result;
}

// Follows the same decisions as DoGetCurrentOption, but both the comparison and the correction use
// the given DEVMODE.
HRESULT CFeature_InputBin::DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) {
  const HRESULT result = CFeature_PlugIn::DoGetCurrentOptionEx(devmode, devmodeSize, option);
  if (!FollowsPostScriptCore() || FAILED(result) || !option || !*option) return result;
  const std::string bin = *option;
  LPCSTR slotText = nullptr;
  std::string mapped;
  if (FAILED(m_pManager->GetCurrentOptionEx(devmode, devmodeSize, kInputSlot, &slotText)) || !slotText ||
      !MapOption(bin.c_str(), mapped) || mapped == slotText)
    return result;
  const std::string slot = slotText;
  // The DEVMODE a reader hands in is its own and writable: the correction
  // goes into it, so that the next read agrees.
  DEVMODEW* target = const_cast<DEVMODEW*>(devmode);
  if (const std::string* winner = FindBinOfSlot(slot)) {
    const PRINT_FEATURE_OPTION pair{m_keyword, winner->c_str()};
    DWORD written = 0, answer = 0;
    // This class's own override, so the slot is written along with the bin. FALSE asks for no
    // conflict resolution, and the outcome is dropped: the caller gets the result of the read.
    DoChangeOption(target, devmodeSize, FALSE, &pair, 1, &written, &answer);
    *option = winner->c_str();
    return result;
  }
  m_pManager->ChangeOptionSimple(target, devmodeSize, kInputSlot, mapped.c_str());
  *option = KeptBinText(bin);
  return result;
}

}  // namespace Qvpf
