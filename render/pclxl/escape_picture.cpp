// JPEG pictures an application hands over whole through a private escape, piece
// by piece.
#include "render/pclxl/escape_picture.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "render/context/render_context.h"
#include "render/pclxl/drawing_clip.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/jpeg_error_exit.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/page_operators.h"
#include "render/pclxl/path_writer.h"
#include "render/pclxl/raster_image.h"

namespace Qvpf {
namespace {

// Sends one piece of an application's JPEG to the printer per call. SendEscapeDib finds the
// piece's records through EscapeBytes and checks them, lets BeginPicture write the clip, graphics
// state and image header when the piece starts at offset 0, and sends the bytes out with
// WritePieceBytes. The piece that reaches the total ends the image and turns the page back. How
// far a picture has come is not remembered here between calls, so its pieces have to arrive in
// order and without gaps, with the same total and rotation throughout.
constexpr BYTE kColorSpaceSrgb = 6;
constexpr BYTE kDirectPixels = 0;
constexpr BYTE kEightBits = 2;
constexpr BYTE kJpegCompression = 2;
constexpr BYTE kEscapeJpegPadMultiple = 3;
constexpr DWORD kColourPage = 2;
constexpr DWORD kInfoHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr DWORD kOpenSheet = kJobStarted | kOutputBegun | kSheetOpen;

template <typename T>
T Read(const BYTE* at) {
  T value;
  // The records lie at offsets the application chose and may be unaligned, so the value is copied
  // out instead of being read through a cast pointer.
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The escape's bytes, every record found by its offset only when all of it
// lies inside what the application handed over.
class EscapeBytes {
 public:
  EscapeBytes(const BYTE* data, DWORD size) : data_(data), size_(size) {}
  const BYTE* At(DWORD offset, DWORD length) const {
    // Offset 0 stands for an absent record. Subtracting from the size keeps the test from
    // wrapping: with 100 bytes, offset 90 and length 20 fail because only 10 bytes are left.
    if (offset == 0 || offset > size_ || length > size_ - offset) return nullptr;
    return data_ + offset;
  }
  bool Holds(const BYTE* at, DWORD length) const {
    return at >= data_ && DWORD(at - data_) <= size_ && length <= size_ - DWORD(at - data_);
  }

 private:
  const BYTE* data_;
  DWORD size_;
};

// The pointers borrow from the escape data and are null where a record is absent or does not fit,
// so a Piece must not outlive that data.
struct Piece {
  const BYTE* picture = nullptr;
  const BYTE* info = nullptr;
  const BYTE* target = nullptr;
  const BYTE* bytes = nullptr;
  DWORD total = 0;
  DWORD offset = 0;
  DWORD count = 0;
  WORD rotation = 0;
  bool inBounds = false;
};

Piece LocatePiece(const EscapeBytes& escape, const BYTE* header) {
  Piece piece;
  piece.picture = escape.At(Read<DWORD>(header + 4), kEscapeJpegPictureBytes);
  piece.total = Read<DWORD>(header + 8);
  piece.offset = Read<DWORD>(header + 12);
  piece.count = Read<DWORD>(header + 16);
  piece.rotation = Read<WORD>(header + 22);
  piece.target = escape.At(Read<DWORD>(header + 32), kEscapeJpegTargetBytes);
  // The other two offsets are stored in the picture record. Without it info stays null, and
  // GoodHeader then refuses the piece.
  if (!piece.picture) return piece;
  piece.info = escape.At(Read<DWORD>(piece.picture + 24), kInfoHeaderBytes);
  piece.bytes = escape.At(Read<DWORD>(piece.picture + 20), piece.count);
  // A piece past the stated total would run into the operators after the
  // image's data.
  piece.inBounds =
      piece.bytes && piece.count > 0 && piece.offset <= piece.total && piece.count <= piece.total - piece.offset;
  return piece;
}

bool GoodRotation(WORD rotation) { return rotation == 0 || rotation == 90 || rotation == 180 || rotation == 270; }

bool GoodHeader(const Piece& piece) {
  if (!piece.picture || !piece.info) return false;
  if (Read<WORD>(piece.picture + 12) != 0 || Read<WORD>(piece.picture + 14) != 0) return false;
  // The picture's sizes are unsigned words, so a bitmap header with a negative height cannot match
  // and is refused.
  if (Read<LONG>(piece.info + 4) != LONG(Read<WORD>(piece.picture + 16)) ||
      Read<LONG>(piece.info + 8) != LONG(Read<WORD>(piece.picture + 18)))
    return false;
  return GoodRotation(piece.rotation);
}

// The cursor that puts the picture's corner at its place once the page is
// turned back by the rotation.
POINTL CursorFor(const BYTE* picture, WORD rotation) {
  // The position is signed and the size is not. With x 10, y 20, w 100 and h 50 the cursor is
  // 20,-60 for 90 degrees, -110,-70 for 180 and -120,10 for 270.
  const LONG x = Read<SHORT>(picture + 4), y = Read<SHORT>(picture + 6);
  const LONG w = Read<WORD>(picture + 8), h = Read<WORD>(picture + 10);
  switch (rotation) {
    case 90: return {y, -(x + h)};
    case 180: return {-(x + w), -(y + h)};
    case 270: return {-(y + w), x};
    default: return {x, y};
  }
}

BOOL ClipForPicture(RenderContext* context, const BYTE* target) {
  if (!target) return ClearDrawingClip(context);
  // ApplyDrawingClip reads just these two fields for a DC_RECT clip. Going through it keeps the
  // recorded clip state in step with what the printer was sent.
  CLIPOBJ clip{};
  clip.iDComplexity = DC_RECT;
  clip.rclBounds = {Read<SHORT>(target), Read<SHORT>(target + 2), Read<SHORT>(target + 4), Read<SHORT>(target + 6)};
  return ApplyDrawingClip(context, &clip, nullptr);
}

// The image header for the first piece: false when an operator failed.
bool BeginPicture(RenderContext* context, const Piece& piece, BYTE colorSpace) {
  const BYTE* p = piece.picture;
  // The clip goes out before the page is turned, so the target's coordinates count on the unturned
  // page. The cursor is set after the turn and therefore needs CursorFor.
  if (!ClipForPicture(context, piece.target)) return false;
  if (EmitSetFillMode(context, kFillEvenOdd) != 0 || EmitSetPaintTxMode(context, 0) != 0 ||
      EmitSetSourceTxMode(context, 0) != 0 || EmitSetRop(context, p[30]) != 0)
    return false;
  if (EmitSetColorSpace(context, colorSpace) != 0) return false;
  // For a rotation of 90 the page is turned by 270 here and by 90 after the last piece, which adds
  // up to a full turn.
  if (piece.rotation != 0 && EmitSetPageRotation(context, 360 - LONG(piece.rotation)) != 0) return false;
  const WORD sourceWidth = Read<WORD>(p + 16), sourceHeight = Read<WORD>(p + 18);
  return EmitSetCursor(context, CursorFor(p, piece.rotation)) == 0 &&
         EmitBeginImage(context, kDirectPixels, kEightBits, sourceWidth, sourceHeight, Read<WORD>(p + 8),
                        Read<WORD>(p + 10)) == 0 &&
         EmitReadImage(context, 0, sourceHeight, kJpegCompression, kEscapeJpegPadMultiple, piece.total) == 0;
}

bool WritePieceBytes(RenderContext* context, const Piece& piece) {
  for (DWORD done = 0; done < piece.count;) {
    // A piece of 70000 bytes goes out as blocks of 65280 and 4720. A block that is not written in
    // full fails the piece.
    const DWORD block = std::min(piece.count - done, kEscapeJpegBlockBytes);
    if (OutBytes(context->outputState, block, piece.bytes + done) != int(block)) return false;
    done += block;
  }
  return true;
}

void DetectColourPicture(RenderContext* context, int components) {
  DWORD& mode = context->job.pages.PageColorMode;
  // The mode changes only while the sheet is open and still undecided; a picture with one
  // component leaves it undecided for later drawings.
  if ((context->job.JobState & kOpenSheet) == kOpenSheet && mode == 0 && components > 1) mode = kColourPage;
}

}  // namespace

int JpegComponentCount(const BYTE* data, DWORD count) {
  if (!data || count == 0) return 0;
  jpeg_decompress_struct info{};
  JpegErrorExit error{};
  info.err = JumpingErrorManager(error);
  // A fatal libjpeg error comes back here through the jump instead of ending the process. The
  // struct was zeroed above, so destroying it is valid even when the error came before its setup
  // was complete.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return 0;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, count);
  const int components = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK ? info.num_components : 0;
  jpeg_destroy_decompress(&info);
  return components;
}

int SendEscapeDib(RenderContext* context, const BYTE* escapeData, const BYTE* header, DWORD dataSize) {
  if (!context || !escapeData || !header) return kEscapeDibFailed;
  const EscapeBytes escape(escapeData, dataSize);
  if (!escape.Holds(header, kEscapeJpegHeaderBytes)) return kEscapeDibBadHeader;
  const Piece piece = LocatePiece(escape, header);
  if (!GoodHeader(piece)) return kEscapeDibBadHeader;
  const bool jpeg = Read<DWORD>(piece.info + 16) == kBiJpeg;
  const bool first = piece.offset == 0;
  // Later pieces start in the middle of the stream and have no header to read. Their count stays
  // 0, which the check on the first piece below does not hold against them.
  const int components = first && jpeg && piece.inBounds ? JpegComponentCount(piece.bytes, piece.count) : 0;
  if (components > 0) DetectColourPicture(context, components);
  if (!jpeg || !piece.inBounds) return kEscapeDibFailed;
  // A first piece whose stream cannot be read opens no image: an image
  // without its data would take the operators after it for data.
  if (first && (components == 0 || !BeginPicture(context, piece, components == 1 ? kColorSpaceGray : kColorSpaceSrgb)))
    return kEscapeDibFailed;
  if (!WritePieceBytes(context, piece)) return kEscapeDibFailed;
  // The sum cannot overflow, because inBounds has kept it within the total. With a total of 1000,
  // offset 600 and count 300 return here, while count 400 goes on to end the image. A picture sent
  // in one piece is opened and ended by the same call.
  if (piece.offset + piece.count < piece.total) return kEscapeDibDone;
  if (OutByte(OutputOf(context), kEndImageOperator) != 0) return kEscapeDibFailed;
  if (piece.rotation != 0 && EmitSetPageRotation(context, LONG(piece.rotation)) != 0) return kEscapeDibFailed;
  return kEscapeDibDone;
}

}  // namespace Qvpf
