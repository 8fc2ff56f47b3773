// The About dialog and the version and copyright texts it shows.
#include "ui/dialogs/dlg_about.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <win/resourceapi.h>
#include <win/shellapi.h>

#include "framework/base/driver_info.h"
#include "framework/base/text_convert.h"
#include "ui/controls/decimal_text.h"
#include "ui/docevent/job_info_print.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {

namespace {

// Composes the texts of the About dialog from version resources, description attributes and module
// strings, and fits the dialog around its logo. A text control picks its text and font by its own
// name in its constructor; Refresh later makes the font and hands both to the window. The logo
// control loads its picture, resizes the dialog to it, scales or moves the other items, and paints
// picture and comment itself. Missing strings or version blocks become empty text, so the
// composing functions can join the pieces without checking each one.
constexpr UINT kVersionFormat = 8303;
constexpr UINT kAfterVersion = 8305;
constexpr UINT kFirstVersionLine = 8307;
constexpr UINT kVersionArgument = 8308;
constexpr UINT kCoreVersionLabel = 8309;
constexpr UINT kWebAddress = 8311;
constexpr UINT kCustomisedMark = 26305;
constexpr UINT kCommentLabel = 26306;
constexpr int kLogoHeightItem = 30081;
// The items the logo's fitting scales with the dialog, and those it moves
// with its bottom right corner.
constexpr int kScaledWithLogo[] = {3802, 3807, 3805};
constexpr int kMovedWithLogo[] = {3803, IDOK};
constexpr int kCommentItem = 3807;
// DT_EDITCONTROL: lines break as a multi-line edit box breaks them.
constexpr UINT kEditControlLines = 0x2000;
constexpr UINT kCommentFormat = DT_WORDBREAK | kEditControlLines | DT_END_ELLIPSIS;
constexpr COLORREF kLogoBlack = RGB(0, 0, 0);
constexpr COLORREF kLogoWhite = RGB(255, 255, 255);
constexpr size_t kVersionTextLimit = 128;
constexpr LONG kNormalWeight = 400;
constexpr LONG kBoldWeight = 700;
constexpr char16_t kDefaultFace[] = u"Arial";
constexpr char16_t kCommentFace[] = u"MS Shell Dlg";

std::u16string AboutModelText(CDataMgr& dataMgr, UINT id) {
  std::u16string text;
  // A failed load gives an empty text, which callers append as it is.
  if (!dataMgr.GetModelResourceString(id, text)) text.clear();
  return text;
}

std::string AboutSetting(CDataMgr& dataMgr, const char* feature) {
  std::string value;
  // An unreadable setting compares as empty, so it matches none of the brand or mode names tested
  // below.
  if (dataMgr.GetCurrentOptionA(feature, value) != S_OK) value.clear();
  return value;
}

bool ReadAboutKeyword(CDataMgr& dataMgr, const char* keyword, std::string& value) {
  return dataMgr.GetGlobalAttributeText(keyword, value) == S_OK;
}

std::u16string VersionNumberText(DWORD value) { return Utf8ToWide(std::to_string(value)); }

// The version block of a file; empty when it has none.
std::vector<BYTE> FileVersionBlock(const std::u16string& path) {
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  std::vector<BYTE> block(size);
  // A size of zero means the file has no version information; the test comes first so that no
  // empty buffer is read into.
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return {};
  return block;
}

// The version block of the module that holds the string module's version
// resource; empty when there is none.
std::vector<BYTE> VersionBlock(CDataMgr& dataMgr) {
  std::u16string modules;
  if (dataMgr.GetDescriptionList("String", modules) != S_OK) return {};
  // The module whose version resource is the plug-in's: a file of the
  // driver folder.
  const std::u16string folder = GetDriverFileFolder(dataMgr.GetPrinter());
  // The resource lookup only proves that the module carries a version resource; the block itself
  // is then read from the file in the driver folder.
  if (folder.empty() || dataMgr.FindResource(modules, 1, RT_VERSION) == nullptr) return {};
  return FileVersionBlock(folder + modules);
}

// "\StringFileInfo\<language><code page>\<name>" of the block's first
// translation; empty when missing.
std::u16string VersionString(const std::vector<BYTE>& block, const char* name) {
  void* value = nullptr;
  UINT length = 0;
  // One translation entry is two 16-bit words, so fewer than 4 bytes cannot hold the pair read
  // below.
  if (block.empty() || !VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length) || length < 4)
    return {};
  const auto* pair = static_cast<const WORD*>(value);
  char path[96];
  // The language comes first, then the code page, each as four hex digits: 0x0409 and 0x04b0 with
  // ProductVersion give \StringFileInfo\040904b0\ProductVersion.
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", pair[0], pair[1], name);
  if (!VerQueryValueW(block.data(), Utf8ToWide(path).c_str(), &value, &length) || length == 0) return {};
  // The length counts characters including the terminator, hence the minus one; zero was turned
  // away above, so it cannot wrap. The copy is needed because the value points into the block.
  return std::u16string(static_cast<const char16_t*>(value), length - 1);
}

LOGFONTW DefaultLogFont() {
  LOGFONTW font{};
  font.lfHeight = 10;  // points until the first refresh
  font.lfWeight = kNormalWeight;
  std::copy(std::begin(kDefaultFace), std::end(kDefaultFace), font.lfFaceName);
  return font;
}

void SetFace(LOGFONTW& font, const char16_t* face) {
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
  // At most LF_FACESIZE - 1 characters are copied, so the zero fill above always leaves a
  // terminator.
  for (size_t i = 0; face[i] != u'\0' && i + 1 < LF_FACESIZE; ++i) font.lfFaceName[i] = face[i];
}

// The version's font by brand: the own brand a size larger, other brands
// bold, the partner brand plain.
void ApplyVersionFont(LOGFONTW& font, const std::string& oem) {
  if (oem == "Own") font.lfHeight = 13;
  // An empty brand, as after a failed read, equals neither name and therefore turns bold as well.
  if (oem != "Own" && oem != "Tesvo") font.lfWeight = kBoldWeight;
}

// A rectangle whose corners are in `from`'s client coordinates, in `to`'s.
RECT MapRect(HWND from, HWND to, RECT rect) {
  // The rectangle is passed as two points, its top left and bottom right corners. A null window on
  // either side stands for screen coordinates.
  MapWindowPoints(from, to, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::unique_ptr<CDspBasic> MakeAbout(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, const std::string& name) {
  return std::make_unique<CDlgAbout>(info, dataMgr, editable, name);
}

}  // namespace

LRESULT CDlgAbout::InitControls(CMsgInfo& message) {
  if (AboutSetting(*GetDataMgr(), "pfsst_NewCI") == "On")
    if (HWND reference = GetDlgItem(GetHwnd(), kLogoHeightItem)) ShowWindow(reference, SW_HIDE);
  return CDspDlg::InitControls(message);
}

void RegisterAboutDialogs() {
  // The three layout names share one dialog class; what differs between them comes from their
  // layouts and settings.
  for (const char* name : {"DLG_D029_About", "DLG_D029_About_QV", "DLG_D029_About_KWT"})
    CDspCreator::RegisterDialog(name, &MakeAbout);
  CCtrCreator::RegisterControlClass("CStaticText_VersionInfo", &CStaticText::MakeAs<CStaticText_VersionInfo>);
  CCtrCreator::RegisterControlClass("CButton_ExecuteWebSite", &CButton_ExecuteWebSite::Make);
  CCtrCreator::RegisterControlClass("CBitmapCtrl_CorporationLogo", &CBitmapCtrl_CorporationLogo::Make);
}

bool ReadModuleVersion(CDataMgr& dataMgr, DWORD version[2], std::u16string& copyright) {
  version[0] = version[1] = 0;
  const std::vector<BYTE> block = VersionBlock(dataMgr);
  void* value = nullptr;
  UINT length = 0;
  // The root query gives the fixed part of the block; its length is checked before the cast, so a
  // short block is not read as the full structure.
  if (!block.empty() && VerQueryValueW(block.data(), u"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    version[0] = fixed->dwProductVersionMS;
    version[1] = fixed->dwProductVersionLS;
  }
  copyright = VersionString(block, "LegalCopyRight");
  return !copyright.empty();
}

// Each version word holds two numbers: 0x00020005 and 0x0001000A fill the first four places as 2,
// 5, 1 and 10. The result of ReadModuleVersion is not needed here, since a missing block simply
// shows zeros. The order of the arguments must match the order of the places in the format string.
std::u16string ComposeVersionText(CDataMgr& dataMgr, CSystemUIInfo* info, HWND dialog) {
  DWORD version[2];
  std::u16string copyright;
  ReadModuleVersion(dataMgr, version, copyright);
  std::u16string text = AboutModelText(dataMgr, kFirstVersionLine) + u"\n";
  const DWORD detail = info ? info->GetUIHostKind(dialog, nullptr) : 0;
  // The format is a text of a resource module: the filler takes its "%s"
  // in order and never reads past the arguments given.
  const std::u16string formatted =
      FillPlaceholders(AboutModelText(dataMgr, kVersionFormat),
                       {VersionNumberText(HIWORD(version[0])), VersionNumberText(LOWORD(version[0])),
                        VersionNumberText(HIWORD(version[1])), VersionNumberText(LOWORD(version[1])),
                        AboutModelText(dataMgr, kVersionArgument), VersionNumberText(detail)},
                       kVersionTextLimit);
  text += formatted + u" " + AboutModelText(dataMgr, kAfterVersion);
  // The mark is added only for a product attribute that is present and not empty, the same
  // condition under which BuildVersionComment gives a text.
  if (std::string product; ReadAboutKeyword(dataMgr, "*PDCTID:", product) && !product.empty())
    text += u" " + AboutModelText(dataMgr, kCustomisedMark);
  return text;
}

// Static controls and DrawText take a single ampersand as the mark for an underlined letter and
// print a double one as one character, so "A&B" has to become "A&&B" to be read as "A&B".
std::string EscapeAmpersands(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    escaped += c;
    if (c == '&') escaped += '&';
  }
  return escaped;
}

// Empty without a product attribute, whatever the additional comment says. With one, the label
// appears even when there is no additional comment. Both the comment's text control and the logo
// control take their text from here.
std::u16string BuildVersionComment(CDataMgr& dataMgr) {
  std::string product;
  if (!ReadAboutKeyword(dataMgr, "*PDCTID:", product) || product.empty()) return {};
  std::u16string comment = AboutModelText(dataMgr, kCommentLabel);
  if (std::string extra; ReadAboutKeyword(dataMgr, "*AdditionalVersionComment:", extra))
    comment += Utf8ToWide(EscapeAmpersands(extra));
  return comment;
}

std::u16string ComposeCopyrightText(CDataMgr& dataMgr) {
  const std::string oem = AboutSetting(dataMgr, "pfsst_OEM");
  std::u16string text;
  if (oem != "Tesvo") {
    DWORD version[2];
    std::u16string copyright;
    if (ReadModuleVersion(dataMgr, version, copyright)) text += copyright;
  }
  if (AboutSetting(dataMgr, "PDLKind") == "PS")
    text += u"\n" + ReadVersionStrings(dataMgr);
  else if (oem != "Own")
    text = u"\n\n" + text;
  return text;
}

std::u16string ReadVersionStrings(CDataMgr& dataMgr) {
  const CDriverInfo2 driver(dataMgr.GetPrinter());
  const DRIVER_INFO_2W* info = driver.GetBuffer();
  if (info == nullptr) return {};
  // The path is read inside the spooler's answer only.
  const std::u16string_view config = driver.UnitsFrom(info->pConfigFile);
  const size_t end = config.find(u'\0');
  // A path without a terminator inside the answer, or an empty one, gives no text.
  if (end == std::u16string_view::npos || end == 0) return {};
  const std::vector<BYTE> block = FileVersionBlock(std::u16string(config.substr(0, end)));
  if (block.empty()) return {};
  return AboutModelText(dataMgr, kCoreVersionLabel) + VersionString(block, "ProductVersion") + u"\n" +
         VersionString(block, "LegalCopyRight");
}

COLORREF GetLogoFontColor(CDataMgr& dataMgr) {
  std::vector<std::string> words;
  // Only the exact first word Black selects black; a missing entry or another word falls back to
  // white.
  if (dataMgr.GetTextEntryAttributes("CorporateLogo", "*FontColor:", words) == S_OK && !words.empty() &&
      words.front() == "Black")
    return kLogoBlack;
  return kLogoWhite;
}

std::u16string ReadModelName(CDataMgr& dataMgr) {
  std::string name;
  return ReadAboutKeyword(dataMgr, "*ModelName:", name) ? Utf8ToWide(name) : std::u16string();
}

// The name is copied to the base class, not moved, because the body still compares it. A name that
// matches none of the four keeps an empty text and the default font. The text is composed once
// here, so later changes of the settings do not reach it.
CStaticText_VersionInfo::CStaticText_VersionInfo(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name,
                                                 std::string pageName, int /*textId*/)
    : CStaticText(info, dataMgr, dialog, name, std::move(pageName), 0), m_font(DefaultLogFont()) {
  const std::string oem = AboutSetting(*dataMgr, "pfsst_OEM");
  if (name == "TXT_D029_AboutModelName") {
    m_text = ReadModelName(*dataMgr);
    m_font.lfHeight = 18;
    m_font.lfWeight = kBoldWeight;
  } else if (name == "TXT_D029_VersionInfo") {
    m_text = ComposeVersionText(*dataMgr, info, dialog);
    ApplyVersionFont(m_font, oem);
  } else if (name == "TXT_D029_CommentInfo") {
    m_text = BuildVersionComment(*dataMgr);
    ApplyVersionFont(m_font, oem);
    SetFace(m_font, kCommentFace);
  } else if (name == "TXT_D029_CopyRightInfo") {
    m_text = ComposeCopyrightText(*dataMgr);
  }
}

CStaticText_VersionInfo::~CStaticText_VersionInfo() {
  // WM_SETFONT does not hand the font over to the window, so the control deletes it itself.
  if (m_hFont != nullptr) DeleteObject(m_hFont);
}

LRESULT CStaticText_VersionInfo::Refresh(CMsgInfo* /*message*/) {
  // The font is made on the first refresh and kept; later refreshes send font and text again only
  // when update flags are set.
  if (GetDspInfo() != nullptr && (GetUpdateFlags() != 0 || m_hFont == nullptr)) {
    // With pfsst_NewCI on, the scale stays at 96 whatever the screen reports, so the text keeps
    // its size relative to the picture.
    int dpi = 96;
    if (AboutSetting(*GetDataMgr(), "pfsst_NewCI") != "On") {
      HDC screen = GetDC(GetDlgHwnd());
      dpi = GetDeviceCaps(screen, LOGPIXELSY);
      ReleaseDC(GetDlgHwnd(), screen);
    }
    if (m_hFont == nullptr) {
      LOGFONTW font = m_font;
      // Points become pixels on a copy, so m_font stays in points. At 96 dpi, 10 points give -13
      // and 18 points give -24; the negative sign asks for character height instead of cell
      // height.
      font.lfHeight = -MulDiv(m_font.lfHeight, dpi, 72);
      m_hFont = CreateFontIndirectW(&font);
    }
    SendMessageW(GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
    SetWindowTextW(GetHwnd(), m_text.c_str());
  }
  RefreshState();
  return 1;
}

LRESULT CStaticText_VersionInfo::OnCtlColor(CMsgInfo* message) {
  // Zero means that no brush is supplied here; the special colours apply only when the text lies
  // over the logo.
  if (message == nullptr || AboutSetting(*GetDataMgr(), "pfsst_NewCI") != "On") return 0;
  HDC dc = reinterpret_cast<HDC>(message->GetWParam());
  SetTextColor(dc, GetLogoFontColor(*GetDataMgr()));
  SetBkMode(dc, TRANSPARENT);
  // The hollow brush paints no background, so the picture stays visible behind the text. Being a
  // stock object, it must not be deleted.
  return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
}

DWORD CStaticText_VersionInfo::GetState(HWND /*window*/) { return GetDspState(); }

CBitmapCtrl_CorporationLogo::CBitmapCtrl_CorporationLogo(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog,
                                                         std::string name, std::u16string comment)
    : CBitmapCtrl(info, dataMgr, dialog, std::move(name)), m_comment(std::move(comment)) {}

std::unique_ptr<CCtrlBase> CBitmapCtrl_CorporationLogo::Make(const CCtrlArgs& args) {
  // The comment is composed when the control is made and kept, because OnPaint draws it over the
  // picture.
  return std::make_unique<CBitmapCtrl_CorporationLogo>(args.info, args.dataMgr, args.dialog, args.name,
                                                       BuildVersionComment(*args.dataMgr));
}

void CBitmapCtrl_CorporationLogo::RefreshFromSetting(CMsgInfo* message) {
  CBitmapCtrl::RefreshFromSetting(message);
  const DWORD id = SelectBitmap();
  // The picture stays with this control, which paints it itself; the item
  // only takes its size from it.
  if (!m_logo.Adopt(nullptr, LoadBitmapResource(GetBitmapModule(id), id))) return;
  SendMessageW(GetHwnd(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_logo.GetBitmap()));
  // The picture shown, for whoever inspects the window.
  SetPropW(GetHwnd(), kBitmapPictureProperty, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(id)));
  // Fitting comes last because it measures the control after the picture has set its size.
  FitDialogToLogo();
}

// Grows or shrinks the dialog by the gap between the logo and its references. A client width of
// 484 with the logo ending at 584 gives dx 100; a window 500 wide then becomes 600 and sx is 1.2.
// The factors come from the outer window size, frame included.
void CBitmapCtrl_CorporationLogo::FitDialogToLogo() {
  HWND dialog = GetDlgHwnd();
  RECT client{}, logo{}, reference{};
  if (!GetClientRect(dialog, &client) || !GetChildRectInParent(GetHwnd(), logo) ||
      !GetChildRectInParent(GetDlgItem(dialog, kLogoHeightItem), reference))
    return;
  // The greater edge is taken, so the result holds even if the mapping delivers left and right
  // swapped.
  const int dx = std::max(logo.left, logo.right) - client.right;
  const int dy = logo.bottom - reference.bottom;
  RECT window{};
  if (!GetWindowRect(dialog, &window)) return;
  const int width = window.right - window.left, height = window.bottom - window.top;
  // The size test guards the divisions below, and the items are touched only once the dialog
  // really has its new size.
  if (width <= 0 || height <= 0 ||
      !SetWindowPos(dialog, nullptr, 0, 0, width + dx, height + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW))
    return;
  const float sx = static_cast<float>(width + dx) / static_cast<float>(width);
  const float sy = static_cast<float>(height + dy) / static_cast<float>(height);
  for (const int item : kScaledWithLogo) ScaleItem(item, sx, sy);
  for (const int item : kMovedWithLogo) MoveItemBy(item, dx, dy);
}

// Gives the rectangle in the parent's client coordinates, which is what positioning a child window
// expects. A null window is refused, so callers can pass the result of GetDlgItem unchecked.
bool CBitmapCtrl_CorporationLogo::GetChildRectInParent(HWND window, RECT& rect) {
  if (window == nullptr || !GetWindowRect(window, &rect)) return false;
  rect = MapRect(nullptr, GetParent(window), rect);
  return true;
}

bool CBitmapCtrl_CorporationLogo::MoveItemBy(int id, int dx, int dy) {
  HWND item = GetDlgItem(GetDlgHwnd(), id);
  RECT rect{};
  if (!GetChildRectInParent(item, rect)) return false;
  return SetWindowPos(item, nullptr, rect.left + dx, rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW) !=
         FALSE;
}

// Scales the edges, not the width and height, so items that shared an edge still meet after
// rounding. With sx 1.5, edges at 10 and 110 move to 15 and 165, a width of 150.
bool CBitmapCtrl_CorporationLogo::ScaleItem(int id, float sx, float sy) {
  HWND item = GetDlgItem(GetDlgHwnd(), id);
  RECT rect{};
  if (!GetChildRectInParent(item, rect)) return false;
  const int left = static_cast<int>(static_cast<float>(rect.left) * sx);
  const int right = static_cast<int>(static_cast<float>(rect.right) * sx);
  const int top = static_cast<int>(static_cast<float>(rect.top) * sy);
  const int bottom = static_cast<int>(static_cast<float>(rect.bottom) * sy);
  return MoveWindow(item, left, top, right - left, bottom - top, FALSE) != FALSE;
}

void CBitmapCtrl_CorporationLogo::DrawLogo(HDC dc) {
  RECT client{};
  if (!m_logo.IsValid() || !GetClientRect(GetHwnd(), &client)) return;
  // The whole picture is stretched to the control's client area, whatever its own size.
  StretchBlt(dc, 0, 0, client.right, client.bottom, m_logo.GetDC(), 0, 0, m_logo.GetWidth(), m_logo.GetHeight(),
             SRCCOPY);
}

LRESULT CBitmapCtrl_CorporationLogo::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(GetHwnd(), &paint);
  if (dc != nullptr) {
    DrawLogo(dc);
    RECT comment{};
    HWND commentItem = GetDlgItem(GetDlgHwnd(), kCommentItem);
    if (!m_comment.empty() && GetChildRectInParent(commentItem, comment)) {
      // The rectangle comes in the dialog's coordinates, while this device context draws in the
      // control's own.
      comment = MapRect(GetDlgHwnd(), GetHwnd(), comment);
      // The font is borrowed from the comment item, which keeps ownership; null means the item
      // uses the system font, and the context's font is then left as it is.
      HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(commentItem, WM_GETFONT, 0, 0));
      HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
      SetTextColor(dc, GetLogoFontColor(*GetDataMgr()));
      SetBkMode(dc, TRANSPARENT);
      DrawTextW(dc, m_comment.c_str(), static_cast<int>(m_comment.size()), &comment, kCommentFormat);
      // The borrowed font must leave the context before painting ends, since its owner may delete
      // it later.
      if (old != nullptr) SelectObject(dc, old);
    }
  }
  EndPaint(GetHwnd(), &paint);
  return 1;
}

std::unique_ptr<CCtrlBase> CButton_ExecuteWebSite::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_ExecuteWebSite>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

LRESULT CButton_ExecuteWebSite::OnCommand(CMsgInfo* /*message*/) { return OpenWebSite(*GetDataMgr()); }

LRESULT OpenWebSite(CDataMgr& dataMgr) {
  // The address is a text of a resource module anyone could replace: only
  // a web page is opened, never a program or a file.
  const std::u16string address = AboutModelText(dataMgr, kWebAddress);
  // The command counts as handled either way: a refused address or a failed start shows no
  // message.
  if (IsWebAddress(WideToUtf8(address))) ShellExecuteW(nullptr, u"open", address.c_str(), u"", u"", SW_SHOW);
  return 1;
}

}  // namespace Qvpf
