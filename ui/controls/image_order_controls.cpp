// The page-order choice, worded in the model's own terms for two pages a
// sheet.
#include "ui/controls/image_order_controls.h"

#include <utility>

#include "ui/host/data_mgr.h"

namespace Qvpf {
namespace {

// Gives the two page-order boxes a display info whose option names follow the pages-per-sheet
// setting. Both Init methods pass InitWith a factory that fetches the two model strings; the info
// then chooses between them and the base names on every request. ReadOptionStates remembers the
// last two-up state, so switching that setting reports a change even when the base sees none.
constexpr UINT kRegularHorizontal2UpText = 13423;
constexpr UINT kConverseHorizontal2UpText = 13424;

// Both boxes bind the same display info.
std::unique_ptr<CDspInfo> MakeImageOrderInfo(CDataMgr* data) {
  std::u16string regular;
  std::u16string converse;
  // A failed read is cleared, so no partly written text reaches the info.
  if (!data->GetModelResourceString(kRegularHorizontal2UpText, regular)) regular.clear();
  if (!data->GetModelResourceString(kConverseHorizontal2UpText, converse)) converse.clear();
  return std::make_unique<CDspInfo_ImageOrder>(data, std::move(regular), std::move(converse));
}

}  // namespace

CDspInfo_ImageOrder::CDspInfo_ImageOrder(CDataMgr* dataMgr, std::u16string regularHorizontal2Up,
                                         std::u16string converseHorizontal2Up)
    : CDspInfo_Select(dataMgr, nullptr),
      m_regularHorizontal2Up(std::move(regularHorizontal2Up)),
      m_converseHorizontal2Up(std::move(converseHorizontal2Up)) {}

bool CDspInfo_ImageOrder::IsTwoUp() const {
  std::string pages;
  // A missing data manager or a failed read counts as not two-up, which falls back to the base
  // names.
  return GetDataMgr() != nullptr && GetDataMgr()->GetCurrentOptionA("MultipleUp", pages) == S_OK && pages == "2Up";
}

bool CDspInfo_ImageOrder::ReadOptionStates() {
  // The base runs first and unconditionally, so its states are refreshed whichever of the two
  // results is returned.
  const bool changed = CDspInfo_Select::ReadOptionStates();
  const bool twoUp = IsTwoUp();
  if (twoUp == m_twoUpShown) return changed;
  m_twoUpShown = twoUp;
  return true;
}

const std::u16string& CDspInfo_ImageOrder::GetOptionDisplayName(int index) const {
  // Asks the setting itself, not m_twoUpShown, so the name is right even before the next
  // ReadOptionStates.
  if (!IsTwoUp()) return CDspInfo_Select::GetOptionDisplayName(index);
  const std::string& option = GetOptionKeyword(index);
  if (option == "Regular_Horz") return m_regularHorizontal2Up;
  if (option == "Converse_Horz") return m_converseHorizontal2Up;
  return CDspInfo_Select::GetOptionDisplayName(index);
}

std::unique_ptr<CCtrlBase> CComboBox_ImageOrder::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_ImageOrder>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CComboBox_ImageOrder::Init(CToolTip* toolTip) {
  return InitWith([this] { return MakeImageOrderInfo(GetDataMgr()); }, toolTip);
}

std::unique_ptr<CCtrlBase> CIconicComboBox_ImageOrder::Make(const CCtrlArgs& args) {
  return std::make_unique<CIconicComboBox_ImageOrder>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CIconicComboBox_ImageOrder::Init(CToolTip* toolTip) {
  return InitWith([this] { return MakeImageOrderInfo(GetDataMgr()); }, toolTip);
}

}  // namespace Qvpf
