// The cover page the renderer puts in front of each send of a direct fax:
// one page on A4 paper holding the driver's cover file or the name of a
// cover stored in the device, and the cover texts as records of the
// device's own cover format (two-letter tags, big-endian values), measured
// with the device's font widths.
//
// Errors: 0 / -1; a failing cover page aborts the job.
#pragma once

#include <win/windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "render/job/fax_cover_text.h"

namespace Qvpf {

struct RenderContext;

// One text item as the device draws it: its font number, position and
// advances in device units, and its ANSI bytes.
struct CoverItemMeasure {
  WORD font = 0;
  float x = 0;
  float y = 0;
  std::vector<float> advances;
  std::string text;
};
using CoverItemMeasurer = std::function<bool(const CoverSheetTextItem&, CoverItemMeasure&)>;

inline constexpr size_t kCoverBlockHeaderBytes = 19;
inline constexpr size_t kCoverNameMaxBytes = 255;
inline constexpr size_t kCoverItemMaxBytes = 258;

// Recipient `index` of the job's recipients block with its shared texts.
int PrepareRecipientRecord(RenderContext* context, WORD index, FaxRecipientRecord& record);
int BuildSenderRecord(RenderContext* context, FaxSenderRecord& sender);
// The cover page of one send; aborts the job when it fails.
int EmitFaxCoverPage(RenderContext* context, const FaxRecipientRecord& recipient);
int EmitCoverNameRecord(RenderContext* context);
int EmitCoverFile(RenderContext* context);
int EmitCoverTexts(RenderContext* context, const FaxRecipientRecord& recipient);

// The bytes the items' records can take at most; -1 without items.
long MeasureCoverBlock(const std::vector<CoverSheetTextItem>& items);
// The header and the items' font, scale and text records; -1 when an item
// cannot be measured.
long BuildCoverBlock(const std::vector<CoverSheetTextItem>& items, const CoverItemMeasurer& measure, WORD resolutionX,
                     WORD resolutionY, std::vector<BYTE>& block);
// The "Eg" record of a cover stored in the device, named by the file part
// of `path` (no folder, no extension) cut to 255 bytes; empty without one.
std::vector<BYTE> CoverNameRecord(std::u16string_view path);
// The advances of the ANSI text's characters (a double-byte character as
// one) at `size` tenths of a point; false when the font has no width for one.
bool MeasureGlyphAdvances(const std::function<LONG(WORD code)>& width, std::string_view text, WORD size,
                          WORD resolutionX, std::vector<float>& advances);

}  // namespace Qvpf
