// The short texts that name a tray's paper in the paper summary, the tray
// menu and the input-bin list: its size (a named size without its bracketed
// dimensions, or a custom size in the model's default unit), its feed
// direction, type and colour. Each function answers true and sets `label`
// only when it produced a text; a setting that gives none leaves `label` as
// it was.
#pragma once

#include <cstdint>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDataMgr;
class CDspInfo;

// Model strings whose first two characters are the brackets taken out of
// paper-size and paper-type names.
inline constexpr UINT kPaperSizeBracketsString = 35091;
inline constexpr UINT kPaperTypeBracketsString = 35092;

// Which name a named size shows: the description's base name of the size
// (tray menus and lists), or the option's display name (the summary).
enum class PaperSizeName { kBaseName, kDisplayName };

bool FormatPaperSizeLabel(std::string setting, std::u16string& label, CDataMgr& dataMgr, PaperSizeName name);
bool FormatPaperSizeLabel(std::string setting, std::u16string& label, CDataMgr& dataMgr);
bool FormatFeedDirectionLabel(std::string setting, std::u16string& label, CDataMgr& dataMgr);
bool FormatPaperTypeLabel(std::string setting, std::u16string& label, CDataMgr& dataMgr);
bool FormatPaperColorLabel(std::string setting, std::u16string& label, CDataMgr& dataMgr);

// A custom size of `width` x `length` thousandths of a millimetre, in the
// model's default unit: "210x297mm", or inches with one truncated decimal
// and the inch mark; false when the default unit cannot be read.
bool FormatCustomSizeLabel(int64_t width, int64_t length, std::u16string& label, CDataMgr& dataMgr);

// Takes out the last part between the brackets of the model string (and one
// blank before it); the text stays as it is when the brackets are missing,
// out of order, or the string has fewer than two characters.
void RemoveParenthesizedPart(std::u16string& text, UINT stringId, CDataMgr& dataMgr);

// The tray number of the input-bin option at `index`: the options shown
// before it, less the one of "Auto_Type_Color" when the model has it,
// mapped to the device's tray numbering.
int TrayNumberAt(CDataMgr& dataMgr, const CDspInfo& inputBins, int index);

// The texts joined by ", ".
std::u16string JoinLabels(const std::u16string* first, const std::u16string* last);

// An option's wide-text attribute ("DisplayNameBase"); false when the
// attribute cannot be read or is empty.
bool GetOptionAttributeText(CDataMgr& dataMgr, const std::string& feature, const std::string& option,
                            const char* attribute, std::u16string& text);

}  // namespace Qvpf
