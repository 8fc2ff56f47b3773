// The protected form in which the settings stores keep values marked for
// protection.
#include "framework/base/secure_value.h"

#include <string.h>

#include <vector>

#include "framework/base/encodings.h"
#include "framework/base/secure_value_key.h"

namespace Qvpf {

namespace {

// Scratch buffers that held a clear value are wiped before they are freed.
class WipedBuffer {
 public:
  explicit WipedBuffer(size_t size) : bytes_(size, 0) {}
  WipedBuffer(const WipedBuffer&) = delete;
  WipedBuffer& operator=(const WipedBuffer&) = delete;
  // A compiler may drop a plain memset on memory about to be freed, but not explicit_bzero. The
  // vector never grows after construction, so no earlier allocation with clear bytes is left
  // behind.
  ~WipedBuffer() { explicit_bzero(bytes_.data(), bytes_.size()); }

  BYTE* data() { return bytes_.data(); }
  int size() const { return static_cast<int>(bytes_.size()); }

 private:
  std::vector<BYTE> bytes_;
};

}  // namespace

int ScrambleBytes(const BYTE* bytes, int count, BYTE* out, int* written, int capacity) {
  if (!bytes || !out || !written) return kCodecNullPointer;
  *written = 0;
  if (count < 1 || capacity < 1) return kCodecBadCount;
  const SecureValueKeyBytes& key = SecureValueKey();
  // Room is checked before each group of four, so a group is written whole or not at all. With
  // count 6 and capacity 5, the first four bytes are written, the last two do not fit, and
  // *written is 4 with kCodecNoRoom.
  for (int block = 0; block < count; block += 4) {
    const int length = count - block < 4 ? count - block : 4;
    if (capacity - block < length) {
      *written = block;
      return kCodecNoRoom;
    }
    for (int i = block; i < block + length; ++i) out[i] = bytes[i] ^ key[static_cast<size_t>(i % 4)];
  }
  *written = count;
  return kCodecOk;
}

std::string EncodeSecureValue(const std::string& text) {
  if (text.empty()) return {};
  const int n = static_cast<int>(text.size());
  WipedBuffer scrambled(text.size() + 1);
  int scrambled_count = 0;
  if (ScrambleBytes(reinterpret_cast<const BYTE*>(text.data()), n, scrambled.data(), &scrambled_count,
                    scrambled.size()) != kCodecOk)
    return {};
  // Base64 turns each started group of three bytes into four characters: 5 bytes give 4 * (7 / 3)
  // + 1 = 9, which is 8 characters and one spare. The resize below cuts the string to the reported
  // count.
  std::string encoded(4 * ((text.size() + 2) / 3) + 1, '\0');
  int encoded_count = 0;
  if (Base64Encode(scrambled.data(), scrambled_count, encoded.data(), &encoded_count,
                   static_cast<int>(encoded.size())) != kCodecOk)
    return {};
  encoded.resize(static_cast<size_t>(encoded_count));
  return encoded;
}

std::string DecodeSecureValue(const std::string& encoded) {
  if (encoded.empty()) return {};
  const int n = static_cast<int>(encoded.size());
  WipedBuffer decoded(encoded.size() + 1);
  int decoded_count = 0;
  if (Base64Decode(encoded.data(), n, decoded.data(), &decoded_count, decoded.size()) != kCodecOk || decoded_count == 0)
    return {};
  // Base64 text decodes to fewer bytes than it has characters, so one byte more than the text
  // leaves room for the NUL set below.
  WipedBuffer clear(encoded.size() + 1);
  int clear_count = 0;
  if (ScrambleBytes(decoded.data(), decoded_count, clear.data(), &clear_count, clear.size()) != kCodecOk) return {};
  clear.data()[clear_count] = 0;
  return std::string(reinterpret_cast<const char*>(clear.data()));
}

}  // namespace Qvpf
