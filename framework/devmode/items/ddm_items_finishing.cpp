// Items of finishing and page layout.
#include "framework/devmode/items/ddm_items_finishing.h"

#include <algorithm>

#include "framework/constraints/option_rules.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

// Translates numeric item values for punching, stapling, binding edge and page layout into the
// option keywords of a few printer features, and back. The items overlap: PunchHoleInMenu,
// StapleInMenu and "2Staple" each back several of them, so writing one item can change what
// another reads. Some adapters also read or set other items by id through ReadItem and SetItem,
// which makes the order of steps matter. Mixed-size finishing takes priority over a plain edge
// when the staple or punch edge is read. The value lists hold the numbers offered to callers and
// may differ from what the setters accept.
constexpr DdmItemId kMixStapleItem = 342;
constexpr DdmItemId kMixPunchItem = 343;
constexpr DdmItemId kTabCoatItem = 1360;
constexpr DdmItemId kBindingPositionItem = 267;
constexpr DdmItemId kOrientationItem = 7;
constexpr DdmItemId kNupItem = 295;
// Equal to kMixedOneStaple, which does no harm because the two belong to different items, 344 and
// 326.
constexpr LONG kMixedPunch = 1542;
constexpr LONG kMixedOneStaple = 1542;
constexpr LONG kMixedTwoStaples = 1799;

struct CodeOption {
  LONG code;
  const char* option;
};

// Edges of "2Staple", shared by punching and two or four staples.
constexpr CodeOption kEdges[] = {{257, "P_T_L_R"}, {514, "P_B_L_L"}, {771, "P_L_L_T"}, {1028, "P_R_L_B"}};
// Row order matters: the last row of a staple table is also the answer when the stored edge
// matches none of its rows.
constexpr CodeOption kOneStaple[] = {
    {774, "P_TL_L_TL"}, {259, "P_TL_L_TR"}, {260, "P_TR_L_BR"}, {515, "P_BL_L_TL"}, {516, "P_BR_L_BL"}};
// The same four options as kEdges, each code being the kEdges code plus 2056: 257 becomes 2313 and
// 1028 becomes 3084.
constexpr CodeOption kFourStaples[] = {{2313, "P_T_L_R"}, {2570, "P_B_L_L"}, {2827, "P_L_L_T"}, {3084, "P_R_L_B"}};

// A staple count: its "StapleInMenu" option, edge feature and codes.
struct StapleGroup {
  const char* count;
  const char* edgeFeature;
  const CodeOption* codes;
  size_t codeCount;
};
// Two and four staples share the "2Staple" edge feature, so the count decides the code: "P_T_L_R"
// reads as 257 under "Staple2" and as 2313 under "Staple4". No code occurs in two groups, so a
// code alone identifies its group.
constexpr StapleGroup kStapleGroups[] = {{"Staple1", "1Staple", kOneStaple, std::size(kOneStaple)},
                                         {"Staple2", "2Staple", kEdges, std::size(kEdges)},
                                         {"Staple4", "2Staple", kFourStaples, std::size(kFourStaples)}};

const CodeOption* FindCode(const CodeOption* codes, size_t count, LONG code) {
  const auto found = std::find_if(codes, codes + count, [&](const CodeOption& row) { return row.code == code; });
  return found == codes + count ? nullptr : found;
}

const CodeOption* FindOption(const CodeOption* codes, size_t count, const std::string& option) {
  const auto found = std::find_if(codes, codes + count, [&](const CodeOption& row) { return option == row.option; });
  return found == codes + count ? nullptr : found;
}

// Adds to the end without clearing, so whatever the caller's list already holds is kept.
void AppendValues(DdmValueList& values, std::initializer_list<LONG> list) {
  values.insert(values.end(), list.begin(), list.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// Punching

CDdmAdpt_PunchHoleSetting::CDdmAdpt_PunchHoleSetting(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_PunchHoleSetting::AddServedIds(DdmIdList& ids) { ids.push_back(445); }

HRESULT CDdmAdpt_PunchHoleSetting::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  // Several options share a code: 0 covers both "None" and "2Hole", and 3 covers both coil
  // options. Item 344 is the one that tells "None" apart, by answering 0 for it alone.
  static const CodeOption kHoles[] = {{0, "None"},  {0, "2Hole"},     {1, "4Hole"},
                                      {2, "3Hole"}, {3, "CoilPunch"}, {3, "CoilPunchTab"}};
  std::string option;
  if (FAILED(ReadFeature(devmode, devmodeSize, "PunchHoleInMenu", option))) return E_FAIL;
  const CodeOption* row = FindOption(kHoles, std::size(kHoles), option);
  return row ? Answer(value, row->code) : E_FAIL;
}

HRESULT CDdmAdpt_PunchHoleSetting::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  static const char* const kHoles[] = {"2Hole", "4Hole", "3Hole"};
  // The index is the item value, so 1 selects "4Hole" and 2 selects "3Hole".
  if (value >= 0 && value < 3) return SetIgnoringResult(devmode, devmodeSize, "PunchHoleInMenu", kHoles[value]);
  if (value != 3) return E_FAIL;
  LONG tabCoated = 0;
  // Must be read before the write below, since the tab-coat item is itself derived from
  // PunchHoleInMenu. Setting 3 thus keeps "CoilPunchTab" if it is already chosen, and gives
  // "CoilPunch" when coming from "2Hole".
  if (ReadItem(devmode, devmodeSize, kTabCoatItem, tabCoated) == E_FAIL) return E_FAIL;
  return SetIgnoringResult(devmode, devmodeSize, "PunchHoleInMenu", tabCoated != 0 ? "CoilPunchTab" : "CoilPunch");
}

bool CDdmAdpt_PunchHoleSetting::GetValueList(DdmItemId id, DdmValueList& values) {
  if (id != 445) return false;
  // In order of hole count: two, three, four. Coil punching, 3, is accepted by SetValue but not
  // offered here.
  AppendValues(values, {0, 2, 1});
  return true;
}

CDdmAdpt_PunchEdge::CDdmAdpt_PunchEdge(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_PunchEdge::AddServedIds(DdmIdList& ids) { ids.push_back(344); }

HRESULT CDdmAdpt_PunchEdge::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  // Tested first, so that no punching answers 0 whatever edge "2Staple" still holds.
  if (FeatureIs(devmode, devmodeSize, "PunchHoleInMenu", "None")) return Answer(value, 0);
  LONG mixed = 0;
  // A failed read of the mixed item is not an error; the plain edge is answered instead.
  if (SUCCEEDED(ReadItem(devmode, devmodeSize, kMixPunchItem, mixed)) && mixed == 1) return Answer(value, kMixedPunch);
  std::string edge;
  if (FAILED(ReadFeature(devmode, devmodeSize, "2Staple", edge))) return E_FAIL;
  const CodeOption* row = FindOption(kEdges, std::size(kEdges), edge);
  return row ? Answer(value, row->code) : E_FAIL;
}

HRESULT CDdmAdpt_PunchEdge::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  if (value == 0) return SetFeature(devmode, devmodeSize, "PunchHoleInMenu", "None");
  if (value == kMixedPunch) return SetItem(devmode, devmodeSize, kMixPunchItem, 1);
  const CodeOption* row = FindCode(kEdges, std::size(kEdges), value);
  // The edge is stored in the feature that two and four staples also use, so it moves their edge
  // too. PunchHoleInMenu isn't touched, so choosing an edge doesn't turn punching on.
  return row ? SetFeature(devmode, devmodeSize, "2Staple", row->option) : E_FAIL;
}

bool CDdmAdpt_PunchEdge::GetValueList(DdmItemId, DdmValueList& values) {
  AppendValues(values, {0, 257, 514, 771, 1028, kMixedPunch});
  return true;
}

// ---------------------------------------------------------------------------
// Stapling

CDdmAdpt_StapleEdge::CDdmAdpt_StapleEdge(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_StapleEdge::AddServedIds(DdmIdList& ids) { ids.push_back(326); }

HRESULT CDdmAdpt_StapleEdge::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  LONG mixed = 0;
  // Mixed stapling hides the edge: 1 answers 1542 and 2 answers 1799 before any edge feature is
  // read.
  if (SUCCEEDED(ReadItem(devmode, devmodeSize, kMixStapleItem, mixed)) && (mixed == 1 || mixed == 2))
    return Answer(value, mixed == 1 ? kMixedOneStaple : kMixedTwoStaples);
  std::string count;
  // An unreadable staple count is reported as no stapling rather than as an error.
  if (FAILED(ReadFeature(devmode, devmodeSize, "StapleInMenu", count))) return Answer(value, 0);
  for (const StapleGroup& group : kStapleGroups) {
    if (count != group.count) continue;
    std::string edge;
    if (FAILED(ReadFeature(devmode, devmodeSize, group.edgeFeature, edge))) return E_FAIL;
    const CodeOption* row = FindOption(group.codes, group.codeCount, edge);
    // An edge option missing from the table falls back to the group's last code: 516 for one
    // staple, 1028 for two and 3084 for four.
    return Answer(value, row ? row->code : group.codes[group.codeCount - 1].code);
  }
  // Reached for "Off" and for any count outside the three groups.
  return Answer(value, 0);
}

HRESULT CDdmAdpt_StapleEdge::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  if (value == 0) return SetFeature(devmode, devmodeSize, "StapleInMenu", "Off");
  // The mixed codes occur in no group table, so they have to be handled before the search.
  if (value == kMixedOneStaple || value == kMixedTwoStaples)
    return SetItem(devmode, devmodeSize, kMixStapleItem, value == kMixedOneStaple ? 1 : 2);
  for (const StapleGroup& group : kStapleGroups) {
    const CodeOption* row = FindCode(group.codes, group.codeCount, value);
    if (!row) continue;
    // The table's address marks the four-staple group. For the others the count is written first
    // and only the edge result is returned: 259 writes "Staple1", then "P_TL_L_TR" to "1Staple".
    if (group.codes != kFourStaples) {
      SetFeature(devmode, devmodeSize, "StapleInMenu", group.count);
      return SetFeature(devmode, devmodeSize, group.edgeFeature, row->option);
    }
    // The mixed item has to be cleared before the count is written: the setter of item 342 writes
    // "Off" to StapleInMenu for 0, which would undo "Staple4" if it came later.
    const HRESULT item = SetItem(devmode, devmodeSize, kMixStapleItem, 0);
    const HRESULT count = SetFeature(devmode, devmodeSize, "StapleInMenu", group.count);
    const HRESULT edge = SetFeature(devmode, devmodeSize, group.edgeFeature, row->option);
    // All three writes are attempted, then the first result that isn't S_OK is returned, looking
    // at the edge, then the count, then the mixed item.
    if (edge != S_OK) return edge;
    return count != S_OK ? count : item;
  }
  return E_FAIL;
}

bool CDdmAdpt_StapleEdge::GetValueList(DdmItemId, DdmValueList& values) {
  AppendValues(values, {0, 774, 259, 260, 516, 515, 257, 514, 771, 1028});
  // Four-staple codes are offered only where the device has the "Staple4" option.
  if (HasOption("StapleInMenu", "Staple4")) AppendValues(values, {2313, 2570, 2827, 3084});
  AppendValues(values, {kMixedOneStaple, kMixedTwoStaples});
  return true;
}

// ---------------------------------------------------------------------------
// Binding edge

CDdmAdpt_MarginEdge::CDdmAdpt_MarginEdge(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_MarginEdge::AddServedIds(DdmIdList& ids) { ids.push_back(325); }

HRESULT CDdmAdpt_MarginEdge::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  // Indexed by binding position 0 to 8.
  static const LONG kEdgeOfPosition[] = {0, 3, 4, 3, 2, 1, 1, 4, 2};
  LONG position = 0;
  if (FAILED(ReadItem(devmode, devmodeSize, kBindingPositionItem, position))) return E_FAIL;
  // Keeps a position outside 0 to 8 from indexing past the table.
  if (position < 0 || position >= static_cast<LONG>(std::size(kEdgeOfPosition))) return E_FAIL;
  // Two positions map to each edge, so the edge can be read without knowing orientation or N-up.
  // This table and kPositions in SetValue must stay inverse to each other: edge 2 is written as 8
  // or 4, and both read back as 2.
  return Answer(value, kEdgeOfPosition[position]);
}

HRESULT CDdmAdpt_MarginEdge::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  // Binding positions of edges 1 to 4, for portrait (item 7 = 1) with an
  // N-up of class A; class B and landscape each swap the two columns.
  static const LONG kPositions[4][2] = {{6, 5}, {8, 4}, {1, 3}, {2, 7}};
  // Portrait and one page per sheet are the starting values, which apply if the reads below leave
  // them unchanged.
  LONG orientation = 1;
  LONG nup = 1;
  LONG position = 0;
  ReadItem(devmode, devmodeSize, kNupItem, nup);
  ReadItem(devmode, devmodeSize, kOrientationItem, orientation);
  ReadItem(devmode, devmodeSize, kBindingPositionItem, position);
  // Handled before the checks below, so the binding edge can be cleared under any orientation or
  // N-up.
  if (value == 0) return SetItem(devmode, devmodeSize, kBindingPositionItem, 0);
  const bool classA = nup == 1 || nup == 4 || nup == 9 || nup == 16;
  const bool classB = nup == 2 || nup == 8 || nup == 32;
  // An N-up in neither class, such as 6, has no known position and is refused.
  if (value < 1 || value > 4 || (orientation != 1 && orientation != 2) || (!classA && !classB)) return E_FAIL;
  // Landscape and class B cancel each other out. Edge 2 in portrait 1-up takes column 0 and
  // position 8; portrait 2-up takes column 1 and position 4; landscape 2-up is back to position 8.
  const int column = (orientation == 2) != classB ? 1 : 0;
  return SetItem(devmode, devmodeSize, kBindingPositionItem, kPositions[value - 1][column]);
}

bool CDdmAdpt_MarginEdge::GetValueList(DdmItemId, DdmValueList& values) {
  AppendValues(values, {0, 1, 2, 3, 4});
  return true;
}

// ---------------------------------------------------------------------------
// Mixed-size finishing and tab-coated paper

CDdmAdpt_MixStaple::CDdmAdpt_MixStaple(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_MixStaple::AddServedIds(DdmIdList& ids) { ids.push_back(kMixStapleItem); }

HRESULT CDdmAdpt_MixStaple::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string count;
  // Without mixed-size printing the answer is 0 even when stapling is on, which lets the staple
  // edge item go on to report the plain edge.
  if (!FeatureIs(devmode, devmodeSize, "EnableMixSizePrint", "True") ||
      FAILED(ReadFeature(devmode, devmodeSize, "StapleInMenu", count)))
    return Answer(value, 0);
  // Any count other than "Staple1" and "Off" answers 2, so "Staple4" does as well.
  return Answer(value, count == "Staple1" ? 1 : (count == "Off" ? 0 : 2));
}

HRESULT CDdmAdpt_MixStaple::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  // Only the count is written, not EnableMixSizePrint, so the value reads back as 0 unless
  // mixed-size printing is already on. A value other than 1 or 2 turns stapling off.
  const char* count = value == 1 ? "Staple1" : (value == 2 ? "Staple2" : "Off");
  return SetIgnoringResult(devmode, devmodeSize, "StapleInMenu", count);
}

bool CDdmAdpt_MixStaple::GetValueList(DdmItemId, DdmValueList& values) {
  AppendValues(values, {0, 1, 2});
  return true;
}

CDdmAdpt_MixPunch::CDdmAdpt_MixPunch(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_MixPunch::AddServedIds(DdmIdList& ids) { ids.push_back(kMixPunchItem); }

HRESULT CDdmAdpt_MixPunch::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string mixed;
  HRESULT read = ReadFeature(devmode, devmodeSize, "EnableMixSizePrint", mixed);
  // Unlike the mixed staple item, a failed read is passed on to the caller instead of being
  // answered as 0.
  if (FAILED(read)) return read;
  if (mixed != "True") return Answer(value, 0);
  std::string holes;
  read = ReadFeature(devmode, devmodeSize, "PunchHoleInMenu", holes);
  if (FAILED(read)) return read;
  // Any hole option except "None" counts as punching, coil punching included.
  return Answer(value, holes == "None" ? 0 : 1);
}

// Accepts every value and stores nothing; GetValue derives the answer from EnableMixSizePrint and
// PunchHoleInMenu alone.
HRESULT CDdmAdpt_MixPunch::SetValue(DEVMODEW*, DWORD, DdmItemId, LONG) { return S_OK; }

bool CDdmAdpt_MixPunch::GetValueList(DdmItemId, DdmValueList& values) {
  AppendValues(values, {0, 1});
  return true;
}

CDdmAdpt_UseTabCoatPaper::CDdmAdpt_UseTabCoatPaper(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmInteger, 0) {}
void CDdmAdpt_UseTabCoatPaper::AddServedIds(DdmIdList& ids) { ids.push_back(kTabCoatItem); }

HRESULT CDdmAdpt_UseTabCoatPaper::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string holes;
  if (FAILED(ReadFeature(devmode, devmodeSize, "PunchHoleInMenu", holes))) return E_FAIL;
  // Tab-coated paper has no feature of its own here; it is the "CoilPunchTab" choice of the hole
  // feature.
  return Answer(value, holes == "CoilPunchTab" ? 1 : 0);
}

HRESULT CDdmAdpt_UseTabCoatPaper::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId id, LONG value) {
  // Replaces whatever hole option was set before, including "None".
  if (value == 1) return SetFeature(devmode, devmodeSize, "PunchHoleInMenu", "CoilPunchTab");
  LONG current = 0;
  if (FAILED(ReadItem(devmode, devmodeSize, id, current))) return E_FAIL;
  // Switching off only steps back from "CoilPunchTab" to "CoilPunch". With "2Hole" set, for
  // instance, the item already reads 0 and the holes are left alone.
  return current == 1 ? SetFeature(devmode, devmodeSize, "PunchHoleInMenu", "CoilPunch") : S_OK;
}

bool CDdmAdpt_UseTabCoatPaper::GetValueList(DdmItemId, DdmValueList& values) {
  AppendValues(values, {0, 1});
  return true;
}

// ---------------------------------------------------------------------------
// Page layout

CDdmAdpt_PageComposeType::CDdmAdpt_PageComposeType(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_PageComposeType::AddServedIds(DdmIdList& ids) { ids.push_back(321); }

HRESULT CDdmAdpt_PageComposeType::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string layout;
  if (FAILED(ReadFeature(devmode, devmodeSize, "PageLayout", layout))) return E_FAIL;
  // Any layout other than "Booklet" and "Poster" answers 0.
  return Answer(value, layout == "Booklet" ? 2 : (layout == "Poster" ? 1 : 0));
}

HRESULT CDdmAdpt_PageComposeType::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  if (value == 1) {
    std::string kind;
    // Poster is refused under "PS", and also when the printer language can't be read. The check
    // comes before any write, so a refusal changes nothing.
    if (!PlainRead(feature::kPdlKind, kind) || kind == "PS") return E_FAIL;
    SetFeature(devmode, devmodeSize, "BookletLayout", "Off");
    return SetFeature(devmode, devmodeSize, "PageLayout", "Poster");
  }
  const bool booklet = value == 2;
  // BookletLayout is kept in step with PageLayout, but only the PageLayout result is returned.
  // Values other than 1 and 2 end up as "Off" and "None".
  SetFeature(devmode, devmodeSize, "BookletLayout", booklet ? "On" : "Off");
  return SetFeature(devmode, devmodeSize, "PageLayout", booklet ? "Booklet" : "None");
}

bool CDdmAdpt_PageComposeType::GetValueList(DdmItemId, DdmValueList& values) {
  AppendValues(values, {0, 2});
  // Poster is offered for "MRQ" only, which is narrower than SetValue, where just "PS" is refused.
  if (PlainIs(feature::kPdlKind, "MRQ")) values.push_back(1);
  return true;
}

CDdmAdpt_NupType::CDdmAdpt_NupType(CDeviceModelMgr* manager) : CDdmAdapter(manager, kDdmPickOne, 2) {}

void CDdmAdpt_NupType::AddServedIds(DdmIdList& ids) {
  std::string kind;
  if (!PlainRead(feature::kPdlKind, kind)) return;
  // Under "PS" the id is served only when OSType is "WindowsVista". If the language can't be read,
  // the id isn't served at all.
  if (kind != "PS" || PlainIs("OSType", "WindowsVista")) ids.push_back(264);
}

HRESULT CDdmAdpt_NupType::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  static const CodeOption kOrders[] = {{3, "Regular_Horz"}, {4, "Regular_Vert"}, {5, "Converse_Horz"}};
  std::string pages;
  std::string order;
  if (FAILED(ReadFeature(devmode, devmodeSize, "MultipleUp", pages)) ||
      FAILED(ReadFeature(devmode, devmodeSize, "ImageOrder", order)))
    return E_FAIL;
  if (pages == "None") return Answer(value, 0);
  // 2-up distinguishes just two orders: "Converse_Horz" is 2 and any other is 1. Larger layouts
  // use 3 to 6.
  if (pages == "2Up") return Answer(value, order == "Converse_Horz" ? 2 : 1);
  const CodeOption* row = FindOption(kOrders, std::size(kOrders), order);
  // 6 stands for "Converse_Vert" and also for any order the table doesn't hold.
  return Answer(value, row ? row->code : 6);
}

HRESULT CDdmAdpt_NupType::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  // Indexed by value 0 to 6.
  static const char* const kOrders[] = {"Regular_Horz", "Regular_Horz",  "Converse_Horz", "Regular_Horz",
                                        "Regular_Vert", "Converse_Horz", "Converse_Vert"};
  if (value < 0 || value >= static_cast<LONG>(std::size(kOrders))) return E_FAIL;
  // Only the order is written; the page count in MultipleUp stays as it is and decides how the
  // order reads back. Writing 5 under "2Up" stores "Converse_Horz", which then reads as 2.
  return SetIgnoringResult(devmode, devmodeSize, "ImageOrder", kOrders[value]);
}

bool CDdmAdpt_NupType::GetValueList(DdmItemId, DdmValueList& values) {
  AppendValues(values, {0, 1, 2, 3, 4, 5, 6});
  return true;
}

CDdmAdpt_MixPageOrientation::CDdmAdpt_MixPageOrientation(CDeviceModelMgr* manager)
    : CDdmAdapter(manager, kDdmPickOne, 0) {}
void CDdmAdpt_MixPageOrientation::AddServedIds(DdmIdList& ids) { ids.push_back(328); }

HRESULT CDdmAdpt_MixPageOrientation::GetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG* value) {
  std::string orientation;
  if (FAILED(ReadFeature(devmode, devmodeSize, "MixPageOrientation", orientation))) return E_FAIL;
  if (orientation != "Landscape") return Answer(value, 1);
  // Landscape is 0 for the listed model families and 2 for the rest, while 1 is portrait for both.
  // SetValue and GetValueList must follow the same rule.
  return Answer(value, IsListedModeCode(ModelFamily(devmode, devmodeSize)) ? 0 : 2);
}

HRESULT CDdmAdpt_MixPageOrientation::SetValue(DEVMODEW* devmode, DWORD devmodeSize, DdmItemId, LONG value) {
  const LONG landscape = IsListedModeCode(ModelFamily(devmode, devmodeSize)) ? 0 : 2;
  // Every value but the family's own landscape code gives "Portrait", so 2 on a listed family does
  // too.
  return SetFeature(devmode, devmodeSize, "MixPageOrientation", value == landscape ? "Landscape" : "Portrait");
}

bool CDdmAdpt_MixPageOrientation::GetValueList(DdmItemId, DdmValueList& values) {
  WORD family = 0;
  // There is no DEVMODE here, so the family comes from the description. If it can't be read, the
  // call still succeeds and adds no values.
  if (!DescriptionModelFamily(family)) return true;
  AppendValues(values, {IsListedModeCode(family) ? 0 : 2, 1});
  return true;
}

}  // namespace Qvpf
