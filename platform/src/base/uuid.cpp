// UUIDs made new and turned to and from text.
#include <uuid/uuid.h>

#include <new>

#include <win/rpc.h>

namespace {

// Makes UUIDs and converts them to and from their text of 32 hex digits and four hyphens. libuuid
// generates, prints and parses them as 16 bytes in text order, while UUID holds native integers,
// so ToBytes and FromBytes stand between the two. Text from UuidToStringW belongs to the caller
// until RpcStringFreeW.
constexpr size_t kTextLength = 36;

// The 16 bytes in text order: Data1 to Data3 big-endian, then Data4.
void ToBytes(const UUID& u, unsigned char out[16]) {
  // Shifting makes the order independent of the machine: 0x12345678 gives 12 34 56 78.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(u.Data1 >> (24 - 8 * i));
  out[4] = static_cast<unsigned char>(u.Data2 >> 8);
  out[5] = static_cast<unsigned char>(u.Data2);
  out[6] = static_cast<unsigned char>(u.Data3 >> 8);
  out[7] = static_cast<unsigned char>(u.Data3);
  for (int i = 0; i < 8; ++i) out[8 + i] = u.Data4[i];
}

UUID FromBytes(const unsigned char in[16]) {
  UUID u{};
  for (int i = 0; i < 4; ++i) u.Data1 = (u.Data1 << 8) | in[i];
  u.Data2 = static_cast<WORD>((in[4] << 8) | in[5]);
  u.Data3 = static_cast<WORD>((in[6] << 8) | in[7]);
  for (int i = 0; i < 8; ++i) u.Data4[i] = in[8 + i];
  return u;
}

}  // namespace

RPC_STATUS UuidCreate(UUID* uuid) {
  if (!uuid) return ERROR_INVALID_PARAMETER;
  uuid_t bytes;
  uuid_generate(bytes);
  *uuid = FromBytes(bytes);
  return RPC_S_OK;
}

RPC_STATUS UuidToStringW(const UUID* uuid, RPC_WSTR* text) {
  if (!uuid || !text) return ERROR_INVALID_PARAMETER;
  unsigned char bytes[16];
  ToBytes(*uuid, bytes);
  char narrow[kTextLength + 1];
  uuid_unparse_lower(bytes, narrow);
  // Allocated with array new to match the delete[] in RpcStringFreeW.
  auto* out = new (std::nothrow) WCHAR[kTextLength + 1];
  if (!out) return RPC_S_OUT_OF_MEMORY;
  // The bound includes the NUL.
  for (size_t i = 0; i <= kTextLength; ++i) out[i] = static_cast<WCHAR>(narrow[i]);
  *text = out;
  return RPC_S_OK;
}

RPC_STATUS UuidFromStringW(RPC_WSTR text, UUID* uuid) {
  if (!uuid) return ERROR_INVALID_PARAMETER;
  // A null text means the nil UUID and counts as success.
  if (!text) {
    *uuid = UUID{};
    return RPC_S_OK;
  }
  char narrow[kTextLength + 1];
  size_t n = 0;
  for (; n < kTextLength && text[n]; ++n) {
    // Checked before narrowing, or U+0130 would be cut to 0x30 and pass as the digit 0.
    if (text[n] > 0x7F) return RPC_S_INVALID_STRING_UUID;
    narrow[n] = static_cast<char>(text[n]);
  }
  narrow[n] = '\0';
  uuid_t bytes;
  // text[n] is read only after 36 units without a NUL, so a shorter text is not overrun.
  if (n != kTextLength || text[n] != u'\0' || uuid_parse(narrow, bytes) != 0) return RPC_S_INVALID_STRING_UUID;
  *uuid = FromBytes(bytes);
  return RPC_S_OK;
}

RPC_STATUS RpcStringFreeW(RPC_WSTR* text) {
  if (!text) return ERROR_INVALID_PARAMETER;
  delete[] * text;
  *text = nullptr;
  return RPC_S_OK;
}
