// The watermark editor over the "wm" settings, for new and changed user
// watermarks.
#include "ui/dialogs/watermark_editor.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cwctype>

#include <win/commdlg.h>

#include "framework/constraints/cst_message.h"
#include "framework/constraints/cst_message_kinds.h"
#include "ui/controls/comm_file_dlg.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/dialogs/watermark_menu.h"
#include "ui/dialogs/watermark_preview.h"
#include "ui/docevent/bmp_file.h"
#include "ui/docevent/watermark_list.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Edits one watermark through the shared settings of the data manager: the dialog seeds them, the
// name box, the anchors and the choosers write into them as the user works, and OK turns them into
// a list entry. The constructor runs first and copies the present name into "wmOldName", which
// AcceptName later needs to recognise a rename and the defaults button to recognise a predefined
// watermark. OnOK depends on its order: validation, name check, bitmap check, clearing, saving,
// constraint check. The controls meet through the settings and a posted refresh.
constexpr char kEditorWatermarkFeature[] = "Watermark";
constexpr UINT kNewWatermarkName = 21089;
constexpr UINT kDefaultWatermarkText = 21091;
constexpr UINT kBitmapFilterName = 41137;
constexpr UINT kBitmapFilterPattern = 41138;
constexpr UINT kBitmapFolderFallback = 41140;
// Hide read-only, path and file must exist, no read-only return, no
// network button, long names.
constexpr DWORD kBitmapDialogFlags = 0x229804;
// Screen and printer fonts, TrueType only, from the given font, sizes
// limited.
constexpr DWORD kStampFontFlags = CF_SCREENFONTS | CF_PRINTERFONTS | CF_TTONLY | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
constexpr COLORREF kCustomColourWhite = 0xFFFFFF;
// ChooseColorW reads and writes exactly 16 custom colours through lpCustColors, so the array must
// not be shorter.
constexpr size_t kCustomColourCount = 16;

std::u16string LoadEditorString(CDataMgr& dataMgr, UINT id) {
  std::u16string text;
  dataMgr.LoadResourceString(StringModuleOf(dataMgr), id, text);
  return text;
}

// A failed read gives an empty string, so callers cannot tell a missing setting from an empty one
// and treat both alike.
std::u16string ReadEditorText(CDataMgr& dataMgr, const char* feature) {
  std::u16string value;
  if (dataMgr.GetCurrentOptionW(feature, value) != S_OK) value.clear();
  return value;
}

CWaterMarkList& WatermarkListForEditor(CDataMgr& dataMgr) {
  return CWaterMarkList::GetInstance(*dataMgr.GetDeviceModelMgr());
}

// A decimal limit of a feature, as the C library reads it.
bool ReadEditorLimit(CDataMgr& dataMgr, const char* feature, const char* attribute, int& value) {
  // Only the first value of the attribute counts. On false, value is left as it was; on true it
  // may still be 0, because atoi gives 0 for text that does not start with a number.
  std::vector<std::string> values;
  if (dataMgr.GetTextEntryAttributes(feature, attribute, values) != S_OK || values.empty()) return false;
  value = std::atoi(values.front().c_str());
  return true;
}

// An empty text counts as blank here, since all_of is true for an empty range. A caller that
// accepts empty text has to test for it first, as IsValueInRange does.
bool IsBlankWatermarkText(const std::u16string& text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; });
}

// The settings a kind of watermark does not use, with the value they get.
struct WatermarkUnusedField {
  const char* type;  // the kind it applies to; null: every kind but "Text"
  const char* feature;
  const char* value;
};
// ClearUnusedFields applies the rows whose type equals "wmType". "TimeStamp" has no row for
// "wmTimeFormat", so its format survives. "wmText" and "wmLogfont" are reset in that method
// instead, as their neutral values are a resource string and a binary structure.
constexpr WatermarkUnusedField kUnusedFields[] = {
    {"Text", "wmBitmap", ""},
    {"Text", "wmScale", "100"},
    {"Text", "wmTimeFormat", "DateAndTime"},
    {"TimeStamp", "wmBitmap", ""},
    {"TimeStamp", "wmScale", "100"},
    {"Bitmap", "wmBorder", "Off"},
    {"Bitmap", "wmAngle", "0"},
    {"Bitmap", "wmTimeFormat", "DateAndTime"},
    {"Bitmap", "wmColor", "0"},
};

}  // namespace

// --------------------------------------------------------- CDlgEditWatermark

CDlgEditWatermark::CDlgEditWatermark(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, const std::string& name)
    : CDspDlg(info, dataMgr, editable, name), m_list(WatermarkListForEditor(*dataMgr)) {
  // This copy has to be taken before OnInitDialog, which overwrites "wmName" for a new watermark.
  // It stays fixed while the user types, so it still holds the name the dialog was opened with.
  dataMgr->SetCurrentOptionW("wmOldName", ReadEditorText(*dataMgr, "wmName"));
  // OnOK sets this back to "False" once the watermark is saved.
  dataMgr->SetCurrentOptionA("IsOpenWatermarkDialog", "True");
}

std::unique_ptr<CDspBasic> CDlgEditWatermark::Make(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                                   const std::string& name) {
  return std::make_unique<CDlgEditWatermark>(info, dataMgr, editable, name);
}

LRESULT CDlgEditWatermark::OnInitDialog(CMsgInfo& message) {
  CDataMgr& data = *GetDataMgr();
  if (IsFeatureValue(data, "IsNewWatermark", "True")) {
    // The empty selection comes before the text and the name, so that the two values written next
    // are the ones that stand.
    m_list.Select(*data.GetDeviceModelMgr(), {});
    data.SetCurrentOptionW("wmText", LoadEditorString(data, kDefaultWatermarkText));
    data.SetCurrentOptionW("wmName", LoadEditorString(data, kNewWatermarkName));
  }
  // Runs for new and existing watermarks alike, and before the base class initialises the dialog,
  // so the preview starts from the job's present paper.
  ResetWatermarkPreviewDefaults(data);
  return CDspDlg::OnInitDialog(message);
}

void CDlgEditWatermark::FocusItem(int id) { SetFocus(GetDlgItem(GetHwnd(), id)); }

// Refuses in a fixed order: a predefined name, then a full list, then a clash with another user
// watermark. Each refusal shows its own message, and nothing has been saved at that point, so the
// user can correct the entry and press OK again.
bool CDlgEditWatermark::AcceptName(const std::u16string& name) {
  CDataMgr& data = *GetDataMgr();
  const std::u16string module = StringModuleOf(data);
  IDeviceModelMgr& manager = *data.GetDeviceModelMgr();
  if (m_list.IsPredefined(name)) {
    CCstMessage_81(&data, module, GetHwnd()).Show();
    return false;
  }
  // The test compares Count with MaxCount, while the message reports MaxUserCount, the number that
  // concerns the user's own watermarks.
  const bool full = m_list.Count() >= m_list.MaxCount(manager);
  // Whatever is not explicitly "False" counts as new, including a setting that cannot be matched,
  // so a doubtful state gets the stricter check for room.
  const bool isNew = !IsFeatureValue(data, "IsNewWatermark", "False");
  const auto refuseFull = [&] {
    CCstMessage_29(&data, module, GetHwnd(), kEditorWatermarkFeature, static_cast<LONG>(m_list.MaxUserCount(manager)))
        .Show();
  };
  if (isNew && full) {
    refuseFull();
    return false;
  }
  // Saving under an existing user name replaces that entry and needs no room; an unknown name
  // would need a new one. With a full list, editing "Draft" and keeping the name passes, while
  // renaming it to an unused "Draft 2" is refused.
  if (!isNew && full && !m_list.IsUserDefined(name) && !name.empty()) {
    refuseFull();
    FocusItem(kWatermarkNameItem);
    return false;
  }
  // Another user watermark of that name is replaced only when asked.
  const bool renamed = isNew || name != ReadEditorText(data, "wmOldName");
  // The operands are ordered so that the question appears only when the name really clashes. An
  // edited watermark that keeps its name skips it, because overwriting itself is what the user
  // wants.
  if (renamed && m_list.IsUserDefined(name) &&
      CCstMessage_30(&data, module, GetHwnd(), kEditorWatermarkFeature, name).Show() != IDOK) {
    FocusItem(kWatermarkNameItem);
    return false;
  }
  return true;
}

// Called by OnOK just before saving, so that the stored definition holds no leftovers of a kind
// the user tried and then left.
void CDlgEditWatermark::ClearUnusedFields() {
  CDataMgr& data = *GetDataMgr();
  const std::string type = ReadOptionText(data, "wmType");
  // A kind other than "Text" gets the default text back rather than an empty one, so switching it
  // to "Text" later starts with something printable.
  if (type != "Text") data.SetCurrentOptionW("wmText", LoadEditorString(data, kDefaultWatermarkText));
  for (const WatermarkUnusedField& field : kUnusedFields)
    if (type == field.type) data.SetCurrentOptionA(field.feature, field.value);
  // A bitmap has no font, so the stored structure is overwritten with zeros in its full size.
  if (type == "Bitmap") {
    const LOGFONTW none{};
    data.SetFeatureProperty("wmLogfont", reinterpret_cast<const BYTE*>(&none), sizeof(none));
  }
}

void CDlgEditWatermark::OnOK() {
  // Validate comes first because the checks below read the settings and rely on the fields having
  // been accepted.
  if (!Validate()) return;
  CDataMgr& data = *GetDataMgr();
  const std::u16string name = ReadEditorText(data, "wmName");
  if (!AcceptName(name)) return;
  // The name box cannot catch this: a bitmap watermark without a file has nothing to print, so it
  // is refused and the focus goes to the bitmap item.
  if (IsFeatureValue(data, "wmType", "Bitmap") && ReadEditorText(data, "wmBitmap").empty()) {
    CCstMessage_80(&data, StringModuleOf(data), GetHwnd()).Show();
    FocusItem(kWatermarkBitmapItem);
    return;
  }
  ClearUnusedFields();
  // A watermark the list could not store is not one the user has: the
  // dialog stays open with what was entered.
  if (FAILED(m_list.SaveAsUserDefinition(*data.GetDeviceModelMgr(), name))) {
    CCstMessage_68(&data, StringModuleOf(data), GetHwnd()).Show();
    return;
  }
  // The constraint check runs after the save, so it sees the final settings. The creator is given
  // this dialog as the owner of its messages and lives on the stack, so it must outlast the call
  // below.
  CCstMessageCreator creator(&data, StringModuleOf(data), GetHwnd());
  data.ChangeOptionWithCstMessage(kEditorWatermarkFeature, "None", data.GetCstHandler(), &creator);
  // With "PS", a bitmap watermark does not keep "Transparency" and is moved to "Background". Text
  // and time stamps keep the option, and so do bitmaps with another "PDLKind".
  if (IsFeatureValue(data, "PDLKind", "PS") && IsFeatureValue(data, "WatermarkOptions", "Transparency") &&
      IsFeatureValue(data, "wmType", "Bitmap"))
    data.SetCurrentOptionA("WatermarkOptions", "Background");
  data.SetCurrentOptionA("IsOpenWatermarkDialog", "False");
  ResetWatermarkPreviewDefaults(data);
  EndDialog(GetHwnd(), IDOK);
}

// ------------------------------------------------------------ CEditBox_WmName

std::unique_ptr<CCtrlBase> CEditBox_WmName::Make(const CCtrlArgs& args) {
  return std::make_unique<CEditBox_WmName>(args.info, args.dataMgr, args.dialog, args.name);
}

// Compares twice before writing: with the text the display info holds and with the setting itself.
// Without these tests a refresh that puts the same text back into the box could set off another
// write and another refresh. The message may be null, in which case no refresh is posted.
LRESULT CEditBox_WmName::OnChange(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const std::u16string text = GetText();
  if (text != info->GetText()) {
    info->SetText(text);
    if (ReadEditorText(*GetDataMgr(), GetKeyword().c_str()) != text) {
      GetDataMgr()->SetCurrentOptionW(GetKeyword(), text);
      if (message != nullptr) message->PostRefreshOnce();
    }
  }
  // Emptied even when the text did not change, so the control's own undo cannot bring back an
  // earlier text.
  SendMessageW(GetHwnd(), EM_EMPTYUNDOBUFFER, 0, 0);
  return 0;
}

// The length is counted in UTF-16 units, so a character outside the basic plane counts as two.
// With a minimum of 0, an empty text passes but three spaces do not.
bool CEditBox_WmName::IsValueInRange(const std::u16string& text) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return false;
  const auto length = static_cast<int>(text.size());
  if (length < info->GetMinLength() || length > info->GetMaxLength()) return false;
  return text.empty() || !IsBlankWatermarkText(text);
}

// The keyword goes into the message because this class serves more than one box.
void CEditBox_WmName::ShowInputWarning() {
  CCstMessage_96(GetDataMgr(), StringModule(), GetDlgHwnd()).ShowWithValues(GetKeyword());
}

// --------------------------------------------------- CRadioButtons_WmPosition

LRESULT CRadioButtons_WmPosition::OnCommand(CMsgInfo* message) {
  // Looks for the checked button before the base class handles the click, while GetSelectedIndex
  // still gives the former anchor. Clicking the anchor that is already selected finds no
  // difference and keeps the offsets the user dragged or typed.
  const auto& buttons = Buttons();
  const auto checked = std::find_if(buttons.begin(), buttons.end(), [this](const Button& button) {
    return IsDlgButtonChecked(GetDlgHwnd(), button.id) == BST_CHECKED;
  });
  if (GetDspInfo() != nullptr && checked != buttons.end() &&
      static_cast<int>(checked - buttons.begin()) != GetDspInfo()->GetSelectedIndex()) {
    GetDataMgr()->SetCurrentOptionInt("wmHorizontal", 0);
    GetDataMgr()->SetCurrentOptionInt("wmVertical", 0);
  }
  return CRadioButtons::OnCommand(message);
}

// ----------------------------------------------------------------- choosers

LRESULT CButton_OpenChooser::OnCommand(CMsgInfo* message) {
  // OnClick reports no result, so the refresh is posted after a cancelled chooser too.
  OnClick();
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

std::unique_ptr<CCtrlBase> CButton_OpenStampFont::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_OpenStampFont>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

// The stored sizes are points and GDI wants pixels; a negative height asks for the character
// height without internal leading. At 96 dpi, 36 points become -MulDiv(36, 96, 72) = -48. Zero
// stays zero, which leaves the width to the font mapper.
bool CButton_OpenStampFont::GetLogFont(LOGFONTW& font) {
  DWORD size = sizeof(font);
  font = LOGFONTW{};
  if (FAILED(GetDataMgr()->GetFeatureProperty("wmLogfont", reinterpret_cast<BYTE*>(&font), &size))) return false;
  font.lfHeight = -MulDiv(font.lfHeight, m_screen.logPixelsY, 72);
  font.lfWidth = -MulDiv(font.lfWidth, m_screen.logPixelsX, 72);
  return true;
}

// The inverse of GetLogFont, with the same change of sign: -48 pixels at 96 dpi are stored as 36
// points. MulDiv rounds to nearest, so 10 points become 13 pixels and return as 10. Both methods
// must change together.
void CButton_OpenStampFont::SetLogFont(const LOGFONTW& font) {
  LOGFONTW stored = font;
  stored.lfHeight = -MulDiv(font.lfHeight, 72, m_screen.logPixelsY);
  stored.lfWidth = -MulDiv(font.lfWidth, 72, m_screen.logPixelsX);
  GetDataMgr()->SetFeatureProperty("wmLogfont", reinterpret_cast<const BYTE*>(&stored), sizeof(stored));
}

void CButton_OpenStampFont::OnClick() {
  CDataMgr& data = *GetDataMgr();
  int colour = 0;
  data.GetCurrentOptionInt("wmColor", colour);
  int smallest = 0;
  int largest = 0;
  // CF_LIMITSIZE needs a real range, so the dialog does not open when a limit is missing or the
  // two are equal or reversed.
  if (!ReadEditorLimit(data, "wmLogfont", "*MinValue:", smallest) ||
      !ReadEditorLimit(data, "wmLogfont", "*MaxValue:", largest) || smallest >= largest)
    return;
  LOGFONTW font{};
  GetLogFont(font);
  CHOOSEFONTW chooser{};
  chooser.lStructSize = sizeof(chooser);
  chooser.hwndOwner = GetDlgHwnd();
  chooser.lpLogFont = &font;
  chooser.Flags = kStampFontFlags;
  chooser.rgbColors = static_cast<COLORREF>(colour);
  chooser.nSizeMin = smallest;
  chooser.nSizeMax = largest;
  // ChooseFontW returns FALSE on cancel as well as on error, and the stored font then stays
  // untouched.
  if (ChooseFontW(&chooser)) SetLogFont(font);
}

std::unique_ptr<CCtrlBase> CButton_OpenStampColor::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_OpenStampColor>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

void CButton_OpenStampColor::OnClick() {
  int colour = 0;
  GetDataMgr()->GetCurrentOptionInt("wmColor", colour);
  // The current colour takes the first custom slot and the rest are white. The array is local, so
  // custom colours mixed by the user last for one opening of the dialog.
  std::array<COLORREF, kCustomColourCount> custom{};
  custom.fill(kCustomColourWhite);
  custom[0] = static_cast<COLORREF>(colour);
  CHOOSECOLORW chooser{};
  chooser.lStructSize = sizeof(chooser);
  chooser.hwndOwner = GetDlgHwnd();
  chooser.rgbResult = static_cast<COLORREF>(colour);
  chooser.lpCustColors = custom.data();
  // Without CC_RGBINIT the dialog would ignore rgbResult and not start on the current colour.
  chooser.Flags = CC_RGBINIT;
  if (ChooseColorW(&chooser)) GetDataMgr()->SetCurrentOptionInt("wmColor", static_cast<int>(chooser.rgbResult));
}

std::unique_ptr<CCtrlBase> CButton_OpenSelectBitmap::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_OpenSelectBitmap>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

LRESULT CButton_OpenSelectBitmap::OnCommand(CMsgInfo* message) {
  // The suppression is set after the chooser has closed, so a mouse message handled while it was
  // open cannot use it up. It is set after a cancel too, since a click can close the dialog that
  // way as well.
  OnClick();
  SuppressNextPreviewPointer();
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

void CButton_OpenSelectBitmap::OnClick() {
  CDataMgr& data = *GetDataMgr();
  CCommOpenFileDlg dialog(GetDlgHwnd(), &data);
  dialog.AddFilter(LoadEditorString(data, kBitmapFilterName), LoadEditorString(data, kBitmapFilterPattern));
  WCHAR current[MAX_PATH] = {};
  // The call returns 0 on failure and the needed size when the buffer is too small. Only a length
  // strictly below MAX_PATH therefore means that the buffer holds a path.
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
  dialog.SetInitialPath(length > 0 && length < MAX_PATH ? std::u16string(current, length)
                                                        : LoadEditorString(data, kBitmapFolderFallback));
  dialog.SetFlags(kBitmapDialogFlags);
  std::u16string folder;
  std::u16string file;
  if (!dialog.Run(folder, file)) return;
  // Joined without adding a separator, so Run has to deliver parts that form a path by plain
  // concatenation.
  const std::u16string path = folder + file;
  // Only a file the watermark's own loader reads is taken.
  if (!path.empty()) {
    // The picture is loaded just as a test. The handle belongs to this method, which frees it at
    // once; the setting keeps the path, not the image.
    HGLOBAL picture = LoadBmpFile(path.c_str(), false, 100);
    if (picture == nullptr) {
      CCstMessage_80(&data, StringModuleOf(data), GetDlgHwnd()).Show();
      return;
    }
    GlobalFree(picture);
  }
  // An empty path skips the test above and is stored as it is; OnOK then refuses it for a bitmap
  // watermark.
  data.SetCurrentOptionW("wmBitmap", path);
}

// ------------------------------------------------- CButton_DefaultWatermark

std::unique_ptr<CCtrlBase> CButton_DefaultWatermark::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_DefaultWatermark>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

// The branch goes by "wmOldName", not by the name in the box, because the user may have typed
// another one since opening.
LRESULT CButton_DefaultWatermark::ApplyDefaults() {
  CDataMgr& data = *GetDataMgr();
  CWaterMarkList& list = WatermarkListForEditor(data);
  std::u16string name = ReadEditorText(data, "wmName");
  const std::u16string oldName = ReadEditorText(data, "wmOldName");
  if (!list.IsPredefined(oldName) || !IsFeatureValue(data, "IsNewWatermark", "False")) {
    list.Select(*data.GetDeviceModelMgr(), {});
    name = LoadEditorString(data, kDefaultWatermarkText);
    data.SetCurrentOptionW("wmText", name);
  } else {
    // Brings back the predefined settings, while the name read at the top is written again below.
    // Someone who opened a predefined watermark and typed "Mine" keeps "Mine", which AcceptName
    // needs because it refuses predefined names.
    list.Select(*data.GetDeviceModelMgr(), oldName);
  }
  data.SetCurrentOptionW("wmName", name);
  ResetWatermarkPreviewDefaults(data);
  return 1;
}

}  // namespace Qvpf
