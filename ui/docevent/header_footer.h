// Headers and footers of a Unidrv job: up to six items (user name, user id,
// document name, page number, date, time), each at one of six places on the
// page, in one font and colour. Their texts are fixed once a job into the
// 768-byte HeaderFooterInfo of the render data; at the end of each page the
// renderer answers the page's block (with the places and the page number)
// and the items are drawn with GDI on the job's device context. Without
// that answer the block is made here from the spooler's job record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <win/windows.h>
#include <win/wingdiapi.h>

#include "framework/description/device_description_plugin.h"
#include "framework/jobcontrol/render_data_block.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

inline constexpr ULONG kEscapePageHeaderFooter = 0x5006;     // the page's 768-byte HeaderFooterInfo
inline constexpr ULONG kEscapeHeaderFooterDrawing = 0x5008;  // 1 before, 0 after the drawing
inline constexpr ULONG kEscapePageNumber = 0x500D;           // int32 page number
inline constexpr ULONG kEscapeJobId = 0x5043;                // int32 spooler job id

inline constexpr SHORT kHfNotPrinted = -1;
inline constexpr size_t kHfItemCount = 6;

// What the header and footer drawing of a job needs.
struct HeaderFooterContext {
  IDeviceModelMgr* manager = nullptr;
  CDeviceDescription_PlugIn* description = nullptr;
  DEVMODEW* devmode = nullptr;
  HeaderFooterInfo info{};
  HANDLE printer = nullptr;
  std::u16string documentName;
};

// Fills the flag and the texts of the context's block for the render data;
// the places and the page number stay as they are. 1, or -1 when the owner
// name of the user id could not be had (that field then stays as it was).
int BuildHeaderFooterRenderInfo(HeaderFooterContext& context);

// Draws the page's items on `hdc`, bracketed by escape 0x5008 (the closing
// one always sent). 1 when drawn or nothing was to be drawn, 0 when a
// drawing step or the booklet re-query failed, -1 when no block could be
// had or the renderer refused the drawing.
int StampHeaderFooter(HeaderFooterContext& context, HDC hdc, PageMarkReply& reply, bool endOfDocument);

// The block made without the renderer's answer: the render-data block when
// it was built (its items at their settings' places), else one from the
// spooler's record of the job. 1 when
// `out` holds a block, 0 when none could be made.
int CollectHfItems(HeaderFooterContext& context, HDC hdc, HeaderFooterInfo& out);

// The name of the user printing, for the header text only: a job printed
// by SYSTEM takes the machine's automatic logon name. An empty name or one
// of spaces becomes "UnknownUser". False when no name could be read.
bool LogonUserName(std::u16string& name);

// The code of the setting's current option: a place (0x0101 left top to
// 0x0303 right bottom, the column in the high byte, the row in the low
// byte) or an account choice. False when the option has no code.
bool HfPositionFromName(IDeviceModelMgr& manager, const std::string& keyword, SHORT& code);

// The items' font at `resolution` dots per inch.
void HfFont(IDeviceModelMgr& manager, CDeviceDescription_PlugIn* description, LONG resolution, LOGFONTW& font);

// The items' colour; black for an option outside the table.
COLORREF HfFontColor(IDeviceModelMgr& manager);
// The colour of an "HFFontColor" option; black for one outside the table.
COLORREF HfColorOfOption(const std::string& option);

// A positional formatter: "%" with an optional argument number 1 to 9 and
// a type, "d" an integer and "s" a text printed, "D" and "S" consumed
// unprinted; "%%" prints "%". At most 19 pieces (directives and literal
// runs) are used; a piece that would not fit `capacity` with the NUL is
// left out whole.
using HfArgument = std::variant<int, std::u16string_view>;
std::u16string FormatWideString(size_t capacity, std::u16string_view format, const std::vector<HfArgument>& args);

// The date text in the user's order of LOCALE_IDATE (0 month/day/year,
// 1 day/month/year, else year/month/day) and the time text "HH:MM".
std::u16string HfDateText(const SYSTEMTIME& time);
std::u16string HfTimeText(const SYSTEMTIME& time);

}  // namespace Qvpf
