// One paper form as the paper-size features, the user forms and the user
// interface hand it around: its paper number, size and imageable area in
// thousandths of a millimetre, its kind, the option keyword it is offered
// under and its names.
#pragma once

#include <array>
#include <string>

#include <win/windows.h>

namespace Qvpf {

// Kinds of form, with the words stored in "SelectedFormType".
constexpr LONG kFormTypeFixed = 0;   // "Fixed": a description paper size that names a database form
constexpr LONG kFormTypeCommon = 1;  // "Common": a form of the spooler's form database
constexpr LONG kFormTypeLocal = 2;   // "Local": the user's own form for the printer
constexpr LONG kFormTypeCustom = 3;  // "Custom": the custom size, option "SpecifySize"

// Positions in `imageableArea`. Each edge is measured from the paper's
// top-left corner, so the bottom edge is the larger vertical value; the
// spooler's FORM_INFO_1 rectangle holds the same edges as left, top, right,
// bottom.
constexpr size_t kAreaLeft = 0;
constexpr size_t kAreaBottom = 1;
constexpr size_t kAreaRight = 2;
constexpr size_t kAreaTop = 3;

struct PaperFormInfo {
  // For a Fixed or Common form its 1-based position in the form database;
  // 256 for a local form; the core driver's custom paper number for the
  // custom record.
  DWORD formId = 0;
  LONG width = 0;
  LONG length = 0;
  std::array<LONG, 4> imageableArea{};
  LONG formType = kFormTypeFixed;
  std::string optionKeyword;
  std::u16string formName;
  DWORD formFlags = 0;  // the database's FORM_USER, FORM_BUILTIN or FORM_PRINTER
  std::u16string displayName;

  // Every field but the display name.
  bool operator==(const PaperFormInfo& other) const {
    return formId == other.formId && width == other.width && length == other.length &&
           imageableArea == other.imageableArea && formType == other.formType && optionKeyword == other.optionKeyword &&
           formName == other.formName && formFlags == other.formFlags;
  }
};

}  // namespace Qvpf
