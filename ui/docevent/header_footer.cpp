// The headers and footers of a Unidrv job, their texts fixed once a job and
// drawn on each page.
#include "ui/docevent/header_footer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include <win/winnls.h>
#include <win/winspool.h>

#include "framework/base/number_text.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/scoped_reg_key.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/option_rules.h"
#include "framework/description/resource_handler.h"
#include "framework/model/feature_names.h"
#include "ui/docevent/doc_event_mrq.h"
#include "ui/docevent/watermark_unidrv.h"

namespace Qvpf {

namespace {

// Turns the header and footer settings into texts and draws them on the page.
// BuildHeaderFooterRenderInfo writes the texts and the printed flag into the context's block, and
// StampHeaderFooter later asks the renderer for the page's block. Without an answer it turns to
// CollectHfItems, which takes the context's block if its flag is set, so building has to come
// first for those texts to be used, and otherwise makes a block from the spooler's job record.
// HfLines then joins the items that share a place, and each line is drawn as a text watermark in
// one font and colour.
constexpr UINT kPageNumberFormatId = 26101;
constexpr UINT kHfCharacterSetId = 21090;
// The two user cuts count bytes in the ANSI code page; the document name's cut counts UTF-16
// units.
constexpr size_t kUserNameCut = 63;
constexpr size_t kUserIdCut = 31;
constexpr size_t kDocumentNameCut = 260;
// Two digits each for month and day, two slashes and a four-digit year make ten characters, and
// FormatWideString keeps one more for the NUL.
constexpr size_t kDateRoom = 11;
constexpr size_t kPageTextRoom = 256;
constexpr size_t kFormatPieces = 19;
constexpr DWORD kAutoLogonNameLimit = 1024;  // bytes
constexpr LONG kBoldWeight = 700;
constexpr BYTE kHfFontQuality = 2;
constexpr LONG kDrawingBegin = 1;
constexpr LONG kDrawingEnd = 0;

constexpr char16_t kItemSeparator[] = u" : ";

constexpr const feature::HeaderFooterItemNames (&kHfItems)[kHfItemCount] = feature::kHeaderFooterItemSettings;
// These values index both kHfItems and the block's positions, so the three orders must agree. The
// order also shows on paper: HfLines joins items at the same place from the lowest value up.
enum HfItem : size_t { kHfUserName, kHfUserId, kHfDocName, kHfPageNumber, kHfDate, kHfTime };

// Options of several settings share this table, so a code has a meaning only together with the
// keyword it was asked for: 0 is both UseLoginName and Administrator.
constexpr struct {
  const char* option;
  SHORT code;
} kHfOptionCodes[] = {
    {"LeftTop", 0x0101},
    {"Top", 0x0201},
    {"RightTop", 0x0301},
    {"LeftBottom", 0x0103},
    {"Bottom", 0x0203},
    {"RightBottom", 0x0303},
    {"UseLoginName", 0},
    {"EnterOwnerName", 1},
    {"NotUse", 2},
    {"UseLoginNameANDIPAddress", 3},
    {"OwnerNameANDIPAddressForAdministrator", 4},
    {"OwnerNameForUser", 5},
    {"OwnerNameAndIPAddressForUser", 6},
    {"OwnerNameForAllUser", 7},
    {"Administrator", 0},
    {"User", 1},
};
constexpr SHORT kOwnerNameForAllUser = 7;
constexpr SHORT kAdministratorMode = 0;

constexpr struct {
  const char* option;
  COLORREF color;
} kHfColors[] = {
    {"Black", RGB(0, 0, 0)},       {"Red", RGB(255, 51, 0)},     {"Orange", RGB(255, 153, 51)},
    {"Yellow", RGB(255, 204, 0)},  {"Green", RGB(99, 137, 101)}, {"Blue", RGB(51, 102, 204)},
    {"Purple", RGB(141, 81, 147)},
};

// The date's parts in each LOCALE_IDATE order: 1 the year, 2 the month, 3
// the day.
constexpr const char16_t* kDateFormats[] = {u"%2s/%3s/%1d", u"%3s/%2s/%1d", u"%1d/%2s/%3s"};
// Also the last index of kDateFormats, which lets DateOrder clamp to it.
constexpr size_t kYearFirstOrder = 2;

// The settings an account role reads for the job owner's name.
struct AccountRole {
  const char* popup;
  const char* specify;
  const char* entered;
};
constexpr AccountRole kAdminRole{"AccountPopup_Admin", "SpecifyJobOwnerName_Admin", "JobOwnerName_Admin"};
constexpr AccountRole kUserRole{"AccountPopup_User", "SpecifyJobOwnerName_User", "JobOwnerName_User"};

bool IsOn(IDeviceModelMgr& manager, const char* feature) { return CurrentOptionOf(manager, feature) == "On"; }

// A failed read gives an empty text, so callers cannot tell it from an empty setting.
std::u16string WideOption(IDeviceModelMgr& manager, const char* feature) {
  std::u16string text;
  if (FAILED(manager.GetCurrentOptionW(feature, text))) text.clear();
  return text;
}

// Chooses between the two ways of making the user id: from the account settings when the attribute
// reads exactly "True", otherwise, a failed read included, from user and machine names.
bool HasOwnerAccounting(IDeviceModelMgr& manager) {
  std::string text;
  return SUCCEEDED(manager.GetGlobalAttributeText("*CapSupport_JBA:", text)) && text == "True";
}

// The owner text the account settings choose; none when they leave it to
// the user's own name.
std::optional<std::u16string> ChosenOwnerText(IDeviceModelMgr& manager) {
  // Any mode other than Administrator reads the user role's settings.
  const AccountRole& role = CurrentOptionOf(manager, "AccountMode") == "Administrator" ? kAdminRole : kUserRole;
  // The popup's name comes first: with the popup on, the name entered in the settings is not
  // looked at.
  if (IsOn(manager, role.popup)) return WideOption(manager, "JobOwnerName_Popup");
  if (CurrentOptionOf(manager, role.specify) == "EnterName") return WideOption(manager, role.entered);
  return std::nullopt;
}

template <size_t N>
void ClearField(WCHAR (&field)[N]) {
  std::fill(std::begin(field), std::end(field), u'\0');
}

// Copies at most N - 1 characters; the rest of the field is NUL.
template <size_t N>
void SetField(WCHAR (&field)[N], std::u16string_view text) {
  ClearField(field);
  // Stopping at N - 1 keeps the last NUL written by ClearField, so the field stays terminated.
  std::copy_n(text.begin(), std::min(text.size(), N - 1), field);
}

// The text as it comes back from the ANSI code page in `cut` bytes and a
// NUL; a text that does not fit leaves the field empty.
template <size_t N>
void SetCutField(WCHAR (&field)[N], const std::u16string& text, size_t cut) {
  static_assert(N > 0);
  ClearField(field);
  // The length of -1 below converts the NUL as well. With a cut of 31 the buffer has 32 bytes: a
  // text of 31 bytes fits, and one of 32 makes the conversion fail instead of being shortened.
  std::vector<char> ansi(cut + 1);
  if (WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi.data(), static_cast<int>(ansi.size()), nullptr, nullptr) ==
      0)
    return;
  // A failed conversion may have written part of the text, so the field is cleared again.
  if (MultiByteToWideChar(CP_ACP, 0, ansi.data(), -1, field, static_cast<int>(N)) == 0) ClearField(field);
  field[N - 1] = u'\0';
}

// Ends at the first NUL or at `size`, so a field filled to its last character is not read past its
// end.
std::u16string FieldText(const WCHAR* field, size_t size) {
  return std::u16string(field, std::find(field, field + size, u'\0'));
}
template <size_t N>
std::u16string FieldText(const WCHAR (&field)[N]) {
  return FieldText(field, N);
}

// The ideographic space U+3000 counts as blank too, and so does an empty name, since all_of holds
// for an empty range.
bool IsBlankName(const std::u16string& name) {
  return std::all_of(name.begin(), name.end(), [](char16_t c) { return c == u' ' || c == u'\u3000'; });
}

bool ReadAutoLogonName(std::u16string& name) {
  ScopedRegKey key;
  if (!key.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", KEY_READ))
    return false;
  DWORD type = 0;
  DWORD size = 0;
  // The first query only learns the type and size, so that both are checked before anything is
  // allocated.
  if (RegQueryValueExW(key.get(), u"DefaultUserName", nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ || size > kAutoLogonNameLimit)
    return false;
  // The additional zeroed element ends the text when the stored value has no NUL, and makes room
  // for an odd byte count: 5 bytes get 3 elements.
  std::vector<WCHAR> text(size / sizeof(WCHAR) + 1);
  if (RegQueryValueExW(key.get(), u"DefaultUserName", nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) !=
      ERROR_SUCCESS)
    return false;
  name = FieldText(text.data(), text.size());
  return true;
}

std::u16string ComputerName() {
  WCHAR name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) ? FieldText(name) : u"UnknownHost";
}

// The user id of the render data; false when the owner name could not be
// had and the field is to stay as it was.
bool RenderUserId(IDeviceModelMgr& manager, std::u16string& id) {
  std::u16string logon;
  // Without owner accounting the id is user\machine. An unreadable logon name just leaves the part
  // before the backslash empty and is no failure.
  if (!HasOwnerAccounting(manager)) {
    if (!LogonUserName(logon)) logon.clear();
    id = logon + u"\\" + ComputerName();
    return true;
  }
  if (std::optional<std::u16string> chosen = ChosenOwnerText(manager)) {
    // A chosen but empty owner text is replaced by the logon name, and stays empty when that
    // cannot be read.
    id = chosen->empty() && LogonUserName(logon) ? logon : *chosen;
    return true;
  }
  // Only here would the logon name be the whole id with nothing to stand in for it, so only here
  // does the call fail.
  if (!LogonUserName(logon)) return false;
  id = logon;
  return true;
}

// The job record's counterpart of RenderUserId: user and machine come from the spooler, and a null
// pointer counts as an empty text.
std::u16string LocalUserId(IDeviceModelMgr& manager, const JOB_INFO_1W& job) {
  const std::u16string user = job.pUserName ? job.pUserName : u"";
  // The job's user stands in only when no owner text was chosen; one that was chosen but is empty
  // stays empty.
  if (HasOwnerAccounting(manager)) return ChosenOwnerText(manager).value_or(user);
  SHORT mode = 0;
  SHORT choice = 0;
  // The lookup's answer has to be tested as well as the code, because `mode` starts at 0, which is
  // also the administrator's code.
  const bool admin = HfPositionFromName(manager, "AccountMode", mode) && mode == kAdministratorMode;
  if (HfPositionFromName(manager, admin ? "SpecifyJobOwnerName_Admin" : "SpecifyJobOwnerName_User", choice) &&
      choice == kOwnerNameForAllUser)
    return WideOption(manager, admin ? "JobOwnerName_Admin" : "JobOwnerName_User");
  return user + u"\\" + (job.pMachineName ? job.pMachineName : u"");
}

size_t DateOrder() {
  WCHAR order[2] = {};
  // Two elements hold the one digit and its NUL. A failed query or a character that is no digit
  // gives year first, and the clamp below does the same for a digit above 2.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDATE, order, 2) == 0 || order[0] < u'0' || order[0] > u'9')
    return kYearFirstOrder;
  return std::min<size_t>(order[0] - u'0', kYearFirstOrder);
}

std::u16string TwoDigits(int value) {
  // The clamp guarantees two decimal digits: 7 gives "07" and 120 gives "99".
  const int clamped = std::clamp(value, 0, 99);
  return {static_cast<char16_t>(u'0' + clamped / 10), static_cast<char16_t>(u'0' + clamped % 10)};
}

std::u16string PageNumberFormat(CDeviceDescription_PlugIn* description) {
  std::u16string format;
  if (description && CResourceHandler(description->GetFolder()).GetString(description, kPageNumberFormatId, format) &&
      !format.empty())
    return format;
  return u"Page %d";
}

// On failure `number` is left untouched, so the caller's earlier value survives.
bool PageNumberFromRenderer(HDC hdc, SHORT& number) {
  LONG page = 0;
  if (ExtEscape(hdc, kEscapePageNumber, 0, nullptr, sizeof page, reinterpret_cast<LPSTR>(&page)) <= 0) return false;
  number = static_cast<SHORT>(page);
  return true;
}

// Callers judge by the escape's return value; the renderer's answer word only gives it somewhere
// to write.
int SendDrawingBracket(HDC hdc, LONG value) {
  DWORD answer = 0;
  return ExtEscape(hdc, kEscapeHeaderFooterDrawing, sizeof value, reinterpret_cast<LPCSTR>(&value), sizeof answer,
                   reinterpret_cast<LPSTR>(&answer));
}

// The spooler keeps the submission time in UTC, and the shift to local time works on a FILETIME,
// hence the conversion there and back.
bool JobSubmittedLocalTime(const JOB_INFO_1W& job, SYSTEMTIME& local) {
  FILETIME utc{};
  FILETIME localFile{};
  return SystemTimeToFileTime(&job.Submitted, &utc) && FileTimeToLocalFileTime(&utc, &localFile) &&
         FileTimeToSystemTime(&localFile, &local);
}

// Places the item at its setting's place; false when the option has none.
bool PlaceItem(IDeviceModelMgr& manager, HeaderFooterInfo& block, size_t item) {
  SHORT code = kHfNotPrinted;
  // On failure the position is not written. Callers first set it to kHfNotPrinted, so an item
  // without a usable place stays unprinted.
  if (!HfPositionFromName(manager, kHfItems[item].position, code)) return false;
  block.positions[item] = code;
  return true;
}

// A place of the table: column 1 to 3, row 1 (top) or 3 (bottom). Any
// other code (0 would tile the line over the page) is not drawn.
bool IsHfPlace(SHORT code) {
  // 0x0203 splits into column 2 and row 3, the bottom middle. kHfNotPrinted is -1, which gives 255
  // for both and is refused.
  const int column = (code >> 8) & 0xFF;
  const int row = code & 0xFF;
  return column >= 1 && column <= 3 && (row == 1 || row == 3);
}

// Each item at its setting's place when it is on, else unprinted.
void PlaceItemsOn(IDeviceModelMgr& manager, HeaderFooterInfo& block) {
  for (size_t item = 0; item < kHfItemCount; ++item) {
    block.positions[item] = kHfNotPrinted;
    if (IsOn(manager, kHfItems[item].print)) PlaceItem(manager, block, item);
  }
}

// The block of the spooler's record of the job; every item that is on
// comes at its place.
void FillFromJob(HeaderFooterContext& context, HDC hdc, const JOB_INFO_1W& job, HeaderFooterInfo& block) {
  IDeviceModelMgr& manager = *context.manager;
  block = HeaderFooterInfo{};
  // Items that are off, or that fail below, have to read as unprinted, so this comes before any
  // item is placed.
  std::fill(std::begin(block.positions), std::end(block.positions), kHfNotPrinted);
  const auto on = [&](size_t item) { return IsOn(manager, kHfItems[item].print); };
  if (on(kHfUserName)) {
    SetCutField(block.userName, job.pUserName ? job.pUserName : u"", kUserNameCut);
    if (PlaceItem(manager, block, kHfUserName)) block.printed = 1;
  }
  if (on(kHfUserId)) {
    SetCutField(block.userId, LocalUserId(manager, job), kUserIdCut);
    PlaceItem(manager, block, kHfUserId);
    // The flag says only that there may be something to draw; HfLines still skips an item that got
    // no place.
    block.printed = 1;
  }
  if (on(kHfDocName)) {
    SetField(block.documentName, std::u16string_view(job.pDocument ? job.pDocument : u"").substr(0, kDocumentNameCut));
    PlaceItem(manager, block, kHfDocName);
    block.printed = 1;
  }
  // The number is fetched before the item is placed, so without the renderer's answer the item
  // stays unprinted.
  if (on(kHfPageNumber) && PageNumberFromRenderer(hdc, block.pageNumber) && PlaceItem(manager, block, kHfPageNumber))
    block.printed = 1;
  SYSTEMTIME submitted{};
  // A submission time that cannot be converted leaves out both date and time.
  if ((on(kHfDate) || on(kHfTime)) && JobSubmittedLocalTime(job, submitted)) {
    for (const size_t item : {kHfDate, kHfTime}) {
      if (!on(item)) continue;
      if (item == kHfDate)
        SetField(block.date, HfDateText(submitted));
      else
        SetField(block.time, HfTimeText(submitted));
      PlaceItem(manager, block, item);
      block.printed = 1;
    }
  }
}

// The text of one item of the block.
std::u16string ItemText(const HeaderFooterInfo& block, size_t item, const std::u16string& pageFormat) {
  switch (item) {
    case kHfUserName: return FieldText(block.userName);
    case kHfUserId: return FieldText(block.userId);
    case kHfDocName: return FieldText(block.documentName);
    // The block carries the page number as a number, and it becomes text only here, because it
    // changes from page to page while the other texts are fixed.
    case kHfPageNumber: return FormatWideString(kPageTextRoom, pageFormat, {static_cast<int>(block.pageNumber)});
    case kHfDate: return FieldText(block.date);
    default: return FieldText(block.time);
  }
}

// Each place's line: the items sharing it joined in item order; the places
// of the items taken into an earlier line become unprinted.
std::vector<std::pair<WORD, std::u16string>> HfLines(const HeaderFooterInfo& block, const std::u16string& pageFormat) {
  // Joined items are struck out in this copy, so the caller's block keeps its places. With the
  // user name and the date both at 0x0101, the first pass makes one line "name : date", and the
  // date's own turn is then skipped.
  std::array<SHORT, kHfItemCount> positions{};
  std::copy(std::begin(block.positions), std::end(block.positions), positions.begin());
  std::vector<std::pair<WORD, std::u16string>> lines;
  for (size_t i = 0; i < kHfItemCount; ++i) {
    if (!IsHfPlace(positions[i])) continue;
    std::u16string line = ItemText(block, i, pageFormat);
    for (size_t j = i + 1; j < kHfItemCount; ++j) {
      if (positions[j] != positions[i]) continue;
      positions[j] = kHfNotPrinted;
      const std::u16string text = ItemText(block, j, pageFormat);
      // A joined user id that is empty is dropped together with its separator. Other empty items
      // keep theirs, and an item that begins a line is taken as it is.
      if (j == kHfUserId && text.empty()) continue;
      line += kItemSeparator;
      line += text;
    }
    lines.emplace_back(static_cast<WORD>(positions[i]), std::move(line));
  }
  return lines;
}

// 1 when every line was drawn, 0 when a step failed.
int DrawHfLines(HeaderFooterContext& context, HDC hdc, PageMarkReply& reply, bool endOfDocument,
                const HeaderFooterInfo& block) {
  IDeviceModelMgr& manager = *context.manager;
  const COLORREF color = HfFontColor(manager);
  // Without a DEVMODE the resolution is 0, which HfFont turns into a height of 0, GDI's default
  // size.
  const LONG resolution = context.devmode ? context.devmode->dmPrintQuality : 0;
  LOGFONTW font{};
  HfFont(manager, context.description, resolution, font);
  const bool booklet = CurrentOptionOf(manager, "PageLayout") == "Booklet";
  const bool bookletNup = booklet && CurrentOptionOf(manager, "MultipleUp") != "None";
  const MarkDrawingContext drawing{context.manager, context.devmode, true};
  for (const auto& [position, text] : HfLines(block, PageNumberFormat(context.description))) {
    // For a booklet with several pages on a side the page marks are asked for again before each
    // line, with a flag telling the renderer whether the document is ending. A refusal ends the
    // drawing, but lines drawn earlier remain on the page.
    if (bookletNup) {
      const LONG flag = endOfDocument ? 1 : 0;
      if (ExtEscape(hdc, kEscapePageMarks, sizeof flag, reinterpret_cast<LPCSTR>(&flag), sizeof reply,
                    reinterpret_cast<LPSTR>(&reply)) < 1)
        return 0;
    }
    if (!GdiDrawTextWatermark(drawing, hdc, reply, position, font, text, color, kMarkBorderNone, true)) return 0;
  }
  return 1;
}

struct HfFaceSearch {
  std::u16string face;
  LOGFONTW found{};
  bool matched = false;
};

// Returning 1 continues the enumeration and 0 ends it, so the first font with exactly this name,
// letter case included, is kept.
int CALLBACK MatchHfFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
  auto* search = reinterpret_cast<HfFaceSearch*>(data);
  if (!font || FieldText(font->lfFaceName) != search->face) return 1;
  search->found = *font;
  search->matched = true;
  return 0;
}

}  // namespace

bool LogonUserName(std::u16string& name) {
  WCHAR buffer[kAutoLogonNameLimit / sizeof(WCHAR)] = {};
  DWORD size = static_cast<DWORD>(std::size(buffer));
  bool read = GetUserNameW(buffer, &size) != FALSE;
  name = read ? FieldText(buffer) : std::u16string();
  // A failed query and the SYSTEM account both turn to the automatic logon name. If that cannot be
  // read either, `name` is left as it was, so it may still be "SYSTEM" while the call answers
  // false.
  if (!read || name == u"SYSTEM") read = ReadAutoLogonName(name);
  if (read && IsBlankName(name)) name = u"UnknownUser";
  return read;
}

// `code` is written only when the option is found in the table, so a value the caller preset
// survives a miss.
bool HfPositionFromName(IDeviceModelMgr& manager, const std::string& keyword, SHORT& code) {
  const std::string option = CurrentOptionOf(manager, keyword);
  for (const auto& row : kHfOptionCodes) {
    if (option != row.option) continue;
    code = row.code;
    return true;
  }
  return false;
}

COLORREF HfFontColor(IDeviceModelMgr& manager) { return HfColorOfOption(CurrentOptionOf(manager, "HFFontColor")); }

COLORREF HfColorOfOption(const std::string& option) {
  for (const auto& row : kHfColors)
    if (option == row.option) return row.color;
  return RGB(0, 0, 0);
}

void HfFont(IDeviceModelMgr& manager, CDeviceDescription_PlugIn* description, LONG resolution, LOGFONTW& font) {
  font = LOGFONTW{};
  HfFaceSearch search;
  // The cut leaves room for the NUL in lfFaceName. Both LOGFONTW structures are zeroed, so the
  // copies below need not write it.
  search.face = WideOption(manager, "HFFont").substr(0, LF_FACESIZE - 1);
  const HDC screen = GetDC(nullptr);
  LOGFONTW wanted{};
  // DEFAULT_CHARSET lists the face under whatever character sets it has; a fixed one could hide
  // it.
  wanted.lfCharSet = DEFAULT_CHARSET;
  std::copy(search.face.begin(), search.face.end(), wanted.lfFaceName);
  if (screen) {
    EnumFontFamiliesExW(screen, &wanted, MatchHfFace, reinterpret_cast<LPARAM>(&search), 0);
    ReleaseDC(nullptr, screen);
  }
  if (search.matched) {
    // The enumerated font is taken whole, character set and weight included; height, and where
    // asked for bold and italic, are set below.
    font = search.found;
  } else {
    // A face that is not installed is still requested by name, with the character set from the
    // driver's own string resource, and GDI picks a substitute.
    std::copy(search.face.begin(), search.face.end(), font.lfFaceName);
    std::u16string characterSet;
    if (description) CResourceHandler(description->GetFolder()).GetString(description, kHfCharacterSetId, characterSet);
    font.lfCharSet = static_cast<BYTE>(ParseNumber(WideToUtf8(characterSet)));
    font.lfQuality = kHfFontQuality;
  }
  int points = 0;
  if (FAILED(manager.GetCurrentOptionInt("HFFontSize", points))) points = 0;
  // A negative height asks GDI for the character height without internal leading. 10 points at 600
  // dots per inch give -MulDiv(10, 600, 72) = -83.
  font.lfHeight = -MulDiv(points, resolution, 72);
  // When bold is off the weight stays as the chosen font has it and is not forced back to normal;
  // italic works the same way.
  if (IsOn(manager, "HFFontBold")) font.lfWeight = kBoldWeight;
  if (IsOn(manager, "HFFontItalic")) font.lfItalic = TRUE;
}

std::u16string FormatWideString(size_t capacity, std::u16string_view format, const std::vector<HfArgument>& args) {
  std::u16string out;
  size_t pieces = 0;
  size_t nextArgument = 0;
  const auto add = [&](std::u16string_view piece) {
    // Counted before the room is checked, so a piece that is left out still uses up one of the
    // allowed pieces.
    ++pieces;
    if (out.size() + piece.size() + 1 <= capacity) out += piece;
  };
  size_t at = 0;
  while (at < format.size() && pieces < kFormatPieces) {
    if (format[at] != u'%') {
      // With no further "%" find answers npos, which the minimum turns into the end of the format.
      const size_t end = std::min(format.find(u'%', at), format.size());
      add(format.substr(at, end - at));
      at = end;
      continue;
    }
    size_t next = at + 1;
    if (next < format.size() && format[next] == u'%') {
      add(u"%");
      at = next + 1;
      continue;
    }
    std::optional<size_t> index;
    // The number is 1-based in the format and 0-based here: "%2s" gives index 1.
    if (next < format.size() && format[next] >= u'1' && format[next] <= u'9') index = format[next++] - u'1';
    const char16_t type = next < format.size() ? format[next] : u'\0';
    if (type != u'd' && type != u's' && type != u'D' && type != u'S') {
      // Not a directive: the text stands as written.
      add(format.substr(at, next - at));
      at = next;
      continue;
    }
    // The argument of value_or is evaluated in either case, so a numbered directive moves the
    // running count as well: after a leading "%2s", a plain "%d" takes the second argument.
    const size_t argument = index.value_or(nextArgument++);
    at = next + 1;
    // Skipped only after the count has moved on, so the argument is used up; nothing is added to
    // the pieces.
    if (type == u'D' || type == u'S') continue;
    std::u16string piece;
    // A missing argument, or one of the other type, gives an empty piece, which still counts
    // towards the limit.
    if (argument < args.size()) {
      if (type == u'd' && std::holds_alternative<int>(args[argument])) {
        const std::string digits = std::to_string(std::get<int>(args[argument]));
        piece.assign(digits.begin(), digits.end());
      } else if (type == u's' && std::holds_alternative<std::u16string_view>(args[argument])) {
        piece = std::get<std::u16string_view>(args[argument]);
      }
    }
    add(piece);
  }
  return out;
}

std::u16string HfDateText(const SYSTEMTIME& time) {
  // The argument list holds only views of these two strings, so they must be locals that outlive
  // the call. In order 0, month 3 and day 7 give "03/07/" followed by the year.
  const std::u16string month = TwoDigits(time.wMonth);
  const std::u16string day = TwoDigits(time.wDay);
  return FormatWideString(kDateRoom, kDateFormats[DateOrder()],
                          {static_cast<int>(time.wYear), std::u16string_view(month), std::u16string_view(day)});
}

std::u16string HfTimeText(const SYSTEMTIME& time) { return TwoDigits(time.wHour) + u":" + TwoDigits(time.wMinute); }

int BuildHeaderFooterRenderInfo(HeaderFooterContext& context) {
  if (!context.manager) return -1;
  IDeviceModelMgr& manager = *context.manager;
  HeaderFooterInfo& block = context.info;
  const auto on = [&](size_t item) { return IsOn(manager, kHfItems[item].print); };
  int answer = 1;
  std::u16string text;
  if (on(kHfUserName))
    SetCutField(block.userName, LogonUserName(text) ? text : std::u16string(), kUserNameCut);
  else
    ClearField(block.userName);
  if (!on(kHfUserId))
    ClearField(block.userId);
  else if (RenderUserId(manager, text))
    SetCutField(block.userId, text, kUserIdCut);
  else
    answer = -1;
  // When the item is on but the context has no document name, the field keeps its content, and
  // `documentShown` keeps it from raising the flag.
  if (!on(kHfDocName))
    ClearField(block.documentName);
  else if (!context.documentName.empty())
    SetField(block.documentName, std::u16string_view(context.documentName).substr(0, kDocumentNameCut));
  SYSTEMTIME now{};
  // One reading of the clock serves both texts, so date and time cannot fall on different sides of
  // midnight.
  if (on(kHfDate) || on(kHfTime)) GetLocalTime(&now);
  SetField(block.date, on(kHfDate) ? HfDateText(now) : std::u16string());
  SetField(block.time, on(kHfTime) ? HfTimeText(now) : std::u16string());
  const bool documentShown = on(kHfDocName) && !context.documentName.empty();
  // CollectHfItems tests this flag to choose between this block and the spooler's record.
  block.printed = on(kHfDate) || on(kHfTime) || on(kHfPageNumber) || on(kHfUserName) || on(kHfUserId) || documentShown;
  return answer;
}

int CollectHfItems(HeaderFooterContext& context, HDC hdc, HeaderFooterInfo& out) {
  if (!context.manager) return 0;
  if (context.info.printed) {
    // The render data's block leaves the places to the renderer.
    PageNumberFromRenderer(hdc, context.info.pageNumber);
    out = context.info;
    // The places are set in the copy only, so the context's block stays as it was built.
    PlaceItemsOn(*context.manager, out);
    return 1;
  }
  LONG jobId = 0;
  // No answer and a job id of 0 both mean that there is no spooler job to ask about.
  if (ExtEscape(hdc, kEscapeJobId, 0, nullptr, sizeof jobId, reinterpret_cast<LPSTR>(&jobId)) <= 0 || jobId == 0)
    return 0;
  JobInfoQuery query;
  query.printer = context.printer;
  query.jobId = static_cast<DWORD>(jobId);
  query.level = 1;
  // The size is checked so that the fixed part of the record is there before the buffer is read as
  // one.
  if (!QueryJobInfo(query) || query.size < sizeof(JOB_INFO_1W)) return 0;
  FillFromJob(context, hdc, *reinterpret_cast<const JOB_INFO_1W*>(query.buffer.get()), out);
  return 1;
}

int StampHeaderFooter(HeaderFooterContext& context, HDC hdc, PageMarkReply& reply, bool endOfDocument) {
  if (!context.manager || !hdc) return -1;
  HeaderFooterInfo block{};
  int answer = ExtEscape(hdc, kEscapePageHeaderFooter, 0, nullptr, sizeof block, reinterpret_cast<LPSTR>(&block));
  bool have = answer >= 1;
  if (!have) {
    // A failed escape may have left something in the block, so the fallback starts from an empty
    // one. The -1 stands if that yields nothing either.
    block = HeaderFooterInfo{};
    answer = -1;
    have = CollectHfItems(context, hdc, block) == 1;
  }
  // A block with nothing to print is a success, and the opening escape is not sent for it.
  if (have && block.printed == 0) {
    answer = 1;
  } else if (have) {
    answer = SendDrawingBracket(hdc, kDrawingBegin) <= 0 ? -1 : DrawHfLines(context, hdc, reply, endOfDocument, block);
  }
  // Reached even after a refused opening or a failed line; its own result does not change the
  // answer.
  SendDrawingBracket(hdc, kDrawingEnd);
  return answer;
}

}  // namespace Qvpf
