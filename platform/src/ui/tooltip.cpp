// Tooltips: the tools of a tooltip window with their texts, or the owner's
// text on demand (TTN_GETDISPINFOW) for a callback text.
#include <algorithm>
#include <vector>

#include <win/commctrl.h>

#include "base/string_out.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

struct Tool {
  UINT flags = 0;
  HWND owner = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  bool callback = false;
  std::u16string text;
  LPARAM param = 0;
};

class TooltipState : public ControlState {
 public:
  std::vector<Tool> tools;
  bool active = true;
};

Tool* FindTool(TooltipState& state, HWND owner, UINT_PTR id) {
  for (Tool& tool : state.tools)
    if (tool.owner == owner && tool.id == id) return &tool;
  return nullptr;
}

void SetText(Tool& tool, LPWSTR text) {
  tool.callback = text == LPSTR_TEXTCALLBACKW;
  // A resource id in place of the text is not kept: there is no string to show.
  tool.text = tool.callback || IS_INTRESOURCE(text) ? std::u16string() : std::u16string(WideArg(text));
}

std::u16string TextOf(HWND tooltip, const Tool& tool) {
  if (!tool.callback) return tool.text;
  NMTTDISPINFOW info{};
  info.uFlags = tool.flags;
  info.lParam = tool.param;
  info.hdr.hwndFrom = tooltip;
  info.hdr.idFrom = tool.id;
  info.hdr.code = TTN_GETDISPINFOW;
  SendMessageW(tool.owner, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
  if (info.lpszText && !IS_INTRESOURCE(info.lpszText) && info.lpszText != LPSTR_TEXTCALLBACKW)
    return std::u16string(WideArg(info.lpszText));
  info.szText[79] = u'\0';
  return info.szText;
}

}  // namespace

std::optional<std::u16string> ToolTextOf(HWND tooltip, HWND tool_window) {
  auto* state = StateOf<TooltipState>(tooltip);
  if (!state || !state->active) return std::nullopt;
  for (const Tool& tool : state->tools) {
    // A rectangle tool with an empty rectangle covers no point of its owner.
    const bool matches = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) == tool_window
                                                     : tool.owner == tool_window && !IsRectEmpty(&tool.rect);
    if (matches) return TextOf(tooltip, tool);
  }
  return std::nullopt;
}

std::optional<std::u16string> ToolTextAt(HWND tooltip, HWND owner, POINT point) {
  auto* state = StateOf<TooltipState>(tooltip);
  if (!state || !state->active) return std::nullopt;
  for (const Tool& tool : state->tools)
    if (!(tool.flags & TTF_IDISHWND) && tool.owner == owner && PtInRect(&tool.rect, point))
      return TextOf(tooltip, tool);
  return std::nullopt;
}

LRESULT CALLBACK TooltipProc(HWND tooltip, UINT message, WPARAM wparam, LPARAM lparam) {
  if (auto font = HandleFontMessage(tooltip, message, wparam, lparam)) return *font;
  auto& state = EnsureState<TooltipState>(tooltip);
  const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lparam);
  // Only the tool messages carry a TTTOOLINFOW: others (TTM_SETMAXTIPWIDTH)
  // pass plain numbers, which are never read as one. Older, shorter
  // TTTOOLINFOW forms end before lParam.
  const bool carries_tool = message == TTM_ADDTOOLW || message == TTM_DELTOOLW || message == TTM_UPDATETIPTEXTW ||
                            message == TTM_NEWTOOLRECTW || message == TTM_GETTEXTW;
  const bool valid = carries_tool && info && info->cbSize >= offsetof(TTTOOLINFOW, lParam);
  switch (message) {
    case TTM_ADDTOOLW: {
      if (!valid) return FALSE;
      Tool tool;
      tool.flags = info->uFlags;
      tool.owner = info->hwnd;
      tool.id = info->uId;
      tool.rect = info->rect;
      tool.instance = info->hinst;
      tool.param = info->cbSize >= offsetof(TTTOOLINFOW, lpReserved) ? info->lParam : 0;
      SetText(tool, info->lpszText);
      if (Tool* existing = FindTool(state, tool.owner, tool.id))
        *existing = tool;
      else
        state.tools.push_back(tool);
      return TRUE;
    }
    case TTM_DELTOOLW:
      if (!valid) return 0;
      std::erase_if(state.tools, [&](const Tool& t) { return t.owner == info->hwnd && t.id == info->uId; });
      return 0;
    case TTM_UPDATETIPTEXTW:
      if (!valid) return 0;
      if (Tool* tool = FindTool(state, info->hwnd, info->uId)) SetText(*tool, info->lpszText);
      return 0;
    case TTM_NEWTOOLRECTW:
      if (!valid) return 0;
      if (Tool* tool = FindTool(state, info->hwnd, info->uId)) tool->rect = info->rect;
      return 0;
    // The shown tip is drawn again from its tool; nothing is shown here.
    case TTM_UPDATE: return 0;
    case TTM_GETTEXTW: {
      auto* out = reinterpret_cast<TTTOOLINFOW*>(lparam);
      if (!valid || !out->lpszText) return 0;
      Tool* tool = FindTool(state, info->hwnd, info->uId);
      const std::u16string text = tool ? TextOf(tooltip, *tool) : std::u16string();
      // The caller's buffer holds wparam characters (80 when it says nothing).
      return static_cast<LRESULT>(CopyCut(text, out->lpszText, wparam ? wparam : 80));
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(state.tools.size());
    case TTM_ACTIVATE: state.active = wparam != 0; return 0;
    case TTM_SETMAXTIPWIDTH: return -1;
  }
  return DefWindowProcW(tooltip, message, wparam, lparam);
}

}  // namespace qvplat::ui
