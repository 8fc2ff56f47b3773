// The reduction of true-colour images to the device's image resolution.
#include "render/pclxl/image_reduction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "render/context/device_value.h"
#include "render/context/render_context.h"

namespace Qvpf {
namespace {

// Read as a byte, the other three as words. A 0 in any of them, or an unknown value, means no
// reduction.
constexpr DeviceSettingId kReductionSwitch = 1302;
constexpr DeviceSettingId kTargetResolution = 350;
constexpr DeviceSettingId kXResolution = 20;
constexpr DeviceSettingId kYResolution = 21;
constexpr int kBytesPerPixel = 3;

// The handle passes to LockedPixels together with its pointer; when locking fails nothing owns it
// yet, so it is freed here.
LockedPixels AllocBlock(SIZE_T bytes) {
  HGLOBAL block = GlobalAlloc(GHND, bytes);
  if (!block) return {};
  auto* pixels = static_cast<BYTE*>(GlobalLock(block));
  if (!pixels) GlobalFree(block);
  return pixels ? LockedPixels(block, pixels) : LockedPixels();
}

// An existing block is kept without a look at its size, so row widths must not change until
// FreeImageReduction has dropped the blocks.
bool EnsureBlock(LockedPixels& block, SIZE_T bytes) {
  if (!block) block = AllocBlock(bytes);
  return bool(block);
}

const StretchEntry* Table(const LockedPixels& table) { return reinterpret_cast<const StretchEntry*>(table.get()); }

// A device value read as a number; 0 when it is unknown, which leaves the
// image as it is.
WORD ReductionValue(RenderContext& context, DeviceSettingId id, WORD type, DWORD size) {
  const ULONGLONG value = QueryDeviceValue(context, id, type, size);
  return value == kDeviceValueUnknown ? 0 : WORD(value);
}

// A weighted sum divided by its weight and rounded, as a multiplication by
// the weight's reciprocal: exact while sum times weight stays below 2^40,
// and the factor limit keeps sums below 2^20 and weights below 2^13. A
// weight of 0 gives 0.
class RoundedDivision {
 public:
  // The factor is 2^40 / weight rounded up, and half the weight is added to the sum for rounding.
  // For weight 768 and sum 8192 (pixels 10, 11, 11 at 256 each), (8192 + 384) / 768 gives 11.
  explicit RoundedDivision(DWORD weight = 0)
      : m_half(weight / 2), m_factor(weight ? ((ULONGLONG(1) << 40) + weight - 1) / weight : 0) {}
  BYTE operator()(DWORD sum) const { return BYTE((ULONGLONG(sum + m_half) * m_factor) >> 40); }

 private:
  DWORD m_half;
  ULONGLONG m_factor;
};

// Reduces `width` pixels of `source` across into the table's count, each
// reduced pixel the area average of the entry's run of source pixels.
void ReduceRow(const BYTE* source, BYTE* reduced, const StretchEntry* columns, WORD reducedWidth) {
  // Runs of one reduction mostly share their weight: its division is kept.
  DWORD lastWeight = 0;
  // Starts with weight 0 to match lastWeight; a table entry weighs at least 1, so the first one
  // replaces it.
  RoundedDivision divide;
  for (WORD x = 0; x < reducedWidth; ++x, reduced += kBytesPerPixel) {
    const StretchEntry& entry = columns[x];
    const BYTE* pixel = source + size_t(entry.first) * kBytesPerPixel;
    DWORD sums[kBytesPerPixel];
    // The first pixel counts only with the part of it that lies in this run; pixels strictly
    // inside count in full.
    for (int c = 0; c < kBytesPerPixel; ++c) sums[c] = DWORD(entry.firstWeight) * pixel[c];
    DWORD weight = entry.firstWeight;
    for (DWORD k = DWORD(entry.first) + 1; k < entry.last; ++k) {
      pixel += kBytesPerPixel;
      for (int c = 0; c < kBytesPerPixel; ++c) sums[c] += kFullWeight * DWORD(pixel[c]);
    }
    // The check keeps the unsigned subtraction from wrapping for a run of one pixel.
    if (entry.last > entry.first) weight += kFullWeight * (entry.last - entry.first - 1u);
    // A run of one pixel is already covered by its first weight; adding the last one would count
    // it twice.
    if (entry.last != entry.first) {
      pixel = source + size_t(entry.last) * kBytesPerPixel;
      for (int c = 0; c < kBytesPerPixel; ++c) sums[c] += DWORD(entry.lastWeight) * pixel[c];
      weight += entry.lastWeight;
    }
    if (weight != lastWeight) divide = RoundedDivision(weight), lastWeight = weight;
    for (int c = 0; c < kBytesPerPixel; ++c) reduced[c] = divide(sums[c]);
  }
}

// Reduces across by a whole factor, where every run is `factor` whole
// pixels: the area average (256 S + 128 f) / 256 f is (2 S + f) / 2 f.
void ReduceRowByFactor(const BYTE* source, BYTE* reduced, WORD factor, WORD reducedWidth) {
  const size_t bytes = size_t(reducedWidth) * kBytesPerPixel;
  if (factor == 2) {
    // The same rounding without a division: 10 and 13 give (10 + 13 + 1) >> 1 = 12.
    for (size_t at = 0; at < bytes; at += kBytesPerPixel, source += 2 * kBytesPerPixel)
      for (int c = 0; c < kBytesPerPixel; ++c)
        reduced[at + c] = BYTE((source[c] + source[kBytesPerPixel + c] + 1) >> 1);
    return;
  }
  // RoundedDivision adds half its weight, here the factor itself, which supplies the + f. Pixels
  // 10, 11, 11 give (64 + 3) / 6 = 11, the same as ReduceRow.
  const RoundedDivision divide(2u * factor);
  for (size_t at = 0; at < bytes; at += kBytesPerPixel, source += size_t(factor) * kBytesPerPixel)
    for (int c = 0; c < kBytesPerPixel; ++c) {
      DWORD sum = 0;
      for (WORD k = 0; k < factor; ++k) sum += source[k * kBytesPerPixel + c];
      reduced[at + c] = divide(2 * sum);
    }
}

}  // namespace

// Decides whether an image is worth reducing and to what size. It builds no tables:
// BuildStretchTable has to run with the resulting size before rows are sent to ReduceImageRow.
BOOL PrepareImageReduction(RenderContext* context, ImageReductionInfo* info, SURFOBJ* source,
                           const RECTL* destinationRect, BYTE rop3, LONG sourceWidth, LONG sourceHeight) {
  if (!context || !info || !source || !destinationRect || rop3 != kSourceCopyRop) return FALSE;
  // ReduceImageRow accepts 24-bit rows only, so rows of 16 or 32 bits have to be converted before
  // they reach it.
  const int bits = SurfaceBitsPerPixel(*source);
  if (bits != 16 && bits != 24 && bits != 32) return FALSE;
  // An image says its size in 16 bits: a larger source is refused when it is
  // sent.
  if (sourceWidth <= 0 || sourceHeight <= 0 || sourceWidth > 0xFFFF || sourceHeight > 0xFFFF) return FALSE;
  const WORD target = ReductionValue(*context, kTargetResolution, kTypeWord, sizeof(WORD));
  if (ReductionValue(*context, kReductionSwitch, kTypeByte, sizeof(BYTE)) == 0 || target == 0) return FALSE;
  // Created once and reused by later calls. It belongs to info and stays there even when a check
  // below returns FALSE, until ReleaseImageReduction deletes it.
  if (!info->reduction) info->reduction = new (std::nothrow) ImageReduction{};
  ImageReduction* reduction = info->reduction;
  if (!reduction) return FALSE;
  reduction->xResolution = ReductionValue(*context, kXResolution, kTypeWord, sizeof(WORD));
  reduction->yResolution = ReductionValue(*context, kYResolution, kTypeWord, sizeof(WORD));
  if (reduction->xResolution == 0 || reduction->yResolution == 0) return FALSE;
  reduction->kind = kReductionAreaAverage;
  reduction->targetResolution = target;
  // A mirrored or upside-down destination needs as many pixels as an
  // upright one: the rows are mirrored after they are reduced.
  const WORD destinationWidth = WORD(std::llabs(LONGLONG(destinationRect->right) - destinationRect->left));
  // Widened to 64 bits so the difference of two LONGs cannot overflow.
  const WORD destinationHeight = WORD(std::llabs(LONGLONG(destinationRect->bottom) - destinationRect->top));
  WORD reducedWidth = 0, reducedHeight = 0;
  if (!ComputeScaledSize(WORD(sourceWidth), WORD(sourceHeight), destinationWidth, destinationHeight, &reducedWidth,
                         &reducedHeight, reduction))
    return FALSE;
  // One shrinking axis is enough; the other then keeps its source size, because ComputeScaledSize
  // does not enlarge.
  if (reducedWidth >= sourceWidth && reducedHeight >= sourceHeight) return FALSE;
  info->active = 1;
  info->reducedWidth = reducedWidth;
  info->reducedHeight = reducedHeight;
  return TRUE;
}

// Works out each axis on its own: the destination's device pixels are converted to the target
// resolution and then limited by the factor and by the source size.
BOOL ComputeScaledSize(WORD sourceWidth, WORD sourceHeight, WORD destinationWidth, WORD destinationHeight,
                       WORD* reducedWidth, WORD* reducedHeight, const ImageReduction* reduction) {
  if (!reducedWidth || !reducedHeight || !reduction || reduction->kind != kReductionAreaAverage) return FALSE;
  if (!sourceWidth || !sourceHeight || !destinationWidth || !destinationHeight || !reduction->xResolution ||
      !reduction->yResolution || !reduction->targetResolution)
    return FALSE;
  const auto scaled = [reduction](WORD source, WORD destination, WORD resolution) {
    // 2400 device pixels at resolution 600 and target 300 become 1200. The product of two WORDs
    // fits a DWORD, and the minimum of 1 keeps the division below from dividing by 0.
    DWORD reduced = std::max<DWORD>(DWORD(destination) * reduction->targetResolution / resolution, 1);
    // Rounds the count up past source / kMaxReductionFactor, so the whole factor falls back within
    // the limit that BuildStretchTable checks.
    if (source / reduced > kMaxReductionFactor) reduced = source / kMaxReductionFactor + 1u;
    return WORD(std::min<DWORD>(reduced, source));
  };
  *reducedWidth = scaled(sourceWidth, destinationWidth, reduction->xResolution);
  *reducedHeight = scaled(sourceHeight, destinationHeight, reduction->yResolution);
  return TRUE;
}

// Fixes the sizes that all row functions work with. It does not touch bufferedRows, rowsTaken or
// outputRowIndex, which must be 0 when the first row arrives.
BOOL BuildStretchTable(ImageReduction* reduction, WORD sourceWidth, WORD sourceHeight, WORD reducedWidth,
                       WORD reducedHeight) {
  if (!reduction || !sourceWidth || !sourceHeight || !reducedWidth || !reducedHeight) return FALSE;
  if (sourceWidth < reducedWidth || sourceHeight < reducedHeight) return FALSE;
  // The limit keeps the sums in RoundedDivision's exact range and bounds how many rows one run can
  // buffer.
  if (sourceWidth / reducedWidth > kMaxReductionFactor || sourceHeight / reducedHeight > kMaxReductionFactor)
    return FALSE;
  reduction->sourceWidth = sourceWidth;
  reduction->sourceHeight = sourceHeight;
  reduction->reducedWidth = reducedWidth;
  reduction->reducedHeight = reducedHeight;
  reduction->columnTable = AllocStretchTable(sourceWidth, reducedWidth);
  reduction->rowTable = AllocStretchTable(sourceHeight, reducedHeight);
  return reduction->columnTable && reduction->rowTable;
}

// Splits sourceCount pixels into reducedCount runs of equal length, with integers only. For 5 into
// 3 the runs are 0 to 1 with end weights 256 and 170, 1 to 3 with 86 and 85, and 3 to 4 with 171
// and 256. The table has room for sourceCount entries, but only the first reducedCount are filled.
LockedPixels AllocStretchTable(WORD sourceCount, WORD reducedCount) {
  if (sourceCount < reducedCount || reducedCount == 0) return {};
  LockedPixels table = AllocBlock(SIZE_T(sourceCount) * sizeof(StretchEntry));
  if (!table) return {};
  auto* entries = reinterpret_cast<StretchEntry*>(table.get());
  DWORD remainder = 0;
  WORD index = 0;
  for (WORD i = 0; i < reducedCount; ++i) {
    entries[i].first = index;
    // Run i starts at pixel index + remainder / reducedCount; the fraction already used by the run
    // before is taken off the weight. Since remainder stays below reducedCount, the weight is at
    // least 1.
    entries[i].firstWeight = WORD(kFullWeight - remainder * kFullWeight / reducedCount);
    for (remainder += sourceCount; remainder >= reducedCount; remainder -= reducedCount) ++index;
  }
  for (WORD i = 0; i + 1 < reducedCount; ++i) {
    const StretchEntry& next = entries[i + 1];
    // When the next run starts on a pixel boundary, this one ends with the whole pixel before it.
    // Otherwise both share a pixel, and their two weights for it add up to kFullWeight.
    const bool whole = next.firstWeight == kFullWeight;
    entries[i].last = whole ? WORD(next.first - 1) : next.first;
    entries[i].lastWeight = whole ? kFullWeight : WORD(kFullWeight - next.firstWeight);
  }
  // The last run has no successor to take its end from; it closes on the last source pixel in
  // full.
  entries[reducedCount - 1].last = WORD(sourceCount - 1);
  entries[reducedCount - 1].lastWeight = kFullWeight;
  return table;
}

// Rows must come from the top, one per call. Returns -1 on failure, 0 while the current run needs
// more rows, and the byte count once outputRow holds a finished row. For 5 rows into 3, the calls
// for rows 1, 3 and 4 deliver one.
int ReduceImageRow(ImageReduction* reduction, const BYTE* sourceRow, DWORD rowBytes, int bitsPerPixel) {
  if (!reduction || !sourceRow || bitsPerPixel != 24 || !reduction->rowTable || !reduction->columnTable) return -1;
  if (reduction->bufferedRows >= kReductionRows || reduction->outputRowIndex >= reduction->reducedHeight) return -1;
  const SIZE_T sourceBytes = SIZE_T(reduction->sourceWidth) * kBytesPerPixel;
  const SIZE_T reducedBytes = SIZE_T(reduction->reducedWidth) * kBytesPerPixel;
  LockedPixels& slot = reduction->sourceRows[reduction->bufferedRows];
  if (!EnsureBlock(slot, sourceBytes)) return -1;
  std::memcpy(slot.get(), sourceRow, std::min<SIZE_T>(rowBytes, sourceBytes));
  ++reduction->bufferedRows;
  ++reduction->rowsTaken;
  const StretchEntry& row = Table(reduction->rowTable)[reduction->outputRowIndex];
  // rowsTaken - 1 is the index of the row just stored; the run is complete when that is its last
  // row.
  if (reduction->rowsTaken - 1 != row.last) return 0;
  if (!EnsureBlock(reduction->outputRow, reducedBytes)) return -1;
  for (WORD i = 0; i < reduction->bufferedRows; ++i)
    if (!EnsureBlock(reduction->reducedRows[i], reducedBytes)) return -1;
  ReduceRowColumns(reduction, 24);
  if (reduction->sourceHeight > reduction->reducedHeight) {
    AverageBufferedRows(reduction, 24);
    // The last row shared with the next reduced row starts its run.
    const bool shared = row.lastWeight != kFullWeight;
    // Swapping the blocks moves the shared row to slot 0 without copying. It is kept unreduced,
    // and ReduceRowColumns reduces it across again with the next run.
    if (shared) std::swap(reduction->sourceRows[0], reduction->sourceRows[reduction->bufferedRows - 1]);
    reduction->bufferedRows = shared ? 1 : 0;
  } else {
    std::memcpy(reduction->outputRow.get(), reduction->reducedRows[0].get(), reducedBytes);
    reduction->bufferedRows = 0;
  }
  // Advanced only now, because AverageBufferedRows finds its run through this index.
  ++reduction->outputRowIndex;
  return int(reducedBytes);
}

// Reduces each buffered row across into the slot of the same number; ReduceImageRow has to provide
// the blocks first.
void ReduceRowColumns(ImageReduction* reduction, int /*bitsPerPixel*/) {
  const WORD width = reduction->reducedWidth;
  const bool across = reduction->sourceWidth > width;
  // A whole factor means that runs have no partial pixels, so the table can be left out; 0 marks
  // the other case.
  const WORD factor = reduction->sourceWidth % width == 0 ? WORD(reduction->sourceWidth / width) : 0;
  for (WORD i = 0; i < reduction->bufferedRows; ++i) {
    const BYTE* source = reduction->sourceRows[i].get();
    BYTE* reduced = reduction->reducedRows[i].get();
    if (!across)
      std::memcpy(reduced, source, SIZE_T(width) * kBytesPerPixel);
    else if (factor)
      ReduceRowByFactor(source, reduced, factor, width);
    else
      ReduceRow(source, reduced, Table(reduction->columnTable), width);
  }
}

void AverageBufferedRows(ImageReduction* reduction, int /*bitsPerPixel*/) {
  // The buffered rows are the entry's run from its first row on: slot 0
  // weighs the first weight, the last slot of a longer run the last weight.
  const StretchEntry& run = Table(reduction->rowTable)[reduction->outputRowIndex];
  const int slots = std::min<int>(run.last - run.first + 1, reduction->bufferedRows);
  const DWORD columns = DWORD(reduction->reducedWidth) * kBytesPerPixel;
  const BYTE* rows[kReductionRows];
  DWORD weights[kReductionRows];
  DWORD weight = 0;
  for (int i = 0; i < slots; ++i) {
    // Slot 0 is tested first, so a run of a single row takes the first weight and not the last.
    weights[i] = i == 0 ? run.firstWeight : i == slots - 1 ? run.lastWeight : kFullWeight;
    rows[i] = reduction->reducedRows[i].get();
    weight += weights[i];
  }
  BYTE* output = reduction->outputRow.get();
  // A weight is at most kFullWeight, so this sum over two slots means that both rows count in
  // full.
  if (slots == 2 && weight == 2 * kFullWeight) {
    // Two whole rows: (256 a + 256 b + 256) / 512 is (a + b + 1) / 2.
    for (DWORD byte = 0; byte < columns; ++byte) output[byte] = BYTE((rows[0][byte] + rows[1][byte] + 1) >> 1);
    return;
  }
  const RoundedDivision divide(weight);
  // Summed a stretch of bytes at a time, row after row.
  constexpr DWORD kStretch = 1024;
  DWORD sums[kStretch];
  // Working in stretches keeps the sums in a small stack array whatever the row width; the final
  // stretch may be shorter.
  for (DWORD start = 0; start < columns; start += kStretch) {
    const DWORD count = std::min(kStretch, columns - start);
    std::fill_n(sums, count, 0);
    for (int i = 0; i < slots; ++i) {
      const BYTE* row = rows[i] + start;
      for (DWORD j = 0; j < count; ++j) sums[j] += weights[i] * row[j];
    }
    for (DWORD j = 0; j < count; ++j) output[start + j] = divide(sums[j]);
  }
}

// Drops the blocks but keeps the object with its sizes, settings and row counters.
void FreeImageReduction(ImageReduction* reduction) {
  if (!reduction) return;
  for (LockedPixels& row : reduction->sourceRows) row.Reset();
  for (LockedPixels& row : reduction->reducedRows) row.Reset();
  reduction->outputRow.Reset();
  reduction->columnTable.Reset();
  reduction->rowTable.Reset();
}

void ReleaseImageReduction(ImageReductionInfo* info) {
  if (!info) return;
  FreeImageReduction(info->reduction);
  delete info->reduction;
  // Cleared so that a second release does nothing and PrepareImageReduction creates a new object.
  info->reduction = nullptr;
  info->active = 0;
}

// Computes the square root of a * a + b * b without a square root or squaring the inputs. Each
// step moves length from q into p while p * p + q * q stays the same. For 3 and 4, p goes from 4
// to 4.986 and then to almost exactly 5.
float VectorLength(float a, float b) {
  float p = std::max(std::fabs(a), std::fabs(b));
  float q = std::min(std::fabs(a), std::fabs(b));
  // Covers two zero inputs as well, where q / p would be 0 / 0.
  if (q == 0.0f) return p;
  for (int i = 0; i < 3; ++i) {
    float r = (q / p) * (q / p);
    r = r / (4.0f + r);
    p = p + 2.0f * r * p;
    q = q * r;
  }
  return p;
}

}  // namespace Qvpf
