// The pixels of an image or raster pattern read from a job.
#include "host/pclxl/pclxl_image.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string_view>

namespace qvhost::pclxl {
namespace {

// These four are the CompressMode values ReadBlock tells apart; a block without the attribute
// counts as uncompressed.
constexpr int kNoCompression = 0;
constexpr int kRunLength = 1;
constexpr int kJpeg = 2;
constexpr int kDeltaRow = 3;
// Images are decoded whole in memory; a crafted size must not exhaust it.
constexpr size_t kMaxImageBytes = size_t{1} << 30;

// The operator names that open, fill and close one kind of raster, so that a single decoder serves
// images and patterns alike.
struct ImageKind {
  std::string_view begin;
  std::string_view read;
  std::string_view end;
};
constexpr ImageKind kKinds[] = {{"BeginImage", "ReadImage", "EndImage"},
                                {"BeginRastPattern", "ReadRastPattern", "EndRastPattern"}};

// Decodes one image and is spent after Run, which moves image_ out. The number of rows in image_
// doubles as the next line expected, and seed_ carries the last row from block to block.
class ImageDecoder {
 public:
  ImageDecoder(std::span<const Record> records, size_t begin) : records_(records), begin_(begin) {}

  // Start settles the sizes before a block is read. Operators other than the read and end ones are
  // passed over. The first block that fails ends the decoding, and the result then keeps the rows
  // added so far with ok false.
  DecodedImage Run() {
    if (!Start()) return std::move(image_);
    for (size_t i = begin_ + 1; i < records_.size(); ++i) {
      const Record& record = records_[i];
      if (record.kind != RecordKind::kOperator) continue;
      if (record.name == kind_->end) return Finish(record);
      if (record.name == kind_->read && !ReadBlock(record)) return std::move(image_);
    }
    // The records ran out before the end operator, so the image fails even if its rows are
    // complete.
    Fail(records_[begin_], std::string(kind_->begin) + " has no " + std::string(kind_->end));
    return std::move(image_);
  }

 private:
  // Returns false so that a check can report and leave in one statement. An offset of 26 is
  // written as "offset 26 (0x1a): " before the message.
  bool Fail(const Record& record, const std::string& message) {
    char where[64];
    std::snprintf(where, sizeof where, "offset %zu (0x%zx): ", record.offset, record.offset);
    image_.ok = false;
    image_.error = where + message;
    return false;
  }

  // An indexed pixel is a single index whatever the colour space. Otherwise the space noted on the
  // record wins, and 0 there means that none was noted.
  int Components(const Record& begin) const {
    if (begin.IntOr("ColorMapping", 0) == 1) return 1;
    const int64_t space = begin.color_space != 0 ? begin.color_space : PageColorSpace();
    return space == 2 || space == 6 ? 3 : 1;
  }

  // Records put together by hand carry no colour space of the reader's: the
  // last SetColorSpace of the image's own page, else the page's grey.
  int64_t PageColorSpace() const {
    // Walks back from the record before the image. Stopping at BeginPage keeps a colour space set
    // on an earlier page from reaching this one.
    for (size_t i = begin_; i-- > 0 && records_[i].name != "BeginPage";)
      if (records_[i].name == "SetColorSpace") return records_[i].IntOr("ColorSpace", 1);
    return 1;
  }

  // Finds the raster's kind and row size, which ReadBlock relies on. The size limit is tested by
  // division, since the product of row bytes and height could overflow.
  bool Start() {
    if (begin_ >= records_.size()) return Fail(Record{}, "no image record");
    const Record& begin = records_[begin_];
    for (const ImageKind& kind : kKinds)
      if (begin.name == kind.begin) kind_ = &kind;
    if (!kind_) return Fail(begin, std::string(begin.name) + " does not begin an image");
    constexpr int kDepthBits[] = {1, 4, 8};
    // The default of -1 sends a missing ColorDepth into the same error as one out of range.
    const int64_t depth = begin.IntOr("ColorDepth", -1);
    if (depth < 0 || depth > 2) return Fail(begin, "the image has no ColorDepth of 0 to 2");
    image_.width = static_cast<uint32_t>(begin.IntOr("SourceWidth", 0));
    image_.height = static_cast<uint32_t>(begin.IntOr("SourceHeight", 0));
    bits_per_pixel_ = kDepthBits[depth] * Components(begin);
    // Rounds up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2 bytes.
    image_.row_bytes = (static_cast<size_t>(image_.width) * bits_per_pixel_ + 7) / 8;
    // A row alone can pass the bound when the image claims no rows.
    if (image_.row_bytes > kMaxImageBytes || (image_.height && image_.row_bytes > kMaxImageBytes / image_.height))
      return Fail(begin, "the image of " + std::to_string(image_.width) + " x " + std::to_string(image_.height) +
                             " is too large to decode");
    // The first delta row has no row before it, so it builds on zeros.
    seed_.assign(image_.row_bytes, 0);
    return true;
  }

  // ReadBlock refuses rows past the height, so a mismatch here means that too few were sent.
  DecodedImage Finish(const Record& end) {
    if (image_.rows.size() != image_.height)
      Fail(end, std::to_string(image_.rows.size()) + " rows of " + std::to_string(image_.height) + " were sent");
    else
      image_.ok = true;
    return std::move(image_);
  }

  // Checks the block's place in the image, then hands its data to the decoder for its compression;
  // each of these adds its rows through AddRow.
  bool ReadBlock(const Record& block) {
    const int64_t start = block.IntOr("StartLine", -1);
    const int64_t height = block.IntOr("BlockHeight", -1);
    // Blocks must follow on without gaps or repeats. A missing StartLine reads as -1, which
    // matches no row count.
    if (start != static_cast<int64_t>(image_.rows.size()))
      return Fail(block, "StartLine " + std::to_string(start) + " where row " + std::to_string(image_.rows.size()) +
                             " is next");
    if (height < 0 || start + height > image_.height)
      return Fail(block, "BlockHeight " + std::to_string(height) + " runs past the image's height");
    const int64_t pad = block.IntOr("PadBytesMultiple", 4);
    if (pad < 1) return Fail(block, "PadBytesMultiple " + std::to_string(pad));
    // Rounds the row up to a multiple of the padding: 10 bytes with a multiple of 4 become 13 / 4
    // * 4 = 12.
    const size_t padded = (image_.row_bytes + pad - 1) / pad * pad;
    const size_t rows = static_cast<size_t>(height);
    switch (block.IntOr("CompressMode", kNoCompression)) {
      case kNoCompression: return Plain(block, block.data, rows, padded);
      // The padding is part of the compressed data, so the unpacked size counts padded rows and
      // Plain strips them.
      case kRunLength: {
        std::vector<uint8_t> plain;
        if (!UnpackRunLength(block.data, rows * padded, plain))
          return Fail(block, "the run-length data does not make " + std::to_string(rows) + " rows");
        return Plain(block, plain, rows, padded);
      }
      case kJpeg: return Jpeg(block, rows);
      case kDeltaRow: return DeltaRows(block, rows);
      default: return Fail(block, "CompressMode " + std::to_string(block.IntOr("CompressMode", 0)) + " is unknown");
    }
  }

  // The copy into seed_ must come before the move, which empties row. Rows of every compression
  // pass here, so a delta block can follow a block of another kind.
  void AddRow(std::vector<uint8_t> row) {
    seed_ = row;
    image_.rows.push_back(std::move(row));
  }

  bool Plain(const Record& block, std::span<const uint8_t> data, size_t rows, size_t padded) {
    // The exact size is required, which also keeps the row copies below inside the data.
    if (data.size() != rows * padded)
      return Fail(block, "the block holds " + std::to_string(data.size()) + " bytes for " + std::to_string(rows) +
                             " rows of " + std::to_string(padded));
    for (size_t row = 0; row < rows; ++row)
      AddRow(std::vector<uint8_t>(data.begin() + row * padded, data.begin() + row * padded + image_.row_bytes));
    return true;
  }

  // Each row: its encoded length (two bytes, low byte first), then commands
  // of a byte (count - 1 in the high three bits, offset in the low five, an
  // offset of 31 continued by bytes added up to one below 255) and the
  // replacement bytes, against the row before (zero at the image's start).
  bool DeltaRows(const Record& block, size_t rows) {
    const std::span<const uint8_t> data = block.data;
    size_t at = 0;
    for (size_t row = 0; row < rows; ++row) {
      // Here at is no greater than data.size(), so the subtraction cannot wrap around.
      if (data.size() - at < 2) return Fail(block, "delta row " + std::to_string(row) + " has no length");
      const size_t length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
      at += 2;
      if (data.size() - at < length) return Fail(block, "delta row " + std::to_string(row) + " runs past the block");
      // Starting from the row before means that bytes no command touches carry over; a length of 0
      // repeats that row whole.
      std::vector<uint8_t> next = seed_;
      if (!ApplyDelta(data.subspan(at, length), next))
        return Fail(block, "delta row " + std::to_string(row) + " writes past the row");
      at += length;
      AddRow(std::move(next));
    }
    if (at != data.size()) return Fail(block, std::to_string(data.size() - at) + " bytes left after the delta rows");
    return true;
  }

  // Each offset counts from the end of the last replacement, not from the start of the row. False
  // when the code ends inside a command or a replacement would pass the row's end.
  static bool ApplyDelta(std::span<const uint8_t> code, std::vector<uint8_t>& row) {
    size_t at = 0;
    size_t position = 0;
    while (at < code.size()) {
      const uint8_t command = code[at++];
      // Command 0x43 is 010 00011 in bits: 2 + 1 = 3 replacement bytes after skipping 3.
      const size_t count = (command >> 5) + 1;
      size_t offset = command & 31;
      // An offset of 31 takes at least one more byte, which may be 0. Followed by 255 and 4 it
      // becomes 31 + 255 + 4 = 290.
      if (offset == 31) {
        uint8_t more = 255;
        while (more == 255) {
          if (at >= code.size()) return false;
          more = code[at++];
          offset += more;
        }
      }
      position += offset;
      // The position is compared with the row size before the subtraction, which would otherwise
      // wrap around and let the copy run past the row.
      if (code.size() - at < count || position > row.size() || row.size() - position < count) return false;
      std::copy_n(code.begin() + at, count, row.begin() + position);
      at += count;
      position += count;
    }
    return true;
  }

  // Defined further down, after the libjpeg helpers it needs.
  bool Jpeg(const Record& block, size_t rows);

  std::span<const Record> records_;
  size_t begin_;
  // Points into kKinds; null until Start has recognised the begin operator.
  const ImageKind* kind_ = nullptr;
  // All components of a pixel together: 24 for three components of 8 bits.
  int bits_per_pixel_ = 0;
  // The row added last, or zeros before the first; delta rows are applied to a copy of it.
  std::vector<uint8_t> seed_;
  DecodedImage image_;
};

// libjpeg reports a fault through error_exit, which must not return: it
// jumps back to the decode with the reason kept.
struct JpegError {
  // Must stay the first member: JumpOut casts libjpeg's pointer to the manager back to the whole
  // JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpOut(j_common_ptr info) {
  JpegError* error = reinterpret_cast<JpegError*>(info->err);
  // The text is formatted before the jump, while the library's state still describes the fault.
  info->err->format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

// Replaces libjpeg's default output, which writes its messages to stderr.
void Quiet(j_common_ptr) {}

struct JpegShape {
  JDIMENSION width = 0;
  JDIMENSION height = 0;
  int components = 0;
  bool operator==(const JpegShape&) const = default;
};

// Decodes into `pixels` when the header gives the wanted shape (`shape`
// says what it gives); no C++ object with a destructor lives across the jump.
bool DecodeJpeg(std::span<const uint8_t> data, const JpegShape& wanted, JpegShape& shape, std::vector<uint8_t>& pixels,
                JpegError& error) {
  jpeg_decompress_struct info;
  // The standard handlers are filled in first and two of them then replaced; doing it the other
  // way round would undo the replacements.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpOut;
  error.manager.output_message = Quiet;
  // setjmp gives 0 on the first pass and 1 when JumpOut comes back, so this branch releases the
  // decoder after a fault in the calls below.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  shape = {info.image_width, info.image_height, info.num_components};
  // Leaves before the pixel buffer is sized, so a header that disagrees with the block allocates
  // no pixels. No message is set, which tells the caller that the shape was the reason.
  if (!(shape == wanted)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  const JDIMENSION width = info.output_width;
  const int components = info.output_components;
  pixels.resize(static_cast<size_t>(width) * info.output_height * components);
  // jpeg_read_scanlines advances output_scanline itself, so the row pointer is worked out afresh
  // on each turn.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * width * components;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool ImageDecoder::Jpeg(const Record& block, size_t rows) {
  std::vector<uint8_t> pixels;
  // The JPEG must hold exactly this block's rows, not the whole image's; 24 bits a pixel ask for 3
  // components, 8 bits for 1.
  const JpegShape wanted{image_.width, static_cast<JDIMENSION>(rows), bits_per_pixel_ / 8};
  JpegShape shape;
  // Zeroed so that an empty message after a failure means the shape differed, not that libjpeg
  // reported a fault.
  JpegError error{};
  if (block.data.empty() || !DecodeJpeg(block.data, wanted, shape, pixels, error)) {
    if (error.message[0] || block.data.empty())
      return Fail(block, std::string("the JPEG data cannot be decoded: ") + error.message);
    return Fail(block, "the JPEG data is " + std::to_string(shape.width) + " x " + std::to_string(shape.height) +
                           " with " + std::to_string(shape.components) + " components");
  }
  const size_t row_bytes = image_.row_bytes;
  // The decoded rows lie end to end without padding, so each starts row_bytes after the last.
  for (size_t row = 0; row < rows; ++row)
    AddRow(std::vector<uint8_t>(pixels.begin() + row * row_bytes, pixels.begin() + (row + 1) * row_bytes));
  return true;
}

}  // namespace

// The output is kept from growing past size at every step, so size - out.size() cannot wrap
// around.
bool UnpackRunLength(std::span<const uint8_t> data, size_t size, std::vector<uint8_t>& out) {
  out.clear();
  size_t at = 0;
  while (at < data.size()) {
    const uint8_t control = data[at++];
    // 128 does nothing and has no data byte after it.
    if (control == 128) continue;
    if (control < 128) {
      // A literal run: control 2 copies the next 3 bytes.
      const size_t count = control + 1u;
      if (data.size() - at < count || size - out.size() < count) return false;
      out.insert(out.end(), data.begin() + at, data.begin() + at + count);
      at += count;
      continue;
    }
    // A repeated byte: control 254 writes the next byte 257 - 254 = 3 times, and 129 gives the
    // longest run, 128.
    const size_t count = 257u - control;
    if (at >= data.size() || size - out.size() < count) return false;
    out.insert(out.end(), count, data[at++]);
  }
  return out.size() == size;
}

DecodedImage DecodeImage(std::span<const Record> records, size_t begin) { return ImageDecoder(records, begin).Run(); }

}  // namespace qvhost::pclxl
