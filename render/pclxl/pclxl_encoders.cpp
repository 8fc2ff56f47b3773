#include "render/pclxl/pclxl_encoders.h"

#include "render/context/render_context.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/pclxl_codes.h"

namespace Qvpf {
namespace {

using namespace pclxl;

// Runs writers in order and stops at the first that fails.
template <typename... Writes>
int Sequence(Writes... writes) {
  return ((writes() == 0) && ...) ? 0 : -1;
}

int PutArrayLength(RenderContext* context, WORD count) {
  return count < 256 ? PutUbyte(context, BYTE(count)) : PutUint16(context, count);
}

int PutRun(RenderContext* context, DWORD count, const void* data) {
  if (!context) return -1;
  return OutBytes(context->outputState, count, data) == int(count) ? 0 : -1;
}

}  // namespace

int PutOperator(RenderContext* context, BYTE code) { return OutByte(context, code); }

int PutUbyte(RenderContext* context, BYTE value) {
  return Sequence([&] { return OutByte(context, kUbyte); }, [&] { return OutByte(context, value); });
}

int PutUint16(RenderContext* context, WORD value) {
  return Sequence([&] { return OutByte(context, kUint16); }, [&] { return OutWord(context, value); });
}

int PutUint32(RenderContext* context, DWORD value) {
  return Sequence([&] { return OutByte(context, kUint32); }, [&] { return OutDword(context, value); });
}

int PutSint16(RenderContext* context, SHORT value) {
  return Sequence([&] { return OutByte(context, kSint16); }, [&] { return OutWord(context, WORD(value)); });
}

int PutReal32(RenderContext* context, float value) {
  return Sequence([&] { return OutByte(context, kReal32); }, [&] { return OutReal32(context, value); });
}

int PutUbyteXy(RenderContext* context, BYTE x, BYTE y) {
  return Sequence([&] { return OutByte(context, kUbyteXy); }, [&] { return OutByte(context, x); },
                  [&] { return OutByte(context, y); });
}

int PutUint16Xy(RenderContext* context, WORD x, WORD y) {
  return Sequence([&] { return OutByte(context, kUint16Xy); }, [&] { return OutWord(context, x); },
                  [&] { return OutWord(context, y); });
}

int PutSint16Xy(RenderContext* context, SHORT x, SHORT y) {
  return Sequence([&] { return OutByte(context, kSint16Xy); }, [&] { return OutWord(context, WORD(x)); },
                  [&] { return OutWord(context, WORD(y)); });
}

int PutReal32Xy(RenderContext* context, float x, float y) {
  return Sequence([&] { return OutByte(context, kReal32Xy); }, [&] { return OutReal32(context, x); },
                  [&] { return OutReal32(context, y); });
}

int PutUbyteBox(RenderContext* context, BYTE x1, BYTE y1, BYTE x2, BYTE y2) {
  const BYTE bytes[] = {kUbyteBox, x1, y1, x2, y2};
  return PutRun(context, sizeof bytes, bytes);
}

int PutBox(RenderContext* context, WORD x1, WORD y1, WORD x2, WORD y2) {
  if (x1 < 256 && y1 < 256 && x2 < 256 && y2 < 256) return PutUbyteBox(context, BYTE(x1), BYTE(y1), BYTE(x2), BYTE(y2));
  return Sequence([&] { return OutByte(context, kSint16Box); }, [&] { return OutWord(context, x1); },
                  [&] { return OutWord(context, y1); }, [&] { return OutWord(context, x2); },
                  [&] { return OutWord(context, y2); });
}

int PutUbyteArray(RenderContext* context, WORD count, const BYTE* bytes) {
  return Sequence([&] { return OutByte(context, kUbyteArray); }, [&] { return PutArrayLength(context, count); },
                  [&] { return PutRun(context, count, bytes); });
}

int PutUint16Array(RenderContext* context, WORD count, const WORD* elements) {
  return Sequence([&] { return OutByte(context, kUint16Array); }, [&] { return PutArrayLength(context, count); },
                  [&] { return PutRun(context, DWORD(count) * 2, elements); });
}

int PutSint16Array(RenderContext* context, WORD count, const SHORT* elements) {
  return Sequence([&] { return OutByte(context, kSint16Array); }, [&] { return PutArrayLength(context, count); },
                  [&] { return PutRun(context, DWORD(count) * 2, elements); });
}

int PutAttrId(RenderContext* context, WORD id) {
  if (id < 256)
    return Sequence([&] { return OutByte(context, kAttrUbyte); }, [&] { return OutByte(context, BYTE(id)); });
  return Sequence([&] { return OutByte(context, kAttrUint16); }, [&] { return OutWord(context, id); });
}

int PutDataLength(RenderContext* context, DWORD length) {
  if (length < 256)
    return Sequence([&] { return OutByte(context, kDataLengthByte); }, [&] { return OutByte(context, BYTE(length)); });
  return Sequence([&] { return OutByte(context, kDataLength); }, [&] { return OutDword(context, length); });
}

int PutEmbeddedData(RenderContext* context, DWORD length, const void* data) {
  return Sequence([&] { return PutDataLength(context, length); }, [&] { return PutRun(context, length, data); });
}

}  // namespace Qvpf
