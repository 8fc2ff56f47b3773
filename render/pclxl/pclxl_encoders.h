// The lowest layer of the PCL XL stream: one writer per data form, each a
// data-type tag and the value's bytes through the job's output buffer. All
// answer 0, or -1 at the first failed write (what was written stays).
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct OutputState;

int PutUbyte(OutputState* output, BYTE value);
int PutUint16(OutputState* output, WORD value);
int PutUint32(OutputState* output, DWORD value);
int PutSint16(OutputState* output, SHORT value);
int PutReal32(OutputState* output, float value);
int PutUbyteXy(OutputState* output, BYTE x, BYTE y);
int PutUint16Xy(OutputState* output, WORD x, WORD y);
int PutSint16Xy(OutputState* output, SHORT x, SHORT y);
int PutReal32Xy(OutputState* output, float x, float y);
int PutUbyteBox(OutputState* output, BYTE x1, BYTE y1, BYTE x2, BYTE y2);
// ubyte_box when all four, read as unsigned, are below 256; else sint16_box.
int PutBox(OutputState* output, WORD x1, WORD y1, WORD x2, WORD y2);
int PutUbyteArray(OutputState* output, WORD count, const BYTE* bytes);
int PutUint16Array(OutputState* output, WORD count, const WORD* elements);
int PutSint16Array(OutputState* output, WORD count, const SHORT* elements);
int PutAttrId(OutputState* output, WORD id);
int PutDataLength(OutputState* output, DWORD length);
int PutEmbeddedData(OutputState* output, DWORD length, const void* data);
// The operator byte that ends an attribute list.
int PutOperator(OutputState* output, BYTE code);

}  // namespace Qvpf

namespace Qvpf {

// Writes one operator: attributes in order, each a value and its
// identifier, then the operator byte. After the first failed write every
// later step is skipped and Op answers -1.
class PclxlOperatorWriter {
 public:
  explicit PclxlOperatorWriter(OutputState* output) : output_(output) {}

  PclxlOperatorWriter& Ubyte(WORD attr, BYTE value) {
    return Put(attr, [&] { return PutUbyte(output_, value); });
  }
  PclxlOperatorWriter& Uint16(WORD attr, WORD value) {
    return Put(attr, [&] { return PutUint16(output_, value); });
  }
  PclxlOperatorWriter& Uint32(WORD attr, DWORD value) {
    return Put(attr, [&] { return PutUint32(output_, value); });
  }
  PclxlOperatorWriter& Sint16(WORD attr, SHORT value) {
    return Put(attr, [&] { return PutSint16(output_, value); });
  }
  PclxlOperatorWriter& Real32(WORD attr, float value) {
    return Put(attr, [&] { return PutReal32(output_, value); });
  }
  PclxlOperatorWriter& UbyteXy(WORD attr, BYTE x, BYTE y) {
    return Put(attr, [&] { return PutUbyteXy(output_, x, y); });
  }
  PclxlOperatorWriter& Uint16Xy(WORD attr, WORD x, WORD y) {
    return Put(attr, [&] { return PutUint16Xy(output_, x, y); });
  }
  PclxlOperatorWriter& Sint16Xy(WORD attr, SHORT x, SHORT y) {
    return Put(attr, [&] { return PutSint16Xy(output_, x, y); });
  }
  PclxlOperatorWriter& Real32Xy(WORD attr, float x, float y) {
    return Put(attr, [&] { return PutReal32Xy(output_, x, y); });
  }
  PclxlOperatorWriter& Box(WORD attr, WORD x1, WORD y1, WORD x2, WORD y2) {
    return Put(attr, [&] { return PutBox(output_, x1, y1, x2, y2); });
  }
  PclxlOperatorWriter& UbyteArray(WORD attr, WORD count, const BYTE* bytes) {
    return Put(attr, [&] { return PutUbyteArray(output_, count, bytes); });
  }
  PclxlOperatorWriter& Uint16Array(WORD attr, WORD count, const WORD* elements) {
    return Put(attr, [&] { return PutUint16Array(output_, count, elements); });
  }
  // Sets the point as ubyte_xy when both lie in 0 to 255, else sint16_xy.
  PclxlOperatorWriter& Point(WORD attr, LONG x, LONG y) {
    if (x >= 0 && x <= 255 && y >= 0 && y <= 255) return UbyteXy(attr, BYTE(x), BYTE(y));
    return Sint16Xy(attr, SHORT(x), SHORT(y));
  }
  int Op(BYTE code) {
    if (ok_) ok_ = PutOperator(output_, code) == 0;
    return ok_ ? 0 : -1;
  }
  // The operator, then its embedded data.
  int OpWithData(BYTE code, DWORD length, const void* data) {
    if (Op(code) == 0) ok_ = PutEmbeddedData(output_, length, data) == 0;
    return ok_ ? 0 : -1;
  }

 private:
  template <typename Write>
  PclxlOperatorWriter& Put(WORD attr, Write write) {
    ok_ = ok_ && write() == 0 && PutAttrId(output_, attr) == 0;
    return *this;
  }

  OutputState* output_;
  bool ok_ = true;
};

}  // namespace Qvpf
