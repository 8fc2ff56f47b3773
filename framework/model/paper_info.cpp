// The geometry of one "PaperSize" option as the paper-size feature reports it,
// and the printable sizes and fit-to-paper scale the zoom, the previews and the
// stamping compute from it under the current settings.
#include "framework/model/paper_info.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"
#include "framework/model/features/feature_kind_support.h"

namespace Qvpf {

namespace {

// Lengths computed wide and kept in 32 bits, as the sizes are.
LONG Narrow(std::int64_t value) { return static_cast<LONG>(value); }

// Description units of 1/1200 inch in thousandths of a millimetre.
DWORD FromDescriptionUnits(LONG value) { return static_cast<DWORD>(value) * 254u / 12u; }

// The edges of the option's imageable area; the manager lists them as
// bottom, top, right, left.
struct Edges {
  // ReadImageableArea fills these by position, so the member order must stay that of the manager's
  // list. Edges are measured from the top-left corner, which makes bottom larger than top and
  // right larger than left.
  LONG bottom = 0, top = 0, right = 0, left = 0;
};

// Values beyond `count` are ignored; a shorter list fails and leaves `numbers` as it was, so
// callers may index up to `count` after true.
bool ReadNumbers(IDeviceModelMgr* manager, const std::string& paper, const char* attribute, size_t count,
                 std::vector<LONG>& numbers) {
  std::vector<std::string> values;
  if (FAILED(manager->GetOptionAttributeList(feature::kPaperSize, paper, attribute, values)) || values.size() < count)
    return false;
  numbers.clear();
  for (size_t i = 0; i < count; ++i) numbers.push_back(ReadSignedNumber(values[i]));
  return true;
}

bool ReadImageableArea(IDeviceModelMgr* manager, const std::string& paper, Edges& edges) {
  std::vector<LONG> n;
  if (!ReadNumbers(manager, paper, "ImageableArea", 4, n)) return false;
  edges = {n[0], n[1], n[2], n[3]};
  return true;
}

// Without a manager the name passes through unchanged. A failure to read the current paper size is
// not reported here; it shows up later, when attributes are looked up under the resulting name.
std::string ResolvePaperName(IDeviceModelMgr* manager, const std::string& paperName) {
  if (!manager || paperName != feature::kSameAsPaperSize) return paperName;
  std::string current;
  manager->GetCurrentOptionA(feature::kPaperSize, current);
  return current;
}

// Names with these prefixes take their printable origin from the attributes of "SpecifySize" and
// not from an option of their own.
bool IsUserFormName(const std::string& name) { return name.starts_with("QVC_") || name.starts_with("QVL_"); }

// The origin taken as the margin on both sides; a value that cannot be read is 0.
void ReadPrintableOrigin(IDeviceModelMgr* manager, const std::string& paper, DWORD& x, DWORD& y) {
  x = y = 0;
  if (!IsUserFormName(paper)) {
    if (!GetPrintableOrigin(manager, paper, x, y)) x = y = 0;
    return;
  }
  // The two axes are read independently, so a missing X still leaves a usable Y.
  if (!GetCustomPrintableOrigin(manager, "*CustPrintableOriginX:", x)) x = 0;
  if (!GetCustomPrintableOrigin(manager, "*CustPrintableOriginY:", y)) y = 0;
}

std::string OptionAttributeText(IDeviceModelMgr* manager, const char* option, const std::string& attribute,
                                bool& found) {
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  // Success alone is not enough: a null data pointer also counts as not found, so AttributeText is
  // given only real data.
  found = SUCCEEDED(manager->GetOptionAttribute(feature::kPaperSize, option, attribute.c_str(), &type, &data, &size)) &&
          data;
  return found ? AttributeText(data, size) : std::string();
}

// The side a margin shift widens: the margin it replaces when it is wider,
// the margin kept on the other side and the dimension that shrinks.
struct MarginShift {
  // Either name selects the rule. The member pointers let one formula in ApplyMarginShift serve
  // both axes: the first two rules change the length, the last two the width.
  const char* positions[2];
  LONG CPaperInfo::*shifted;
  LONG CPaperInfo::*kept;
  LONG CPaperInfo::*paper;
  LONG PrintableSize::*printable;
};
constexpr MarginShift kMarginShifts[] = {
    {{"Landscape_Left", "Portrait_Bottom"},
     &CPaperInfo::topMargin,
     &CPaperInfo::bottomMargin,
     &CPaperInfo::length,
     &PrintableSize::length},
    {{"Landscape_Right", "Portrait_Top"},
     &CPaperInfo::bottomMargin,
     &CPaperInfo::topMargin,
     &CPaperInfo::length,
     &PrintableSize::length},
    {{"Portrait_Left", "Landscape_Top"},
     &CPaperInfo::leftMargin,
     &CPaperInfo::rightMargin,
     &CPaperInfo::width,
     &PrintableSize::width},
    {{"Portrait_Right", "Landscape_Bottom"},
     &CPaperInfo::rightMargin,
     &CPaperInfo::leftMargin,
     &CPaperInfo::width,
     &PrintableSize::width},
};

// Replaces one dimension of `size` when the shift is wider than the margin it falls on. With
// "Portrait_Left", width 215900, both side margins 4233 and a side value of 100, the shift is
// 10000 and the printable width becomes 215900 - 4233 - 10000 = 201667. The result is built from
// the paper and its margins, not from the size passed in, and the other dimension stays.
void ApplyMarginShift(IDeviceModelMgr* manager, const CPaperInfo& info, PrintableSize& size) {
  if (!IsOptionEqual(manager, "MarginShiftAutoFit", "On") || IsOptionEqual(manager, "MarginShiftPosition", "NoShift") ||
      IsOptionEqual(manager, feature::kPdlKind, "PS"))
    return;
  int side = 0;
  manager->GetCurrentOptionInt(feature::kMarginShiftSide1, side);
  const std::int64_t shift = std::int64_t{side} * 100;  // given in tenths of a millimetre
  std::string position;
  // An unreadable position gets past the "NoShift" test above, because IsOptionEqual answers false
  // for it, and so has to be stopped here.
  if (FAILED(manager->GetCurrentOptionA(feature::kMarginShiftPosition, position))) return;
  for (const MarginShift& rule : kMarginShifts) {
    if (position != rule.positions[0] && position != rule.positions[1]) continue;
    // A shift no wider than its margin changes nothing; a wider one takes
    // that margin's place and the opposite margin stays.
    if (info.*rule.shifted < shift)
      size.*rule.printable = Narrow(std::int64_t{info.*rule.paper} - info.*rule.kept - shift);
    return;
  }
}

// Multiplies one sheet's printable size by the tile counts: 210000 x 297000 under "2x2" becomes
// 420000 x 594000. Nothing changes unless the layout is "Poster" and the mode can be parsed.
void ApplyPosterTiles(IDeviceModelMgr* manager, PrintableSize& size) {
  WORD columns = 0, rows = 0;
  if (!IsOptionEqual(manager, "PageLayout", "Poster") || !GetPosterTiles(manager, columns, rows)) return;
  if (columns == 1 && rows == 2) {
    // The same sheet under "1x2" gives 297000 x 420000. The braced value is complete before it is
    // assigned, so both old dimensions are read before either is overwritten.
    size = {size.length, Narrow(std::int64_t{size.width} * 2)};  // one column of two: the tiles turn
    return;
  }
  size = {Narrow(std::int64_t{size.width} * columns), Narrow(std::int64_t{size.length} * rows)};
}

// trunc(target x 1000 / source + 5) / 10 in single precision, kept inside
// the 32-bit range.
LONG Percentage(LONG target, LONG source) {
  // The quotient is in tenths of a percent, and adding 5 before the final division by 10 rounds
  // it: 210000 over 297000 gives 712 and then 71. `source` must not be 0, which
  // ComputeFitToPaperScale rules out. The clamp comes before the cast because converting an
  // out-of-range float to an integer is undefined.
  const float scaled = static_cast<float>(target) * 1000.0f / static_cast<float>(source) + 5.0f;
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  return static_cast<LONG>(std::clamp(std::trunc(scaled), -kLimit, kLimit)) / 10;
}

}  // namespace

std::unique_ptr<CPaperInfo> CPaperInfo::Create(IDeviceModelMgr* manager, const std::string& paperName) {
  // The nothrow form turns a failed allocation into a null result instead of an exception.
  std::unique_ptr<CPaperInfo> info(new (std::nothrow) CPaperInfo);
  if (!info) return nullptr;
  info->manager = manager;
  // Must precede Load, which looks up both attributes under this name.
  info->paperName = ResolvePaperName(manager, paperName);
  info->Load();
  return info;
}

// The paper's dimensions come first because the right and bottom margins are measured from them.
// With width 215900, left edge 4233 and right edge 211667, the imageable width is 207434 and the
// right margin 4233. If only the imageable area fails, width and length are already set while the
// other values keep what they held.
bool CPaperInfo::Load() {
  std::vector<LONG> dimension;
  if (!manager || !ReadNumbers(manager, paperName, "PaperDimension", 2, dimension)) return false;
  width = dimension[0];
  length = dimension[1];
  Edges edges;
  if (!ReadImageableArea(manager, paperName, edges)) return false;
  imageableWidth = Narrow(std::int64_t{edges.right} - edges.left);
  imageableLength = Narrow(std::int64_t{edges.bottom} - edges.top);
  leftMargin = edges.left;
  topMargin = edges.top;
  rightMargin = Narrow(std::int64_t{width} - edges.right);
  bottomMargin = Narrow(std::int64_t{length} - edges.bottom);
  return true;
}

// A null manager or a failed read answers false, so a caller that negates the result treats an
// unreadable option like a different value. The comparison is case-sensitive.
bool IsOptionEqual(IDeviceModelMgr* manager, const std::string& keyword, const std::string& value) {
  std::string current;
  return manager && SUCCEEDED(manager->GetCurrentOptionA(keyword, current)) && current == value;
}

// The dimensions come from `info` but the origin and the imageable area are looked up by
// `paperName`, so both must describe the same paper.
bool GetPrintableSize(IDeviceModelMgr* manager, const std::string& paperName, const CPaperInfo& info,
                      PrintableSize& size) {
  if (!manager) return false;
  if (IsOptionEqual(manager, feature::kPdlKind, "PS")) {
    Edges edges;
    if (!ReadImageableArea(manager, paperName, edges)) return false;
    size = {Narrow(std::int64_t{edges.right} - edges.left), Narrow(std::int64_t{edges.bottom} - edges.top)};
    return true;
  }
  DWORD x = 0, y = 0;
  ReadPrintableOrigin(manager, paperName, x, y);
  // The origin is taken off both sides: an x of 2116 on a width of 215900 leaves 211668.
  size = {Narrow(std::int64_t{info.width} - 2 * std::int64_t{static_cast<LONG>(x)}),
          Narrow(std::int64_t{info.length} - 2 * std::int64_t{static_cast<LONG>(y)})};
  // Without margins the whole sheet is printable, so this overrides the origin computed above.
  if (IsOptionEqual(manager, "Margins", "None")) size = {info.width, info.length};
  return true;
}

bool GetSourcePrintableSize(IDeviceModelMgr* manager, const std::string& paperName, PrintableSize& size) {
  const std::unique_ptr<CPaperInfo> info = CPaperInfo::Create(manager, paperName);
  if (!info) return false;
  // The result is ignored: under "PS" an unreadable imageable area leaves `size` as the caller
  // passed it.
  GetPrintableSize(manager, paperName, *info, size);
  // Only when all four options hold do the margins from the imageable area replace the size based
  // on the printable origin.
  if (IsOptionEqual(manager, "ImageableAreaSetting", "On") && IsOptionEqual(manager, "SpecifyMargins", "On") &&
      IsOptionEqual(manager, feature::kPdlKind, "MRQ") && IsOptionEqual(manager, feature::kMargins, "Standard"))
    size = {Narrow(std::int64_t{info->width} - info->leftMargin - info->rightMargin),
            Narrow(std::int64_t{info->length} - info->topMargin - info->bottomMargin)};
  return true;
}

bool GetTargetPrintableSize(IDeviceModelMgr* manager, const std::string& paperName, PrintableSize& size) {
  const std::unique_ptr<CPaperInfo> info = CPaperInfo::Create(manager, paperName);
  if (!info) return false;
  // The starting value that remains if GetPrintableSize fails. That call gets the resolved name,
  // since it tests the name's prefix and reads the imageable area under the name exactly as given.
  size = {info->imageableWidth, info->imageableLength};
  GetPrintableSize(manager, ResolvePaperName(manager, paperName), *info, size);
  // The shift must come before the tiles: it sets a dimension from a single sheet and would
  // otherwise overwrite the multiplied one.
  ApplyMarginShift(manager, *info, size);
  ApplyPosterTiles(manager, size);
  return true;
}

bool GetPosterTiles(IDeviceModelMgr* manager, WORD& columns, WORD& rows) {
  std::string mode;
  if (!manager || FAILED(manager->GetCurrentOptionA(feature::kPosterMode, mode))) return false;
  const size_t x = mode.find('x');
  // Only a lower-case "x" separates the counts; "2x3" gives 2 columns and 3 rows. Both outputs
  // stay untouched on failure.
  if (x == std::string::npos || x + 1 >= mode.size()) return false;
  columns = static_cast<WORD>(ReadSignedNumber(std::string_view(mode).substr(0, x)));
  rows = static_cast<WORD>(ReadSignedNumber(std::string_view(mode).substr(x + 1)));
  return true;
}

bool GetPrintableOrigin(IDeviceModelMgr* manager, const std::string& paperName, DWORD& x, DWORD& y) {
  if (!manager) return false;
  bool found = false;
  const std::string paper = ResolvePaperName(manager, paperName);
  const std::string origin = OptionAttributeText(manager, paper.c_str(), "*PrintableOrigin:", found);
  // Each delimiter is searched for after the one before it, so the three are in order once all are
  // found. "(100,150)" yields 2116 and 3175; x and y are written only after the whole form has
  // been checked.
  const size_t open = origin.find('(');
  const size_t comma = origin.find(',', open == std::string::npos ? 0 : open + 1);
  const size_t close = origin.find(')', comma == std::string::npos ? 0 : comma + 1);
  if (!found || open == std::string::npos || comma == std::string::npos || close == std::string::npos) return false;
  const std::string_view text(origin);
  x = FromDescriptionUnits(ReadSignedNumber(text.substr(open + 1, comma - open - 1)));
  y = FromDescriptionUnits(ReadSignedNumber(text.substr(comma + 1, close - comma - 1)));
  return true;
}

// Unlike "*PrintableOrigin:", the attribute holds one bare number for one axis, so there are no
// brackets to parse.
bool GetCustomPrintableOrigin(IDeviceModelMgr* manager, const std::string& attribute, DWORD& value) {
  if (!manager) return false;
  bool found = false;
  const std::string text = OptionAttributeText(manager, "SpecifySize", attribute, found);
  if (!found) return false;
  value = FromDescriptionUnits(ReadSignedNumber(text));
  return true;
}

LONG ComputeFitToPaperScale(IDeviceModelMgr* manager, const std::string& documentPaper,
                            const std::string& outputPaper) {
  PrintableSize source, target;
  if (!GetSourcePrintableSize(manager, documentPaper, source) || !GetTargetPrintableSize(manager, outputPaper, target))
    return 0;
  // An empty or unread document paper has no scale that fits it.
  if (source.width <= 0 || source.length <= 0) return 0;
  // The smaller percentage wins so that neither direction overflows: 210000 x 297000 onto 148000 x
  // 210000 gives 70 and 71, hence 70.
  return std::min(Percentage(target.width, source.width), Percentage(target.length, source.length));
}

}  // namespace Qvpf
