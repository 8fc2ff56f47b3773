// What a control shows of its setting: the names, the state and the value
// with its limits.
#include "ui/host/disp_info.h"

#include <algorithm>
#include <array>
#include <utility>

#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/option_rules.h"
#include "framework/model/customize_info.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {
namespace {

// The first value of a feature attribute; false when there is none.
bool ReadFirstAttribute(CDataMgr& dataMgr, const std::string& keyword, const std::string& attribute,
                        std::string& value) {
  std::vector<std::string> values;
  // An attribute that can be read but has no values counts as missing too. On false, `value` keeps
  // what it held before.
  if (dataMgr.GetTextEntryAttributes(keyword, attribute, values) != S_OK || values.empty()) return false;
  value = values.front();
  return true;
}

// The number of a limit text; 0 when it is none.
int LimitNumber(const std::string& text) {
  LONG number = 0;
  return ParseSignedDecimal(text.c_str(), number) ? static_cast<int>(number) : 0;
}

// Counts after the conversion from UTF-8, so a character that takes several bytes is not counted
// once per byte.
int LengthInCharacters(const std::string& text) { return static_cast<int>(Utf8ToWide(text).size()); }

// The display state of a whole feature by its constraint kind; kinds not
// listed leave the state as it was.
bool FeatureStateOfKind(DWORD kind, DWORD& state) {
  switch (kind) {
    case kCstNormal:
    case kCstShow: state = kDspStateNormal; return true;
    case kCstChecked: state = 5; return true;
    case kCstDimout: state = kDspStateDisabled; return true;
    case kCstHide: state = kDspStateHidden; return true;
    default: return false;
  }
}

// The display state of one option by the constraint kind found for it.
struct OptionStateRule {
  DWORD kind;
  DWORD state;
  DWORD stateWithWarnings;
};
// Hiding has no row because ReadOptionStates handles it before it looks here. The two state
// columns differ where a change can be warned about: kCstSelectionChange gives 1 without warnings
// and 3 with them. A kind without a row leaves the option's state alone.
constexpr std::array<OptionStateRule, 8> kOptionStates{{
    {kCstNormal, 0, 0},
    {kCstSilentChange, 1, 1},
    {kCstChange, 1, 2},
    {kCstSelectionChange, 1, 3},
    {kCstSelection, 3, 3},
    {kCstNotAllow, 4, 4},
    {kCstShow, 0, 0},
    {kCstDimout, kDspStateDisabled, kDspStateDisabled},
}};

// Whether the feature's options may change while it stays bound (a flag
// byte of the feature).
bool NeedsOptionUpdate(CDataMgr& dataMgr, const std::string& keyword) {
  DWORD type = 0;
  DWORD size = 0;
  const void* data = nullptr;
  // The type, pointer and size are checked before the byte is read, so a missing or differently
  // typed attribute counts as "no".
  return dataMgr.GetFeatureAttribute(keyword.c_str(), "NeedOptionUpdate", &type, &data, &size) == S_OK &&
         type == kADT_BOOL && data != nullptr && size >= 1 && *static_cast<const BYTE*>(data) != 0;
}

}  // namespace

// A handler given at construction wins; without one the data manager's handler is asked for at
// each call.
ICstHandler* CDspInfo::GetCstHandler() const {
  return m_pCstHandler != nullptr ? m_pCstHandler : m_pDataMgr->GetCstHandler();
}

// Returns true only when the object is bound to another feature. Binding the same keyword again
// keeps the name and state already read.
bool CDspInfo::SetKeyword(const std::string& keyword) {
  if (keyword == m_keyword) return false;
  m_keyword = keyword;
  std::u16string name;
  if (!m_pDataMgr->GetFeatureDisplayNameW(keyword, name)) name.clear();
  m_displayName = std::move(name);
  // Starts from normal because ReadState leaves the state untouched for kinds it does not know;
  // otherwise the previous feature's state would carry over.
  m_state = kDspStateNormal;
  return true;
}

bool CDspInfo::ReadState() {
  DWORD state = m_state;
  if (!FeatureStateOfKind(GetCstHandler()->GetFeatureConstraintLevel(m_keyword), state)) return false;
  const bool changed = state != m_state;
  m_state = state;
  return changed;
}

// Returns whether anything shown has changed. The keyword is bound first because both state reads
// use it. The results go into locals so that the `||` cannot skip a later step once an earlier one
// has reported a change.
bool CDspInfo::Update(const std::string& keyword) {
  const bool bound = SetKeyword(keyword);
  const bool state = ReadState();
  const bool options = ReadOptionStates();
  return bound || state || options;
}

// ---- selections

const DspOption* CDspInfo_Select::OptionAt(int index) const {
  // Null for an index outside the list, which callers rely on: CDspInfo_SelectText sets the index
  // to the option count when no option fits its text.
  if (index < 0 || index >= GetOptionCount()) return nullptr;
  return &m_options[static_cast<size_t>(index)];
}

const std::string& CDspInfo_Select::GetOptionKeyword(int index) const {
  const DspOption* option = OptionAt(index);
  return option != nullptr ? option->keyword : CDspInfo::GetOptionKeyword(index);
}

const std::u16string& CDspInfo_Select::GetOptionDisplayName(int index) const {
  const DspOption* option = OptionAt(index);
  return option != nullptr ? option->displayName : CDspInfo::GetOptionDisplayName(index);
}

DWORD CDspInfo_Select::GetOptionState(int index) const {
  const DspOption* option = OptionAt(index);
  return option != nullptr ? option->state : kDspStateNormal;
}

bool CDspInfo_Select::SetKeyword(const std::string& keyword) {
  const bool bound = CDspInfo::SetKeyword(keyword);
  // While the feature stays bound, the list is read again only if the feature is flagged for it; a
  // new binding always reads it.
  if (!bound && !NeedsOptionUpdate(*GetDataMgr(), keyword)) return false;
  const bool rebuilt = RefreshOptionsIfChanged();
  return bound || rebuilt;
}

// Gives each option the state of its constraint kind and returns whether any state differs from
// before. An option without an entry in the collected constraints counts as kCstNormal, which
// brings it back to state 0 once its constraint is gone.
bool CDspInfo_Select::ReadOptionStates() {
  CCstOptionsInfo constrained;
  GetCstHandler()->CollectConstrainedOptionsFor(0, 0, GetKeyword(), constrained);
  IDeviceModelMgr* manager = GetDataMgr()->GetDeviceModelMgr();
  const bool warnings = IsWarningDisplayEnabled(*manager);
  CCustomizeInfo customize(manager);
  bool changed = false;
  for (DspOption& option : m_options) {
    const auto& entries = constrained.GetEntries();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const CstOptionLevel& entry) { return entry.option == option.keyword; });
    const DWORD kind = found == entries.end() ? kCstNormal : found->level;
    DWORD state = option.state;
    if (kind == kCstHide) {
      // An option the feature is locked to is not hidden; it keeps the state it had.
      if (!customize.IsLockedToOption(GetKeyword(), option.keyword)) state = kDspStateHidden;
    } else if (const auto rule = std::find_if(kOptionStates.begin(), kOptionStates.end(),
                                              [&](const OptionStateRule& entry) { return entry.kind == kind; });
               rule != kOptionStates.end()) {
      state = warnings ? rule->stateWithWarnings : rule->state;
    }
    changed |= state != option.state;
    option.state = state;
  }
  return changed;
}

bool CDspInfo_Select::BuildOptionList(std::vector<DspOption>& options) {
  std::vector<std::string> keywords;
  // The keywords are read before `options` is cleared, so a failure leaves the caller's list as it
  // was.
  if (GetDataMgr()->GetOptionKeywords(GetKeyword(), keywords) != S_OK) return false;
  options.clear();
  for (const std::string& keyword : keywords) {
    DspOption option{keyword, {}, kDspStateNormal};
    // An option without a display name stays in the list with an empty one, so indices keep
    // following the order of the keywords.
    if (!GetDataMgr()->GetOptionDisplayNameW(GetKeyword(), keyword, option.displayName)) option.displayName.clear();
    options.push_back(std::move(option));
  }
  return true;
}

bool CDspInfo_Select::RefreshOptionsIfChanged() {
  std::vector<DspOption> options;
  if (!BuildOptionList(options)) return false;
  // States are the constraints' business: an option keeps its identity by
  // keyword and name.
  const bool same = std::equal(
      options.begin(), options.end(), m_options.begin(), m_options.end(),
      [](const DspOption& a, const DspOption& b) { return a.keyword == b.keyword && a.displayName == b.displayName; });
  // An equal list is dropped in favour of the old one, which keeps the states already worked out.
  // A replaced list starts with every option normal, so ReadOptionStates has to run after this, as
  // it does in Update.
  if (same) return false;
  m_options = std::move(options);
  return true;
}

void CDspInfo_Select::AddOption(const std::string& keyword, const std::u16string& displayName, DWORD state) {
  // The new option goes in front and takes index 0, moving the others up by one. Index 0 is also
  // what ReadValue falls back to for an unknown current option.
  m_options.insert(m_options.begin(), DspOption{keyword, displayName, state});
}

void CDspInfo_Select::ClearOptions() {
  if (m_options.empty()) return;
  m_options.clear();
  m_selected = 0;
}

bool CDspInfo_Select::ReadValue() {
  std::string current;
  if (GetDataMgr()->GetCurrentOptionA(GetKeyword(), current) != S_OK) return false;
  const auto found = std::find_if(m_options.begin(), m_options.end(),
                                  [&](const DspOption& option) { return option.keyword == current; });
  // A current option that is not in the list is shown as the first one.
  const int index = found == m_options.end() ? 0 : static_cast<int>(found - m_options.begin());
  if (index == m_selected) return false;
  m_selected = index;
  return true;
}

// Writes only when the stored option differs or cannot be read. False therefore means either that
// there was nothing to write or that the write failed.
bool CDspInfo_Select::StoreValue() {
  const DspOption* selected = OptionAt(m_selected);
  if (selected == nullptr) return false;
  std::string current;
  if (GetDataMgr()->GetCurrentOptionA(GetKeyword(), current) == S_OK && current == selected->keyword) return false;
  return GetDataMgr()->SetCurrentOptionA(GetKeyword(), selected->keyword) == S_OK;
}

// `position` counts visible options only, as a list control does, and is turned into an index
// first. Choosing the option already selected does nothing, so no constraint message can come from
// it.
bool CDspInfo_Select::Select(CCstMessageCreator* creator, int position) {
  const int index = IndexFromVisiblePosition(position);
  const DspOption* option = OptionAt(index);
  if (index == m_selected || option == nullptr) return false;
  m_selected = index;
  return GetDataMgr()->ChangeOptionWithCstMessage(GetKeyword(), option->keyword, GetCstHandler(), creator);
}

// Counts the options not hidden among the first `count`, with `count` clamped to the list. Given
// an index, this is the visible position of that option: with A, hidden B and C, CountAvailable(2)
// is 1, and IndexFromVisiblePosition(1) leads back to 2.
int CDspInfo_Select::CountAvailable(int count) const {
  const auto end = m_options.begin() + std::clamp(count, 0, GetOptionCount());
  return static_cast<int>(
      std::count_if(m_options.begin(), end, [](const DspOption& option) { return option.state != kDspStateHidden; }));
}

int CDspInfo_Select::IndexFromVisiblePosition(int position) const {
  int visible = 0;
  for (int index = 0; index < GetOptionCount(); ++index) {
    if (m_options[static_cast<size_t>(index)].state == kDspStateHidden) continue;
    if (visible++ == position) return index;
  }
  // A negative position, or one past the last visible option, gives index 0.
  return 0;
}

// The first match wins when names repeat. Text that matches nothing also gives 0, so the result
// alone does not tell a miss from the first option.
int CDspInfo_Select::FindOptionByDisplayName(const std::u16string& text) const {
  const auto found = std::find_if(m_options.begin(), m_options.end(),
                                  [&](const DspOption& option) { return option.displayName == text; });
  return found == m_options.end() ? 0 : static_cast<int>(found - m_options.begin());
}

// Searches forward from the selected option, wrapping at the end, and keeps the selection when no
// other option has a state of 3 or less. With four options and index 3 selected, step 1 gives (4 %
// 4 + 4) % 4 = 0. The added `count` keeps the index from going negative.
int CDspInfo_Select::NextSelectableIndex() const {
  const int count = GetOptionCount();
  for (int step = 1; step < count; ++step) {
    const int index = ((m_selected + step) % count + count) % count;
    if (m_options[static_cast<size_t>(index)].state <= 3) return index;
  }
  return m_selected;
}

// ---- texts

template <class Base>
bool CDspInfoWithText<Base>::SetKeyword(const std::string& keyword) {
  // Over CDspInfo_Select this is also true when just the option list was rebuilt, so the text and
  // limits are then read anew for the same keyword.
  if (!Base::SetKeyword(keyword)) return false;
  m_text.clear();
  std::string limit;
  CDataMgr& dataMgr = *this->GetDataMgr();
  // A length limit of 0 stands for a missing or unreadable attribute as well as for a written 0.
  m_maxLength = ReadFirstAttribute(dataMgr, keyword, "*MaxLength:", limit) ? LimitNumber(limit) : 0;
  m_minLength = ReadFirstAttribute(dataMgr, keyword, "*MinLength:", limit) ? LimitNumber(limit) : 0;
  return true;
}

// Returns true only when the text differs from the one held. SetKeyword clears the held text, so
// any text that is not empty counts as new after a binding.
template <class Base>
bool CDspInfoWithText<Base>::ReadText() {
  std::u16string current;
  if (this->GetDataMgr()->GetCurrentOptionW(this->GetKeyword(), current) != S_OK || current == m_text) return false;
  m_text = std::move(current);
  return true;
}

template <class Base>
bool CDspInfoWithText<Base>::StoreValue() {
  std::u16string current;
  if (this->GetDataMgr()->GetCurrentOptionW(this->GetKeyword(), current) == S_OK && current == m_text) return false;
  return this->GetDataMgr()->SetCurrentOptionW(this->GetKeyword(), m_text) == S_OK;
}

// The template's members are defined in this source file, so a further base class needs its own
// instantiation here to link.
template class CDspInfoWithText<CDspInfo>;
template class CDspInfoWithText<CDspInfo_Select>;

bool CDspInfo_SelectText::ReadValue() {
  SetSelectedIndex(GetOptionCount());
  if (!ReadText()) return false;
  // Text equal to an option's display name selects that option, the first one if names repeat.
  // Other text leaves the index at the option count, one past the list, which marks it as no
  // listed option.
  for (int index = 0; index < GetOptionCount(); ++index) {
    if (GetOptionDisplayName(index) != GetText()) continue;
    SetSelectedIndex(index);
    break;
  }
  return true;
}

// ---- numbers

bool CDspInfo_Value::SetKeyword(const std::string& keyword) {
  if (!CDspInfo::SetKeyword(keyword)) return false;
  std::string limit;
  m_maxValue = 0;
  m_maxTextLength = 0;
  if (ReadFirstAttribute(*GetDataMgr(), keyword, "*MaxValue:", limit)) {
    m_maxValue = LimitNumber(limit);
    m_maxTextLength = LengthInCharacters(limit);
  }
  m_minValue = 0;
  if (ReadFirstAttribute(*GetDataMgr(), keyword, "*MinValue:", limit)) {
    m_minValue = LimitNumber(limit);
    // The longer of the two limit texts decides how much may be typed, since a minimum with a sign
    // can be longer than the maximum: "999" and "-1000" give 5 characters.
    m_maxTextLength = std::max(m_maxTextLength, LengthInCharacters(limit));
  }
  m_minTextLength = 1;
  return true;
}

bool CDspInfo_Value::ReadValue() {
  int current = 0;
  if (GetDataMgr()->GetCurrentOptionInt(GetKeyword(), current) != S_OK || current == m_value) return false;
  m_value = current;
  return true;
}

bool CDspInfo_Value::StoreValue() {
  int current = 0;
  if (GetDataMgr()->GetCurrentOptionInt(GetKeyword(), current) == S_OK && current == m_value) return false;
  return GetDataMgr()->SetCurrentOptionInt(GetKeyword(), m_value) == S_OK;
}

// Takes over the number before passing it on, so a repeated call with the same number returns
// false without asking the data manager again.
bool CDspInfo_Value::ChangeValue(CCstMessageCreator* creator, int number) {
  if (number == m_value) return false;
  m_value = number;
  return GetDataMgr()->ChangeOptionNumberWithCstMessage(GetKeyword(), number, GetCstHandler(), creator);
}

// ---- margins

namespace {

// A page side and the paper side under it when the page is turned a quarter.
struct TurnedSide {
  const char* side;
  const char* turned;
};
constexpr std::array<TurnedSide, 4> kTurnedSides{{
    {"Bottom", "Right"},
    {"Left", "Bottom"},
    {"Right", "Top"},
    {"Top", "Left"},
}};

// Replaces the side in the keyword and drops whatever follows it: a keyword ending in "Top" then
// ends in "Left". The match is case-sensitive, and a keyword that names no side comes back
// unchanged.
std::string TurnedMarginKeyword(const std::string& keyword) {
  for (const TurnedSide& side : kTurnedSides) {
    const size_t at = keyword.find(side.side);
    if (at != std::string::npos) return keyword.substr(0, at) + side.turned;
  }
  return keyword;
}

}  // namespace

bool CDspInfo_Margins::Update(const std::string& keyword) {
  // The name of the side asked for is kept apart, because binding to the turned keyword gives the
  // base object the other side's name. An empty name is looked up again at each update.
  if (keyword != m_requested || m_requestedName.empty()) {
    m_requested = keyword;
    if (!GetDataMgr()->GetFeatureDisplayNameW(keyword, m_requestedName)) m_requestedName.clear();
  }
  std::string orientation;
  // Anything but a readable "Portrait" counts as turned. After a change of orientation the keyword
  // passed on differs for a side margin, so the base binds again and reads that side's limits.
  const bool portrait =
      GetDataMgr()->GetCurrentOptionA("Orientation", orientation) == S_OK && orientation == "Portrait";
  return CDspInfo_Value::Update(portrait ? keyword : TurnedMarginKeyword(keyword));
}

// ---- factory

std::unique_ptr<CDspInfo> CreateDspInfo(CDataMgr* dataMgr, const std::string& keyword, ICstHandler* handler) {
  std::vector<std::string> options;
  std::string limit;
  const bool hasOptions = dataMgr->GetOptionKeywords(keyword, options) == S_OK && !options.empty();
  const bool hasMaxLength = ReadFirstAttribute(*dataMgr, keyword, "*MaxLength:", limit);
  if (hasOptions) {
    if (hasMaxLength) return std::make_unique<CDspInfo_SelectText>(dataMgr, handler);
    return std::make_unique<CDspInfo_Select>(dataMgr, handler);
  }
  if (ReadFirstAttribute(*dataMgr, keyword, "*MaxValue:", limit))
    return std::make_unique<CDspInfo_Value>(dataMgr, handler);
  if (hasMaxLength) return std::make_unique<CDspInfo_Text>(dataMgr, handler);
  return std::make_unique<CDspInfo>(dataMgr, handler);
}

std::unique_ptr<CDspInfo_Margins> CreateDspInfo_Margins(CDataMgr* dataMgr) {
  // With no handler of its own, the object uses the data manager's constraint handler.
  return std::make_unique<CDspInfo_Margins>(dataMgr, nullptr);
}

}  // namespace Qvpf
