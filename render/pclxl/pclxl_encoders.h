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
