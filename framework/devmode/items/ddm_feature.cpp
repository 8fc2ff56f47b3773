// The items the device description maps by "*DdmMap:".
#include "framework/devmode/items/ddm_feature.h"

#include <cstdlib>
#include <vector>

#include "framework/base/number_text.h"
#include "framework/devmode/stores/data_type.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

// Builds a table from item id to feature by scanning the device description, then answers lookups
// in both directions between numbers and option keywords. Every lookup by id goes through Find,
// which fills the table on demand, so callers need no set-up call. Only the feature, kind and size
// are kept; option numbers and integer bounds are fetched from the manager again at each request.
constexpr DdmItemId kPsOnlyElsewhere = 0x2012;

bool DdmInputKind(const std::string& text, LONG& kind) {
  static const struct {
    const char* name;
    LONG kind;
  } kKinds[] = {{"PickOne", kDdmPickOne}, {"Integer", kDdmInteger}, {"Text", kDdmText}, {"Logfont", kDdmFont}};
  for (const auto& row : kKinds) {
    if (text == row.name) {
      kind = row.kind;
      return true;
    }
  }
  return false;
}

}  // namespace

CDdmFeature::CDdmFeature(CDeviceModelMgr* manager) : m_pManager(manager) {
  // On failure the kind is left empty, which doesn't equal "PS", so no id is held back.
  if (FAILED(m_pManager->GetCurrentOptionA(feature::kPdlKind, m_pdlKind))) m_pdlKind.clear();
}

bool CDdmFeature::FirstFeatureText(const std::string& feature, const char* attribute, std::string& text) {
  std::vector<std::string> values;
  if (m_pManager->GetFeatureAttributeList(feature, attribute, values) != S_OK || values.empty()) return false;
  text = values.front();
  return true;
}

void CDdmFeature::LoadDdmItems() {
  // An empty table counts as not loaded, so a description that maps nothing is scanned again at
  // each request.
  if (!m_items.empty()) return;
  std::vector<std::string> features;
  m_pManager->GetFeatureKeywords(features);
  for (const std::string& feature : features) {
    std::string text;
    if (!FirstFeatureText(feature, "*DdmMap:", text)) continue;
    const auto id = static_cast<DdmItemId>(ParseNumber(text));
    if (m_pdlKind == "PS" && id == kPsOnlyElsewhere) continue;
    DdmItem item{feature};
    // A missing input type keeps the pick-one default, but an unknown one drops the whole feature.
    if (FirstFeatureText(feature, "*InputType:", text) && !DdmInputKind(text, item.kind)) continue;
    // Without a data type the size stays at 4 bytes.
    if (FirstFeatureText(feature, "*DataType:", text)) item.byteSize = ParseDataType(text);
    // emplace keeps the existing entry, so when two features carry the same id the first one in
    // keyword order wins.
    m_items.emplace(id, std::move(item));
  }
}

const DdmItem* CDdmFeature::Find(DdmItemId id) {
  LoadDdmItems();
  const auto found = m_items.find(id);
  // The pointer stays valid for the table's lifetime, because map nodes don't move and entries are
  // not erased.
  return found == m_items.end() ? nullptr : &found->second;
}

bool CDdmFeature::GetDdmOptionValue(const std::string& feature, const std::string& option, LONG& value) {
  return ReadOptionNumber(m_pManager, feature, option, feature == "PaperSize" ? "FormID" : "*DdmMap:", value);
}

void CDdmFeature::GetIds(DdmIdList& ids, LONG kind) {
  LoadDdmItems();
  for (const auto& [id, item] : m_items) {
    if (kind == kDdmMixed || item.kind == kind) ids.push_back(id);
  }
}

bool CDdmFeature::GetValueRange(DdmItemId id, DdmValueList& values) {
  values.clear();
  const DdmItem* item = Find(id);
  if (!item) return false;
  if (item->kind == kDdmInteger) {
    std::string low;
    std::string high;
    // Both bounds are read before either is stored, so a missing one leaves the list empty. The
    // result is lowest then highest, for example {0, 100}, and not a list of the allowed values.
    if (!FirstFeatureText(item->feature, "*MaxValue:", high) || !FirstFeatureText(item->feature, "*MinValue:", low))
      return false;
    values.push_back(std::strtol(low.c_str(), nullptr, 10));
    values.push_back(std::strtol(high.c_str(), nullptr, 10));
    return true;
  }
  if (item->kind != kDdmPickOne) return false;
  std::vector<std::string> options;
  if (FAILED(m_pManager->GetOptionKeywords(item->feature, options, 0))) return false;
  for (const std::string& option : options) {
    LONG value = 0;
    // Options without a number are skipped, so the list can be shorter than the option list, or
    // even empty with a true result.
    if (GetDdmOptionValue(item->feature, option, value)) values.push_back(value);
  }
  return true;
}

bool CDdmFeature::GetItemInfo(DdmItemId id, std::string& feature, LONG& kind, DWORD& byteSize) {
  const DdmItem* item = Find(id);
  if (!item) return false;
  feature = item->feature;
  kind = item->kind;
  byteSize = item->byteSize;
  return true;
}

bool CDdmFeature::GetOptionForValue(DdmItemId id, LONG value, std::string& option) {
  const DdmItem* item = Find(id);
  std::vector<std::string> options;
  if (!item || FAILED(m_pManager->GetOptionKeywords(item->feature, options, 0))) return false;
  for (const std::string& candidate : options) {
    LONG candidateValue = 0;
    // If several options share a number, the first in keyword order is chosen.
    if (GetDdmOptionValue(item->feature, candidate, candidateValue) && candidateValue == value) {
      option = candidate;
      return true;
    }
  }
  return false;
}

bool CDdmFeature::GetValueOfOption(DdmItemId id, const std::string& option, LONG& value) {
  const DdmItem* item = Find(id);
  // Only pick-one options stand for numbers, so other kinds are refused.
  if (!item || item->kind != kDdmPickOne) return false;
  return GetDdmOptionValue(item->feature, option, value);
}

}  // namespace Qvpf
