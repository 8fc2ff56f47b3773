// Scrambles a value and encodes it in Base64 for the job.
#include "render/context/scrambled_text.h"

#include "framework/base/encodings.h"
#include "framework/base/local_memory.h"
#include "framework/base/secure_value.h"

namespace Qvpf {

// Scrambles exactly 18 bytes into a temporary block with room for one more, then writes the result
// as terminated Base64 text.
int ScrambleAndEncode(const BYTE* bytes, char* text, int capacity) {
  constexpr int kInput = 18;
  constexpr int kBlock = kInput + 1;
  if (!bytes || !text) return kCodecNullPointer;
  const UniqueGlobal<BYTE> block(GlobalBlock<BYTE>(kBlock));
  if (!block) return -10;
  int scrambled = 0;
  if (const int rc = ScrambleBytes(bytes, kInput, block.get(), &scrambled, kBlock); rc != kCodecOk) return rc;
  int written = 0;
  if (capacity < 1) return kCodecNoRoom;
  // The encoder is offered one place less than the buffer has, which leaves room for the
  // terminator.
  if (const int rc = Base64Encode(block.get(), scrambled, text, &written, capacity - 1); rc != kCodecOk) return rc;
  text[written] = 0;
  return 0;
}

}  // namespace Qvpf
