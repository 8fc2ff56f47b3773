// The lowest layer of the PCL XL stream: one writer per data form, each a
// data-type tag and the value's bytes through the job's output buffer. All
// answer 0, or -1 at the first failed write (what was written stays).
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

int PutUbyte(RenderContext* context, BYTE value);
int PutUint16(RenderContext* context, WORD value);
int PutUint32(RenderContext* context, DWORD value);
int PutSint16(RenderContext* context, SHORT value);
int PutReal32(RenderContext* context, float value);
int PutUbyteXy(RenderContext* context, BYTE x, BYTE y);
int PutUint16Xy(RenderContext* context, WORD x, WORD y);
int PutSint16Xy(RenderContext* context, SHORT x, SHORT y);
int PutReal32Xy(RenderContext* context, float x, float y);
int PutUbyteBox(RenderContext* context, BYTE x1, BYTE y1, BYTE x2, BYTE y2);
// ubyte_box when all four, read as unsigned, are below 256; else sint16_box.
int PutBox(RenderContext* context, WORD x1, WORD y1, WORD x2, WORD y2);
int PutUbyteArray(RenderContext* context, WORD count, const BYTE* bytes);
int PutUint16Array(RenderContext* context, WORD count, const WORD* elements);
int PutSint16Array(RenderContext* context, WORD count, const SHORT* elements);
int PutAttrId(RenderContext* context, WORD id);
int PutDataLength(RenderContext* context, DWORD length);
int PutEmbeddedData(RenderContext* context, DWORD length, const void* data);
// The operator byte that ends an attribute list.
int PutOperator(RenderContext* context, BYTE code);

}  // namespace Qvpf

namespace Qvpf {

// Writes one operator: attributes in order, each a value and its
// identifier, then the operator byte. After the first failed write every
// later step is skipped and Op answers -1.
class PclxlOperatorWriter {
 public:
  explicit PclxlOperatorWriter(RenderContext* context) : context_(context) {}

  PclxlOperatorWriter& Ubyte(WORD attr, BYTE value) {
    return Put(attr, [&] { return PutUbyte(context_, value); });
  }
  PclxlOperatorWriter& Uint16(WORD attr, WORD value) {
    return Put(attr, [&] { return PutUint16(context_, value); });
  }
  PclxlOperatorWriter& Uint32(WORD attr, DWORD value) {
    return Put(attr, [&] { return PutUint32(context_, value); });
  }
  PclxlOperatorWriter& Sint16(WORD attr, SHORT value) {
    return Put(attr, [&] { return PutSint16(context_, value); });
  }
  PclxlOperatorWriter& Real32(WORD attr, float value) {
    return Put(attr, [&] { return PutReal32(context_, value); });
  }
  PclxlOperatorWriter& UbyteXy(WORD attr, BYTE x, BYTE y) {
    return Put(attr, [&] { return PutUbyteXy(context_, x, y); });
  }
  PclxlOperatorWriter& Uint16Xy(WORD attr, WORD x, WORD y) {
    return Put(attr, [&] { return PutUint16Xy(context_, x, y); });
  }
  PclxlOperatorWriter& Sint16Xy(WORD attr, SHORT x, SHORT y) {
    return Put(attr, [&] { return PutSint16Xy(context_, x, y); });
  }
  PclxlOperatorWriter& Real32Xy(WORD attr, float x, float y) {
    return Put(attr, [&] { return PutReal32Xy(context_, x, y); });
  }
  PclxlOperatorWriter& Box(WORD attr, WORD x1, WORD y1, WORD x2, WORD y2) {
    return Put(attr, [&] { return PutBox(context_, x1, y1, x2, y2); });
  }
  PclxlOperatorWriter& UbyteArray(WORD attr, WORD count, const BYTE* bytes) {
    return Put(attr, [&] { return PutUbyteArray(context_, count, bytes); });
  }
  PclxlOperatorWriter& Uint16Array(WORD attr, WORD count, const WORD* elements) {
    return Put(attr, [&] { return PutUint16Array(context_, count, elements); });
  }
  // Sets the point as ubyte_xy when both lie in 0 to 255, else sint16_xy.
  PclxlOperatorWriter& Point(WORD attr, LONG x, LONG y) {
    if (x >= 0 && x <= 255 && y >= 0 && y <= 255) return UbyteXy(attr, BYTE(x), BYTE(y));
    return Sint16Xy(attr, SHORT(x), SHORT(y));
  }
  int Op(BYTE code) {
    if (ok_) ok_ = PutOperator(context_, code) == 0;
    return ok_ ? 0 : -1;
  }
  // The operator, then its embedded data.
  int OpWithData(BYTE code, DWORD length, const void* data) {
    if (Op(code) == 0) ok_ = PutEmbeddedData(context_, length, data) == 0;
    return ok_ ? 0 : -1;
  }

 private:
  template <typename Write>
  PclxlOperatorWriter& Put(WORD attr, Write write) {
    ok_ = ok_ && write() == 0 && PutAttrId(context_, attr) == 0;
    return *this;
  }

  RenderContext* context_;
  bool ok_ = true;
};

}  // namespace Qvpf
