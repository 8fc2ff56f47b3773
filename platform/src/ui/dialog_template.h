// Dialog templates as resource compilers write them: DLGTEMPLATE with
// DLGITEMTEMPLATEs, or the extended DLGTEMPLATEEX form, read field by field
// within the bytes given.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <win/types.h>

namespace qvplat::ui {

// A name that is either text or a 16-bit ordinal (0xFFFF, n).
struct NameOrOrdinal {
  std::u16string text;
  WORD ordinal = 0;
  bool is_ordinal = false;
};

struct DialogItemTemplate {
  DWORD help_id = 0;
  DWORD ex_style = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::u16string class_name;  // ordinals 0x80-0x85 become "Button" ... "ComboBox"
  NameOrOrdinal title;
  std::vector<BYTE> creation_data;
};

struct DialogTemplate {
  bool extended = false;
  DWORD help_id = 0;
  DWORD ex_style = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal class_name;
  std::u16string title;
  bool has_font = false;
  WORD point_size = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string face;
  std::vector<DialogItemTemplate> items;
};

// Null when the bytes end early or a name runs past them.
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const BYTE> bytes);

}  // namespace qvplat::ui
