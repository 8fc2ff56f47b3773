// The option lists of the paper menu: sizes, forms and trays with their
// paper.
#include "ui/dialogs/paper_menu_items.h"

#include <array>
#include <cstring>

#include "framework/constraints/cst_message.h"
#include "ui/controls/paper_size_controls.h"
#include "ui/dialogs/paper_labels.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"

namespace Qvpf {
namespace {

// Builds the texts of the paper menu's size and tray items and handles the choice of a size. The
// size list places one separator while the menu is being filled and remembers its id; from then on
// IdToIndex uses that id to turn command ids back into item positions, which OnCommand relies on.
// The tray list finds each tray's number and adds the labels its settings yield.
constexpr char kCustomSizeOption[] = "SpecifySize";
constexpr size_t kMaxItemText = 255;

template <class Entry>
std::unique_ptr<CCtrlBase> MakeMenuItems(const CCtrlArgs& args) {
  return std::make_unique<Entry>(args.info, args.dataMgr, args.dialog, args.name, args.menuId);
}

}  // namespace

// -------------------------------------------------------- CMenuItems_PaperSize

std::unique_ptr<CCtrlBase> CMenuItems_PaperSize::Make(const CCtrlArgs& args) {
  return MakeMenuItems<CMenuItems_PaperSize>(args);
}

std::u16string CMenuItems_PaperSize::GetItemText(int index) {
  const CDspInfo& info = *GetDspInfo();
  const std::u16string& text = info.GetOptionDisplayName(index);
  if (info.GetOptionKeyword(index) != kCustomSizeOption) return text;
  // The custom size's name has a part of its own for the menu, the one
  // with the places of its width and length.
  return NormalizeText(FillCustomSizeName(*GetDataMgr(), text)).substr(0, kMaxItemText);
}

// Fails unless the attribute holds at least four bytes. The bytes are copied out, so nothing is
// assumed about the alignment of the data.
bool CMenuItems_PaperSize::ReadFormType(int index, int32_t& formType) const {
  DWORD type = 0;
  DWORD size = 0;
  const void* data = nullptr;
  const std::string& option = GetDspInfo()->GetOptionKeyword(index);
  if (GetDataMgr()->GetOptionAttribute("PaperSize", option.c_str(), "FormType", &type, &data, &size) != S_OK ||
      data == nullptr || size < sizeof formType)
    return false;
  std::memcpy(&formType, data, sizeof formType);
  return true;
}

bool CMenuItems_PaperSize::HasSeparatorAfter(int index) {
  // A nonzero id means the separator is already placed, which limits the list to one.
  if (m_separatorId != 0) return false;
  const CDspInfo& info = *GetDspInfo();
  int32_t formType = 0;
  if (!ReadFormType(index, formType) || formType != 0) return false;
  // Hidden options are skipped so that the separator is judged by the item the user sees next: a
  // form type of 0 here and 1 to 3 there.
  int next = index + 1;
  while (next < info.GetOptionCount() && info.GetOptionState(next) == kDspStateHidden) ++next;
  if (next >= info.GetOptionCount() || !ReadFormType(next, formType) || formType < 1 || formType > 3) return false;
  m_separatorId = GetNextId();
  return true;
}

int CMenuItems_PaperSize::IdToIndex(UINT id) const {
  const int index = CMenuItems::IdToIndex(id);
  // The separator takes an id of its own, so items after it lie one too far. If it has the id at
  // position 3, the item at position 4 becomes index 3.
  return m_separatorId != 0 && id >= m_separatorId ? index - 1 : index;
}

bool CMenuItems_PaperSize::OnCommand(UINT id) {
  if (!OwnsId(id)) return false;
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return true;
  const int position = IdToIndex(id);
  // The position counts visible items only, while the keyword lookup needs the index among all
  // options; Select further down takes the position again.
  const int index = info->IndexFromVisiblePosition(position);
  if (info->GetOptionKeyword(index) == kCustomSizeOption) {
    OnOptionSelected(index);
    return true;
  }
  std::u16string module;
  GetDataMgr()->GetDefaultResourceDllName("String", module);
  CCstMessageCreator creator(GetDataMgr(), module, GetDlgHwnd());
  info->Select(&creator, position);
  return true;
}

// --------------------------------------------------------- CMenuItems_InputBin

std::unique_ptr<CCtrlBase> CMenuItems_InputBin::Make(const CCtrlArgs& args) {
  return MakeMenuItems<CMenuItems_InputBin>(args);
}

std::u16string CMenuItems_InputBin::GetItemText(int index) {
  const CDspInfo& info = *GetDspInfo();
  const std::u16string& text = info.GetOptionDisplayName(index);
  if (IsKeywordOneOf(info.GetOptionKeyword(index), {"Auto", "Auto_Type_Color", "Bypass"})) return text;
  CDataMgr& data = *GetDataMgr();
  const std::string tray = std::to_string(TrayNumberAt(data, info, index));
  std::array<std::u16string, 4> labels;
  size_t count = 0;
  // `count` moves on only after a success, so a label that fails leaves its slot to the next one.
  // With just a size and a type, the item reads like "Tray 1 - A4, Plain".
  if (FormatPaperSizeLabel("PaperSize_Tray" + tray, labels[count], data)) ++count;
  if (FormatFeedDirectionLabel("PaperDirection_Tray" + tray, labels[count], data)) ++count;
  if (FormatPaperTypeLabel("PaperType_Tray" + tray, labels[count], data)) ++count;
  if (FormatPaperColorLabel("PaperColor_Tray" + tray, labels[count], data)) ++count;
  const std::u16string shown = NormalizeText(text);
  return count == 0 ? shown : shown + u" - " + JoinLabels(labels.data(), labels.data() + count);
}

}  // namespace Qvpf
