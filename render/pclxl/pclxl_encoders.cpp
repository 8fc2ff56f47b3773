// The lowest layer of the PCL XL stream.
#include "render/pclxl/pclxl_encoders.h"

#include "render/pclxl/output_state.h"
#include "render/pclxl/pclxl_codes.h"

namespace Qvpf {
namespace {

using namespace pclxl;

// Runs writers in order and stops at the first that fails.
template <typename... Writes>
int Sequence(Writes... writes) {
  // The fold short-circuits from left to right, which keeps a tag ahead of its value and leaves
  // later writers uncalled after a failure. The lambdas capture by reference and run before the
  // caller returns.
  return ((writes() == 0) && ...) ? 0 : -1;
}

// The length of an array is itself a tagged value: 200 goes out as ubyte, 300 as uint16.
int PutArrayLength(OutputState* output, WORD count) {
  return count < 256 ? PutUbyte(output, BYTE(count)) : PutUint16(output, count);
}

// OutBytes answers the number of bytes it took, so anything but the full count is turned into -1
// here.
int PutRun(OutputState* output, DWORD count, const void* data) {
  return OutBytes(output, count, data) == int(count) ? 0 : -1;
}

}  // namespace

// An operator byte has no type tag before it, unlike the values below.
int PutOperator(OutputState* output, BYTE code) { return OutByte(output, code); }

int PutUbyte(OutputState* output, BYTE value) {
  return Sequence([&] { return OutByte(output, kUbyte); }, [&] { return OutByte(output, value); });
}

int PutUint16(OutputState* output, WORD value) {
  return Sequence([&] { return OutByte(output, kUint16); }, [&] { return OutWord(output, value); });
}

int PutUint32(OutputState* output, DWORD value) {
  return Sequence([&] { return OutByte(output, kUint32); }, [&] { return OutDword(output, value); });
}

// The cast keeps the bits, so -2 goes out as 0xFFFE; only the tag tells a reader that the value is
// signed.
int PutSint16(OutputState* output, SHORT value) {
  return Sequence([&] { return OutByte(output, kSint16); }, [&] { return OutWord(output, WORD(value)); });
}

int PutReal32(OutputState* output, float value) {
  return Sequence([&] { return OutByte(output, kReal32); }, [&] { return OutReal32(output, value); });
}

int PutUbyteXy(OutputState* output, BYTE x, BYTE y) {
  return Sequence([&] { return OutByte(output, kUbyteXy); }, [&] { return OutByte(output, x); },
                  [&] { return OutByte(output, y); });
}

int PutUint16Xy(OutputState* output, WORD x, WORD y) {
  return Sequence([&] { return OutByte(output, kUint16Xy); }, [&] { return OutWord(output, x); },
                  [&] { return OutWord(output, y); });
}

int PutSint16Xy(OutputState* output, SHORT x, SHORT y) {
  return Sequence([&] { return OutByte(output, kSint16Xy); }, [&] { return OutWord(output, WORD(x)); },
                  [&] { return OutWord(output, WORD(y)); });
}

int PutReal32Xy(OutputState* output, float x, float y) {
  return Sequence([&] { return OutByte(output, kReal32Xy); }, [&] { return OutReal32(output, x); },
                  [&] { return OutReal32(output, y); });
}

int PutUbyteBox(OutputState* output, BYTE x1, BYTE y1, BYTE x2, BYTE y2) {
  // The tag and the four coordinates are gathered first, so that the box goes out in one run
  // instead of five single writes.
  const BYTE bytes[] = {kUbyteBox, x1, y1, x2, y2};
  return PutRun(output, sizeof bytes, bytes);
}

int PutBox(OutputState* output, WORD x1, WORD y1, WORD x2, WORD y2) {
  // Negative coordinates arrive as large words, -5 as 65531, and so miss the short form. The long
  // form is read as signed, which limits coordinates to -32768 to 32767.
  if (x1 < 256 && y1 < 256 && x2 < 256 && y2 < 256) return PutUbyteBox(output, BYTE(x1), BYTE(y1), BYTE(x2), BYTE(y2));
  return Sequence([&] { return OutByte(output, kSint16Box); }, [&] { return OutWord(output, x1); },
                  [&] { return OutWord(output, y1); }, [&] { return OutWord(output, x2); },
                  [&] { return OutWord(output, y2); });
}

int PutUbyteArray(OutputState* output, WORD count, const BYTE* bytes) {
  // The tag comes first, then the tagged length, then the bare elements; a count of 0 still writes
  // the tag and the length.
  return Sequence([&] { return OutByte(output, kUbyteArray); }, [&] { return PutArrayLength(output, count); },
                  [&] { return PutRun(output, count, bytes); });
}

int PutUint16Array(OutputState* output, WORD count, const WORD* elements) {
  // The length counts elements while the run counts bytes: 300 elements write the length 300 and
  // 600 bytes, in the order they have in memory.
  return Sequence([&] { return OutByte(output, kUint16Array); }, [&] { return PutArrayLength(output, count); },
                  [&] { return PutRun(output, DWORD(count) * 2, elements); });
}

int PutSint16Array(OutputState* output, WORD count, const SHORT* elements) {
  return Sequence([&] { return OutByte(output, kSint16Array); }, [&] { return PutArrayLength(output, count); },
                  [&] { return PutRun(output, DWORD(count) * 2, elements); });
}

int PutAttrId(OutputState* output, WORD id) {
  // An identifier has its own tag for each width, so one below 256 takes two bytes in all and a
  // larger one three.
  if (id < 256) return Sequence([&] { return OutByte(output, kAttrUbyte); }, [&] { return OutByte(output, BYTE(id)); });
  return Sequence([&] { return OutByte(output, kAttrUint16); }, [&] { return OutWord(output, id); });
}

int PutDataLength(OutputState* output, DWORD length) {
  // There is no two-byte form: a length of 255 takes one byte after its tag, a length of 256 four.
  if (length < 256)
    return Sequence([&] { return OutByte(output, kDataLengthByte); }, [&] { return OutByte(output, BYTE(length)); });
  return Sequence([&] { return OutByte(output, kDataLength); }, [&] { return OutDword(output, length); });
}

int PutEmbeddedData(OutputState* output, DWORD length, const void* data) {
  // The length goes out before the data, so it has to be known in full by then; a short run after
  // it answers -1.
  return Sequence([&] { return PutDataLength(output, length); }, [&] { return PutRun(output, length, data); });
}

}  // namespace Qvpf
